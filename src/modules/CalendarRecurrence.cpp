// SPDX-License-Identifier: MIT
#include "modules/CalendarRecurrence.h"

#include <algorithm>
#include <cstdlib>

namespace CalendarRecurrence {

namespace {

constexpr long long kDay = 86400;
/// The longest a calendar-level part of a rule (BYMONTH, BYMONTHDAY, BYYEARDAY, BYWEEKNO)
/// may leave between two of its matches: week 53 and day 366 come back within eight years.
constexpr long long kCalendarPartGap = 8 * 366 * kDay;
/// How often the stop flag is looked at, in steps.
constexpr long long kStopCheckSteps = 256;

bool isPresent(const short *values)
{
    return values[0] != ICAL_RECURRENCE_ARRAY_MAX;
}

bool allWithin(const short *values, int size, int low, int high)
{
    for (int i = 0; i < size && values[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
        if (values[i] < low || values[i] > high)
            return false;
    }
    return true;
}

/// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
long long daysFromCivil(long long y, long long m, long long d)
{
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

long long wallDays(const icaltimetype &t)
{
    return daysFromCivil(t.year, t.month, t.day);
}

/// The clock reading of @p t as seconds, whatever its zone.
long long wallSeconds(const icaltimetype &t)
{
    return wallDays(t) * kDay + t.hour * 3600LL + t.minute * 60LL + t.second;
}

const icaltimezone *zoneOf(const icaltimetype &t, const Read &read)
{
    if (t.is_date || !t.zone)
        return read.dateZone;
    return t.zone;
}

long long secondsOf(const icaltimetype &t, const Read &read)
{
    return static_cast<long long>(icaltime_as_timet_with_zone(t, zoneOf(t, read)));
}

/// Gives @p t, the value of @p property, its zone: UTC and dates stay as they are, a TZID is
/// looked up, and a time without one takes @p fallback (none: the user's zone).
/// @return false when the zone may not be used.
bool place(icalproperty *property, icaltimetype &t, Read &read, const icaltimezone *fallback)
{
    if (t.is_date || icaltime_is_utc(t))
        return true;
    t.zone = fallback;
    icalparameter *parameter = property ? icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER) : nullptr;
    const char *tzid = parameter ? icalparameter_get_tzid(parameter) : nullptr;
    if (!tzid || !*tzid || !read.zoneFor)
        return true;
    bool refused = false;
    icaltimezone *zone = read.zoneFor(tzid, &refused);
    if (refused)
        return false;
    if (zone)
        t.zone = zone;
    return true;
}

/// The time @p utc in the form of @p like: a date in the user's zone for a date, else a time
/// in @p like's zone (without a zone when @p like has none).
icaltimetype alike(long long utc, const icaltimetype &like, const Read &read)
{
    icaltimetype t = icaltime_from_timet_with_zone(static_cast<time_t>(utc), like.is_date, zoneOf(like, read));
    t.zone = like.is_date ? nullptr : like.zone;
    return t;
}

/// How long each occurrence lasts: whole days (and seconds) for an all-day event.
struct Length
{
    long long days = 0;
    long long seconds = 0;
};

Length lengthOf(icalcomponent *event, const icaltimetype &start, Read &read, bool &tame)
{
    Length length;
    icalproperty *endProperty = icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY);
    if (endProperty) {
        icaltimetype end = icalproperty_get_dtend(endProperty);
        tame = place(endProperty, end, read, nullptr) && tame;
        if (start.is_date && end.is_date) {
            const long long days = wallDays(end) - wallDays(start);
            // A DTEND on the day of DTSTART means that one day (as the calendar programs read it).
            length.days = days == 0 ? 1 : std::max(0LL, days);
        } else {
            length.seconds = std::max(0LL, secondsOf(end, read) - secondsOf(start, read));
        }
        return length;
    }
    if (icalproperty *durationProperty = icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY)) {
        const icaldurationtype duration = icalproperty_get_duration(durationProperty);
        const long long seconds = duration.is_neg ? 0 : static_cast<long long>(icaldurationtype_as_int(duration));
        if (start.is_date) {
            length.days = seconds / kDay;
            length.seconds = seconds % kDay;
        } else {
            length.seconds = seconds;
        }
        return length;
    }
    if (start.is_date)
        length.days = 1;
    return length;
}

Span spanOf(const icaltimetype &start, const Length &length, Read &read)
{
    Span span;
    span.start = secondsOf(start, read);
    span.allDay = start.is_date;
    if (start.is_date) {
        icaltimetype end = start;
        icaltime_adjust(&end, static_cast<int>(std::min<long long>(length.days, 4000000)), 0, 0, 0);
        span.end = secondsOf(end, read) + length.seconds;
    } else {
        span.end = span.start + length.seconds;
    }
    return span;
}

bool overlaps(const Span &span, const Read &read)
{
    return span.end > span.start ? span.start < read.to && span.end > read.from
                                 : span.start >= read.from && span.start < read.to;
}

/// Whether libical can take one step of @p rule without running away, and the whole window in
/// no more than the rule's steps. A rule repeating within the day moves a second, a minute or
/// an hour at a time and tests each against its other parts: every second of the 30th of
/// February is tested for centuries before libical gives up.
bool isWalkable(const icalrecurrencetype &rule, long long windowSeconds, const Limits &limits, std::string &why)
{
    long long unit = 0;
    switch (rule.freq) {
    case ICAL_SECONDLY_RECURRENCE: unit = 1; break;
    case ICAL_MINUTELY_RECURRENCE: unit = 60; break;
    case ICAL_HOURLY_RECURRENCE: unit = 3600; break;
    default: return true;
    }
    const long long period = std::max<long long>(1, rule.interval) * unit;
    const int calendarParts = int(isPresent(rule.by_month)) + int(isPresent(rule.by_month_day))
                              + int(isPresent(rule.by_year_day)) + int(isPresent(rule.by_week_no));
    bool ordinalDay = false;
    for (int i = 0; i < ICAL_BY_DAY_SIZE && rule.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i)
        ordinalDay = ordinalDay || icalrecurrencetype_day_position(rule.by_day[i]) != 0;
    const bool clockInRange = allWithin(rule.by_hour, ICAL_BY_HOUR_SIZE, 0, 23)
                              && allWithin(rule.by_minute, ICAL_BY_MINUTE_SIZE, 0, 59)
                              && allWithin(rule.by_second, ICAL_BY_SECOND_SIZE, 0, 59);
    if (calendarParts > 1 || (calendarParts == 1 && isPresent(rule.by_day)) || ordinalDay || isPresent(rule.by_set_pos)
        || !clockInRange || rule.rscale) {
        why = "an event repeats within the day by a rule whose parts may never meet";
        return false;
    }
    long long gap = 0;
    if (calendarParts == 1)
        gap = kCalendarPartGap;
    else if (isPresent(rule.by_day))
        gap = 7 * kDay;
    else if (isPresent(rule.by_hour))
        gap = kDay;
    else if (isPresent(rule.by_minute))
        gap = 3600;
    else if (isPresent(rule.by_second))
        gap = 60;
    if ((windowSeconds + gap) / period > limits.ruleSteps) {
        why = "an event repeats too often to be read";
        return false;
    }
    return true;
}

/// Walks @p rule from @p dtstart over the window (less @p reachBack, how long an occurrence
/// lasts), handing each start it meets to @p take.
template<typename Take>
Outcome walk(icalrecurrencetype rule, const icaltimetype &dtstart, long long reachBack, Read &read, std::string &why,
             Take take)
{
    const long long from = read.from - reachBack;
    if (!icaltime_is_null_time(rule.until)) {
        // An UNTIL date on a series of times means the whole of that day.
        if (rule.until.is_date && !dtstart.is_date) {
            icaltime_adjust(&rule.until, 1, 0, 0, 0);
            rule.until.is_date = 0;
            rule.until.hour = rule.until.minute = rule.until.second = 0;
            if (!icaltime_is_utc(rule.until))
                rule.until.zone = dtstart.zone;
        } else if (!rule.until.is_date && !icaltime_is_utc(rule.until)) {
            rule.until.zone = dtstart.zone;
        }
        if (secondsOf(rule.until, read) < from)
            return Outcome::Done;
    }
    if (!isWalkable(rule, read.to - from, read.limits, why))
        return Outcome::TooComplex;
    // A rule that counts its occurrences is walked from the first. Any other starts at the
    // window: a rule within the day from a step of its own series there (DTSTART plus whole
    // intervals), since libical's set_start keeps DTSTART's time of day for those; the others
    // through set_start.
    const long long first = secondsOf(dtstart, read);
    const long long unit = rule.freq == ICAL_SECONDLY_RECURRENCE   ? 1
                           : rule.freq == ICAL_MINUTELY_RECURRENCE ? 60
                           : rule.freq == ICAL_HOURLY_RECURRENCE   ? 3600
                                                                   : 0;
    const bool jump = rule.count == 0 && from > first;
    icaltimetype anchor = dtstart;
    if (jump && unit > 0) {
        const long long period = std::max<long long>(1, rule.interval) * unit;
        const long long ahead = (wallSeconds(alike(from, dtstart, read)) - wallSeconds(dtstart)) / period * period;
        if (ahead > 0)
            icaltime_adjust(&anchor, static_cast<int>(ahead / kDay), 0, 0, static_cast<int>(ahead % kDay));
    }
    icalrecur_iterator *iterator = icalrecur_iterator_new(rule, anchor);
    // A rule libical does not understand has no occurrences (as the calendar programs read it).
    if (!iterator)
        return Outcome::Done;
    if (jump && unit == 0)
        icalrecur_iterator_set_start(iterator, alike(from, dtstart, read));
    Outcome outcome = Outcome::Done;
    long long steps = 0;
    icaltimetype previous = icaltime_null_time();
    for (;;) {
        if (++steps > read.limits.ruleSteps || ++read.stepsTaken > read.limits.readSteps) {
            why = "an event repeats too often to be read";
            outcome = Outcome::TooComplex;
            break;
        }
        if (steps % kStopCheckSteps == 0 && read.stopped && read.stopped()) {
            outcome = Outcome::Stopped;
            break;
        }
        const icaltimetype next = icalrecur_iterator_next(iterator);
        // libical may hand the same time over and over at the end of some rules.
        if (icaltime_is_null_time(next) || (!icaltime_is_null_time(previous) && icaltime_compare(next, previous) == 0))
            break;
        previous = next;
        if (secondsOf(next, read) >= read.to)
            break;
        take(next);
    }
    icalrecur_iterator_free(iterator);
    return outcome;
}

/// The times a series leaves out: its EXDATEs (dates leave out every occurrence on that day),
/// its EXRULEs and its occurrences changed on their own.
struct Exclusions
{
    std::vector<long long> times;
    std::vector<long long> days;

    void sort()
    {
        std::sort(times.begin(), times.end());
        std::sort(days.begin(), days.end());
    }
    bool leavesOut(const icaltimetype &t, long long seconds) const
    {
        return std::binary_search(times.begin(), times.end(), seconds)
               || std::binary_search(days.begin(), days.end(), wallDays(t));
    }
};

} // namespace

long long recurrenceId(icalcomponent *event, Read &read)
{
    icalproperty *property = icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY);
    if (!property)
        return 0;
    icaltimetype t = icalproperty_get_recurrenceid(property);
    if (icaltime_is_null_time(t) || !place(property, t, read, nullptr))
        return 0;
    return secondsOf(t, read);
}

Outcome expand(icalcomponent *event, const std::vector<long long> &replaced, Read &read, std::vector<Span> &out,
               std::string &why)
{
    icalproperty *startProperty = icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY);
    if (!startProperty)
        return Outcome::Done;
    icaltimetype dtstart = icalproperty_get_dtstart(startProperty);
    if (icaltime_is_null_time(dtstart))
        return Outcome::Done;
    bool tame = place(startProperty, dtstart, read, nullptr);
    const Length length = lengthOf(event, dtstart, read, tame);
    if (!tame) {
        why = "an event's time zone cannot be read safely";
        return Outcome::TooComplex;
    }
    // How far before the window an occurrence may start and still reach into it.
    const long long reachBack = length.days * kDay + length.seconds + (dtstart.is_date ? kDay : 0);

    std::vector<Span> spans;
    const auto keep = [&](const Span &span) {
        if (overlaps(span, read))
            spans.push_back(span);
    };
    const bool changedOccurrence = icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY) != nullptr;
    const bool series = !changedOccurrence
                        && (icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY)
                            || icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY));
    if (!series) {
        keep(spanOf(dtstart, length, read));
    } else {
        Exclusions excluded;
        excluded.times = replaced;
        for (icalproperty *p = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY)) {
            icaltimetype t = icalproperty_get_exdate(p);
            if (icaltime_is_null_time(t))
                continue;
            if (t.is_date) {
                excluded.days.push_back(wallDays(t));
            } else if (place(p, t, read, dtstart.zone)) {
                excluded.times.push_back(secondsOf(t, read));
            } else {
                why = "an event's time zone cannot be read safely";
                return Outcome::TooComplex;
            }
        }
        for (icalproperty *p = icalcomponent_get_first_property(event, ICAL_EXRULE_PROPERTY); p;
             p = icalcomponent_get_next_property(event, ICAL_EXRULE_PROPERTY)) {
            const Outcome o = walk(icalproperty_get_exrule(p), dtstart, reachBack, read, why,
                                   [&](const icaltimetype &t) { excluded.times.push_back(secondsOf(t, read)); });
            if (o != Outcome::Done)
                return o;
        }
        excluded.sort();
        const auto keepUnlessExcluded = [&](const icaltimetype &t) {
            if (!excluded.leavesOut(t, secondsOf(t, read)))
                keep(spanOf(t, length, read));
        };
        keepUnlessExcluded(dtstart);
        for (icalproperty *p = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY); p;
             p = icalcomponent_get_next_property(event, ICAL_RRULE_PROPERTY)) {
            const Outcome o = walk(icalproperty_get_rrule(p), dtstart, reachBack, read, why, keepUnlessExcluded);
            if (o != Outcome::Done)
                return o;
        }
        for (icalproperty *p = icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(event, ICAL_RDATE_PROPERTY)) {
            const icaldatetimeperiodtype rdate = icalproperty_get_rdate(p);
            icaltimetype t = !icaltime_is_null_time(rdate.time) ? rdate.time : rdate.period.start;
            if (icaltime_is_null_time(t))
                continue;
            if (!place(p, t, read, dtstart.zone)) {
                why = "an event's time zone cannot be read safely";
                return Outcome::TooComplex;
            }
            if (excluded.leavesOut(t, secondsOf(t, read)))
                continue;
            Length own = length;
            // A period gives the occurrence a length of its own.
            if (icaltime_is_null_time(rdate.time)) {
                icaltimetype end = rdate.period.end;
                if (!icaltime_is_null_time(end) && place(p, end, read, dtstart.zone))
                    own = Length{0, std::max(0LL, secondsOf(end, read) - secondsOf(t, read))};
                else if (!icaldurationtype_is_null_duration(rdate.period.duration))
                    own = Length{0, std::max(0LL, static_cast<long long>(icaldurationtype_as_int(rdate.period.duration)))};
            }
            keep(spanOf(t, own, read));
        }
    }
    // The first occurrence, a rule and a date may name the same time.
    std::sort(spans.begin(), spans.end(), [](const Span &a, const Span &b) { return a.start < b.start; });
    spans.erase(std::unique(spans.begin(), spans.end(), [](const Span &a, const Span &b) { return a.start == b.start; }),
                spans.end());
    read.occurrencesKept += static_cast<long long>(spans.size());
    if (read.occurrencesKept > read.limits.occurrences) {
        why = "the calendars hold more occurrences than can be read";
        return Outcome::TooComplex;
    }
    out.insert(out.end(), spans.begin(), spans.end());
    return Outcome::Done;
}

bool isTameZone(icaltimezone *zone)
{
    constexpr int kMostObservances = 200;
    constexpr int kMostDates = 2000;
    icalcomponent *definition = zone ? icaltimezone_get_component(zone) : nullptr;
    if (!definition)
        return true;
    int observances = 0;
    int dates = 0;
    for (icalcomponent *o = icalcomponent_get_first_component(definition, ICAL_ANY_COMPONENT); o;
         o = icalcomponent_get_next_component(definition, ICAL_ANY_COMPONENT)) {
        if (++observances > kMostObservances)
            return false;
        for (icalproperty *p = icalcomponent_get_first_property(o, ICAL_RRULE_PROPERTY); p;
             p = icalcomponent_get_next_property(o, ICAL_RRULE_PROPERTY)) {
            if (icalproperty_get_rrule(p).freq != ICAL_YEARLY_RECURRENCE)
                return false;
        }
        for (icalproperty *p = icalcomponent_get_first_property(o, ICAL_RDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(o, ICAL_RDATE_PROPERTY)) {
            if (++dates > kMostDates)
                return false;
        }
    }
    return true;
}

} // namespace CalendarRecurrence
