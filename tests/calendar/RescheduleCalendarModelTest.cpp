// SPDX-License-Identifier: MIT
// velq: no-unity
// The reschedule calendar's month model: 36 month grids against ncal's, titles and weekday
// labels in both languages, the month arrows' limits, which days can be picked, and what a
// pick keeps of the date, across Berlin's spring clock change.
#include "AwaitTask.h"
#include "VirtualTime.h"

#include "RescheduleCalendarModel.h"
#include "TextPicker.h"

#include <QAbstractItemModelTester>
#include <QProcess>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

const QTimeZone kBerlin(QByteArrayLiteral("Europe/Berlin"));

QDateTime berlin(int y, int mo, int d, int h, int mi, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), kBerlin);
}

/// The day numbers of each week of ncal's month (0 where ncal leaves the cell blank).
QList<QList<int>> ncalWeeks(int month, int year)
{
    QProcess ncal;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    ncal.setProcessEnvironment(environment);
    // -h: today plain, like every other day.
    ncal.start(QStringLiteral("ncal"), {QStringLiteral("-b"), QStringLiteral("-h"), QStringLiteral("-M"), QString::number(month), QString::number(year)});
    if (!ncal.waitForFinished(30000) || ncal.exitCode() != 0) {
        ADD_FAILURE() << "ncal failed: " << ncal.readAllStandardError().constData();
        return {};
    }
    const QStringList lines = QString::fromUtf8(ncal.readAllStandardOutput()).split(QLatin1Char('\n'));
    QList<QList<int>> weeks;
    for (qsizetype l = 2; l < lines.size(); ++l) {
        const QString &line = lines[l];
        if (line.trimmed().isEmpty())
            continue;
        QList<int> week;
        for (int column = 0; column < 7; ++column)
            week << line.mid(column * 3, 2).trimmed().toInt();
        weeks << week;
    }
    return weeks;
}

int role(const RescheduleCalendarModel &model, int row, RescheduleCalendarModel::Role r)
{
    return model.data(model.index(row), r).toInt();
}

class RescheduleCalendarModelTest : public ::testing::Test
{
protected:
    void TearDown() override { TextPicker::instance().setLanguage(QStringLiteral("en")); }
    /// 10 March 2026, 10:00 in Berlin.
    TestSupport::VirtualTime time{berlin(2026, 3, 10, 10, 0).toUTC()};
};

TEST_F(RescheduleCalendarModelTest, ThirtySixMonthsMatchNcalMondayFirst)
{
    TestSupport::VirtualTime january{berlin(2026, 1, 15, 12, 0).toUTC()};
    RescheduleCalendarModel model(january, kBerlin);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    for (int step = 0; step < 36; ++step) {
        const QDate month = model.displayedMonth();
        SCOPED_TRACE(qPrintable(month.toString(Qt::ISODate)));
        const QList<QList<int>> weeks = ncalWeeks(month.month(), month.year());
        ASSERT_EQ(model.rowCount(), weeks.size() * 7);
        for (int row = 0; row < model.rowCount(); ++row) {
            const int expected = weeks[row / 7][row % 7];
            const bool inMonth = role(model, row, RescheduleCalendarModel::InMonthRole);
            EXPECT_EQ(inMonth, expected != 0) << "row " << row;
            if (inMonth)
                EXPECT_EQ(role(model, row, RescheduleCalendarModel::DayRole), expected) << "row " << row;
            else // The neighbouring months' days complete the weeks, in calendar order.
                EXPECT_EQ(model.data(model.index(row), RescheduleCalendarModel::DateRole).toDate(),
                          row == 0 ? model.data(model.index(1), RescheduleCalendarModel::DateRole).toDate().addDays(-1)
                                   : model.data(model.index(row - 1), RescheduleCalendarModel::DateRole).toDate().addDays(1));
        }
        model.nextMonth();
    }
    EXPECT_EQ(resets.count(), 0) << "months change the cells in place";
}

TEST_F(RescheduleCalendarModelTest, FourToSixWeeksAndNoLeadingDaysForAMondayStart)
{
    // February 2027 starts on a Monday and has 28 days: exactly four rows, no leading days.
    // March 2026 starts on a Sunday and has 31 days: six rows, six leading days.
    TestSupport::VirtualTime february{berlin(2027, 2, 1, 9, 0).toUTC()};
    RescheduleCalendarModel model(february, kBerlin);
    EXPECT_EQ(model.rowCount(), 28);
    EXPECT_TRUE(role(model, 0, RescheduleCalendarModel::InMonthRole));
    TestSupport::VirtualTime march{berlin(2026, 3, 1, 9, 0).toUTC()}; // a Sunday
    RescheduleCalendarModel sunday(march, kBerlin);
    EXPECT_EQ(sunday.rowCount(), 42);
    for (int row = 0; row < 6; ++row)
        EXPECT_FALSE(role(sunday, row, RescheduleCalendarModel::InMonthRole));
    EXPECT_EQ(role(sunday, 6, RescheduleCalendarModel::DayRole), 1);
}

TEST_F(RescheduleCalendarModelTest, TitleAndWeekdaysInBothLanguages)
{
    RescheduleCalendarModel model(time, kBerlin);
    TextPicker::instance().setLanguage(QStringLiteral("en"));
    EXPECT_EQ(model.title(), QStringLiteral("March 2026"));
    EXPECT_EQ(model.weekdayLabels().first(), QStringLiteral("Mon"));
    EXPECT_EQ(model.weekdayLabels().last(), QStringLiteral("Sun"));
    QSignalSpy titles(&model, &RescheduleCalendarModel::monthChanged);
    TextPicker::instance().setLanguage(QStringLiteral("ru"));
    EXPECT_GE(titles.count(), 1) << "the title follows the language";
    EXPECT_EQ(model.title(), QStringLiteral("Март 2026")) << "the standalone form, capitalised";
    EXPECT_EQ(model.weekdayLabels().first(), QStringLiteral("пн"));
    EXPECT_EQ(model.weekdayLabels().size(), 7);
    model.nextMonth();
    EXPECT_EQ(model.title(), QStringLiteral("Апрель 2026"));
    for (int i = 0; i < 2; ++i)
        model.nextMonth();
    EXPECT_EQ(model.title(), QStringLiteral("Июнь 2026"));
}

TEST_F(RescheduleCalendarModelTest, TheMonthCannotGoBackPastTheCurrentOne)
{
    RescheduleCalendarModel model(time, kBerlin);
    EXPECT_FALSE(model.canGoBack());
    model.previousMonth();
    EXPECT_EQ(model.displayedMonth(), QDate(2026, 3, 1));
    model.nextMonth();
    EXPECT_TRUE(model.canGoBack());
    EXPECT_EQ(model.displayedMonth(), QDate(2026, 4, 1));
    model.previousMonth();
    EXPECT_FALSE(model.canGoBack());
    EXPECT_EQ(model.displayedMonth(), QDate(2026, 3, 1));
}

TEST_F(RescheduleCalendarModelTest, TodayAndLaterDaysOfTheMonthCanBePickedOthersNot)
{
    RescheduleCalendarModel model(time, kBerlin);
    model.setSelection(berlin(2026, 3, 20, 14, 37));
    const QDateTime before = model.selection();
    // March 2026 starts on a Sunday: row 6 is the 1st, so the 10th is row 15.
    EXPECT_TRUE(role(model, 15, RescheduleCalendarModel::TodayRole));
    EXPECT_TRUE(role(model, 15, RescheduleCalendarModel::EnabledRole));
    EXPECT_FALSE(role(model, 14, RescheduleCalendarModel::EnabledRole)) << "yesterday";
    EXPECT_FALSE(role(model, 0, RescheduleCalendarModel::EnabledRole)) << "a day of February";
    EXPECT_FALSE(role(model, 41, RescheduleCalendarModel::EnabledRole)) << "a day of April";
    model.pickDay(14);
    model.pickDay(0);
    model.pickDay(41);
    EXPECT_EQ(model.selection(), before);
    EXPECT_TRUE(role(model, 25, RescheduleCalendarModel::SelectedRole));

    // Today picked: selected and today at once (the view draws it selected).
    model.pickDay(15);
    EXPECT_TRUE(role(model, 15, RescheduleCalendarModel::SelectedRole));
    EXPECT_TRUE(role(model, 15, RescheduleCalendarModel::TodayRole));
}

TEST_F(RescheduleCalendarModelTest, APickKeepsWhatItDoesNotChange)
{
    RescheduleCalendarModel model(time, kBerlin);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.setSelection(berlin(2026, 3, 20, 14, 37, 42));
    EXPECT_EQ(model.hour(), 14);
    EXPECT_EQ(model.minuteOption(), 35) << "minute 37 shows as 35";

    model.pickDay(30); // the 25th
    EXPECT_EQ(model.selection(), berlin(2026, 3, 25, 14, 37)) << "the day changes; 14:37 stays, seconds go";
    EXPECT_GE(changed.count(), 2) << "the old and the new selected cell";

    model.pickMinute(40);
    EXPECT_EQ(model.selection(), berlin(2026, 3, 25, 14, 40));
    model.setSelection(berlin(2026, 3, 25, 14, 37));
    model.pickHour(9);
    EXPECT_EQ(model.selection(), berlin(2026, 3, 25, 9, 37)) << "09:37, not 09:35";
    model.setSelection(berlin(2026, 3, 25, 14, 59));
    EXPECT_EQ(model.minuteOption(), 55);
}

TEST_F(RescheduleCalendarModelTest, ASelectionInALaterMonthIsNotShownUntilThatMonthIs)
{
    RescheduleCalendarModel model(time, kBerlin);
    model.setSelection(berlin(2026, 4, 8, 11, 0));
    EXPECT_EQ(model.displayedMonth(), QDate(2026, 3, 1));
    for (int row = 0; row < model.rowCount(); ++row)
        EXPECT_FALSE(role(model, row, RescheduleCalendarModel::SelectedRole)) << "row " << row;
    model.nextMonth();
    // April 2026 starts on a Wednesday: the 8th is row 9.
    EXPECT_TRUE(role(model, 9, RescheduleCalendarModel::SelectedRole));
}

TEST_F(RescheduleCalendarModelTest, AWallTimeTheClocksSkipBecomesAValidTimeAfterTheChange)
{
    // Berlin skips 02:00-03:00 on 29 March 2026: 02:30 on that day does not exist.
    RescheduleCalendarModel model(time, kBerlin);
    model.setSelection(berlin(2026, 3, 28, 2, 30));
    model.pickDay(34); // the 29th
    const QDateTime picked = model.selection();
    ASSERT_TRUE(picked.isValid());
    EXPECT_EQ(picked.toTimeZone(kBerlin).date(), QDate(2026, 3, 29));
    EXPECT_EQ(picked.toTimeZone(kBerlin).time(), QTime(3, 30));
    EXPECT_EQ(picked.toUTC(), QDateTime(QDate(2026, 3, 29), QTime(1, 30), Qt::UTC));
    // The hour picker on that day the same way; an hour the clocks show is taken as it is.
    model.pickHour(2);
    EXPECT_EQ(model.selection().toUTC(), QDateTime(QDate(2026, 3, 29), QTime(1, 30), Qt::UTC));
    model.pickHour(4);
    EXPECT_EQ(model.selection(), berlin(2026, 3, 29, 4, 30));
}

} // namespace
