// SPDX-License-Identifier: MIT
// The new-role sheet without a window: its skill lists, its rules for a role that can be made,
// the role it writes, read back from the store file by a second container once the store
// saved on its own, and the form filled from the clipboard through the model's loopback fake.
#include "DashboardFixture.h"
#include "FakeGemini.h"
#include "FakeOpenAI.h"
#include "LogCapture.h"

#include "DashboardSheets.h"
#include "NewJobPostingViewModel.h"
#include "SidebarRowModels.h"
#include "ai/AIModelError.h"
#include "ai/AITranslationService.h"
#include "ai/JobDescriptionParser.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QMimeData>

#include <QRegularExpression>
#include <QSignalSpy>

using namespace DashboardTest;
using Sheet = DashboardSheets::Sheet;

namespace {

// Drives the view model directly and judges what it wrote by opening the store file a second time,
// so a role that exists only in memory does not pass. The auth service, the clock, the home
// organization and the store come from the base fixture.
class NewJobPostingSheet : public DashboardFixture
{
protected:
    /// The roles of the store file, by title, read by a container of its own after the store's
    /// quiet period.
    struct StoredRole
    {
        QString title;
        // Optional, so that a role without a department can be told from one with an empty text.
        std::optional<QString> department;
        QString roleDescription;
        // The raw bytes as stored, not a parsed list: the tests tell an empty JSON list, "[]",
        // from no data at all, and check the exact text.
        std::optional<QByteArray> mustHave;
        std::optional<QByteArray> niceToHave;
        std::optional<QByteArray> calibration;
        bool isActive = false;
        qint64 createdAt = 0;
        qint64 updatedAt = 0;
        // Empty when the role has no sync ID. The user field is likewise empty when the role has
        // no user.
        QString syncID;
        QString user;
        QString organization;
    };
    // Each call moves the test clock on, so it also lets pending changes be saved. The roles come
    // back in no promised order; look them up by title when there are several.
    std::vector<StoredRole> storedRoles()
    {
        // Moves the injected clock instead of sleeping. Nothing here asks for a save, so the check
        // on the next line holds only if the store wrote its changes by itself during the quiet
        // period.
        time.advance(std::chrono::seconds(3));
        EXPECT_FALSE(context().hasChanges());
        auto reopened = ModelContainer::open(storePath());
        // Plain values are copied out because the second container is local and gone when the
        // function returns.
        std::vector<StoredRole> out;
        for (const JobPosting *p : reopened->mainContext().fetch<JobPosting>()) {
            // The values are matched to the fields of StoredRole by position. Swapping two of the
            // same type, such as the must-have and nice-to-have data, would still compile, so keep
            // both orders in step.
            out.push_back({p->title(), p->department(), p->roleDescription(), p->mustHaveSkillsData(),
                           p->niceToHaveSkillsData(), p->calibrationData(), p->isActive(),
                           p->createdAt().toMSecsSinceEpoch(), p->updatedAt().toMSecsSinceEpoch(),
                           p->syncID().value_or(QString()), p->user() ? p->user()->tokenIdentifier() : QString(),
                           p->organization() ? p->organization()->name() : QStringLiteral("<none>")});
        }
        return out;
    }
    // Meant for a fresh sheet: it leaves one must-have chip, "Go", and an empty skill input. On a
    // sheet that already lists "Go" the add would be refused and the text would stay in the input.
    static void fill(NewJobPostingViewModel &sheet, const QString &title)
    {
        sheet.setTitle(title);
        sheet.setDepartment(QStringLiteral("Platform"));
        sheet.setRoleDescription(QStringLiteral("Runs the build farm."));
        sheet.mustHave()->setInput(QStringLiteral("Go"));
        sheet.mustHave()->add();
    }
};

TEST_F(NewJobPostingSheet, SkillListsTrimRefuseExactDuplicatesAndUpdateInPlace)
{
    SkillListEditor skills;
    QAbstractItemModel *rows = skills.skillsModel();
    // The spies are attached before the first change, so their totals at the end cover the whole
    // test.
    QSignalSpy inserted(rows, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(rows, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(rows, &QAbstractItemModel::modelReset);

    // Each step: what is typed, whether Add takes it, and the list and input after it.
    const struct
    {
        QString typed;
        // Says only that the input is not blank. It is true for a duplicate as well, which is
        // refused later, by add().
        bool canAdd;
        bool added;
        QStringList list;
        // An accepted skill empties the input; a refused one leaves the text as typed so it can be
        // corrected.
        QString inputAfter;
        bool message;
    } steps[] = {
        {QStringLiteral("  Go\t"), true, true, {QStringLiteral("Go")}, QString(), false},
        {QStringLiteral("Go"), true, false, {QStringLiteral("Go")}, QStringLiteral("Go"), true},
        {QStringLiteral("go"), true, true, {QStringLiteral("Go"), QStringLiteral("go")}, QString(), false},
        {QStringLiteral(" \t "), false, false, {QStringLiteral("Go"), QStringLiteral("go")}, QStringLiteral(" \t "), false},
        {QStringLiteral("\u00A0Site Reliability\u2003"), true, true,
         {QStringLiteral("Go"), QStringLiteral("go"), QStringLiteral("Site Reliability")}, QString(), false},
    };
    // All steps run on one editor, so each expected list builds on the steps before it. "  Go"
    // with a tab is stored as "Go"; a second "Go" is refused with a message; "go" is accepted
    // because the comparison heeds case; blanks are refused without a message. The last step shows
    // that no-break and em spaces are trimmed too, while the space inside "Site Reliability"
    // stays.
    for (const auto &s : steps) {
        skills.setInput(s.typed);
        // Asked before add(), which may empty the input and so change the answer.
        EXPECT_EQ(skills.canAdd(), s.canAdd) << qPrintable(s.typed);
        EXPECT_EQ(skills.add(), s.added) << qPrintable(s.typed);
        EXPECT_EQ(skills.skills(), s.list) << qPrintable(s.typed);
        EXPECT_EQ(skills.input(), s.inputAfter) << qPrintable(s.typed);
        EXPECT_EQ(!skills.message().isEmpty(), s.message) << qPrintable(s.typed);
    }
    EXPECT_EQ(skills.count(), 3);
    // The refusal named the skill; typing again clears it.
    skills.setInput(QStringLiteral("Go"));
    skills.add();
    EXPECT_TRUE(skills.message().contains(QStringLiteral("Go"))) << qPrintable(skills.message());
    skills.setInput(QStringLiteral("Gol"));
    EXPECT_TRUE(skills.message().isEmpty());

    // Removing takes out exactly that text and keeps the others in order.
    skills.remove(QStringLiteral("go"));
    EXPECT_EQ(skills.skills(), (QStringList{QStringLiteral("Go"), QStringLiteral("Site Reliability")}));
    // A skill that is not in the list is ignored: the count stays at 2 and no removal is
    // signalled.
    skills.remove(QStringLiteral("Rust"));
    EXPECT_EQ(skills.count(), 2);
    // One insertion for each accepted skill: "Go", "go" and "Site Reliability". The refused
    // attempts signal none, and the single removal is that of "go".
    EXPECT_EQ(inserted.count(), 3);
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(reset.count(), 0) << "chips change one at a time, not the whole list";
}

TEST_F(NewJobPostingSheet, CreatesTheRoleAsTypedTrimmingOnlyTitleAndDepartment)
{
    const struct
    {
        QString title;
        QString department;
        QString description;
        QString storedTitle;
        // No value means the department must be absent from the stored role, not stored as an
        // empty text.
        std::optional<QString> storedDepartment;
    } cases[] = {
        {QStringLiteral("  Staff  Engineer  "), QString(), QStringLiteral("\n\nBuilds things.  "),
         QStringLiteral("Staff  Engineer"), std::nullopt},
        {QStringLiteral("\tData Analyst"), QStringLiteral("  Finance\t"), QString(), QStringLiteral("Data Analyst"),
         QStringLiteral("Finance")},
        // Blanks alone are no department, as an empty field is.
        {QStringLiteral("Designer"), QStringLiteral("   "), QStringLiteral("Figma"), QStringLiteral("Designer"),
         std::nullopt},
    };
    QStringList typedSkills;
    // Each case gets a sheet of its own, but all write to the same context. The file is read once
    // after the loop, so the three roles must also coexist there.
    for (const auto &c : cases) {
        NewJobPostingViewModel sheet(*auth, context(), readJobDescription(), &time);
        // Must be connected before createRole(), since the request to close is sent during that
        // call.
        QSignalSpy dismissed(&sheet, &NewJobPostingViewModel::dismissRequested);
        sheet.setTitle(c.title);
        sheet.setDepartment(c.department);
        sheet.setRoleDescription(c.description);
        // Only this case gets skills; the other two leave both lists empty to show how an empty
        // list is stored.
        if (c.storedTitle == QStringLiteral("Data Analyst")) {
            for (const char *skill : {"SQL", "Python"}) {
                sheet.mustHave()->setInput(QString::fromLatin1(skill));
                sheet.mustHave()->add();
            }
            sheet.niceToHave()->setInput(QStringLiteral("dbt"));
            sheet.niceToHave()->add();
        }
        EXPECT_TRUE(sheet.canCreate());
        EXPECT_TRUE(sheet.createRole()) << qPrintable(c.title);
        EXPECT_EQ(dismissed.count(), 1);
        EXPECT_TRUE(sheet.errorMessage().isEmpty());
    }

    const std::vector<StoredRole> stored = storedRoles();
    ASSERT_EQ(stored.size(), std::size(cases));
    // The sync ID must be a UUID in upper-case hex digits, grouped 8-4-4-4-12 and without braces.
    const QRegularExpression uuid(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    QStringList syncIDs;
    for (const auto &c : cases) {
        // Found by title because the fetch sets no order. This works as long as the stored titles
        // in the table differ from each other.
        const auto r = std::find_if(stored.begin(), stored.end(), [&](const StoredRole &s) { return s.title == c.storedTitle; });
        ASSERT_NE(r, stored.end()) << qPrintable(c.storedTitle);
        EXPECT_EQ(r->department, c.storedDepartment) << qPrintable(c.storedTitle);
        EXPECT_EQ(r->roleDescription, c.description) << "the description is stored as typed";
        EXPECT_TRUE(r->isActive);
        EXPECT_EQ(r->calibration, std::nullopt);
        // Both stamps must be the same to the millisecond for a role that was never edited.
        EXPECT_EQ(r->createdAt, r->updatedAt);
        EXPECT_EQ(r->user, QStringLiteral("user_ada"));
        EXPECT_EQ(r->organization, home->name());
        EXPECT_TRUE(uuid.match(r->syncID).hasMatch()) << qPrintable(r->syncID);
        syncIDs << r->syncID;
        if (c.storedTitle == QStringLiteral("Data Analyst")) {
            // Compares bytes, so the skills must be in the order they were added and the JSON must
            // have no spaces between items.
            EXPECT_EQ(r->mustHave, QByteArray(R"(["SQL","Python"])"));
            EXPECT_EQ(r->niceToHave, QByteArray(R"(["dbt"])"));
        } else {
            // No skills are an empty list, not no data.
            EXPECT_EQ(r->mustHave, QByteArray("[]"));
            EXPECT_EQ(r->niceToHave, QByteArray("[]"));
        }
    }
    // Two roles sharing a sync ID would shrink the list below 3.
    syncIDs.removeDuplicates();
    EXPECT_EQ(syncIDs.size(), 3);
}

TEST_F(NewJobPostingSheet, WhatCannotBeCreatedSaysWhyWritesNothingAndKeepsTheForm)
{
    // Uses another service name than the fixture's, so the account signed in there does not appear
    // here.
    AuthService nobody(time, time, service + QStringLiteral(".nobody"));
    NewJobPostingViewModel signedIn(*auth, context(), readJobDescription(), &time);
    NewJobPostingViewModel signedOut(nobody, context(), readJobDescription(), &time);

    // Blank title: the button is drawn faint, and an attempt asks for a title.
    fill(signedIn, QStringLiteral(" \t "));
    EXPECT_FALSE(signedIn.hasTitle());
    EXPECT_FALSE(signedIn.canCreate());
    EXPECT_TRUE(signedIn.titleMessage().isEmpty()) << "nothing to say before an attempt";
    // One spy covers every later attempt on this sheet: it must still read 0 after the two
    // refusals below and 1 after the final success.
    QSignalSpy dismissed(&signedIn, &NewJobPostingViewModel::dismissRequested);
    EXPECT_FALSE(signedIn.createRole());
    EXPECT_FALSE(signedIn.titleMessage().isEmpty());

    // While a job description is read into the form.
    signedIn.setTitle(QStringLiteral("Platform Engineer"));
    EXPECT_TRUE(signedIn.titleMessage().isEmpty()) << "a title answers the message";
    EXPECT_TRUE(signedIn.canCreate());
    // Set by hand, without a reading, to test the rule alone. The title is still there, so
    // hasTitle() stays true while canCreate() turns false.
    signedIn.setIsParsing(true);
    EXPECT_TRUE(signedIn.hasTitle());
    EXPECT_FALSE(signedIn.canCreate());
    EXPECT_FALSE(signedIn.createRole());
    // This refusal is reported in the general message, unlike a blank title, which has a message
    // of its own.
    EXPECT_FALSE(signedIn.errorMessage().isEmpty());
    EXPECT_EQ(dismissed.count(), 0);

    // Nobody signed in: the button is opaque (a title is there) but makes nothing.
    fill(signedOut, QStringLiteral("Platform Engineer"));
    EXPECT_TRUE(signedOut.hasTitle());
    EXPECT_FALSE(signedOut.canCreate());
    EXPECT_FALSE(signedOut.createRole());
    EXPECT_FALSE(signedOut.errorMessage().isEmpty());

    // Nothing was lost from either form, and nothing reached the store.
    for (NewJobPostingViewModel *sheet : {&signedIn, &signedOut}) {
        EXPECT_EQ(sheet->title(), QStringLiteral("Platform Engineer"));
        EXPECT_EQ(sheet->department(), QStringLiteral("Platform"));
        EXPECT_EQ(sheet->roleDescription(), QStringLiteral("Runs the build farm."));
        EXPECT_EQ(sheet->mustHave()->skills(), QStringList{QStringLiteral("Go")});
    }
    // The context is checked first because it would also show a role that was inserted but not yet
    // saved; storedRoles() then checks the file.
    EXPECT_TRUE(context().fetch<JobPosting>().isEmpty());
    EXPECT_TRUE(storedRoles().empty());

    // Once the reading ends, the same form makes its role.
    signedIn.setIsParsing(false);
    // Uses the form exactly as the refusals left it, which shows that a refused attempt does not
    // spoil a later one.
    EXPECT_TRUE(signedIn.createRole());
    EXPECT_EQ(dismissed.count(), 1);
    EXPECT_EQ(storedRoles().size(), 1U);
}

TEST_F(NewJobPostingSheet, WithoutAnActiveOrganizationTheRoleBelongsToNone)
{
    // Deselected before the sheet is made and the role created. The user stays signed in, so the
    // role must still carry its user.
    auth->selectOrganization(nullptr);
    NewJobPostingViewModel sheet(*auth, context(), readJobDescription(), &time);
    sheet.setTitle(QStringLiteral("Recruiter"));
    ASSERT_TRUE(sheet.createRole());
    const auto stored = storedRoles();
    ASSERT_EQ(stored.size(), 1U);
    EXPECT_EQ(stored.front().organization, QStringLiteral("<none>"));
    EXPECT_EQ(stored.front().user, QStringLiteral("user_ada"));
}

TEST_F(NewJobPostingSheet, TheDashboardShowsAFreshSheetAndTheNewRoleInTheSidebar)
{
    // Lets the dashboard finish its pending work first, so that the row counts below start from a
    // settled list.
    settle();
    DashboardViewModel &d = dashboard();
    DashboardSheets &sheets = *d.sheets();
    RoleRows *roles = d.sidebar()->roles();
    ASSERT_EQ(roles->rowCount(), 0);

    d.navigation()->openSheet(WorkspaceNavigation::Sheet::NewJobPosting);
    ASSERT_EQ(sheets.sheet(), Sheet::NewJobPosting);
    EXPECT_EQ(sheets.source(), QStringLiteral("NewJobPostingSheet.qml"));
    ASSERT_NE(sheets.model<NewJobPostingViewModel>(WorkspaceNavigation::Sheet::NewJobPosting), nullptr);
    // The untyped model handed to the QML and the typed lookup must be the same object; otherwise
    // the tests would fill a form that the window does not show.
    EXPECT_EQ(sheets.sheetModel(), sheets.model<NewJobPostingViewModel>(WorkspaceNavigation::Sheet::NewJobPosting));

    // Closed after typing: nothing written, and the next sheet starts empty.
    fill(*sheets.model<NewJobPostingViewModel>(WorkspaceNavigation::Sheet::NewJobPosting), QStringLiteral("Site Reliability Engineer"));
    // Closing drops the view model, which is why the lookup below gives null and why the test asks
    // for the model again each time instead of keeping a pointer.
    sheets.close();
    EXPECT_FALSE(d.sheets()->isAsked(WorkspaceNavigation::Sheet::NewJobPosting));
    EXPECT_EQ(sheets.model<NewJobPostingViewModel>(WorkspaceNavigation::Sheet::NewJobPosting), nullptr);
    d.navigation()->openSheet(WorkspaceNavigation::Sheet::NewJobPosting);
    ASSERT_NE(sheets.model<NewJobPostingViewModel>(WorkspaceNavigation::Sheet::NewJobPosting), nullptr);
    EXPECT_TRUE(sheets.model<NewJobPostingViewModel>(WorkspaceNavigation::Sheet::NewJobPosting)->title().isEmpty());
    EXPECT_EQ(sheets.model<NewJobPostingViewModel>(WorkspaceNavigation::Sheet::NewJobPosting)->mustHave()->count(), 0);
    // Settles before counting, so a role written by the closed sheet would have had time to show
    // up in the sidebar.
    settle();
    EXPECT_EQ(roles->rowCount(), 0);

    // Created: the sheet closes itself and the role is listed.
    fill(*sheets.model<NewJobPostingViewModel>(WorkspaceNavigation::Sheet::NewJobPosting), QStringLiteral("Site Reliability Engineer"));
    // A successful create closes the sheet through the dashboard within the call; the next two
    // lines check this without settling. Only the sidebar needs the settle() that follows.
    ASSERT_TRUE(sheets.model<NewJobPostingViewModel>(WorkspaceNavigation::Sheet::NewJobPosting)->createRole());
    EXPECT_EQ(sheets.sheet(), Sheet::NoSheet);
    EXPECT_FALSE(d.sheets()->isAsked(WorkspaceNavigation::Sheet::NewJobPosting));
    settle();
    ASSERT_EQ(roles->rowCount(), 1);
    EXPECT_EQ(roles->data(roles->index(0), RoleRows::TitleRole).toString(), QStringLiteral("Site Reliability Engineer"));
    EXPECT_EQ(roles->data(roles->index(0), RoleRows::DepartmentRole).toString(), QStringLiteral("Platform"));
    EXPECT_EQ(storedRoles().size(), 1U);
}

// --- filling the form from the clipboard -----------------------------------------------------

class NewJobPostingAutoFill : public NewJobPostingSheet
{
protected:
    // The servers must be listening before their base URLs are read, because the addresses put
    // into the configuration have to be the ones in use.
    void SetUp() override
    {
        NewJobPostingSheet::SetUp();
        ASSERT_TRUE(openaiServer.listen());
        ASSERT_TRUE(geminiServer.listen());
        config.set("VELQ_TEST_OPENAI_BASE_URL", openaiServer.baseUrl().toString());
        config.set("VELQ_TEST_GEMINI_BASE_URL", geminiServer.baseUrl().toString());
    }
    void TearDown() override
    {
        // The clipboard belongs to the whole process, so text left here would leak into the next
        // test.
        QGuiApplication::clipboard()->clear();
        NewJobPostingSheet::TearDown();
    }
    /// A sheet whose readings go to the model's fake.
    std::unique_ptr<NewJobPostingViewModel> sheet()
    {
        auto s = std::make_unique<NewJobPostingViewModel>(*auth, context(), readJobDescription(), &time);
        // The reader captures the fixture and uses its parser. The tests hold their sheets as
        // locals, so a sheet is gone before the parser is.
        s->setJobDescriptionReader([this](QString text) { return parser.parse(std::move(text)); });
        return s;
    }
    static void copy(const QString &text) { QGuiApplication::clipboard()->setText(text); }
    static QString sentDescription(const RecordedRequest &request)
    {
        // The copied text travels in the second chat message, at index 1.
        return request.json()[QStringLiteral("messages")].toArray()[1][QStringLiteral("content")].toString();
    }

    // The order of these members matters, as they are built from top to bottom: the fakes take the
    // servers' addresses, and the parser takes the translator. Destruction runs the other way, so
    // the users go first.
    FakeHttpServer openaiServer;
    FakeHttpServer geminiServer;
    FakeOpenAI openai{&openaiServer};
    FakeGemini gemini{&geminiServer};
    AITranslationService translator{&time};
    JobDescriptionParser parser{translator, &time};
};

TEST_F(NewJobPostingAutoFill, TheClipboardCheckCountsCharactersWithoutTheWhiteSpaceAround)
{
    // In UTF-16 this takes five units, two for each emoji and one for the joiner. Eighty of them
    // are 400 units but only 80 characters, so counting units or code points would wrongly pass
    // the limit.
    const QString technologist = QStringLiteral("\U0001F469\u200D\U0001F4BB"); // one character of three code points
    const struct
    {
        const char *name;
        QString text;
        bool detected;
    } cases[] = {
        {"80 letters", QString(80, QLatin1Char('a')), false},
        {"81 letters", QString(81, QLatin1Char('a')), true},
        {"79 letters in white space", QStringLiteral("\n\n   ") + QString(79, QLatin1Char('a')) + QStringLiteral("  \t\n\n"),
         false},
        {"80 joined emoji", technologist.repeated(80), false},
        {"81 joined emoji", technologist.repeated(81), true},
    };
    // More than 80 characters are needed, after trimming. The padded case is 89 characters long,
    // with five blanks on each side of 79 letters, and must still be refused.
    for (const auto &c : cases) {
        copy(c.text);
        const auto s = sheet();
        s->checkClipboard();
        EXPECT_EQ(s->clipboardHasJobDescription(), c.detected) << c.name;
        // The banner is offered whatever the check finds; only the detected flag differs.
        EXPECT_TRUE(s->showPasteBanner()) << c.name;
    }

    // An image alone is no text: no description, and a tap says so without reading anything.
    auto *image = new QMimeData;
    QImage pixel(1, 1, QImage::Format_RGB32);
    pixel.fill(Qt::red);
    image->setImageData(pixel);
    // The clipboard takes ownership of the mime data, so the test must not delete it.
    QGuiApplication::clipboard()->setMimeData(image);
    const auto s = sheet();
    s->checkClipboard();
    EXPECT_FALSE(s->clipboardHasJobDescription());
    EXPECT_FALSE(s->autoFillFromClipboard());
    EXPECT_EQ(s->errorMessage(), QStringLiteral("No text found on clipboard."));
    EXPECT_FALSE(s->isParsing());
    EXPECT_EQ(openai.chatRequestCount() + gemini.generateRequestCount(), 0);
}

TEST_F(NewJobPostingAutoFill, ReplacesOnlyWhatTheModelFoundAndWritesNothing)
{
    config.set("OPENAI_API_KEY", QStringLiteral("sk-test"));
    // Mixes empty and filled fields, to show for each one whether it replaces what was typed, and
    // repeats a skill to show that duplicates from the model are kept.
    openai.replyWith(QStringLiteral(R"({"title": "", "department": "Data", "roleDescription": "Build pipelines.",)"
                                    R"( "mustHaveSkills": ["SQL", "SQL"], "niceToHaveSkills": []})"));
    const auto s = sheet();
    // Watches the row signals during the fill and aborts the test at the first inconsistent
    // change.
    QAbstractItemModelTester mustHaveRows(s->mustHave()->skillsModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester niceToHaveRows(s->niceToHave()->skillsModel(),
                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
    s->setTitle(QStringLiteral("Analytics Engineer"));
    s->setDepartment(QStringLiteral("Finance"));
    for (auto [editor, skill] : {std::pair{s->mustHave(), "Go"}, std::pair{s->niceToHave(), "dbt"}}) {
        editor->setInput(QString::fromLatin1(skill));
        editor->add();
    }
    // Text not yet added is no chip, so the reading must leave it in the input.
    s->mustHave()->setInput(QStringLiteral("half-typed"));

    // A short text is read too, as it was copied.
    const QString copied = QStringLiteral("  Hiring: data.\n");
    // At 16 characters this is far below the limit of the clipboard check, which therefore only
    // informs and does not block a reading. The blanks around it must reach the model untouched.
    copy(copied);
    ASSERT_TRUE(s->autoFillFromClipboard());
    // The flag must be up as soon as the call returns, before the event loop runs, or a second tap
    // could start another reading.
    EXPECT_TRUE(s->isParsing());
    EXPECT_FALSE(s->canCreate()) << "no role from a half-filled form";
    EXPECT_FALSE(s->autoFillFromClipboard()) << "one reading at a time";
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !s->isParsing(); }));

    EXPECT_EQ(s->title(), QStringLiteral("Analytics Engineer")) << "an empty title keeps the typed one";
    EXPECT_EQ(s->department(), QStringLiteral("Data"));
    EXPECT_EQ(s->roleDescription(), QStringLiteral("Build pipelines."));
    // Both copies stay, although add() would refuse the second one: a reading replaces the list as
    // given.
    EXPECT_EQ(s->mustHave()->skills(), (QStringList{QStringLiteral("SQL"), QStringLiteral("SQL")}));
    EXPECT_EQ(s->niceToHave()->skills(), QStringList{QStringLiteral("dbt")}) << "an empty list keeps the chips";
    EXPECT_EQ(s->mustHave()->input(), QStringLiteral("half-typed"));
    EXPECT_FALSE(s->showPasteBanner());
    EXPECT_TRUE(s->errorMessage().isEmpty());
    EXPECT_TRUE(s->canCreate());
    // Exactly one request shows that the refused second call sent nothing.
    ASSERT_EQ(openai.chatRequestCount(), 1);
    EXPECT_EQ(sentDescription(openai.chatRequests().first()), copied);

    // The chip of a skill given twice removes both.
    s->mustHave()->remove(QStringLiteral("SQL"));
    EXPECT_EQ(s->mustHave()->count(), 0);
    EXPECT_TRUE(context().fetch<JobPosting>().isEmpty());
    EXPECT_TRUE(storedRoles().empty());
}

TEST_F(NewJobPostingSheet, SkillsTheModelGivesReplaceTheChipsRowByRow)
{
    // The chips a reading keeps stay the same rows: only the others come and go.
    SkillRows rows;
    QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(&rows, &QAbstractItemModel::modelReset);
    const QStringList steps[] = {
        {QStringLiteral("Go"), QStringLiteral("SQL"), QStringLiteral("dbt")},
        {QStringLiteral("SQL"), QStringLiteral("Rust"), QStringLiteral("SQL"), QStringLiteral("Go")},
        {QStringLiteral("Go"), QStringLiteral("SQL")},
        {},
        {QStringLiteral("Kafka")},
    };
    for (const QStringList &skills : steps) {
        SCOPED_TRACE(qPrintable(skills.join(QLatin1Char(','))));
        const QStringList before = rows.skills();
        // Persistent indexes follow their row when it moves and turn invalid when it is removed,
        // so they tell a moved chip from one that was removed and inserted again.
        QList<QPersistentModelIndex> held;
        for (int row = 0; row < rows.rowCount(); ++row)
            held << QPersistentModelIndex(rows.index(row));
        // From Go, SQL, dbt to SQL, Rust, SQL, Go, the rows of "Go" and "SQL" must survive
        // although their order changes, while "dbt" goes and "Rust" comes. The empty step clears
        // the list, and the last one fills it again from nothing.
        rows.replace(skills);
        EXPECT_EQ(rows.skills(), skills);
        // A held row whose skill stays (once) is still there and still shows that skill.
        for (int i = 0; i < held.size(); ++i) {
            // A skill listed twice before the change is skipped, since either of its rows may be
            // the one that stays. In the third step only "Go" is checked, as "SQL" was there
            // twice.
            if (skills.contains(before.at(i)) && before.count(before.at(i)) == 1) {
                ASSERT_TRUE(held.at(i).isValid()) << qPrintable(before.at(i));
                EXPECT_EQ(held.at(i).data().toString(), before.at(i));
            }
        }
    }
    EXPECT_EQ(resets.count(), 0);
}

TEST_F(NewJobPostingAutoFill, AFailedReadingSaysWhyAndLeavesFormAndBanner)
{
    const auto s = sheet();
    s->setTitle(QStringLiteral("Analytics Engineer"));
    s->mustHave()->setInput(QStringLiteral("Go"));
    s->mustHave()->add();
    copy(QStringLiteral("We are hiring a data engineer."));

    // No model key, then a reply that is not JSON: each says why, and nothing else changes.
    const TestSupport::LogCapture log;
    // A missing key does not refuse the start: the call returns true and the failure arrives
    // later, like that of a bad reply.
    ASSERT_TRUE(s->autoFillFromClipboard());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !s->isParsing(); }));
    EXPECT_EQ(s->errorMessage(), AIModelError::noAPIKeyConfigured().errorDescription());
    // Set while the sheet is open; the next reading must pick the key up without a new sheet.
    config.set("OPENAI_API_KEY", QStringLiteral("sk-test"));
    openai.replyWith(QStringLiteral("Sure! Here it is."));
    ASSERT_TRUE(s->autoFillFromClipboard());
    EXPECT_TRUE(s->errorMessage().isEmpty()) << "a new reading clears the last message";
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !s->isParsing(); }));
    EXPECT_EQ(s->errorMessage(), QStringLiteral("The job description could not be read. Try again?"));
    EXPECT_TRUE(log.lines(QStringLiteral("roles")).join(QLatin1Char('\n')).contains(QStringLiteral("not valid JSON")))
        << "the JSON reader's words are for the log";
    EXPECT_EQ(s->title(), QStringLiteral("Analytics Engineer"));
    EXPECT_EQ(s->mustHave()->skills(), QStringList{QStringLiteral("Go")});
    EXPECT_TRUE(s->showPasteBanner());
    EXPECT_TRUE(s->canCreate()) << "a failure does not block creating the role";

    // Blank text on the clipboard: said at once, no reading.
    copy(QStringLiteral(" \n\t "));
    EXPECT_FALSE(s->autoFillFromClipboard());
    EXPECT_EQ(s->errorMessage(), QStringLiteral("No text found on clipboard."));
    // Of the three attempts only the second reached the server: the first had no key and the third
    // had no text. It also shows that a reply that is not JSON is not asked for again.
    EXPECT_EQ(openai.chatRequestCount(), 1);
}

TEST_F(NewJobPostingAutoFill, ASheetClosedDuringAReadingTakesNothingAndWritesNothing)
{
    config.set("OPENAI_API_KEY", QStringLiteral("sk-test"));
    openai.replyWith(QStringLiteral(R"({"title": "Data Engineer", "department": "", "roleDescription": "",)"
                                    R"( "mustHaveSkills": [], "niceToHaveSkills": []})"));
    auto s = sheet();
    copy(QStringLiteral("We are hiring a data engineer."));
    ASSERT_TRUE(s->autoFillFromClipboard());
    // Destroys the sheet while its reading is under way. The parser belongs to the fixture and
    // lives on, so the request still goes out and its answer finds no sheet.
    s.reset();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return openai.chatRequestCount() == 1; }));
    // The wait above ends when the request has arrived, not when the reply has been handled. These
    // rounds give the reply time to come back, so that a late write would be seen below.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(context().fetch<JobPosting>().isEmpty());
    EXPECT_TRUE(storedRoles().empty());
}

} // namespace
