// SPDX-License-Identifier: MIT
// velq: no-unity
// The reschedule calendar and the calendar consent dialog on screen, offscreen: days, arrows
// and pickers worked with real clicks and keys, the consent answered by its buttons, every
// control named for screen readers, saved as PNG in English and Russian, with no QML warning.
#include "AwaitTask.h"
#include "VirtualTime.h"
#include "TestPaths.h"
#include "app/ShellScreenDriver.h"

#include "CalendarConsentRequest.h"
#include "RescheduleCalendarModel.h"
#include "integrations/CalendarAccess.h"
#include "platform/core/EdsCalendarStore.h"

#include <QAccessible>
#include <QQmlComponent>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

const QTimeZone kBerlin(QByteArrayLiteral("Europe/Berlin"));

QDateTime berlin(int y, int mo, int d, int h, int mi)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), kBerlin);
}

QUrl harness()
{
    return QUrl::fromLocalFile(TestSupport::TestPaths::source(QStringLiteral("tests/calendar/CalendarHarness.qml")));
}

QString accessibleName(ShellTest::ScreenDriver &screen, const QString &name)
{
    QQuickItem *item = screen.item(name);
    QAccessibleInterface *a = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    return a ? a->text(QAccessible::Name) : QString();
}

/// Whether the consent dialog of the harness @p root is open.
bool consentOpen(QObject *root)
{
    QObject *dialog = root->findChild<QObject *>(QStringLiteral("calendarConsentDialog"));
    return dialog && dialog->property("opened").toBool();
}

class RescheduleCalendarScreen : public ::testing::TestWithParam<QString>
{
protected:
    void TearDown() override { CalendarConsentStore::write(CalendarConsent::NotAsked); }

    TestSupport::VirtualTime time{berlin(2026, 3, 10, 10, 0).toUTC()};
    RescheduleCalendarModel calendar{time, kBerlin};
    CalendarConsentRequest request;
};

TEST(CalendarScreenFiles, EachLoadsWithoutError)
{
    TestSupport::QmlSmoke smoke;
    for (const char *file : {"CalendarConsentDialog", "RescheduleCalendarView", "CalendarDayCell", "CalendarTimePicker",
                             "CalendarMonthButton"}) {
        QQmlComponent component(&smoke.engine(), QUrl(QStringLiteral("qrc:/VELQ/Calendar/%1.qml").arg(QLatin1String(file))));
        EXPECT_FALSE(component.isError()) << file << ": " << qPrintable(component.errorString());
    }
}

TEST_P(RescheduleCalendarScreen, PickADayAMonthAndATimeByMouseAndKeys)
{
    const QString language = GetParam();
    const bool ru = language == QLatin1String("ru");
    ShellTest::InterfaceLanguage scope(language);
    calendar.setSelection(berlin(2026, 3, 20, 14, 37));
    TestSupport::QmlSmoke smoke;
    // The harness is a file: the module's QML types are found through its qrc: folder.
    smoke.engine().addImportPath(QStringLiteral("qrc:/"));
    QObject *root = smoke.load(harness(), {{QStringLiteral("calendar"), QVariant::fromValue(&calendar)},
                                           {QStringLiteral("request"), QVariant::fromValue(&request)}});
    ASSERT_NE(root, nullptr) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
    ShellTest::ScreenDriver screen(smoke);
    screen.settle();

    EXPECT_EQ(screen.text(QStringLiteral("calendarMonthTitle")), ru ? QStringLiteral("Март 2026") : QStringLiteral("March 2026"));
    EXPECT_EQ(screen.text(QStringLiteral("calendarTimeLabel")), ru ? QStringLiteral("Время") : QStringLiteral("Time"));
    EXPECT_EQ(screen.text(QStringLiteral("calendarHourPicker")), QStringLiteral("14"));
    EXPECT_EQ(screen.text(QStringLiteral("calendarMinutePicker")), QStringLiteral("35"));
    EXPECT_EQ(accessibleName(screen, QStringLiteral("calendarPreviousMonth")),
              ru ? QStringLiteral("Предыдущий месяц") : QStringLiteral("Previous month"));
    EXPECT_EQ(accessibleName(screen, QStringLiteral("calendarHourPicker")), ru ? QStringLiteral("Час") : QStringLiteral("Hour"));
    EXPECT_EQ(accessibleName(screen, QStringLiteral("calendarDay-30")),
              ru ? QStringLiteral("среда, 25 марта 2026 г.") : QStringLiteral("Wednesday, March 25, 2026"));
    EXPECT_FALSE(screen.item(QStringLiteral("calendarPreviousMonth"))->isEnabled());
    screen.shoot(QStringLiteral("calendar-month"), language);

    // A past day does nothing; the 25th keeps 14:37.
    ASSERT_TRUE(screen.click(QStringLiteral("calendarDay-14")));
    EXPECT_EQ(calendar.selection(), berlin(2026, 3, 20, 14, 37));
    ASSERT_TRUE(screen.click(QStringLiteral("calendarDay-30")));
    EXPECT_EQ(calendar.selection(), berlin(2026, 3, 25, 14, 37));
    screen.shoot(QStringLiteral("calendar-day-picked"), language);

    // The hour list by mouse: it opens at the current hour, inside the window; the pointer
    // resting on a row leaves the keyboard's highlight; the wheel brings the late hours.
    ASSERT_TRUE(screen.click(QStringLiteral("calendarHourPicker")));
    QQuickItem *hour = screen.item(QStringLiteral("calendarHourPicker"));
    // The harness is put into the test's window without becoming its child object: its
    // popups are found from the harness itself.
    QObject *list = root->findChild<QObject *>(QStringLiteral("calendarHourPickerList"));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        screen.settle();
        return list->property("opened").toBool();
    }));
    QQuickItem *rows = screen.item(QStringLiteral("calendarHourPickerOptions"));
    auto *card = list->property("background").value<QQuickItem *>();
    ASSERT_NE(rows, nullptr);
    ASSERT_NE(card, nullptr);
    const QRectF windowRect(QPointF(), smoke.window()->size());
    EXPECT_TRUE(windowRect.contains(card->mapRectToScene(QRectF(QPointF(), card->size()))))
        << "the list stays inside the window";
    EXPECT_EQ(rows->property("currentIndex").toInt(), 14);
    const auto option = [&](int row) {
        QQuickItem *item = nullptr;
        QMetaObject::invokeMethod(rows, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, row));
        return item;
    };
    const auto inView = [&](int row) {
        QQuickItem *item = option(row);
        return item && QRectF(rows->mapToScene(QPointF()), rows->size()).contains(item->mapRectToScene(QRectF(QPointF(), item->size())));
    };
    EXPECT_TRUE(inView(14)) << "the list opens at the current hour";
    ASSERT_TRUE(inView(13));
    QTest::mouseMove(smoke.window(), option(13)->mapToScene(QPointF(option(13)->width() / 2, option(13)->height() / 2)).toPoint());
    screen.settle();
    EXPECT_EQ(rows->property("currentIndex").toInt(), 14) << "the pointer leaves the keyboard's highlight";
    const QPoint overList = rows->mapToScene(QPointF(rows->width() / 2, rows->height() / 2)).toPoint();
    for (int turn = 0; turn < 24 && !inView(23); ++turn) {
        QWheelEvent wheel(overList, smoke.window()->mapToGlobal(overList), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        // A wheel turn a fifth of a second after the last: the list reckons its speed from
        // the events' times.
        wheel.setTimestamp(1000000 + 200 * ulong(turn));
        QCoreApplication::sendEvent(smoke.window(), &wheel);
        TestSupport::waitUntil([&] {
            screen.settle();
            return !rows->property("moving").toBool();
        });

    }
    ASSERT_TRUE(inView(23)) << "the wheel scrolls the list";
    ASSERT_TRUE(inView(21));
    screen.shoot(QStringLiteral("calendar-hour-list"), language);
    const QPointF late = option(21)->mapToScene(QPointF(option(21)->width() / 2, option(21)->height() / 2));
    QTest::mouseClick(smoke.window(), Qt::LeftButton, Qt::NoModifier, late.toPoint());
    screen.settle();
    EXPECT_EQ(calendar.selection(), berlin(2026, 3, 25, 21, 37)) << "the minute stays";
    EXPECT_EQ(hour->property("text").toString(), QStringLiteral("21"));
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !list->property("visible").toBool(); }));

    // The minute by arrow key on the closed picker, then from its list by keys: Space opens it
    // at the current minute, Down moves on, Return picks.
    QQuickItem *minute = screen.item(QStringLiteral("calendarMinutePicker"));
    minute->forceActiveFocus(Qt::TabFocusReason);
    screen.key(Qt::Key_Up);
    EXPECT_EQ(calendar.selection(), berlin(2026, 3, 25, 21, 40));
    screen.key(Qt::Key_Space);
    QObject *minutes = root->findChild<QObject *>(QStringLiteral("calendarMinutePickerList"));
    ASSERT_NE(minutes, nullptr);
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        screen.settle();
        return minutes->property("opened").toBool();
    }));
    ASSERT_NE(screen.item(QStringLiteral("calendarMinutePickerOptions")), nullptr);
    EXPECT_EQ(screen.item(QStringLiteral("calendarMinutePickerOptions"))->property("currentIndex").toInt(), 8);
    screen.key(Qt::Key_Down);
    screen.key(Qt::Key_Return);
    EXPECT_EQ(calendar.selection(), berlin(2026, 3, 25, 21, 45));
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !minutes->property("visible").toBool(); }));
    EXPECT_TRUE(minute->hasActiveFocus()) << "the keys go back to the picker";

    // Next month by keyboard: focus the arrow, press Space.
    screen.item(QStringLiteral("calendarNextMonth"))->forceActiveFocus(Qt::TabFocusReason);
    screen.key(Qt::Key_Space);
    EXPECT_EQ(screen.text(QStringLiteral("calendarMonthTitle")), ru ? QStringLiteral("Апрель 2026") : QStringLiteral("April 2026"));
    EXPECT_TRUE(screen.item(QStringLiteral("calendarPreviousMonth"))->isEnabled());
    screen.shoot(QStringLiteral("calendar-next-month"), language);

    EXPECT_TRUE(smoke.warnings().isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}

TEST_P(RescheduleCalendarScreen, TheConsentDialogAsksAndItsButtonsAnswer)
{
    const QString language = GetParam();
    const bool ru = language == QLatin1String("ru");
    ShellTest::InterfaceLanguage scope(language);
    calendar.setSelection(berlin(2026, 3, 20, 14, 37));
    TestSupport::QmlSmoke smoke;
    // The harness is a file: the module's QML types are found through its qrc: folder.
    smoke.engine().addImportPath(QStringLiteral("qrc:/"));
    QObject *root = smoke.load(harness(), {{QStringLiteral("calendar"), QVariant::fromValue(&calendar)},
                                           {QStringLiteral("request"), QVariant::fromValue(&request)}});
    ASSERT_NE(root, nullptr) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
    ShellTest::ScreenDriver screen(smoke);
    screen.settle();

    // The store is never reached here: asking needs no calendar.
    EdsCalendarStore store([] { return kBerlin; });
    CalendarAccess access(store);
    access.setPrompt(&request);

    struct Answer
    {
        const char *button;
        bool allowed;
        CalendarConsent stored;
    };
    for (const Answer &a : {Answer{"calendarConsentDeny", false, CalendarConsent::Denied},
                            Answer{"calendarConsentAllow", true, CalendarConsent::Granted}}) {
        SCOPED_TRACE(a.button);
        std::optional<bool> answer;
        auto run = [](CalendarAccess *access, std::optional<bool> *answer) -> QCoro::Task<void> {
            *answer = co_await access->requestCalendarAccess();
        };
        QCoro::Task<void> asking = run(&access, &answer);
        ASSERT_TRUE(TestSupport::waitUntil([&] {
            screen.settle();
            return consentOpen(root);
        }));
        screen.settle();
        EXPECT_EQ(accessibleName(screen, QString::fromLatin1(a.button)),
                  a.allowed ? (ru ? QStringLiteral("Разрешить") : QStringLiteral("Allow"))
                            : (ru ? QStringLiteral("Не разрешать") : QStringLiteral("Don't Allow")));
        if (a.allowed)
            screen.shoot(QStringLiteral("calendar-consent"), language);
        ASSERT_TRUE(screen.click(QString::fromLatin1(a.button)));
        ASSERT_TRUE(TestSupport::waitUntil([&] { return answer.has_value(); }));
        EXPECT_EQ(*answer, a.allowed);
        EXPECT_EQ(CalendarConsentStore::read(), a.stored);
        EXPECT_TRUE(TestSupport::waitUntil([&] {
            screen.settle();
            return !consentOpen(root);
        }));
    }
    EXPECT_TRUE(smoke.warnings().isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}

INSTANTIATE_TEST_SUITE_P(Languages, RescheduleCalendarScreen, ::testing::Values(QStringLiteral("en"), QStringLiteral("ru")),
                         [](const auto &info) { return info.param.toStdString(); });

} // namespace
