// SPDX-License-Identifier: MIT
#include "Utilities/Formatters.h"

#include <QStringList>

#include <cmath>
#include <iterator>

namespace Formatters {

namespace {

// Turns dates, second counts and byte sizes into short English or Russian text from fixed word
// tables, not system locale data. Each public function that takes a language tests it here first
// and falls back to English. Relative dates walk a unit table from longest to shortest and count
// whole units of the first one that fits; the long form then picks the Russian noun by plural
// category. Calendar functions convert to local time and give an empty string for an invalid date,
// while durations and sizes treat negative input as zero. No mutable state is shared between
// calls.
bool isRussian(const QString &language)
{
    return language.toLower().startsWith(QLatin1String("ru"));
}

struct Unit
{
    qint64 seconds;
    const char *enOne;
    const char *enMany;
    const char *ruOne;  // 1 минуту (accusative, as after "через" and before "назад")
    const char *ruFew;  // 2 минуты
    const char *ruMany; // 5 минут
};

// Order matters: relativeDate() takes the first row that fits, so rows must run from longest to
// shortest. Months and years are fixed lengths of 30 and 365 days, not calendar ones. The
// one-second row at the end catches any nonzero distance.
constexpr Unit kUnits[] = {
    {365 * 86400, "year", "years", "год", "года", "лет"},
    {30 * 86400, "month", "months", "месяц", "месяца", "месяцев"},
    {7 * 86400, "week", "weeks", "неделю", "недели", "недель"},
    {86400, "day", "days", "день", "дня", "дней"},
    {3600, "hour", "hours", "час", "часа", "часов"},
    {60, "minute", "minutes", "минуту", "минуты", "минут"},
    {1, "second", "seconds", "секунду", "секунды", "секунд"},
};

QString countWithUnit(qint64 n, const Unit &unit, bool russian)
{
    const QString number = QString::number(n);
    if (!russian)
        return number + QLatin1Char(' ') + QLatin1String(n == 1 ? unit.enOne : unit.enMany);
    // Starts from the "many" form, which is why the Many case below has nothing to assign. For
    // minutes, 21 gives "21 минуту", 22 gives "22 минуты" and 25 gives "25 минут".
    const char *word = unit.ruMany;
    switch (russianPlural(n)) {
    case Plural::One:
        word = unit.ruOne;
        break;
    case Plural::Few:
        word = unit.ruFew;
        break;
    case Plural::Many:
        break;
    }
    return number + QLatin1Char(' ') + QString::fromUtf8(word);
}

} // namespace

// Works on the last one and two decimal digits of the absolute value, so -21 falls in the same
// category as 21.
Plural russianPlural(qint64 n)
{
    const qint64 m = n < 0 ? -n : n;
    const qint64 mod10 = m % 10;
    const qint64 mod100 = m % 100;
    // The last two digits exclude the teens: 21 and 101 are One, but 11 and 111 end in 11 and fall
    // through to Many.
    if (mod10 == 1 && mod100 != 11)
        return Plural::One;
    // 22 and 104 are Few, while 12 to 14 and 112 to 114 are Many despite ending in 2 to 4.
    if (mod10 >= 2 && mod10 <= 4 && (mod100 < 12 || mod100 > 14))
        return Plural::Few;
    return Plural::Many;
}

QString relativeDate(const QDateTime &date, const QDateTime &now, const QString &language)
{
    const bool russian = isRussian(language);
    // Positive when the date lies after now, negative when before. secsTo() also yields 0 when
    // either operand is invalid, which then reads as "now".
    const qint64 delta = now.secsTo(date);
    const qint64 magnitude = delta < 0 ? -delta : delta;
    if (magnitude == 0)
        return russian ? QString::fromUtf8("сейчас") : QStringLiteral("now");
    for (const Unit &unit : kUnits) {
        if (magnitude < unit.seconds)
            continue;
        // Integer division drops the remainder: 10 days is 864000 s, which skips year and month,
        // and 864000 / 604800 gives "1 week".
        const QString amount = countWithUnit(magnitude / unit.seconds, unit, russian);
        if (delta < 0)
            return amount + (russian ? QString::fromUtf8(" назад") : QStringLiteral(" ago"));
        return (russian ? QString::fromUtf8("через ") : QStringLiteral("in ")) + amount;
    }
    return {};
}

QString abbreviatedDuration(qint64 seconds, const QString &language)
{
    const bool russian = isRussian(language);
    const qint64 s = std::max<qint64>(0, seconds);
    const qint64 hours = s / 3600;
    const qint64 minutes = (s % 3600) / 60;
    const qint64 secs = s % 60;
    QStringList parts;
    auto add = [&](qint64 value, const char *en, const char *ru) {
        if (russian)
            parts.append(QString::number(value) + QLatin1Char(' ') + QString::fromUtf8(ru));
        else
            parts.append(QString::number(value) + QLatin1String(en));
    };
    if (hours > 0)
        add(hours, "h", "ч");
    if (minutes > 0)
        add(minutes, "m", "мин");
    // Seconds appear when nonzero, or when nothing else was added, so the result is never empty: 0
    // gives "0s", 3600 gives "1h" and 3605 gives "1h 5s".
    if (secs > 0 || parts.isEmpty())
        add(secs, "s", "с");
    return parts.join(QLatin1Char(' '));
}

QString elapsed(qint64 seconds)
{
    const qint64 s = std::max<qint64>(0, seconds);
    const qint64 hours = s / 3600;
    // Minutes and seconds are padded to two digits, hours are not: 3661 gives "01:01" here and
    // "1:01:01" once the hour is put in front.
    const QString mmss = QStringLiteral("%1:%2")
                             .arg((s % 3600) / 60, 2, 10, QLatin1Char('0'))
                             .arg(s % 60, 2, 10, QLatin1Char('0'));
    if (hours > 0)
        return QString::number(hours) + QLatin1Char(':') + mmss;
    return mmss;
}

QString byteCount(qint64 bytes, const QString &language)
{
    const bool russian = isRussian(language);
    const qint64 b = std::max<qint64>(0, bytes);
    if (b < 1000) {
        if (!russian)
            return QString::number(b) + (b == 1 ? QStringLiteral(" byte") : QStringLiteral(" bytes"));
        // One and Many share the form "байт", so only Few needs its own: "1 байт", "3 байта", "5
        // байт".
        const char *word = russianPlural(b) == Plural::Few ? "байта" : "байт";
        return QString::number(b) + QLatin1Char(' ') + QString::fromUtf8(word);
    }
    static const char *const en[] = {"KB", "MB", "GB", "TB"};
    static const char *const ru[] = {"КБ", "МБ", "ГБ", "ТБ"};
    double value = double(b);
    // Index into the name tables. Values under 1000 have already returned, so the loop runs at
    // least once and the index is 0 or more afterwards; the bound of 3 keeps larger sizes in the
    // last unit.
    int unit = -1;
    while (value >= 1000.0 && unit < 3) {
        value /= 1000.0;
        ++unit;
    }
    // Kilobytes are whole; larger units keep one decimal unless it is zero.
    QString number;
    if (unit == 0) {
        number = QString::number(std::llround(value));
    } else {
        // 1500000 becomes 1500 and then 1.5 with unit 1, giving "1.5 MB"; 2040000 rounds to "2.0"
        // and is shortened to "2 MB".
        number = QString::number(std::round(value * 10.0) / 10.0, 'f', 1);
        if (number.endsWith(QLatin1String(".0")))
            number.chop(2);
        // The decimal comma goes in after the ".0" check, which looks for a point.
        if (russian)
            number.replace(QLatin1Char('.'), QLatin1Char(','));
    }
    const QString unitName = russian ? QString::fromUtf8(ru[unit]) : QString::fromLatin1(en[unit]);
    return number + QLatin1Char(' ') + unitName;
}

QString mediumDate(const QDateTime &date, const QString &language)
{
    const QDate d = date.toLocalTime().date();
    // An invalid date has month 0, which would index before the start of the month tables below.
    if (!d.isValid())
        return {};
    if (isRussian(language)) {
        static const char *const months[] = {"янв.", "февр.", "мар.", "апр.", "мая", "июн.",
                                             "июл.", "авг.", "сент.", "окт.", "нояб.", "дек."};
        return QString::number(d.day()) + QLatin1Char(' ') + QString::fromUtf8(months[d.month() - 1]) + QLatin1Char(' ')
               + QString::number(d.year()) + QString::fromUtf8(" г.");
    }
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return QLatin1String(months[d.month() - 1]) + QLatin1Char(' ') + QString::number(d.day()) + QStringLiteral(", ")
           + QString::number(d.year());
}

QString mediumDateAndTime(const QDateTime &date, const QString &language)
{
    const QDateTime local = date.toLocalTime();
    if (!local.isValid())
        return {};
    const QTime t = local.time();
    const QString minutes = QStringLiteral("%1").arg(t.minute(), 2, 10, QLatin1Char('0'));
    if (isRussian(language))
        return mediumDate(local, language) + QStringLiteral(", ") + QString::number(t.hour()) + QLatin1Char(':') + minutes;
    // Maps the 24-hour clock to 12 hours: 0 becomes 12 AM, 12 stays 12 PM and 14 becomes 2 PM.
    const int hour12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    return mediumDate(local, language) + QStringLiteral(" at ") + QString::number(hour12) + QLatin1Char(':') + minutes
           + (t.hour() < 12 ? QStringLiteral(" AM") : QStringLiteral(" PM"));
}

// Follows the same longest-first search as relativeDate(), but with one Russian abbreviation per
// unit, so no plural category is needed.
QString abbreviatedRelativeDate(const QDateTime &date, const QDateTime &now, const QString &language)
{
    struct ShortUnit
    {
        qint64 seconds;
        const char *enOne;
        const char *enMany;
        const char *ru;
    };
    static constexpr ShortUnit units[] = {
        {365 * 86400, "yr.", "yr.", "г."},   {30 * 86400, "mo.", "mo.", "мес."}, {7 * 86400, "wk.", "wk.", "нед."},
        {86400, "day", "days", "дн."},        {3600, "hr.", "hr.", "ч"},          {60, "min.", "min.", "мин."},
        {1, "sec.", "sec.", "с"},
    };
    const bool russian = isRussian(language);
    const qint64 delta = now.secsTo(date);
    const qint64 magnitude = delta < 0 ? -delta : delta;
    // Presets the seconds row, since a distance of zero matches no row in the loop.
    const ShortUnit *unit = &units[std::size(units) - 1];
    for (const ShortUnit &u : units) {
        if (magnitude >= u.seconds) {
            unit = &u;
            break;
        }
    }
    const qint64 n = magnitude / unit->seconds;
    const QString amount = QString::number(n) + QLatin1Char(' ')
        + (russian ? QString::fromUtf8(unit->ru) : QString::fromLatin1(n == 1 ? unit->enOne : unit->enMany));
    // Zero counts as past here, giving "0 sec. ago" where relativeDate() says "now".
    if (delta < 0 || magnitude == 0)
        return amount + (russian ? QString::fromUtf8(" назад") : QStringLiteral(" ago"));
    return (russian ? QString::fromUtf8("через ") : QStringLiteral("in ")) + amount;
}

QString hoursAndMinutes(qint64 seconds, const QString &language)
{
    const bool russian = isRussian(language);
    const qint64 s = std::max<qint64>(0, seconds);
    const qint64 hours = s / 3600;
    const qint64 minutes = (s % 3600) / 60;
    const auto part = [&](qint64 value, const char *en, const char *ru) {
        // Both branches are wrapped in QString so that they have one type even if string
        // concatenation is built lazily through QStringBuilder.
        return russian ? QString(QString::number(value) + QLatin1Char(' ') + QString::fromUtf8(ru))
                       : QString(QString::number(value) + QLatin1String(en));
    };
    QStringList parts;
    if (hours > 0)
        parts << part(hours, "h", "ч");
    // Minutes are kept when there are no hours, so 59 seconds gives "0m", while exactly 3600 gives
    // just "1h".
    if (minutes > 0 || hours == 0)
        parts << part(minutes, "m", "мин");
    return parts.join(QLatin1Char(' '));
}

QString dayAndTime(const QDateTime &date, const QString &language)
{
    const QDateTime local = date.toLocalTime();
    // Returning early also protects the month lookup, whose index is the month number minus one.
    if (!local.isValid())
        return {};
    const QDate d = local.date();
    const QTime t = local.time();
    const QString minutes = QStringLiteral("%1").arg(t.minute(), 2, 10, QLatin1Char('0'));
    if (isRussian(language)) {
        static const char *const months[] = {"янв.", "февр.", "мар.", "апр.", "мая", "июн.",
                                             "июл.", "авг.", "сент.", "окт.", "нояб.", "дек."};
        return QString::number(d.day()) + QLatin1Char(' ') + QString::fromUtf8(months[d.month() - 1])
               + QStringLiteral(", ") + QString::number(t.hour()) + QLatin1Char(':') + minutes;
    }
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const int hour12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    return QLatin1String(months[d.month() - 1]) + QLatin1Char(' ') + QString::number(d.day()) + QStringLiteral(", ")
           + QString::number(hour12) + QLatin1Char(':') + minutes + (t.hour() < 12 ? QStringLiteral(" AM") : QStringLiteral(" PM"));
}

QString weekdayAndTime(const QDateTime &date, const QString &language)
{
    const QDateTime local = date.toLocalTime();
    if (!local.isValid())
        return {};
    const int weekday = local.date().dayOfWeek(); // 1 Monday … 7 Sunday
    const QTime t = local.time();
    const QString minutes = QStringLiteral("%1").arg(t.minute(), 2, 10, QLatin1Char('0'));
    // Russian uses the 24-hour clock with an unpadded hour, so five past nine on a Tuesday morning
    // is "вт 9:05"; English gives "Tue 9:05 AM".
    if (isRussian(language)) {
        static const char *const days[] = {"пн", "вт", "ср", "чт", "пт", "сб", "вс"};
        return QString::fromUtf8(days[weekday - 1]) + QLatin1Char(' ') + QString::number(t.hour()) + QLatin1Char(':')
               + minutes;
    }
    static const char *const days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    const int hour12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    return QLatin1String(days[weekday - 1]) + QLatin1Char(' ') + QString::number(hour12) + QLatin1Char(':') + minutes
           + (t.hour() < 12 ? QStringLiteral(" AM") : QStringLiteral(" PM"));
}

} // namespace Formatters
