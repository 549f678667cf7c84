// SPDX-License-Identifier: MIT
// velq: no-unity
// The reschedule sheet on screen, offscreen, in English and Russian, over a real local calendar
// (tests/integrations/private_calendar.sh), worked with the mouse and the keys: slots fresh
// from an empty calendar, one picked, a save another writer refuses and Return confirming
// again; a calendar without room; the app's question refused from the sheet. Each state is
// saved as a PNG.
#include "RescheduleFixture.h"

#include "../app/ShellScreenDriver.h"
#include "../integrations/TestCalendar.h"
#include "QmlSmoke.h"
#include "ShownWhole.h"

#include "Utilities/Localization.h"
#include "platform/core/EdsCalendarStore.h"

#include <QAccessible>
#include <QJsonArray>
#include <QTest>

#include <cmath>

namespace {

using namespace RescheduleTest;
using ShellTest::InterfaceLanguage;
using ShellTest::ScreenDriver;

// Drives the reschedule sheet in a QML window, in English and in Russian, and checks what it
// shows, saves and writes to the calendar. Each test first sets the consent and the calendar's
// events, then loads the view model, stages the sheet on it and works it through ScreenDriver.
// Saves and consent questions finish later than the key or click that starts them, so the tests
// poll with waitUntil, settling the screen where they wait for something to show.
const QString kSheetUrl = QStringLiteral("qrc:/VELQ/Reschedule/RescheduleSheet.qml");

/// What the window printed, less the sheet's own log of the refused save a test provokes.
QStringList warningsOf(const TestSupport::QmlSmoke &smoke)
{
    QStringList warnings = ShellTest::screenWarnings(smoke);
    // Only lines with this exact beginning are dropped, so any other warning still fails a test
    // that expects an empty list.
    warnings.removeIf([](const QString &line) { return line.startsWith(QStringLiteral("RescheduleSheet.confirm save failed: ")); });
    return warnings;
}

class RescheduleScreens : public RescheduleFixture, public ::testing::WithParamInterface<QString>
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the steps of a test
        // never run without the private calendar.
        ASSERT_TRUE(TestCalendar::available()) << "run through tests/integrations/private_calendar.sh";
        RescheduleFixture::SetUp();
        // Events left by an earlier test would change the suggestions and the count of written
        // events, so the calendar is emptied before the test as well as after it.
        TestCalendar::removeAll();
        useCalendar(store);
    }
    void TearDown() override
    {
        RescheduleFixture::TearDown();
        TestCalendar::removeAll();
    }

    QObject *stage(TestSupport::QmlSmoke &smoke, RescheduleSheetViewModel &model)
    {
        // The import path has to be added before load(), which resolves the sheet's imports. The
        // model goes in as a plain pointer and stays with the caller. A null result means the
        // sheet did not load, and each test asserts on it with the warnings as the message.
        smoke.engine().addImportPath(QStringLiteral("qrc:/"));
        return smoke.load(QUrl(kSheetUrl), {{QStringLiteral("viewModel"), QVariant::fromValue(&model)}});
    }
    /// The chips on screen, in their order.
    static QList<QQuickItem *> chips(ScreenDriver &screen)
    {
        QList<QQuickItem *> found;
        // A std::function, because the lambda has to call itself by name. A hidden item ends the
        // walk of its branch, so chips inside hidden parts are not found.
        const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            if (!item->isVisible())
                return;
            if (item->objectName() == QLatin1String("slotChip"))
                found << item;
            for (QQuickItem *child : item->childItems())
                walk(child);
        };
        walk(screen.window()->contentItem());
        // The tests pair chips with suggestionList() by index, and the order of child items need
        // not be the order on screen. x is relative to the parent, so the comparison is meaningful
        // for chips laid out in one parent.
        std::sort(found.begin(), found.end(), [](QQuickItem *a, QQuickItem *b) { return a->x() < b->x(); });
        return found;
    }
    static void clickItem(ScreenDriver &screen, QQuickItem *item)
    {
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(screen.window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        screen.settle();
    }
    static QString accessibleName(QQuickItem *item)
    {
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(item);
        // An item without an accessible interface gives an empty name, which fails the comparison
        // in the test instead of crashing it.
        return a ? a->text(QAccessible::Name) : QString();
    }

    EdsCalendarStore store{[] { return QTimeZone::utc(); }};
};

TEST_P(RescheduleScreens, SlotsArePickedAndConfirmedWithTheMouseAndTheKeys)
{
    const QString language = GetParam();
    const bool ru = language == QLatin1String("ru");
    InterfaceLanguage scope(language);
    // Written before the model is loaded, so that the suggestions are made with the calendar
    // allowed from the start.
    CalendarConsentStore::write(CalendarConsent::Granted);
    Interview *interview = pending(QStringLiteral("Ada Park"));
    interview->setTitle(QStringLiteral("Backend Engineer, second round"));
    RescheduleSheetViewModel &model = loaded(interview);
    QSignalSpy dismissed(&model, &RescheduleSheetViewModel::dismissRequested);
    TestSupport::QmlSmoke smoke;
    ASSERT_NE(stage(smoke, model), nullptr) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
    ScreenDriver screen(smoke);
    screen.settle();

    EXPECT_EQ(screen.text(QStringLiteral("rescheduleTitle")),
              ru ? QString::fromUtf8("Перенести собеседование") : QStringLiteral("Reschedule Interview"));
    EXPECT_EQ(screen.text(QStringLiteral("rescheduleCandidateName")), QStringLiteral("Ada Park"));
    EXPECT_FALSE(screen.shows(QStringLiteral("calendarPrompt"))) << "the calendar may be read";
    EXPECT_FALSE(screen.shows(QStringLiteral("calendarAwareBadge"))) << "an empty calendar";
    EXPECT_FALSE(screen.shows(QStringLiteral("notifySwitch"))) << "nobody to notify";
    EXPECT_FALSE(screen.shows(QStringLiteral("emailBlock")));
    EXPECT_EQ(screen.item(QStringLiteral("rescheduleConfirm"))->property("title").toString(),
              ru ? QString::fromUtf8("Подтвердить") : QStringLiteral("Confirm"));
    QList<QQuickItem *> shown = chips(screen);
    ASSERT_EQ(shown.size(), model.suggestionList().size());
    ASSERT_GE(shown.size(), 2);
    // Kept as a copy, so the later checks compare with the slot as it was offered even if the
    // model rebuilds its list.
    const SchedulingSuggestion second = model.suggestionList().at(1);
    EXPECT_EQ(accessibleName(shown.at(1)),
              RescheduleSheetViewModel::chipAccessibleName(second.date, second.confidence));
    screen.shoot(QStringLiteral("reschedule-fresh"), language);

    // The second chip, clicked: the date moves to it, and its reasons show.
    clickItem(screen, shown.at(1));
    EXPECT_EQ(model.rescheduleDate(), second.date);
    EXPECT_TRUE(shown.at(1)->property("selected").toBool());
    EXPECT_FALSE(shown.at(0)->property("selected").toBool());
    EXPECT_EQ(screen.text(QStringLiteral("slotReasons")), second.reasons.join(QStringLiteral(" • ")));
    screen.shoot(QStringLiteral("reschedule-chip-picked"), language);

    // Return with the store locked by another writer: the message in the sheet.
    {
        // BEGIN IMMEDIATE takes SQLite's write lock at once, without changing any data. While this
        // connection holds it, the save started by Return cannot write and has to end in the error
        // message.
        SqliteConnection other(storePath());
        SqliteStatement(other, QStringLiteral("BEGIN IMMEDIATE")).step();
        screen.key(Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] {
            screen.settle();
            return screen.shows(QStringLiteral("rescheduleError"));
        }, 120000));
        EXPECT_TRUE(screen.text(QStringLiteral("rescheduleErrorText"))
                        .startsWith(ru ? QString::fromUtf8("Не удалось сохранить расписание собеседования: ")
                                       : QStringLiteral("Could not save interview schedule: ")))
            << qPrintable(screen.text(QStringLiteral("rescheduleErrorText")));
        // The sheet grew by the message; the workspace's sheet grows with it, as this window
        // does now.
        QQuickItem *sheet = screen.item(QStringLiteral("rescheduleSheet"));
        ASSERT_NE(sheet, nullptr);
        // Rounded up because a window has whole pixels: a sheet 612.4 high needs 613, and cutting
        // to 612 would clip its lower edge.
        screen.window()->resize(screen.window()->width(), int(std::ceil(sheet->height())));
        screen.settle();
        EXPECT_TRUE(TestSupport::shownWhole(screen.item(QStringLiteral("rescheduleErrorText"))));
        screen.shoot(QStringLiteral("reschedule-error"), language);
        // Releases the write lock, without which the second confirmation could not save either.
        SqliteStatement(other, QStringLiteral("ROLLBACK")).step();
    }
    EXPECT_EQ(dismissed.count(), 0);

    // Confirm, clicked: saved, the event written, the sheet closes.
    ASSERT_TRUE(screen.click(QStringLiteral("rescheduleConfirm")));
    ASSERT_TRUE(waitUntil([&] { return dismissed.count() == 1; }, 120000)) << qPrintable(model.errorText());
    EXPECT_EQ(interview->scheduledAt(), second.date);
    // Two confirmations but one event: the refused one must not have reached the calendar. The
    // count can be exact because SetUp emptied it.
    EXPECT_EQ(TestCalendar::readFile().value(QStringLiteral("events")).toArray().size(), 1);
    EXPECT_TRUE(warningsOf(smoke).isEmpty()) << qPrintable(warningsOf(smoke).join(QLatin1Char('\n')));
}

TEST_P(RescheduleScreens, ACalendarWithoutRoomAndAccessRefusedFromTheSheet)
{
    const QString language = GetParam();
    const bool ru = language == QLatin1String("ru");
    InterfaceLanguage scope(language);
    // DTEND is exclusive, so the event covers 1 January to 28 February 2026, 31 + 28 = 59 days
    // without a gap. The lines end in CRLF as iCalendar requires.
    TestCalendar::addEvent(QStringLiteral("BEGIN:VEVENT\r\nUID:busy-all@velq.test\r\nDTSTAMP:20260101T000000Z\r\n"
                                          "SUMMARY:Offsite\r\nDTSTART:20260101T000000Z\r\nDTEND:20260301T000000Z\r\n"
                                          "END:VEVENT\r\n"));
    Interview *interview = pending(QStringLiteral("Ada Park"));
    {
        // This part has its own block so that its window and driver are gone before the second
        // sheet is staged.
        CalendarConsentStore::write(CalendarConsent::Granted);
        RescheduleSheetViewModel &model = loaded(interview);
        TestSupport::QmlSmoke smoke;
        ASSERT_NE(stage(smoke, model), nullptr) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
        ScreenDriver screen(smoke);
        screen.settle();
        EXPECT_TRUE(screen.shows(QStringLiteral("calendarAwareBadge")));
        EXPECT_FALSE(chips(screen).isEmpty());
        EXPECT_TRUE(screen.text(QStringLiteral("slotReasons"))
                        .endsWith(catalogueText(QStringLiteral("Calendar is full around this period. Verify manually."))))
            << qPrintable(screen.text(QStringLiteral("slotReasons")));
        // The check above compares with the catalogue's own text and would also pass with both
        // sides in English, so a Russian word is looked for as well.
        if (ru)
            EXPECT_TRUE(screen.text(QStringLiteral("slotReasons")).contains(QString::fromUtf8("Календарь")));
        screen.shoot(QStringLiteral("reschedule-calendar-full"), language);
        EXPECT_TRUE(warningsOf(smoke).isEmpty()) << qPrintable(warningsOf(smoke).join(QLatin1Char('\n')));
    }

    // Not allowed yet: the prompt, the hint, the event switch off and disabled.
    CalendarConsentStore::write(CalendarConsent::NotAsked);
    RescheduleSheetViewModel &model = loaded(interview);
    QSignalSpy settings(access.get(), &CalendarAccess::calendarSettingsRequested);
    TestSupport::QmlSmoke smoke;
    ASSERT_NE(stage(smoke, model), nullptr) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
    ScreenDriver screen(smoke);
    screen.settle();
    ASSERT_TRUE(screen.shows(QStringLiteral("calendarPrompt")));
    EXPECT_TRUE(screen.shows(QStringLiteral("calendarHint")));
    QQuickItem *eventSwitch = screen.item(QStringLiteral("calendarEventSwitch"));
    ASSERT_NE(eventSwitch, nullptr);
    EXPECT_FALSE(eventSwitch->isEnabled());
    EXPECT_FALSE(eventSwitch->property("checked").toBool());
    EXPECT_FALSE(screen.shows(QStringLiteral("calendarAwareBadge")));

    // The prompt's button by the keyboard: the app's question shows; Don't Allow.
    QQuickItem *enable = screen.item(QStringLiteral("enableCalendarSlots"));
    ASSERT_NE(enable, nullptr);
    // Space acts on the focused item, so focus is moved to the button first, with the reason a Tab
    // press would give.
    enable->forceActiveFocus(Qt::TabFocusReason);
    screen.key(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] {
        screen.settle();
        return screen.shows(QStringLiteral("calendarConsentDeny"));
    }));
    // The button stays off while the question is open, so a second request cannot be started from
    // it over the first.
    EXPECT_FALSE(enable->isEnabled()) << "disabled while asking";
    EXPECT_EQ(enable->property("title").toString(),
              ru ? QString::fromUtf8("Запрашиваем календарь…") : QStringLiteral("Requesting Calendar…"));
    screen.shoot(QStringLiteral("reschedule-consent-asked"), language);
    ASSERT_TRUE(screen.click(QStringLiteral("calendarConsentDeny")));
    // A refusal sets off several things that may end at different moments. Waiting for the
    // settings request, the suggestions and the access request together keeps the checks below
    // from reading a half-updated sheet.
    ASSERT_TRUE(waitUntil([&] {
        screen.settle();
        return settings.count() == 1 && !model.loadingSuggestions() && !model.requestingCalendarAccess();
    }));
    EXPECT_TRUE(screen.shows(QStringLiteral("calendarPrompt"))) << "the prompt stays";
    EXPECT_TRUE(enable->isEnabled());
    EXPECT_FALSE(screen.shows(QStringLiteral("calendarConsentDeny")));
    screen.shoot(QStringLiteral("reschedule-access-refused"), language);

    // Escape cancels.
    QSignalSpy dismissed(&model, &RescheduleSheetViewModel::dismissRequested);
    // The button and the question were the last things worked with, so focus is put on the sheet
    // for Escape to reach it.
    screen.item(QStringLiteral("rescheduleSheet"))->forceActiveFocus();
    screen.key(Qt::Key_Escape);
    EXPECT_EQ(dismissed.count(), 1);
    EXPECT_TRUE(warningsOf(smoke).isEmpty()) << qPrintable(warningsOf(smoke).join(QLatin1Char('\n')));
}

TEST_P(RescheduleScreens, ACalendarThatCannotBeReadSaysSoAndMarksEverySlot)
{
    const QString language = GetParam();
    const bool ru = language == QLatin1String("ru");
    InterfaceLanguage scope(language);
    // An invitation repeating every second since 1900: its busy time cannot be read.
    TestCalendar::addEvent(QStringLiteral("BEGIN:VEVENT\r\nUID:every-second@velq.test\r\nDTSTAMP:20260101T000000Z\r\n"
                                          "SUMMARY:Ping\r\nDTSTART:19000101T000000Z\r\nDTEND:19000101T000001Z\r\n"
                                          "RRULE:FREQ=SECONDLY\r\nEND:VEVENT\r\n"));
    // Consent is granted, so the notice checked below comes from the failed read and not from a
    // missing permission.
    CalendarConsentStore::write(CalendarConsent::Granted);
    Interview *interview = pending(QStringLiteral("Ada Park"));
    RescheduleSheetViewModel &model = loaded(interview);
    TestSupport::QmlSmoke smoke;
    ASSERT_NE(stage(smoke, model), nullptr) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
    ScreenDriver screen(smoke);
    screen.settle();

    ASSERT_TRUE(screen.shows(QStringLiteral("busyTimeNotice")));
    EXPECT_FALSE(screen.shows(QStringLiteral("calendarAwareBadge"))) << "never as if the calendar were checked";
    const QList<QQuickItem *> shown = chips(screen);
    ASSERT_GE(shown.size(), 2);
    const QString notChecked = ru ? QString::fromUtf8(", не сверено с вашим календарём")
                                  : QStringLiteral(", not checked against your calendar");
    // Both the accessible name and the property are checked on every chip, since a single chip
    // without the mark would pass for a slot compared with the calendar.
    for (QQuickItem *chip : shown) {
        EXPECT_TRUE(accessibleName(chip).endsWith(notChecked)) << qPrintable(accessibleName(chip));
        EXPECT_TRUE(chip->property("unchecked").toBool());
    }
    screen.shoot(QStringLiteral("reschedule-calendar-unread"), language);

    // A slot is still picked with the mouse, and its reasons say it was not checked.
    clickItem(screen, shown.at(1));
    EXPECT_EQ(model.rescheduleDate(), model.suggestionList().at(1).date);
    EXPECT_TRUE(screen.text(QStringLiteral("slotReasons"))
                    .endsWith(ru ? QString::fromUtf8("Не сверено с вашим календарём. Проверьте вручную.")
                                 : QStringLiteral("Not checked against your calendar. Verify manually.")))
        << qPrintable(screen.text(QStringLiteral("slotReasons")));
    EXPECT_TRUE(warningsOf(smoke).isEmpty()) << qPrintable(warningsOf(smoke).join(QLatin1Char('\n')));
}

// Three tests in two languages make six runs, each with a fixture of its own.
INSTANTIATE_TEST_SUITE_P(Languages, RescheduleScreens, ::testing::Values(QStringLiteral("en"), QStringLiteral("ru")));

} // namespace
