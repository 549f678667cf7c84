// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractListModel>
#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QTimeZone>
#include <QtQml/qqmlregistration.h>

#include <vector>

class Clock;

/// @brief The month calendar with an hour and minute picker that edits one date and time
/// (`selection`). Its rows are the day cells of the month shown, Monday first, with the
/// neighbouring months' days that complete the first and last weeks (four to six weeks).
///
/// Picking a day keeps the selection's hour and minute; picking an hour or minute keeps its
/// day. Days before today and days of the neighbouring months cannot be picked, and the month
/// shown cannot go back past the current month. The calendar opens on the current month,
/// whatever month the selection lies in. All arithmetic is on the clocks of `zone` (the
/// machine's zone unless a test gives another); a wall time that the clocks skip (a spring
/// change) becomes the first time after the skip.
class RescheduleCalendarModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    /// The date being edited (a presenting screen binds it both ways).
    Q_PROPERTY(QDateTime selection READ selection WRITE setSelection NOTIFY selectionChanged)
    /// "March 2026" / "Март 2026": the month shown, its name in the standalone form.
    Q_PROPERTY(QString title READ title NOTIFY monthChanged)
    /// Monday to Sunday in the interface language's short form.
    Q_PROPERTY(QStringList weekdayLabels READ weekdayLabels NOTIFY languageChanged)
    /// The month shown is later than the current month.
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY monthChanged)
    /// The selection's hour (0-23).
    Q_PROPERTY(int hour READ hour NOTIFY selectionChanged)
    /// The selection's minute cut to a multiple of 5 (the minute picker's option).
    Q_PROPERTY(int minuteOption READ minuteOption NOTIFY selectionChanged)
public:
    enum Role {
        DayRole = Qt::UserRole + 1, ///< day of the month (int)
        DateRole,                   ///< the cell's date (QDate)
        InMonthRole,                ///< the cell is a day of the month shown
        SelectedRole,               ///< the selection lies on this day of the month shown
        TodayRole,                  ///< today, in the month shown
        EnabledRole,                ///< the day can be picked
        AccessibleNameRole,         ///< the day's full date, for screen readers
    };

    explicit RescheduleCalendarModel(QObject *parent = nullptr);
    /// For tests: a calendar on @p clock in @p zone (the clock outlives the model).
    RescheduleCalendarModel(const Clock &clock, const QTimeZone &zone, QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] QDateTime selection() const { return m_selection; }
    void setSelection(const QDateTime &selection);
    [[nodiscard]] QDate displayedMonth() const { return m_month; }
    [[nodiscard]] QString title() const;
    [[nodiscard]] QStringList weekdayLabels() const;
    [[nodiscard]] bool canGoBack() const;
    [[nodiscard]] int hour() const;
    [[nodiscard]] int minuteOption() const;

    /// Shows the month before (when canGoBack) or after the one shown.
    Q_INVOKABLE void previousMonth();
    Q_INVOKABLE void nextMonth();
    /// Picks the day of row @p row (ignored unless enabled), keeping the hour and minute.
    Q_INVOKABLE void pickDay(int row);
    Q_INVOKABLE void pickHour(int hour);
    Q_INVOKABLE void pickMinute(int minute);

    /// The date at @p hour:@p minute of @p date on the clocks of @p zone; a skipped wall time
    /// gives the first instant after the skip plus the minutes past its hour.
    [[nodiscard]] static QDateTime compose(const QDate &date, int hour, int minute, const QTimeZone &zone);

Q_SIGNALS:
    void selectionChanged();
    void monthChanged();
    void languageChanged();

private:
    struct DayItem
    {
        QDate date;
        bool inMonth = false;
    };

    [[nodiscard]] QDate today() const;
    [[nodiscard]] QDate selectedDay() const;
    [[nodiscard]] std::vector<DayItem> daysOf(const QDate &firstOfMonth) const;
    void showMonth(const QDate &firstOfMonth);
    void write(const QDateTime &value);
    [[nodiscard]] QString language() const;

    const Clock *m_clock;
    QTimeZone m_zone;
    QDateTime m_selection;
    QDate m_month;
    std::vector<DayItem> m_days;
};
