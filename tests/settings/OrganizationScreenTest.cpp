// SPDX-License-Identifier: MIT
// The organization sheet offscreen, driven with the mouse and keys: a new organization, an
// edited one with its team, and a refused member, saved as PNG in English and Russian.
#include "SettingsFixture.h"
#include "app/ShellScreenDriver.h"

#include "KeyedRowsModel.h"
#include "Motion.h"
#include "OrganizationSheetViewModel.h"
#include "Utilities/Localization.h"
#include "Utilities/UserDefaults.h"
#include "model/Organization.h"
#include "model/SqliteConnection.h"
#include "model/SqliteStatement.h"

#include <QSignalSpy>

using ShellTest::ScreenDriver;
using SettingsTest::SettingsFixture;

namespace {

const QUrl kOrganizationSheet(QStringLiteral("qrc:/VELQ/Organization/OrganizationSheet.qml"));

class OrganizationScreen : public SettingsFixture, public ::testing::WithParamInterface<QString>
{
protected:
    static void typeText(ScreenDriver &screen, const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(screen.window(), c.toLatin1());
        screen.settle();
    }
};

} // namespace

TEST_P(OrganizationScreen, NewAndEditedOrganizations)
{
    const QString language = GetParam();
    SettingsTest::ScreenLanguage scope(language);
    signInAsAda();

    // New: typed, an icon and a colour clicked, created with Return.
    {
        OrganizationSheetViewModel model(*auth, context(), nullptr);
        auto smoke = std::make_unique<TestSupport::QmlSmoke>();
        QObject *sheet = smoke->load(kOrganizationSheet, {{QStringLiteral("viewModel"), QVariant::fromValue(&model)}});
        ASSERT_NE(sheet, nullptr) << qPrintable(smoke->warnings().join(QLatin1Char('\n')));
        ScreenDriver screen(*smoke);
        QSignalSpy closed(sheet, SIGNAL(closeRequested()));
        ASSERT_TRUE(screen.shows(QStringLiteral("organizationNameField")));
        EXPECT_FALSE(screen.shows(QStringLiteral("teamSection")));
        EXPECT_FALSE(screen.item(QStringLiteral("organizationEditorSave"))->isEnabled());
        typeText(screen, QStringLiteral("Acme Corp"));
        EXPECT_EQ(model.name(), QStringLiteral("Acme Corp"));
        ASSERT_TRUE(screen.click(QStringLiteral("iconOption3")));
        EXPECT_EQ(model.selectedIcon(), QStringLiteral("star.fill"));
        ASSERT_TRUE(screen.click(QStringLiteral("hueOption1")));
        EXPECT_DOUBLE_EQ(model.selectedHue(), 0.08);
        EXPECT_TRUE(screen.item(QStringLiteral("organizationEditorSave"))->isEnabled());
        screen.shoot(QStringLiteral("settings-organization-new"), language);
        screen.item(QStringLiteral("organizationNameField"))->forceActiveFocus();
        screen.key(Qt::Key_Return);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !closed.isEmpty(); }));
        ASSERT_NE(auth->activeOrganization(), nullptr);
        EXPECT_EQ(auth->activeOrganization()->name(), QStringLiteral("Acme Corp"));
        EXPECT_TRUE(smoke->warnings().isEmpty()) << qPrintable(smoke->warnings().join(QLatin1Char('\n')));
    }

    // Edit: the team with a member added by keys and clicks, then a refused one.
    Organization *two = bySyncID<Organization>(QStringLiteral("ORG-2"));
    OrganizationSheetViewModel model(*auth, context(), two);
    auto smoke = std::make_unique<TestSupport::QmlSmoke>();
    QObject *sheet = smoke->load(kOrganizationSheet, {{QStringLiteral("viewModel"), QVariant::fromValue(&model)}});
    ASSERT_NE(sheet, nullptr) << qPrintable(smoke->warnings().join(QLatin1Char('\n')));
    ScreenDriver screen(*smoke);
    QSignalSpy closed(sheet, SIGNAL(closeRequested()));
    ASSERT_TRUE(screen.shows(QStringLiteral("teamSection"))) << qPrintable(smoke->warnings().join(QLatin1Char('\n')));
    EXPECT_EQ(screen.window()->width(), 560);
    EXPECT_EQ(screen.text(QStringLiteral("memberCount")), QStringLiteral("3"));
    auto *flick = screen.item(QStringLiteral("organizationEditorScroll"))->property("contentItem").value<QQuickItem *>();
    ASSERT_NE(flick, nullptr);
    flick->setProperty("contentY", flick->property("contentHeight").toReal() - flick->height());
    screen.settle();
    // The form below the team, scrolled to.
    ASSERT_TRUE(screen.click(QStringLiteral("newMemberName")));
    typeText(screen, QStringLiteral("Grace Hopper"));
    ASSERT_TRUE(screen.click(QStringLiteral("sendInviteOnAdd")));
    EXPECT_FALSE(screen.item(QStringLiteral("sendInviteOnAdd"))->isEnabled()) << "not offered without an e-mail";
    EXPECT_TRUE(model.sendInviteOnAdd());
    EXPECT_EQ(model.newMemberName(), QStringLiteral("Grace Hopper"));
    EXPECT_TRUE(screen.item(QStringLiteral("addMemberButton"))->isEnabled());
    ASSERT_TRUE(screen.click(QStringLiteral("addMemberButton")));
    EXPECT_EQ(screen.text(QStringLiteral("memberCount")), QStringLiteral("4"));
    flick->setProperty("contentY", 0);
    screen.shoot(QStringLiteral("settings-organization-edit"), language);
    // The form below the team, scrolled to again; Return in the e-mail field adds.
    flick->setProperty("contentY", flick->property("contentHeight").toReal() - flick->height());
    screen.settle();
    ASSERT_TRUE(screen.click(QStringLiteral("newMemberName")));
    typeText(screen, QStringLiteral("Ann"));
    EXPECT_EQ(model.newMemberName(), QStringLiteral("Ann"));
    ASSERT_TRUE(screen.click(QStringLiteral("newMemberEmail")));
    typeText(screen, QStringLiteral("a@b."));
    screen.key(Qt::Key_Return);
    ASSERT_TRUE(screen.shows(QStringLiteral("memberError")));
    EXPECT_EQ(screen.text(QStringLiteral("memberError")),
              localizeText(QStringLiteral("Enter a valid email or leave it empty."),
                           QStringLiteral("Введите корректный email или оставьте поле пустым.")));
    screen.shoot(QStringLiteral("settings-organization-member-error"), language);

    // A member's role: its capsule opens the role menu by keys, a click picks another role,
    // and the row reads it at once.
    flick->setProperty("contentY", 0);
    screen.settle();
    QQuickItem *rolePicker = screen.item(QStringLiteral("memberRole0"));
    ASSERT_NE(rolePicker, nullptr);
    const QStringList roleNames = model.roleNames();
    const int heldRole = model.members()->value(0, QStringLiteral("role")).toInt();
    ASSERT_EQ(rolePicker->property("shown").toString(), roleNames.value(heldRole));
    const int pickedRole = (heldRole + 1) % int(roleNames.size());
    rolePicker->forceActiveFocus(Qt::TabFocusReason);
    screen.key(Qt::Key_Space);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return rolePicker->property("menuOpen").toBool(); }));
    screen.settle();
    ASSERT_TRUE(screen.click(QStringLiteral("memberRole0Choice%1").arg(pickedRole)));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !rolePicker->property("menuOpen").toBool(); }));
    EXPECT_EQ(model.members()->value(0, QStringLiteral("role")).toInt(), pickedRole);
    EXPECT_EQ(rolePicker->property("shown").toString(), roleNames.value(pickedRole));

    // Escape cancels: the name typed is not written.
    screen.item(QStringLiteral("organizationNameField"))->forceActiveFocus();
    screen.key(Qt::Key_End);
    typeText(screen, QStringLiteral("X"));
    screen.key(Qt::Key_Escape);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !closed.isEmpty(); }));
    EXPECT_EQ(two->name(), QStringLiteral("Sorted Two"));
    EXPECT_TRUE(smoke->warnings().isEmpty()) << qPrintable(smoke->warnings().join(QLatin1Char('\n')));
    smoke.reset();
}

// A new organization whose save fails: the reason shows beside the buttons, in the
// interface's language, and Cancel leaves the workspace as it was.
TEST_P(OrganizationScreen, AFailedCreateSaysWhyWhereTheUserLooks)
{
    const QString language = GetParam();
    const bool ru = language == QLatin1String("ru");
    SettingsTest::ScreenLanguage scope(language);
    signInAsAda();
    context().save();
    Organization *active = auth->activeOrganization();
    const qint64 organizations = sqliteCount(QStringLiteral("SELECT count(*) FROM \"Organization\""));

    OrganizationSheetViewModel model(*auth, context(), nullptr);
    auto smoke = std::make_unique<TestSupport::QmlSmoke>();
    QObject *sheet = smoke->load(kOrganizationSheet, {{QStringLiteral("viewModel"), QVariant::fromValue(&model)}});
    ASSERT_NE(sheet, nullptr) << qPrintable(smoke->warnings().join(QLatin1Char('\n')));
    ScreenDriver screen(*smoke);
    QSignalSpy closed(sheet, SIGNAL(closeRequested()));
    typeText(screen, QStringLiteral("Globex"));
    EXPECT_FALSE(screen.shows(QStringLiteral("organizationSaveError")));
    {
        SqliteConnection other(storePath());
        SqliteStatement(other, QStringLiteral("BEGIN IMMEDIATE")).step();
        ASSERT_TRUE(screen.click(QStringLiteral("organizationEditorSave")));
        SqliteStatement(other, QStringLiteral("ROLLBACK")).step();
    }
    ASSERT_TRUE(screen.shows(QStringLiteral("organizationSaveError")));
    EXPECT_EQ(screen.text(QStringLiteral("organizationSaveError")),
              ru ? QStringLiteral("Не удалось сохранить организацию: хранилище занято другой программой. Ничего не "
                                  "изменено; попробуйте ещё раз.")
                 : QStringLiteral("Could not save the organization: database is locked. Nothing was changed; try again."));
    EXPECT_TRUE(closed.isEmpty());
    screen.shoot(QStringLiteral("settings-organization-save-failed"), language);

    // Cancel by its button: nothing of the organization, now or at the next save.
    ASSERT_TRUE(screen.click(QStringLiteral("organizationEditorCancel")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !closed.isEmpty(); }));
    context().save();
    EXPECT_EQ(sqliteCount(QStringLiteral("SELECT count(*) FROM \"Organization\"")), organizations);
    EXPECT_EQ(auth->activeOrganization(), active);
    EXPECT_TRUE(smoke->warnings().isEmpty()) << qPrintable(smoke->warnings().join(QLatin1Char('\n')));
    smoke.reset();
}

INSTANTIATE_TEST_SUITE_P(Languages, OrganizationScreen, ::testing::Values(QStringLiteral("en"), QStringLiteral("ru")),
                         [](const auto &info) { return info.param.toStdString(); });
