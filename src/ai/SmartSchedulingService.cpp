// SPDX-License-Identifier: MIT
#include "ai/SmartSchedulingService.h"

#include "model/Candidate.h"
#include "model/Interview.h"
#include "model/JobPosting.h"
#include "Utilities/LocalCalendar.h"
#include "Utilities/Localization.h"

#include <QHash>
#include <QMap>

#include <algorithm>
#include <limits>

namespace SmartSchedulingService {

namespace {

constexpr qint64 kHourMs = 3600000;
constexpr qint64 kDayMs = 24 * kHourMs;

/// The hour of the day of a wall-clock reading (LocalCalendar::wallClockMs).
int hourOfDay(qint64 wallMs)
{
    // In C++ a remainder takes the sign of the dividend, so adding a day and taking the remainder
    // again brings readings below zero into 0..kDayMs-1. A reading of -1 becomes 86399999 and
    // gives hour 23, where a single % would give hour 0.
    const qint64 inDay = ((wallMs % kDayMs) + kDayMs) % kDayMs;
    return static_cast<int>(inDay / kHourMs);
}

/// The tightest run of hours that holds the share of the interviews: from each hour that
/// occurs, hours are added in order until the count reaches the threshold; the run with the
/// largest count wins, then the shorter one, then the earlier one.
HourRange preferredHours(const QMap<int, int> &hourCounts, int total)
{
    const double threshold = total * kHourShare;
    // QMap returns its keys in ascending order, which the window search relies on. Only hours that
    // occur are listed, so 9 and 14 can be neighbours and form the window 9..14 with empty hours
    // inside. Runs do not wrap past midnight: hours 23 and 0 can only meet in the window 0..23.
    const QList<int> hours = hourCounts.keys();
    std::optional<HourRange> best;
    int bestSum = 0;
    for (qsizetype start = 0; start < hours.size(); ++start) {
        int sum = 0;
        for (qsizetype end = start; end < hours.size(); ++end) {
            sum += hourCounts.value(hours.at(end));
            if (sum < threshold)
                continue;
            const HourRange window{hours.at(start), hours.at(end)};
            const int width = window.upper - window.lower;
            // Width is upper minus lower, so a single hour has width 0. With equal sums, 10..11
            // replaces 9..11. On a full tie nothing is replaced, which keeps the earlier window.
            if (!best || sum > bestSum || (sum == bestSum && width < best->upper - best->lower)) {
                best = window;
                bestSum = sum;
            }
            // The first end that reaches the threshold closes the run for this start. Going on
            // would raise the sum by widening the window, and the widest run would then win the
            // comparison above.
            break;
        }
    }
    return best.value_or(HourRange{});
}

// Weekdays run from 1 for Sunday to 7 for Saturday, the numbering suggestSlots() also relies on to
// leave out weekends. A number outside that range gets a neutral phrase instead of an empty one.
QString weekdayName(int weekday)
{
    switch (weekday) {
    case 1: return localizeText(QStringLiteral("Sunday"), QStringLiteral("воскресенье"));
    case 2: return localizeText(QStringLiteral("Monday"), QStringLiteral("понедельник"));
    case 3: return localizeText(QStringLiteral("Tuesday"), QStringLiteral("вторник"));
    case 4: return localizeText(QStringLiteral("Wednesday"), QStringLiteral("среда"));
    case 5: return localizeText(QStringLiteral("Thursday"), QStringLiteral("четверг"));
    case 6: return localizeText(QStringLiteral("Friday"), QStringLiteral("пятница"));
    case 7: return localizeText(QStringLiteral("Saturday"), QStringLiteral("суббота"));
    }
    return localizeText(QStringLiteral("this day"), QStringLiteral("этот день"));
}

/// One free slot on its way to a suggestion; the score is not capped.
struct ScoredSlot
{
    qint64 startMs;
    double score;
    QStringList reasons;
    std::optional<QString> urgencyLabel;
};

// Busy intervals as milliseconds since the epoch, converted once so that the check made for each
// slot compares plain integers.
struct BusyMs
{
    qint64 start;
    qint64 end;
};

} // namespace

// The weekday and hour habits are read on the recruiter's clock, while the span behind the weekly
// average is counted in days of the user's zone. Invalid times are dropped first, so they affect
// neither the counts nor the span.
SchedulingContext buildContext(const QList<QDateTime> &interviewTimes, const QTimeZone &recruiterZone,
                               const QTimeZone &userZone)
{
    QList<QDateTime> times;
    for (const QDateTime &t : interviewTimes)
        if (t.isValid())
            times.append(t);

    double weeks = 1;
    if (!times.isEmpty()) {
        const auto [earliest, latest] = std::minmax_element(times.cbegin(), times.cend());
        // The span counts as at least one week, so a short burst is not inflated: 3 interviews
        // within 2 days average 3 a week, not 10.5. Six interviews over 21 days give 3 weeks and
        // an average of 2.
        weeks = std::max(1.0, double(LocalCalendar::wholeDays(*earliest, *latest, userZone)) / 7.0);
    }

    SchedulingContext context;
    context.recruiterTimezone = recruiterZone;
    context.avgInterviewsPerWeek = double(times.size()) / std::max(weeks, 1.0);
    context.urgencyScore = 0;
    // With too few times to learn from, the weekly average is still returned, but the preferred
    // days and hours keep their default values.
    if (times.size() < kTimesToLearnFrom)
        return context;

    QMap<int, int> dayCounts;
    QMap<int, int> hourCounts;
    for (const QDateTime &t : times) {
        const qint64 wall = LocalCalendar::wallClockMs(t, recruiterZone);
        ++dayCounts[LocalCalendar::weekdayNumber(LocalCalendar::localDate(t, recruiterZone))];
        ++hourCounts[hourOfDay(wall)];
    }
    // Most used first; among equal counts the earlier weekday, so that a result never
    // depends on hashing.
    QList<int> days = dayCounts.keys();
    // The keys arrive in ascending order and the stable sort keeps that order among ties. Counts
    // of 3 for Monday (2), 5 for Tuesday (3) and 3 for Friday (6) give 3, 2, 6.
    std::stable_sort(days.begin(), days.end(), [&](int a, int b) { return dayCounts.value(a) > dayCounts.value(b); });
    context.preferredDays = days.mid(0, 3);
    context.preferredHourRange = preferredHours(hourCounts, int(times.size()));
    return context;
}

// Null entries and interviews without a scheduled time are skipped; the overload above does the
// rest.
SchedulingContext buildContext(const QList<Interview *> &interviews, const QTimeZone &recruiterZone,
                               const QTimeZone &userZone)
{
    QList<QDateTime> times;
    for (const Interview *interview : interviews)
        if (interview)
            if (const auto at = interview->scheduledAt())
                times.append(*at);
    return buildContext(times, recruiterZone, userZone);
}

// Adds up independent signals; an absent posting or candidate adds nothing. A posting 15 days old
// with 2 active candidates, and a candidate matching at 90 who is past screening, give 0.2 + 0.2 +
// 0.3 = 0.7.
double urgencyScore(const std::optional<UrgencyPosting> &posting, const std::optional<UrgencyCandidate> &candidate,
                    const QDateTime &now, const QTimeZone &zone)
{
    double score = 0;
    if (posting) {
        // Integer division counts completed weeks only, so 13 days add 0.1 and 14 add 0.2. The age
        // stops adding after three weeks.
        const qint64 weeks = LocalCalendar::wholeDays(posting->createdAt, now, zone) / 7;
        score += std::min(double(weeks) * 0.1, 0.3);
        if (posting->activeCandidates < 3)
            score += 0.2;
    }
    if (candidate) {
        if (candidate->matchScore && *candidate->matchScore > 85)
            score += 0.3;
        if (candidate->status == PipelineStatus::Screening && !candidate->hasInterviews)
            score += 0.2;
    }
    return std::clamp(score, 0.0, 1.0);
}

double urgencyScore(const JobPosting *posting, const Candidate *candidate, const QDateTime &now, const QTimeZone &zone)
{
    std::optional<UrgencyPosting> postingFacts;
    if (posting) {
        const QList<Candidate *> candidates = posting->candidates();
        postingFacts = UrgencyPosting{posting->createdAt(),
                                      std::count_if(candidates.cbegin(), candidates.cend(), [](const Candidate *c) {
                                          // Every status except Rejected counts as active. Entries
                                          // are dereferenced unchecked, so the posting's list must
                                          // not hold null.
                                          return c->status() != PipelineStatus::Rejected;
                                      })};
    }
    std::optional<UrgencyCandidate> candidateFacts;
    if (candidate)
        candidateFacts = UrgencyCandidate{candidate->matchScore(), candidate->status(), !candidate->interviews().isEmpty()};
    return urgencyScore(postingFacts, candidateFacts, now, zone);
}

HourRange candidateAdjustedHourRange(HourRange hourRange, const QTimeZone &recruiterZone,
                                     const std::optional<QTimeZone> &candidateZone, const QDateTime &now)
{
    if (!candidateZone)
        return hourRange;
    // Division of whole numbers: toward zero, so 5 h 30 min ahead is 5 and behind is -5.
    const int offset = (candidateZone->offsetFromUtc(now) - recruiterZone.offsetFromUtc(now)) / 3600;
    // The candidate's 9 to 18 is moved onto the recruiter's clock and intersected with the given
    // range. A candidate 3 hours ahead turns 10..17 into 10..15. One 10 hours ahead leaves 10..8,
    // which is empty, so the original range is returned.
    const HourRange adjusted{std::max(9 - offset, hourRange.lower), std::min(18 - offset, hourRange.upper)};
    return adjusted.upper < adjusted.lower ? hourRange : adjusted;
}

// Uses the hour range as given: here the candidate's zone affects only the score and the reasons,
// so any shift of hours has to be made beforehand with candidateAdjustedHourRange().
QList<SchedulingSuggestion> suggestSlots(const QList<int> &preferredDays, HourRange hourRange, double urgency,
                                         const QTimeZone &recruiterZone, const std::optional<QTimeZone> &candidateZone,
                                         const QList<BusyInterval> &busyIntervals, int durationMinutes,
                                         const QDateTime &now)
{
    const qint64 nowMs = now.toMSecsSinceEpoch();
    // Zero, negative or very short durations are raised to the minimum. Widening to qint64 before
    // multiplying keeps long durations from overflowing int.
    const qint64 slotMs = qint64(std::max(durationMinutes, kShortestSlotMinutes)) * 60000;
    const int firstHour = std::max(hourRange.lower, 0);
    // Both bounds are inclusive start hours, so a slot starting at the last hour may end after it.
    // If the first hour exceeds the last, no slots result.
    const int lastHour = std::min(hourRange.upper, 23);

    QList<BusyMs> busy;
    busy.reserve(busyIntervals.size());
    for (const BusyInterval &b : busyIntervals)
        if (b.start.isValid() && b.end.isValid())
            busy.append({b.start.toMSecsSinceEpoch(), b.end.toMSecsSinceEpoch()});

    // Texts looked up once per call, not once per slot.
    QHash<int, QString> patternReasons;
    // The keys of this map also serve as the set of preferred weekdays when each date is scored.
    for (int day : preferredDays)
        patternReasons.insert(day, localizeText(QStringLiteral("Matches your %1 pattern"),
                                                QStringLiteral("Совпадает с вашим графиком (%1)"))
                                       .arg(weekdayName(day)));
    const double zoneFactor = candidateZone ? 1.0 : 0.5;
    QStringList constantReasons;
    if (candidateZone)
        constantReasons.append(localizeText(QStringLiteral("Within candidate's hours"),
                                            QStringLiteral("В рабочие часы кандидата")));
    if (!busyIntervals.isEmpty())
        constantReasons.append(localizeText(QStringLiteral("No calendar conflict"),
                                            QStringLiteral("Нет пересечений в календаре")));
    // Both limits are strict: an urgency of exactly 0.6 is still standard, and exactly 0.3 gets no
    // label.
    const bool highPriority = urgency > 0.6;
    std::optional<QString> label;
    if (highPriority)
        label = localizeText(QStringLiteral("High Priority"), QStringLiteral("Высокий приоритет"));
    else if (urgency > 0.3)
        label = localizeText(QStringLiteral("Standard"), QStringLiteral("Обычный"));

    QList<ScoredSlot> slots;
    // Dates are counted from the recruiter's current day, and the loop starts at offset 1, so
    // today is never offered.
    const QDate today = LocalCalendar::localDate(now, recruiterZone);
    int usedDates = 0;
    for (int offset = 1; offset <= kDaysLookedAhead && usedDates < kWorkingDaysUsed; ++offset) {
        const QDate date = today.addDays(offset);
        const int weekday = LocalCalendar::weekdayNumber(date);
        // A date the recruiter's clocks never show has no hours to offer.
        if (weekday < 2 || weekday > 6 || !LocalCalendar::dayStart(date, recruiterZone))
            continue;
        // A working date uses up the quota even if all its hours turn out to be busy, so a full
        // calendar does not push the search further ahead.
        ++usedDates;
        const double dayFactor = std::max(0.0, 1.0 - offset / 10.0);
        const auto pattern = patternReasons.constFind(weekday);
        const bool preferred = pattern != patternReasons.cend();
        const double weekdayTerm = preferred ? 0.5 : 0.15;
        // Nearness counts only at high priority. Urgency 0.7 tomorrow, on a preferred day with a
        // known candidate zone, gives (0.7 + 0.9) * 0.2 + 0.8 = 1.12. At urgency 0.4 the same day
        // gives 0.08 + 0.8 = 0.88, whatever its distance.
        const double score = highPriority ? (urgency + dayFactor) * 0.2 + (weekdayTerm + 0.3 * zoneFactor)
                                          : urgency * 0.2 + (weekdayTerm + 0.3 * zoneFactor);
        qint64 previousStart = std::numeric_limits<qint64>::min();
        for (int hour = firstHour; hour <= lastHour; ++hour) {
            const auto start = LocalCalendar::hourStart(date, hour, recruiterZone);
            if (!start)
                continue;
            const qint64 startMs = start->toMSecsSinceEpoch();
            // An hour the clocks skipped starts where the next one does: one slot, not two.
            if (startMs == previousStart)
                continue;
            previousStart = startMs;
            if (startMs <= nowMs)
                continue;
            const qint64 endMs = startMs + slotMs;
            // Both ends count: a meeting that ends as the slot starts is in the way.
            const bool taken = std::any_of(busy.cbegin(), busy.cend(),
                                           [&](const BusyMs &b) { return startMs <= b.end && b.start <= endMs; });
            if (taken)
                continue;
            ScoredSlot slot{startMs, score, {}, label};
            if (preferred)
                slot.reasons.append(*pattern);
            slot.reasons.append(constantReasons);
            slots.append(std::move(slot));
        }
    }

    // All slots of a date share one score, so ties are common. The stable sort keeps them in the
    // order they were built, by date and then by hour.
    std::stable_sort(slots.begin(), slots.end(), [](const ScoredSlot &a, const ScoredSlot &b) { return a.score > b.score; });
    QList<SchedulingSuggestion> suggestions;
    for (qsizetype i = 0; i < std::min<qsizetype>(slots.size(), kMaxSuggestions); ++i) {
        const ScoredSlot &slot = slots.at(i);
        SchedulingSuggestion suggestion;
        suggestion.date = QDateTime::fromMSecsSinceEpoch(slot.startMs, Qt::UTC);
        // Capped only after sorting, so slots scoring 1.12 and 1.10 both show 1.0 yet keep their
        // rank.
        suggestion.confidence = std::min(slot.score, 1.0);
        suggestion.reasons = slot.reasons;
        suggestion.urgencyLabel = slot.urgencyLabel;
        suggestions.append(std::move(suggestion));
    }
    return suggestions;
}

} // namespace SmartSchedulingService
