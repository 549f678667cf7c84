// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QTimeZone>

#include <optional>

/// @brief Calendar arithmetic on the user's clock: whole days, weekdays and hour starts in
/// a time zone, with clock changes handled from the zone's own transitions. Every function
/// is pure: the zone and the instants are given.
namespace LocalCalendar {

/// @return the zone named @p id when the time-zone database knows it by that name (an
/// "Area/Location" name or one of its aliases); UTC for anything else: an empty id, an
/// unknown name, or an offset form such as "UTC+03:00" that names no place.
[[nodiscard]] QTimeZone zoneForSystemId(const QByteArray &id);
/// @return the machine's time zone by the rule of zoneForSystemId().
[[nodiscard]] QTimeZone userTimeZone();

/// @return the weekday number of @p date: 1 Sunday, 2 Monday, …, 7 Saturday; 0 for an
/// invalid date.
[[nodiscard]] int weekdayNumber(const QDate &date);

/// @brief The local date and time of @p instant in @p zone, as milliseconds of a clock
/// that has no zone (the wall clock read as if it were UTC).
[[nodiscard]] qint64 wallClockMs(const QDateTime &instant, const QTimeZone &zone);
/// @return the local date of @p instant in @p zone.
[[nodiscard]] QDate localDate(const QDateTime &instant, const QTimeZone &zone);

/// @brief The latest local date and time the clocks of @p zone have shown by @p instant, as
/// wallClockMs() gives it: the same as wallClockMs(), except in the stretch the clocks repeat
/// after going back, where it is the reading they showed just before they went back.
[[nodiscard]] qint64 latestWallClockMs(const QDateTime &instant, const QTimeZone &zone);

/// @brief Whole days from @p from to @p to counted by local date and time in @p zone: a day
/// is complete when the same local time of the next date is reached, however many hours
/// the day had; once reached, it stays complete when the clocks go back and show an earlier
/// time again. Negative when @p to is earlier; 0 for an invalid instant.
[[nodiscard]] qint64 wholeDays(const QDateTime &from, const QDateTime &to, const QTimeZone &zone);
/// @brief wholeDays() between two wall-clock readings, for counting many against one: @p
/// fromWallMs as wallClockMs() gives it, @p toWallMs as latestWallClockMs() gives it for a
/// later instant.
[[nodiscard]] qint64 wholeDays(qint64 fromWallMs, qint64 toWallMs);

/// @brief The first instant at which the clocks of @p zone show @p date; nullopt when they
/// never show it (a date skipped whole when a zone moved across the date line), or for an
/// invalid date or zone.
[[nodiscard]] std::optional<QDateTime> dayStart(const QDate &date, const QTimeZone &zone);

/// @brief The instant at which @p date shows @p hour:00:00 on the clocks of @p zone.
///
/// When the clocks skip that time, the first time after the skip (the instant of the
/// change); when they show it twice, the first. nullopt for an invalid date, zone or hour.
[[nodiscard]] std::optional<QDateTime> hourStart(const QDate &date, int hour, const QTimeZone &zone);

} // namespace LocalCalendar
