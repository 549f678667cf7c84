// SPDX-License-Identifier: MIT
#include "RescheduleCalendarModel.h"

#include "TextPicker.h"
#include "Utilities/Clock.h"
#include "Utilities/LocalCalendar.h"

#include <QLocale>

namespace {

QLocale localeFor(const QString &language)
{
    return QLocale(language == QLatin1String("ru") ? QLocale::Russian : QLocale::English,
                   language == QLatin1String("ru") ? QLocale::Russia : QLocale::UnitedStates);
}

} // namespace

RescheduleCalendarModel::RescheduleCalendarModel(QObject *parent)
    : RescheduleCalendarModel(Clock::system(), LocalCalendar::userTimeZone(), parent)
{
}

RescheduleCalendarModel::RescheduleCalendarModel(const Clock &clock, const QTimeZone &zone, QObject *parent)
    : QAbstractListModel(parent)
    , m_clock(&clock)
    , m_zone(zone)
{
    const QDate now = today();
    m_month = QDate(now.year(), now.month(), 1);
    m_days = daysOf(m_month);
    connect(&TextPicker::instance(), &TextPicker::languageChanged, this, [this] {
        Q_EMIT languageChanged();
        Q_EMIT monthChanged();
        if (!m_days.empty())
            Q_EMIT dataChanged(index(0), index(int(m_days.size()) - 1), {AccessibleNameRole});
    });
}

int RescheduleCalendarModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_days.size());
}

QVariant RescheduleCalendarModel::data(const QModelIndex &index, int role) const
{
    Q_ASSERT(checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid));
    const DayItem &item = m_days.at(std::size_t(index.row()));
    const QDate now = today();
    switch (role) {
    case DayRole:
        return item.date.day();
    case DateRole:
        return item.date;
    case InMonthRole:
        return item.inMonth;
    case SelectedRole:
        return item.inMonth && item.date == selectedDay();
    case TodayRole:
        return item.inMonth && item.date == now;
    case EnabledRole:
        return item.inMonth && item.date >= now;
    case AccessibleNameRole:
        return localeFor(language()).toString(item.date, QLocale::LongFormat);
    default:
        return {};
    }
}

QHash<int, QByteArray> RescheduleCalendarModel::roleNames() const
{
    return {{DayRole, "day"},         {DateRole, "date"},       {InMonthRole, "inMonth"},
            {SelectedRole, "selected"}, {TodayRole, "today"},   {EnabledRole, "pickable"},
            {AccessibleNameRole, "accessibleName"}};
}

void RescheduleCalendarModel::setSelection(const QDateTime &selection)
{
    if (selection == m_selection)
        return;
    const QDate before = selectedDay();
    m_selection = selection;
    const QDate after = selectedDay();
    if (before != after) {
        for (std::size_t row = 0; row < m_days.size(); ++row) {
            if (m_days[row].date == before || m_days[row].date == after)
                Q_EMIT dataChanged(index(int(row)), index(int(row)), {SelectedRole});
        }
    }
    Q_EMIT selectionChanged();
}

QString RescheduleCalendarModel::language() const
{
    return TextPicker::instance().language();
}

QString RescheduleCalendarModel::title() const
{
    const QLocale locale = localeFor(language());
    QString month = locale.standaloneMonthName(m_month.month(), QLocale::LongFormat);
    if (!month.isEmpty())
        month[0] = month[0].toUpper();
    return month + QLatin1Char(' ') + QString::number(m_month.year());
}

QStringList RescheduleCalendarModel::weekdayLabels() const
{
    const QLocale locale = localeFor(language());
    QStringList labels;
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
        labels << locale.standaloneDayName(day, QLocale::ShortFormat);
    return labels;
}

bool RescheduleCalendarModel::canGoBack() const
{
    const QDate now = today();
    return m_month > QDate(now.year(), now.month(), 1);
}

int RescheduleCalendarModel::hour() const
{
    return m_selection.isValid() ? m_selection.toTimeZone(m_zone).time().hour() : 0;
}

int RescheduleCalendarModel::minuteOption() const
{
    return m_selection.isValid() ? m_selection.toTimeZone(m_zone).time().minute() / 5 * 5 : 0;
}

void RescheduleCalendarModel::previousMonth()
{
    if (canGoBack())
        showMonth(m_month.addMonths(-1));
}

void RescheduleCalendarModel::nextMonth()
{
    showMonth(m_month.addMonths(1));
}

void RescheduleCalendarModel::pickDay(int row)
{
    if (row < 0 || std::size_t(row) >= m_days.size())
        return;
    const DayItem &item = m_days[std::size_t(row)];
    if (!item.inMonth || item.date < today())
        return;
    const QTime time = m_selection.isValid() ? m_selection.toTimeZone(m_zone).time() : QTime(0, 0);
    write(compose(item.date, time.hour(), time.minute(), m_zone));
}

void RescheduleCalendarModel::pickHour(int hour)
{
    if (hour < 0 || hour > 23 || !m_selection.isValid())
        return;
    const QDateTime local = m_selection.toTimeZone(m_zone);
    write(compose(local.date(), hour, local.time().minute(), m_zone));
}

void RescheduleCalendarModel::pickMinute(int minute)
{
    if (minute < 0 || minute > 59 || !m_selection.isValid())
        return;
    const QDateTime local = m_selection.toTimeZone(m_zone);
    write(compose(local.date(), local.time().hour(), minute, m_zone));
}

QDateTime RescheduleCalendarModel::compose(const QDate &date, int hour, int minute, const QTimeZone &zone)
{
    const QDateTime direct(date, QTime(hour, minute), zone);
    // Only an instant that shows this very wall time: Qt moves a skipped one by its own rule.
    if (direct.isValid() && direct.date() == date && direct.time() == QTime(hour, minute))
        return direct;
    const std::optional<QDateTime> start = LocalCalendar::hourStart(date, hour, zone);
    return start ? start->addSecs(qint64(minute) * 60) : QDateTime();
}

void RescheduleCalendarModel::write(const QDateTime &value)
{
    if (value.isValid())
        setSelection(value);
}

QDate RescheduleCalendarModel::today() const
{
    return LocalCalendar::localDate(m_clock->now(), m_zone);
}

QDate RescheduleCalendarModel::selectedDay() const
{
    return m_selection.isValid() ? LocalCalendar::localDate(m_selection, m_zone) : QDate();
}

std::vector<RescheduleCalendarModel::DayItem> RescheduleCalendarModel::daysOf(const QDate &first) const
{
    std::vector<DayItem> days;
    if (!first.isValid())
        return days;
    // Qt counts Monday 1 … Sunday 7: the days of the week before the first that are shown.
    const int leading = first.dayOfWeek() - 1;
    for (int offset = leading; offset >= 1; --offset)
        days.push_back({first.addDays(-offset), false});
    for (int day = 1; day <= first.daysInMonth(); ++day)
        days.push_back({QDate(first.year(), first.month(), day), true});
    QDate next = first.addDays(first.daysInMonth());
    while (days.size() % 7 != 0) {
        days.push_back({next, false});
        next = next.addDays(1);
    }
    return days;
}

void RescheduleCalendarModel::showMonth(const QDate &first)
{
    if (!first.isValid() || first == m_month)
        return;
    std::vector<DayItem> days = daysOf(first);
    const int before = int(m_days.size());
    const int after = int(days.size());
    // The cells stay where they are: the rows both months have change in place, the extra
    // week rows come or go at the end.
    if (after < before) {
        beginRemoveRows({}, after, before - 1);
        m_days.resize(std::size_t(after));
        endRemoveRows();
    }
    const int common = std::min(before, after);
    for (int row = 0; row < common; ++row)
        m_days[std::size_t(row)] = days[std::size_t(row)];
    m_month = first;
    if (common > 0)
        Q_EMIT dataChanged(index(0), index(common - 1));
    if (after > before) {
        beginInsertRows({}, before, after - 1);
        m_days = std::move(days);
        endInsertRows();
    }
    Q_EMIT monthChanged();
}
