// SPDX-License-Identifier: MIT
#pragma once

#include <QDateTime>
#include <QString>

/// @brief Dates, durations and sizes as the interface writes them, in English or Russian.
///
/// @p language is an interface language code; codes starting with "ru" (any case) give
/// Russian, every other code English.
namespace Formatters {

/// Russian plural categories.
enum class Plural { One, Few, Many };
/// The Russian plural category of @p n (1, 21 → one; 2–4, 22 → few; 5–20, 11–14 → many).
[[nodiscard]] Plural russianPlural(qint64 n);

/// "5 minutes ago", "in 2 days", "now" / "5 минут назад", "через 2 дня", "сейчас".
[[nodiscard]] QString relativeDate(const QDateTime &date, const QDateTime &now, const QString &language);
/// Abbreviated duration: "59s", "1m", "1h 5m" / "59 с", "1 мин", "1 ч 5 мин".
[[nodiscard]] QString abbreviatedDuration(qint64 seconds, const QString &language);
/// Elapsed time on a clock face: "00:59", "59:59", "1:00:00".
[[nodiscard]] QString elapsed(qint64 seconds);
/// A file size in decimal units: "512 bytes", "12 KB", "1.5 MB" / "512 байт", "12 КБ", "1,5 МБ".
[[nodiscard]] QString byteCount(qint64 bytes, const QString &language);
/// A medium date in the local time zone: "Jan 5, 2026" / "5 янв. 2026 г.".
[[nodiscard]] QString mediumDate(const QDateTime &date, const QString &language);
/// A medium date and a short time in the local time zone: "Jan 5, 2026 at 2:30 PM" /
/// "5 янв. 2026 г., 14:30".
[[nodiscard]] QString mediumDateAndTime(const QDateTime &date, const QString &language);
/// A distance from @p now with abbreviated units, as a list row shows how long ago
/// something was: "5 min. ago", "2 hr. ago", "in 3 days" / "5 мин. назад", "2 ч назад",
/// "через 3 дн.".
[[nodiscard]] QString abbreviatedRelativeDate(const QDateTime &date, const QDateTime &now, const QString &language);
/// A length in hours and minutes only, abbreviated, units of zero left out, seconds cut
/// off: "1h 5m", "45m", "0m" / "1 ч 5 мин", "45 мин", "0 мин".
[[nodiscard]] QString hoursAndMinutes(qint64 seconds, const QString &language);
/// A date and time of the coming days in the local time zone, without year or weekday:
/// "Jan 7, 2:30 PM" / "7 янв., 14:30" (a 12-hour clock only where the language's usual
/// clock has one).
[[nodiscard]] QString dayAndTime(const QDateTime &date, const QString &language);
/// A weekday and time in the local time zone, as a suggested slot shows it: "Tue 3:00 PM" /
/// "вт 15:00" (a 12-hour clock only where the language's usual clock has one).
[[nodiscard]] QString weekdayAndTime(const QDateTime &date, const QString &language);

} // namespace Formatters
