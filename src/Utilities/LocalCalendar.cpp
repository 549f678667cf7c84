// SPDX-License-Identifier: MIT
#include "Utilities/LocalCalendar.h"

#include <QList>

#include <limits>

namespace LocalCalendar {

namespace {

constexpr qint64 kDayMs = 86400000;

QDateTime utcInstant(qint64 msecs)
{
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
}

/// Floor division, so that wall times before 1970 fall on the right day.
qint64 dayIndex(qint64 wallMs)
{
    return wallMs >= 0 ? wallMs / kDayMs : -((-wallMs + kDayMs - 1) / kDayMs);
}

/// A stretch of time during which one offset is in force: [start, end).
struct Span
{
    qint64 start;
    qint64 end;
    qint64 offsetMs;
};

/// The offsets of @p zone in force from @p windowStart to @p windowEnd, in order; the first
/// starts and the last ends without bound.
QList<Span> offsetSpans(const QTimeZone &zone, const QDateTime &windowStart, const QDateTime &windowEnd)
{
    QList<Span> spans;
    qint64 start = std::numeric_limits<qint64>::min();
    qint64 offsetMs = qint64(zone.offsetFromUtc(windowStart)) * 1000;
    if (zone.hasTransitions()) {
        for (const QTimeZone::OffsetData &t : zone.transitions(windowStart, windowEnd)) {
            const qint64 at = t.atUtc.toMSecsSinceEpoch();
            spans.append({start, at, offsetMs});
            start = at;
            offsetMs = qint64(t.offsetFromUtc) * 1000;
        }
    }
    spans.append({start, std::numeric_limits<qint64>::max(), offsetMs});
    return spans;
}

} // namespace

QTimeZone zoneForSystemId(const QByteArray &id)
{
    // Offset forms ("UTC+03:00") are known to Qt but name no place.
    if (id.isEmpty() || id.startsWith("UTC+") || id.startsWith("UTC-") || !QTimeZone::isTimeZoneIdAvailable(id))
        return QTimeZone::utc();
    QTimeZone zone(id);
    return zone.isValid() ? zone : QTimeZone::utc();
}

QTimeZone userTimeZone()
{
    return zoneForSystemId(QTimeZone::systemTimeZoneId());
}

int weekdayNumber(const QDate &date)
{
    // Qt counts Monday 1 … Sunday 7.
    return date.isValid() ? date.dayOfWeek() % 7 + 1 : 0;
}

qint64 wallClockMs(const QDateTime &instant, const QTimeZone &zone)
{
    return instant.toMSecsSinceEpoch() + qint64(zone.offsetFromUtc(instant)) * 1000;
}

QDate localDate(const QDateTime &instant, const QTimeZone &zone)
{
    return QDate(1970, 1, 1).addDays(dayIndex(wallClockMs(instant, zone)));
}

qint64 latestWallClockMs(const QDateTime &instant, const QTimeZone &zone)
{
    const qint64 shown = wallClockMs(instant, zone);
    const qint64 at = instant.toMSecsSinceEpoch();
    // The clocks go back by hours, not days: two days hold every reading they can repeat.
    qint64 latest = shown;
    for (const Span &span : offsetSpans(zone, utcInstant(at - 2 * kDayMs), instant)) {
        // Each stretch that ended by then showed readings up to just before its end; after
        // the clocks went back, that is more than they show now.
        if (span.end <= at)
            latest = std::max(latest, span.end + span.offsetMs - 1);
    }
    return latest;
}

qint64 wholeDays(const QDateTime &from, const QDateTime &to, const QTimeZone &zone)
{
    if (!from.isValid() || !to.isValid() || !zone.isValid())
        return 0;
    // Counting forward, a day is complete once its local time has been shown, even when the
    // clocks have gone back since and show an earlier time again.
    const qint64 toWall = to >= from ? latestWallClockMs(to, zone) : wallClockMs(to, zone);
    return wholeDays(wallClockMs(from, zone), toWall);
}

qint64 wholeDays(qint64 a, qint64 b)
{
    const qint64 dayA = dayIndex(a);
    const qint64 dayB = dayIndex(b);
    const qint64 timeA = a - dayA * kDayMs;
    const qint64 timeB = b - dayB * kDayMs;
    qint64 days = dayB - dayA;
    if (days > 0 && timeB < timeA)
        --days;
    else if (days < 0 && timeB > timeA)
        ++days;
    return days;
}

std::optional<QDateTime> hourStart(const QDate &date, int hour, const QTimeZone &zone)
{
    if (!date.isValid() || hour < 0 || hour > 23 || !zone.isValid())
        return std::nullopt;
    const qint64 wall = QDateTime(date, QTime(hour, 0), Qt::UTC).toMSecsSinceEpoch();
    // Two days either side hold every offset that can apply to this wall time.
    const QDateTime windowStart = utcInstant(wall - 2 * kDayMs);
    const QDateTime windowEnd = utcInstant(wall + 2 * kDayMs);

    const QList<Span> spans = offsetSpans(zone, windowStart, windowEnd);

    // Each offset in force around the wall time names one instant; it counts when that
    // offset is really in force then. Two that count: the clocks went back, take the first.
    std::optional<qint64> first;
    for (const Span &span : spans) {
        const qint64 instant = wall - span.offsetMs;
        if (instant >= span.start && instant < span.end && (!first || instant < *first))
            first = instant;
    }
    if (first)
        return utcInstant(*first);
    // None counts: the clocks jumped over it, and the first time after the jump is the
    // instant of the change.
    for (qsizetype i = 1; i < spans.size(); ++i) {
        const qint64 change = spans.at(i).start;
        if (change + spans.at(i - 1).offsetMs <= wall && wall < change + spans.at(i).offsetMs)
            return utcInstant(change);
    }
    return std::nullopt;
}

std::optional<QDateTime> dayStart(const QDate &date, const QTimeZone &zone)
{
    // Midnight, or the first time after the clocks skipped it; on a date skipped whole that
    // time is already the next date's.
    const std::optional<QDateTime> start = hourStart(date, 0, zone);
    if (!start || localDate(*start, zone) != date)
        return std::nullopt;
    return start;
}

} // namespace LocalCalendar
