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

    // The hour from its list by mouse; the minute by arrow key.
    ASSERT_TRUE(screen.click(QStringLiteral("calendarHourPicker")));
    QQuickItem *hour = screen.item(QStringLiteral("calendarHourPicker"));
    // The harness is put into the test's window without becoming its child object: its
    // popups are found from the harness itself.
    QObject *menu = root->findChild<QObject *>(QStringLiteral("calendarHourPickerMenu"));
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        screen.settle(); // the menu opens through its transition, drawn frame by frame
        return menu->property("opened").toBool();
    }));
    QQuickItem *nine = nullptr;
    QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem *, nine), Q_ARG(int, 9));
    ASSERT_NE(nine, nullptr) << "the hour list is open";
    screen.shoot(QStringLiteral("calendar-hour-list"), language);
    const QPointF centre = nine->mapToScene(QPointF(nine->width() / 2, nine->height() / 2));
    QTest::mouseClick(smoke.window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    screen.settle();
    EXPECT_EQ(calendar.selection(), berlin(2026, 3, 25, 9, 37)) << "the minute stays";
    EXPECT_EQ(hour->property("text").toString(), QStringLiteral("09"));

    QQuickItem *minute = screen.item(QStringLiteral("calendarMinutePicker"));
    minute->forceActiveFocus(Qt::TabFocusReason);
    screen.key(Qt::Key_Up);
    EXPECT_EQ(calendar.selection(), berlin(2026, 3, 25, 9, 40));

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
