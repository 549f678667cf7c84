// SPDX-License-Identifier: MIT
// The new-role sheet in the main window, offscreen: opened from the sidebar, the header's "+"
// and the palette, filled in and sent with real keys and clicks, closed by Escape and its
// close button, saved as PNG in English and Russian, with no QML warning.
#include "AddCandidateSheet.h"
#include "DashboardFixture.h"
#include "FakeOpenAI.h"
#include "ShellScreenDriver.h"
#include "ShownWhole.h"

#include "DashboardSheets.h"
#include "NewJobPostingViewModel.h"
#include "SidebarRowModels.h"
#include "model/ConsentLog.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>

// This file's own names, apart from those of the other tests compiled with it.
namespace RoleSheetScreenTestFile {

using namespace DashboardTest;
using Sheet = DashboardSheets::Sheet;

namespace {

class RoleSheetScreen : public DashboardClockFixture, public ::testing::WithParamInterface<QString>
{
protected:
    void TearDown() override
    {
        QGuiApplication::clipboard()->clear();
        DashboardClockFixture::TearDown();
    }
    void SetUp() override
    {
        DashboardClockFixture::SetUp();
        ada->setSetupCompleted(true);
        context().insert(new ConsentLog(ConsentLog::Fields{ada, QString::fromLatin1(ConsentLog::kRecordingAcknowledgment),
                                                           true, time.now()}));
        ada->setOnboardingCompleted(true);
    }
    /// Types @p text into whatever has the keyboard focus.
    static void type(ShellTest::ScreenDriver &screen, const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(screen.window(), c.toLatin1());
        screen.settle();
    }
    /// The name that accessibility tools read for @p name.
    static QString accessibleName(ShellTest::ScreenDriver &screen, const QString &name)
    {
        QQuickItem *item = screen.item(name);
        QAccessibleInterface *a = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
        return a ? a->text(QAccessible::Name) : QString();
    }
    static bool hasFocus(ShellTest::ScreenDriver &screen, const QString &name)
    {
        QQuickItem *item = screen.item(name);
        return item && item->hasActiveFocus();
    }
};

TEST_P(RoleSheetScreen, CreateARoleByKeyboardAndMouseThenCloseTheSheetWithoutWriting)
{
    const QString language = GetParam();
    const bool ru = language == QLatin1String("ru");
    ShellTest::InterfaceLanguage scope(language);
    TestSupport::QmlSmoke smoke;
    ASSERT_TRUE(ShellTest::showMainWindow(smoke, *shell));
    ShellTest::ScreenDriver screen(smoke);
    DashboardViewModel *d = shell->dashboard();
    ASSERT_NE(d, nullptr);
    RoleRows *roles = d->sidebar()->roles();
    screen.settle();

    // No role yet: the sidebar's "Add Role" opens the sheet with the title field focused; the
    // banner has seen the job description on the clipboard.
    QGuiApplication::clipboard()->setText(
        QStringLiteral("We are looking for a staff engineer to run our build farm, keep CI fast and mentor others."));
    EXPECT_FALSE(screen.shows(QStringLiteral("addRoleHeaderButton")));
    ASSERT_TRUE(screen.click(QStringLiteral("addRoleButton")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return screen.shows(QStringLiteral("roleTitleField")); }));
    screen.settle();
    EXPECT_TRUE(hasFocus(screen, QStringLiteral("roleTitleField")));
    EXPECT_EQ(screen.text(QStringLiteral("pasteBannerText")),
              ru ? QStringLiteral("Описание вакансии найдено — нажмите для автозаполнения")
                 : QStringLiteral("Job description detected — tap to auto-fill"));
    EXPECT_EQ(accessibleName(screen, QStringLiteral("roleTitleField")),
              ru ? QStringLiteral("Название роли") : QStringLiteral("Job Title"));
    EXPECT_EQ(accessibleName(screen, QStringLiteral("createRoleButton")),
              ru ? QStringLiteral("Создать роль") : QStringLiteral("Create Role"));
    EXPECT_EQ(accessibleName(screen, QStringLiteral("newRoleCloseButton")), ru ? QStringLiteral("Закрыть") : QStringLiteral("Close"));
    EXPECT_FALSE(screen.shows(QStringLiteral("mustHaveAdd"))) << "no add button for an empty skill field";
    EXPECT_DOUBLE_EQ(screen.item(QStringLiteral("createRoleButton"))->opacity(), 0.4);
    screen.shoot(QStringLiteral("role-sheet-empty"), language);

    // The banner without a model key: the reason under the form, the banner still there.
    ASSERT_TRUE(screen.click(QStringLiteral("pasteBanner")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return screen.shows(QStringLiteral("roleErrorMessage")); }));
    EXPECT_EQ(screen.text(QStringLiteral("roleErrorMessage")), d->sheets()->model<NewJobPostingViewModel>(WorkspaceNavigation::Sheet::NewJobPosting)->errorMessage());
    EXPECT_EQ(screen.text(QStringLiteral("roleErrorMessage")),
              ru ? QStringLiteral("Ключ API для ИИ не настроен.") : QStringLiteral("No AI API key configured."));
    EXPECT_TRUE(screen.shows(QStringLiteral("pasteBanner")));
    EXPECT_TRUE(hasFocus(screen, QStringLiteral("roleTitleField")));

    // Return without a title: the sheet stays, says what is missing and writes nothing.
    screen.key(Qt::Key_Return);
    ASSERT_TRUE(screen.shows(QStringLiteral("roleTitleMessage")));
    EXPECT_EQ(screen.text(QStringLiteral("roleTitleMessage")), d->sheets()->model<NewJobPostingViewModel>(WorkspaceNavigation::Sheet::NewJobPosting)->titleMessage());
    EXPECT_EQ(d->sheets()->sheet(), Sheet::NewJobPosting);
    screen.shoot(QStringLiteral("role-sheet-error"), language);

    // The form by keyboard: Tab from field to field; Return in a skill field adds the skill.
    type(screen, QStringLiteral("Staff Engineer"));
    EXPECT_FALSE(screen.shows(QStringLiteral("roleTitleMessage")));
    EXPECT_DOUBLE_EQ(screen.item(QStringLiteral("createRoleButton"))->opacity(), 1.0);
    screen.key(Qt::Key_Tab);
    ASSERT_TRUE(hasFocus(screen, QStringLiteral("roleDepartmentField")));
    type(screen, QStringLiteral("Platform"));
    screen.key(Qt::Key_Tab);
    ASSERT_TRUE(hasFocus(screen, QStringLiteral("roleDescriptionField")));
    type(screen, QStringLiteral("Runs the build farm."));
    screen.key(Qt::Key_Return);
    type(screen, QStringLiteral("On call."));
    screen.key(Qt::Key_Tab);
    ASSERT_TRUE(hasFocus(screen, QStringLiteral("mustHaveField")));
    type(screen, QStringLiteral(" Go "));
    screen.key(Qt::Key_Return);
    EXPECT_TRUE(hasFocus(screen, QStringLiteral("mustHaveField"))) << "adding keeps the focus in the field";
    type(screen, QStringLiteral("Go"));
    screen.key(Qt::Key_Return);
    EXPECT_TRUE(screen.shows(QStringLiteral("mustHaveMessage"))) << "a skill listed already is refused";
    EXPECT_EQ(screen.text(QStringLiteral("mustHaveField")), QStringLiteral("Go"));
    screen.shoot(QStringLiteral("role-sheet-duplicate-skill"), language);
    screen.key(Qt::Key_Backspace);
    screen.key(Qt::Key_Backspace);
    type(screen, QStringLiteral("Bazel"));
    // The add button, by mouse, for the next skill (once it has grown in); then one chip
    // removed by its cross (once it has faded out).
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        screen.settle();
        QQuickItem *add = screen.item(QStringLiteral("mustHaveAdd"));
        return add && add->opacity() == 1.0 && add->scale() == 1.0;
    }));
    ASSERT_TRUE(screen.click(QStringLiteral("mustHaveAdd")));
    type(screen, QStringLiteral("Perl"));
    screen.key(Qt::Key_Return);
    ASSERT_TRUE(screen.click(QStringLiteral("mustHaveRemove2")));
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        screen.settle();
        return d->sheets()->model<NewJobPostingViewModel>(WorkspaceNavigation::Sheet::NewJobPosting)->mustHave()->count() == 2;
    }));
    // The last field lies below the fold: the form scrolled to its end first, as by the wheel.
    QQuickItem *form = screen.item(QStringLiteral("newRoleForm"));
    ASSERT_NE(form, nullptr);
    form->setProperty("contentY", std::max(0.0, form->property("contentHeight").toDouble() - form->height()));
    screen.settle();
    ASSERT_TRUE(screen.click(QStringLiteral("niceToHaveField")));
    ASSERT_TRUE(hasFocus(screen, QStringLiteral("niceToHaveField")));
    type(screen, QStringLiteral("Rust"));
    screen.key(Qt::Key_Return);
    NewJobPostingViewModel *sheet = d->sheets()->model<NewJobPostingViewModel>(WorkspaceNavigation::Sheet::NewJobPosting);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->title(), QStringLiteral("Staff Engineer"));
    EXPECT_EQ(sheet->department(), QStringLiteral("Platform"));
    EXPECT_EQ(sheet->roleDescription(), QStringLiteral("Runs the build farm.\nOn call."));
    EXPECT_EQ(sheet->mustHave()->skills(), (QStringList{QStringLiteral("Go"), QStringLiteral("Bazel")}));
    EXPECT_EQ(sheet->niceToHave()->skills(), QStringList{QStringLiteral("Rust")});
    EXPECT_TRUE(screen.shows(QStringLiteral("mustHaveChip1")));
    EXPECT_TRUE(screen.shows(QStringLiteral("niceToHaveChip0")));
    screen.shoot(QStringLiteral("role-sheet-filled"), language);

    // Create Role: the sheet closes and the role is in the sidebar.
    ASSERT_TRUE(screen.click(QStringLiteral("createRoleButton")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !screen.shows(QStringLiteral("roleTitleField")); }));
    EXPECT_FALSE(d->sheets()->isAsked(WorkspaceNavigation::Sheet::NewJobPosting));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return screen.shows(QStringLiteral("roleRow0")); }));
    EXPECT_EQ(roles->data(roles->index(0), RoleRows::TitleRole).toString(), QStringLiteral("Staff Engineer"));
    const QList<JobPosting *> made = context().fetch<JobPosting>();
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(made.front()->mustHaveSkills(), (QStringList{QStringLiteral("Go"), QStringLiteral("Bazel")}));
    EXPECT_EQ(made.front()->organization(), home);
    screen.shoot(QStringLiteral("role-sheet-created"), language);

    // With a role listed, the header's "+" opens the sheet; its click leaves the list open.
    EXPECT_FALSE(screen.shows(QStringLiteral("addRoleButton")));
    EXPECT_EQ(accessibleName(screen, QStringLiteral("addRoleHeaderButton")),
              ru ? QStringLiteral("Добавить роль") : QStringLiteral("Add Role"));
    ASSERT_TRUE(screen.click(QStringLiteral("addRoleHeaderButton")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return screen.shows(QStringLiteral("roleTitleField")); }));
    EXPECT_TRUE(d->showPostings());
    screen.settle();
    EXPECT_TRUE(screen.text(QStringLiteral("roleTitleField")).isEmpty()) << "each sheet starts empty";
    type(screen, QStringLiteral("Never made"));
    // Escape closes it and writes nothing.
    screen.key(Qt::Key_Escape);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !screen.shows(QStringLiteral("roleTitleField")); }));
    EXPECT_FALSE(d->sheets()->isAsked(WorkspaceNavigation::Sheet::NewJobPosting));

    // From the palette; the close button closes it and writes nothing either.
    screen.key(Qt::Key_K, Qt::ControlModifier);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return screen.shows(QStringLiteral("paletteSearchField")); }));
    type(screen, ru ? QStringLiteral("job") : QStringLiteral("job posting"));
    screen.key(Qt::Key_Return);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return screen.shows(QStringLiteral("roleTitleField")); }));
    screen.settle();
    type(screen, QStringLiteral("Never made either"));
    ASSERT_TRUE(screen.click(QStringLiteral("newRoleCloseButton")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !screen.shows(QStringLiteral("roleTitleField")); }));
    EXPECT_FALSE(d->sheets()->isAsked(WorkspaceNavigation::Sheet::NewJobPosting));
    EXPECT_EQ(context().fetch<JobPosting>().size(), 1);
    EXPECT_EQ(roles->rowCount(), 1);

    const QStringList warnings = ShellTest::screenWarnings(smoke);
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join(QLatin1Char('\n')));
}

TEST_P(RoleSheetScreen, AutoFillFailuresSayWhyInTheInterfaceLanguageBelowTheForm)
{
    const QString language = GetParam();
    const bool ru = language == QLatin1String("ru");
    ShellTest::InterfaceLanguage scope(language);
    FakeHttpServer server;
    ASSERT_TRUE(server.listen());
    FakeOpenAI openai(&server);
    config.set("VELQ_TEST_OPENAI_BASE_URL", server.baseUrl().toString());
    config.set("OPENAI_API_KEY", QStringLiteral("sk-test"));
    openai.replyWith(QStringLiteral("Sure! Here it is."));
    TestSupport::QmlSmoke smoke;
    ASSERT_TRUE(ShellTest::showMainWindow(smoke, *shell));
    ShellTest::ScreenDriver screen(smoke);
    // The smallest window, where the form scrolls.
    smoke.window()->resize(900, 600);
    screen.settle();
    QGuiApplication::clipboard()->setText(
        QStringLiteral("We are looking for a staff engineer to run our build farm, keep CI fast and mentor others."));
    ASSERT_TRUE(screen.click(QStringLiteral("addRoleButton")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return screen.shows(QStringLiteral("roleTitleField")); }));
    screen.settle();
    const auto sceneRect = [&](const char *name) {
        QQuickItem *item = screen.item(QString::fromLatin1(name));
        return item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
    };

    // The user is at the form's end, by the skill fields, when the reading is asked for.
    QQuickItem *form = screen.item(QStringLiteral("newRoleForm"));
    ASSERT_NE(form, nullptr);
    ASSERT_GT(form->property("contentHeight").toDouble(), form->height()) << "the form scrolls";
    form->setProperty("contentY", form->property("contentHeight").toDouble() - form->height());
    screen.settle();

    // A reply that is not JSON: the user reads what failed, not the JSON reader's words.
    ASSERT_TRUE(screen.click(QStringLiteral("pasteBanner")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return screen.shows(QStringLiteral("roleErrorMessage")); }));
    screen.settle();
    EXPECT_EQ(screen.text(QStringLiteral("roleErrorMessage")),
              ru ? QStringLiteral("Не удалось прочитать описание вакансии. Попробовать ещё раз?")
                 : QStringLiteral("The job description could not be read. Try again?"));
    EXPECT_EQ(accessibleName(screen, QStringLiteral("roleErrorMessage")), screen.text(QStringLiteral("roleErrorMessage")));

    // The message has a line of its own between the form and the button, and the form's
    // last field stays in view whole above it.
    const QRectF message = sceneRect("roleErrorMessage");
    const QRectF messageText(message.topLeft(),
                             QSizeF(message.width(), screen.item(QStringLiteral("roleErrorMessage"))->property("contentHeight").toDouble()));
    EXPECT_LE(sceneRect("newRoleForm").bottom(), messageText.top());
    EXPECT_LE(sceneRect("niceToHaveField").bottom(), messageText.top());
    EXPECT_LE(messageText.bottom(), sceneRect("createRoleButton").top());
    screen.shoot(QStringLiteral("role-sheet-autofill-error"), language);

    // A lost connection is told in the interface's language too.
    openai.replyWith(FakeReply::drop());
    ASSERT_TRUE(screen.click(QStringLiteral("pasteBanner")));
    const QString lost = ru ? QStringLiteral("Сетевое соединение прервано.") : QStringLiteral("The network connection was lost.");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return screen.text(QStringLiteral("roleErrorMessage")) == lost; }))
        << qPrintable(screen.text(QStringLiteral("roleErrorMessage")));
    screen.shoot(QStringLiteral("role-sheet-autofill-network-error"), language);

    const QStringList warnings = ShellTest::screenWarnings(smoke);
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join(QLatin1Char('\n')));
}

// "New Role" in the add-candidate sheet puts the new-role sheet in its place: it opens at its
// form's top, the title field whole under the banner, in the smallest window.
TEST_P(RoleSheetScreen, OpenedFromTheAddCandidateSheetItShowsItsTitleField)
{
    const QString language = GetParam();
    ShellTest::InterfaceLanguage scope(language);
    TestSupport::QmlSmoke smoke;
    ASSERT_TRUE(ShellTest::showMainWindow(smoke, *shell, "quickAddCandidate"));
    ShellTest::ScreenDriver screen(smoke);
    smoke.window()->resize(900, 600);
    screen.settle();
    QGuiApplication::clipboard()->setText(
        QStringLiteral("We are looking for a staff engineer to run our build farm, keep CI fast and mentor others."));
    ASSERT_TRUE(screen.click(QStringLiteral("quickAddCandidate")));
    DashboardViewModel *d = shell->dashboard();
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        screen.settle();
        return d->sheets()->model<AddCandidateSheet>(WorkspaceNavigation::Sheet::AddCandidate) && screen.shows(QStringLiteral("roleSection"));
    }));
    // A name without a role: the sheet offers to make the workspace's first role.
    d->sheets()->model<AddCandidateSheet>(WorkspaceNavigation::Sheet::AddCandidate)->setCandidateName(QStringLiteral("Ada"));
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        screen.settle();
        return screen.shows(QStringLiteral("newRoleButton"));
    }));
    ASSERT_TRUE(screen.click(QStringLiteral("newRoleButton")));
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        screen.settle();
        return screen.shows(QStringLiteral("roleTitleField")) && screen.shows(QStringLiteral("pasteBanner"));
    }));
    EXPECT_TRUE(hasFocus(screen, QStringLiteral("roleTitleField")));
    const auto sceneRect = [&](const char *name) {
        QQuickItem *item = screen.item(QString::fromLatin1(name));
        return item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
    };
    EXPECT_TRUE(TestSupport::shownWhole(screen.item(QStringLiteral("roleTitleField"))));
    EXPECT_LE(sceneRect("pasteBanner").bottom(), sceneRect("roleTitleField").top());
    EXPECT_EQ(screen.item(QStringLiteral("newRoleForm"))->property("contentY").toDouble(), 0);
    screen.shoot(QStringLiteral("role-sheet-from-add-candidate"), language);

    const QStringList warnings = ShellTest::screenWarnings(smoke);
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join(QLatin1Char('\n')));
}

INSTANTIATE_TEST_SUITE_P(Languages, RoleSheetScreen, ::testing::Values(QStringLiteral("en"), QStringLiteral("ru")),
                         [](const auto &info) { return info.param.toStdString(); });

} // namespace

} // namespace RoleSheetScreenTestFile
