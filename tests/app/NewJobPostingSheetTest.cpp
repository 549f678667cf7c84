// SPDX-License-Identifier: MIT
// The new-role sheet without a window: its skill lists, its rules for a role that can be made,
// and the role it writes, read back from the store file by a second container once the store
// saved on its own.
#include "DashboardFixture.h"

#include "DashboardSheets.h"
#include "NewJobPostingViewModel.h"
#include "SidebarRowModels.h"

#include <QRegularExpression>
#include <QSignalSpy>

using namespace DashboardTest;
using Sheet = DashboardSheets::Sheet;

namespace {

class NewJobPostingSheet : public DashboardFixture
{
protected:
    /// The roles of the store file, by title, read by a container of its own after the store's
    /// quiet period.
    struct StoredRole
    {
        QString title;
        std::optional<QString> department;
        QString roleDescription;
        std::optional<QByteArray> mustHave;
        std::optional<QByteArray> niceToHave;
        std::optional<QByteArray> calibration;
        bool isActive = false;
        qint64 createdAt = 0;
        qint64 updatedAt = 0;
        QString syncID;
        QString user;
        QString organization;
    };
    std::vector<StoredRole> storedRoles()
    {
        time.advance(std::chrono::seconds(3));
        EXPECT_FALSE(context().hasChanges());
        auto reopened = ModelContainer::open(storePath());
        std::vector<StoredRole> out;
        for (const JobPosting *p : reopened->mainContext().fetch<JobPosting>()) {
            out.push_back({p->title(), p->department(), p->roleDescription(), p->mustHaveSkillsData(),
                           p->niceToHaveSkillsData(), p->calibrationData(), p->isActive(),
                           p->createdAt().toMSecsSinceEpoch(), p->updatedAt().toMSecsSinceEpoch(),
                           p->syncID().value_or(QString()), p->user() ? p->user()->tokenIdentifier() : QString(),
                           p->organization() ? p->organization()->name() : QStringLiteral("<none>")});
        }
        return out;
    }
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
    QSignalSpy inserted(rows, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(rows, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(rows, &QAbstractItemModel::modelReset);

    // Each step: what is typed, whether Add takes it, and the list and input after it.
    const struct
    {
        QString typed;
        bool canAdd;
        bool added;
        QStringList list;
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
    for (const auto &s : steps) {
        skills.setInput(s.typed);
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
    skills.remove(QStringLiteral("Rust"));
    EXPECT_EQ(skills.count(), 2);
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
    for (const auto &c : cases) {
        NewJobPostingViewModel sheet(*auth, context(), &time);
        QSignalSpy dismissed(&sheet, &NewJobPostingViewModel::dismissRequested);
        sheet.setTitle(c.title);
        sheet.setDepartment(c.department);
        sheet.setRoleDescription(c.description);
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
    const QRegularExpression uuid(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    QStringList syncIDs;
    for (const auto &c : cases) {
        const auto r = std::find_if(stored.begin(), stored.end(), [&](const StoredRole &s) { return s.title == c.storedTitle; });
        ASSERT_NE(r, stored.end()) << qPrintable(c.storedTitle);
        EXPECT_EQ(r->department, c.storedDepartment) << qPrintable(c.storedTitle);
        EXPECT_EQ(r->roleDescription, c.description) << "the description is stored as typed";
        EXPECT_TRUE(r->isActive);
        EXPECT_EQ(r->calibration, std::nullopt);
        EXPECT_EQ(r->createdAt, r->updatedAt);
        EXPECT_EQ(r->user, QStringLiteral("user_ada"));
        EXPECT_EQ(r->organization, home->name());
        EXPECT_TRUE(uuid.match(r->syncID).hasMatch()) << qPrintable(r->syncID);
        syncIDs << r->syncID;
        if (c.storedTitle == QStringLiteral("Data Analyst")) {
            EXPECT_EQ(r->mustHave, QByteArray(R"(["SQL","Python"])"));
            EXPECT_EQ(r->niceToHave, QByteArray(R"(["dbt"])"));
        } else {
            // No skills are an empty list, not no data.
            EXPECT_EQ(r->mustHave, QByteArray("[]"));
            EXPECT_EQ(r->niceToHave, QByteArray("[]"));
        }
    }
    syncIDs.removeDuplicates();
    EXPECT_EQ(syncIDs.size(), 3);
}

TEST_F(NewJobPostingSheet, WhatCannotBeCreatedSaysWhyWritesNothingAndKeepsTheForm)
{
    AuthService nobody(time, time, service + QStringLiteral(".nobody"));
    NewJobPostingViewModel signedIn(*auth, context(), &time);
    NewJobPostingViewModel signedOut(nobody, context(), &time);

    // Blank title: the button is drawn faint, and an attempt asks for a title.
    fill(signedIn, QStringLiteral(" \t "));
    EXPECT_FALSE(signedIn.hasTitle());
    EXPECT_FALSE(signedIn.canCreate());
    EXPECT_TRUE(signedIn.titleMessage().isEmpty()) << "nothing to say before an attempt";
    QSignalSpy dismissed(&signedIn, &NewJobPostingViewModel::dismissRequested);
    EXPECT_FALSE(signedIn.createRole());
    EXPECT_FALSE(signedIn.titleMessage().isEmpty());

    // While a job description is read into the form.
    signedIn.setTitle(QStringLiteral("Platform Engineer"));
    EXPECT_TRUE(signedIn.titleMessage().isEmpty()) << "a title answers the message";
    EXPECT_TRUE(signedIn.canCreate());
    signedIn.setIsParsing(true);
    EXPECT_TRUE(signedIn.hasTitle());
    EXPECT_FALSE(signedIn.canCreate());
    EXPECT_FALSE(signedIn.createRole());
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
    EXPECT_TRUE(context().fetch<JobPosting>().isEmpty());
    EXPECT_TRUE(storedRoles().empty());

    // Once the reading ends, the same form makes its role.
    signedIn.setIsParsing(false);
    EXPECT_TRUE(signedIn.createRole());
    EXPECT_EQ(dismissed.count(), 1);
    EXPECT_EQ(storedRoles().size(), 1U);
}

TEST_F(NewJobPostingSheet, WithoutAnActiveOrganizationTheRoleBelongsToNone)
{
    auth->selectOrganization(nullptr);
    NewJobPostingViewModel sheet(*auth, context(), &time);
    sheet.setTitle(QStringLiteral("Recruiter"));
    ASSERT_TRUE(sheet.createRole());
    const auto stored = storedRoles();
    ASSERT_EQ(stored.size(), 1U);
    EXPECT_EQ(stored.front().organization, QStringLiteral("<none>"));
    EXPECT_EQ(stored.front().user, QStringLiteral("user_ada"));
}

TEST_F(NewJobPostingSheet, TheDashboardShowsAFreshSheetAndTheNewRoleInTheSidebar)
{
    settle();
    DashboardViewModel &d = dashboard();
    DashboardSheets &sheets = *d.sheets();
    RoleRows *roles = d.sidebar()->roles();
    ASSERT_EQ(roles->rowCount(), 0);

    d.setShowNewJobPosting(true);
    ASSERT_EQ(sheets.sheet(), Sheet::NewJobPosting);
    EXPECT_EQ(sheets.source(), QStringLiteral("NewJobPostingSheet.qml"));
    ASSERT_NE(sheets.roleSheet(), nullptr);
    EXPECT_EQ(sheets.sheetModel(), sheets.roleSheet());

    // Closed after typing: nothing written, and the next sheet starts empty.
    fill(*sheets.roleSheet(), QStringLiteral("Site Reliability Engineer"));
    sheets.close();
    EXPECT_FALSE(d.showNewJobPosting());
    EXPECT_EQ(sheets.roleSheet(), nullptr);
    d.setShowNewJobPosting(true);
    ASSERT_NE(sheets.roleSheet(), nullptr);
    EXPECT_TRUE(sheets.roleSheet()->title().isEmpty());
    EXPECT_EQ(sheets.roleSheet()->mustHave()->count(), 0);
    settle();
    EXPECT_EQ(roles->rowCount(), 0);

    // Created: the sheet closes itself and the role is listed.
    fill(*sheets.roleSheet(), QStringLiteral("Site Reliability Engineer"));
    ASSERT_TRUE(sheets.roleSheet()->createRole());
    EXPECT_EQ(sheets.sheet(), Sheet::NoSheet);
    EXPECT_FALSE(d.showNewJobPosting());
    settle();
    ASSERT_EQ(roles->rowCount(), 1);
    EXPECT_EQ(roles->data(roles->index(0), RoleRows::TitleRole).toString(), QStringLiteral("Site Reliability Engineer"));
    EXPECT_EQ(roles->data(roles->index(0), RoleRows::DepartmentRole).toString(), QStringLiteral("Platform"));
    EXPECT_EQ(storedRoles().size(), 1U);
}

} // namespace
