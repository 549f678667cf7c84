// SPDX-License-Identifier: MIT
// velq: no-unity
// Interview slot suggestions: habits learnt from past interviews, urgency, the candidate's
// working day, and the scored slots, in several time zones and across clock changes.
#include "ScoringFixture.h"

#include "ai/SmartSchedulingService.h"
#include "model/Interview.h"
#include "Utilities/Localization.h"
#include "Utilities/UserDefaults.h"

#include <gtest/gtest.h>

namespace {

using SmartSchedulingService::BusyInterval;
using SmartSchedulingService::HourRange;

// Keeps the offset written in the text, so "+01:00" and "Z" times can be mixed in one table. Text
// that does not parse fails the test but does not stop it.
QDateTime at(const char *iso)
{
    const QDateTime t = QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
    EXPECT_TRUE(t.isValid()) << iso;
    return t;
}

// UTC text lets a whole list be compared at once, order included, whatever zone the slots were
// built in.
QStringList utcDates(const QList<SchedulingSuggestion> &suggestions)
{
    QStringList out;
    for (const SchedulingSuggestion &s : suggestions)
        out.append(s.date.toUTC().toString(Qt::ISODate));
    return out;
}

const QTimeZone kUtc = QTimeZone::utc();
const QTimeZone kBerlin("Europe/Berlin");
// Days run from Sunday = 1 to Saturday = 7, so this is Monday to Friday. Qt's dayOfWeek() starts
// at Monday = 1; the two must not be mixed.
const QList<int> kWeekdays{2, 3, 4, 5, 6};
// Both ends are hours at which a slot may start, so the range gives nine starts a day, 9:00 up to
// and including 17:00.
const HourRange kNineToFive{9, 17};

class SmartSchedulingTest : public ::testing::Test
{
protected:
    // Reasons and urgency labels come out in the app's language, so it is pinned to English for
    // the texts expected below. TearDown removes the key, which also undoes a test that switched
    // to Russian.
    void SetUp() override
    {
        UserDefaults::open()->setValue(QLatin1String(Constants::kAppLanguageKey), QStringLiteral("en"));
    }
    void TearDown() override { UserDefaults::open()->remove(QLatin1String(Constants::kAppLanguageKey)); }

    // Puts the arguments that vary most in front and gives the rest defaults. The order differs
    // from that of suggestSlots, so a new argument has to be placed in both.
    static QList<SchedulingSuggestion> slots(const QList<int> &days, double urgency, const QDateTime &now,
                                             const QList<BusyInterval> &busy = {}, const QTimeZone &zone = kUtc,
                                             const std::optional<QTimeZone> &candidateZone = std::nullopt,
                                             HourRange hours = kNineToFive, int duration = 60)
    {
        return SmartSchedulingService::suggestSlots(days, hours, urgency, zone, candidateZone, busy, duration, now);
    }
};

TEST_F(SmartSchedulingTest, HabitsLearntFromInterviewTimes)
{
    QList<QDateTime> hourCounts; // 9:1, 10:1, 11:10, 12:10 over two weeks of weekdays
    // From Monday 5 January, i % 5 walks Monday to Friday and i from 5 on moves a week ahead. The
    // single 9:00 and 10:00 entries share the first Monday, so Mondays count 6 and the other
    // weekdays 4 each: days 2, 3 and 4 win.
    for (const auto &[hour, count] : {std::pair{9, 1}, std::pair{10, 1}, std::pair{11, 10}, std::pair{12, 10}})
        for (int i = 0; i < count; ++i)
            hourCounts.append(QDateTime(QDate(2026, 1, 5).addDays(i % 5 + (i >= 5 ? 7 : 0)), QTime(hour, 0), Qt::UTC));
    // Habits need three interviews. Below that, days and hours stay at Monday to Friday, 9 to 17,
    // while the weekly average is still worked out.
    const struct
    {
        const char *what;
        QList<QDateTime> times;
        const QTimeZone &zone;
        QList<int> days;
        HourRange hours;
        // Interviews divided by the weeks from the first to the last, taken as at least one: three
        // over 14 days give 3 / 2 = 1.5. The 22 generated entries span 11 whole days, hence 22 /
        // (11 / 7).
        double perWeek;
    } cases[] = {
        {"none", {}, kUtc, kWeekdays, kNineToFive, 0},
        {"two are not enough", {at("2026-01-06T10:00:00Z"), at("2026-01-07T15:00:00Z")}, kUtc, kWeekdays, kNineToFive, 2},
        {"three Tuesdays at 10:00 in Berlin",
         {at("2026-01-06T10:00:00+01:00"), at("2026-01-13T10:00:00+01:00"), at("2026-01-20T10:00:00+01:00")},
         kBerlin, {3}, {10, 10}, 1.5},
        {"read on the recruiter's clock: Monday 23:30 UTC is Tuesday 00:30 in Berlin",
         {at("2026-01-05T23:30:00Z"), at("2026-01-12T23:30:00Z"), at("2026-01-19T23:30:00Z")}, kBerlin, {3}, {0, 0}, 1.5},
        {"the run with the largest count wins", hourCounts, kUtc, {2, 3, 4}, {9, 12}, 22.0 / (11.0 / 7.0)},
        {"within three days a week is still one week",
         {at("2026-01-05T09:00:00Z"), at("2026-01-06T14:00:00Z"), at("2026-01-07T09:00:00Z"), at("2026-01-08T09:30:00Z")},
         kUtc, {2, 3, 4}, {9, 9}, 4},
        {"equal counts: the earlier weekday first, three at most",
         {at("2026-01-09T09:00:00Z"), at("2026-01-08T09:00:00Z"), at("2026-01-07T09:00:00Z"), at("2026-01-06T09:00:00Z"),
          at("2026-01-13T09:00:00Z")},
         kUtc, {3, 4, 5}, {9, 9}, 5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const SchedulingContext context = SmartSchedulingService::buildContext(c.times, c.zone, kUtc);
        EXPECT_EQ(context.preferredDays, c.days);
        EXPECT_EQ(context.preferredHourRange, c.hours);
        EXPECT_DOUBLE_EQ(context.avgInterviewsPerWeek, c.perWeek);
        EXPECT_EQ(context.recruiterTimezone, c.zone);
        EXPECT_FALSE(context.candidateTimezone);
        EXPECT_EQ(context.urgencyScore, 0);
    }
}

// Four terms add up: 0.1 per whole week of the posting's age, at most 0.3; 0.2 with two active
// candidates but not with three; 0.3 for a match above 85; 0.2 for screening without an interview.
// In the last row five weeks are capped to 0.3, and 0.3 + 0.2 + 0.3 + 0.2 = 1.
TEST_F(SmartSchedulingTest, UrgencyTerms)
{
    using P = SmartSchedulingService::UrgencyPosting;
    using C = SmartSchedulingService::UrgencyCandidate;
    const QDateTime now = at("2026-03-02T12:00:00Z");
    const struct
    {
        const char *what;
        std::optional<P> posting;
        std::optional<C> candidate;
        double expected;
    } cases[] = {
        {"neither", {}, {}, 0},
        {"a posting 20 days old: two whole weeks", P{now.addDays(-20), 3}, {}, 0.2},
        {"a posting 60 days old: capped", P{now.addDays(-60), 3}, {}, 0.3},
        {"six days are no week", P{now.addDays(-6), 3}, {}, 0},
        {"a thin pipeline", P{now, 2}, {}, 0.2},
        {"a match above 85", {}, C{86, PipelineStatus::New, true}, 0.3},
        {"85 is not above 85", {}, C{85, PipelineStatus::New, false}, 0},
        {"waiting in screening", {}, C{{}, PipelineStatus::Screening, false}, 0.2},
        {"screening with an interview", {}, C{{}, PipelineStatus::Screening, true}, 0},
        {"everything: clamped at 1", P{now.addDays(-35), 2}, C{90, PipelineStatus::Screening, false}, 1.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DOUBLE_EQ(SmartSchedulingService::urgencyScore(c.posting, c.candidate, now, kUtc), c.expected);
    }
}

class SchedulingRecords : public ScoringFixture
{
};

TEST_F(SchedulingRecords, UrgencyAndHabitsFromRecords)
{
    // A screening candidate scored 90 without interviews, on a posting 35 days old whose only
    // other active candidate is one more (a rejected one does not count).
    JobPosting *role = newRole({});
    role->setCreatedAt(time.now().addDays(-35));
    Candidate *candidate = newCandidate(role, PipelineStatus::Screening);
    candidate->setMatchScore(90);
    newCandidate(role, PipelineStatus::New);
    newCandidate(role, PipelineStatus::Rejected);
    EXPECT_DOUBLE_EQ(SmartSchedulingService::urgencyScore(role, candidate, time.now(), kUtc), 1.0);
    EXPECT_DOUBLE_EQ(SmartSchedulingService::urgencyScore(nullptr, nullptr, time.now(), kUtc), 0);
    // An offered candidate counts as active, which makes three and removes the 0.2 for a thin
    // pipeline. With no candidate passed, only the 0.3 for the posting's age is left.
    newCandidate(role, PipelineStatus::Offered);
    EXPECT_NEAR(SmartSchedulingService::urgencyScore(role, nullptr, time.now(), kUtc), 0.3, 1e-12);

    // Interviews without a time are left out: two timed ones are not enough to learn from.
    QList<Interview *> interviews;
    for (const char *when : {"2026-01-06T10:00:00Z", "2026-01-13T10:00:00Z"}) {
        interviews.append(newInterview());
        interviews.last()->setScheduledAt(at(when));
    }
    interviews.append(newInterview());
    EXPECT_EQ(SmartSchedulingService::buildContext(interviews, kUtc, kUtc).preferredDays, kWeekdays);
    // The third time turns the weekday default into Tuesday alone: 6, 13 and 20 January 2026 are
    // all Tuesdays.
    interviews.last()->setScheduledAt(at("2026-01-20T10:00:00Z"));
    EXPECT_EQ(SmartSchedulingService::buildContext(interviews, kUtc, kUtc).preferredDays, QList<int>{3});
}

// The candidate's day is 9 to 18 on their own clock. It is moved to the recruiter's clock and cut
// with the recruiter's range: Moscow is three hours ahead of UTC, so 9–18 becomes 6–15, and 9–17
// is cut to 9–15. For Port Moresby it becomes -1 to 8, nothing is left, and the range comes back
// unchanged.
TEST_F(SmartSchedulingTest, CandidatesWorkingDayOnTheRecruitersClock)
{
    // The zone difference is the one on this date. On 2 March New York is six hours behind Berlin,
    // so 9:00 there is 15:00 here; between the American and the European clock change it would be
    // five.
    const QDateTime now = at("2026-03-02T12:00:00Z");
    const struct
    {
        const char *what;
        HourRange range;
        const char *recruiter;
        const char *candidate; // nullptr: no candidate zone
        HourRange expected;
    } cases[] = {
        {"no candidate zone", kNineToFive, "UTC", nullptr, kNineToFive},
        {"three hours ahead", kNineToFive, "UTC", "Europe/Moscow", {9, 15}},
        {"three hours ahead, a narrower range", {10, 16}, "UTC", "Europe/Moscow", {10, 15}},
        {"ten hours ahead leaves nothing: unchanged", kNineToFive, "UTC", "Pacific/Port_Moresby", kNineToFive},
        {"five and a half hours behind counts as five", kNineToFive, "Asia/Kolkata", "UTC", {14, 17}},
        {"Berlin recruiter, New York candidate", kNineToFive, "Europe/Berlin", "America/New_York", {15, 17}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<QTimeZone> candidate =
            c.candidate ? std::optional<QTimeZone>(QTimeZone(QByteArray(c.candidate))) : std::nullopt;
        EXPECT_EQ(SmartSchedulingService::candidateAdjustedHourRange(c.range, QTimeZone(QByteArray(c.recruiter)),
                                                                     candidate, now),
                  c.expected);
    }
}

TEST_F(SmartSchedulingTest, APreferredMondayTomorrowWithHighUrgency)
{
    // Run on a Sunday: tomorrow is day 1, factor 0.9; (0.7 + 0.9) × 0.2 + 0.5 + 0.3 × 0.5.
    const QList<BusyInterval> elsewhere{{at("2026-05-01T09:00:00Z"), at("2026-05-01T10:00:00Z")}};
    const QList<SchedulingSuggestion> s = slots({2}, 0.7, at("2026-03-01T12:00:00Z"), elsewhere);
    // Monday has nine free starts, but five suggestions are the limit. Their scores are equal, so
    // they stay in order of time.
    ASSERT_EQ(s.size(), 5);
    EXPECT_EQ(utcDates(s), (QStringList{"2026-03-02T09:00:00Z", "2026-03-02T10:00:00Z", "2026-03-02T11:00:00Z",
                                        "2026-03-02T12:00:00Z", "2026-03-02T13:00:00Z"}));
    EXPECT_NEAR(s.first().confidence, 0.97, 1e-9);
    EXPECT_EQ(s.first().reasons, (QStringList{"Matches your Monday pattern", "No calendar conflict"}));
    EXPECT_EQ(s.first().urgencyLabel, QStringLiteral("High Priority"));
    EXPECT_NE(s.at(0).id, s.at(1).id);

    // The texts are chosen while slots are suggested, so a changed setting shows in the next call.
    UserDefaults::open()->setValue(QLatin1String(Constants::kAppLanguageKey), QStringLiteral("ru"));
    const QList<SchedulingSuggestion> russian = slots({2}, 0.7, at("2026-03-01T12:00:00Z"), elsewhere);
    EXPECT_EQ(russian.first().reasons,
              (QStringList{QStringLiteral("Совпадает с вашим графиком (понедельник)"),
                           QStringLiteral("Нет пересечений в календаре")}));
    EXPECT_EQ(russian.first().urgencyLabel, QStringLiteral("Высокий приоритет"));
}

// The confidence is 0.2 × urgency, plus 0.5 on a preferred day or 0.15 on another, plus 0.3 with a
// candidate zone or 0.15 without. At urgency 0.7 and 1.0 a nearer day adds more: 0.2 × 0.9 for day
// 1, 0.2 × 0.7 for day 3. The capped row would reach (1.0 + 0.9) × 0.2 + 0.5 + 0.3 = 1.18.
TEST_F(SmartSchedulingTest, ScoresLabelsAndReasons)
{
    const QDateTime sunday = at("2026-03-01T12:00:00Z");
    const QDateTime friday = at("2026-03-06T12:00:00Z");
    const struct
    {
        const char *what;
        QList<int> days;
        double urgency;
        QDateTime now;
        std::optional<QTimeZone> candidateZone;
        const char *firstDate;
        double confidence;
        // No label up to 0.3, Standard above it up to 0.6, High Priority beyond. The rows at 0.3
        // and 0.6 hold the borders.
        std::optional<QString> label;
        QStringList reasons;
    } cases[] = {
        {"a Friday run: Saturday is skipped, Monday is day 3", kWeekdays, 0.7, friday, {}, "2026-03-09T09:00:00Z",
         (0.7 + 0.7) * 0.2 + 0.5 + 0.15, QStringLiteral("High Priority"), {"Matches your Monday pattern"}},
        {"urgency 0.2: no label, the day does not count", {2}, 0.2, sunday, {}, "2026-03-02T09:00:00Z",
         0.2 * 0.2 + 0.5 + 0.15, std::nullopt, {"Matches your Monday pattern"}},
        {"urgency 0.3 is not above 0.3", {2}, 0.3, sunday, {}, "2026-03-02T09:00:00Z", 0.3 * 0.2 + 0.65, std::nullopt,
         {"Matches your Monday pattern"}},
        {"urgency 0.5: standard", {2}, 0.5, sunday, {}, "2026-03-02T09:00:00Z", 0.5 * 0.2 + 0.65,
         QStringLiteral("Standard"), {"Matches your Monday pattern"}},
        {"urgency 0.6 is not above 0.6", {2}, 0.6, sunday, {}, "2026-03-02T09:00:00Z", 0.6 * 0.2 + 0.65,
         QStringLiteral("Standard"), {"Matches your Monday pattern"}},
        {"a candidate zone", {3}, 0.2, sunday, kBerlin, "2026-03-03T09:00:00Z", 0.2 * 0.2 + 0.5 + 0.3, std::nullopt,
         {"Matches your Tuesday pattern", "Within candidate's hours"}},
        {"weekends preferred: only weekdays are used", {1, 7}, 0.2, sunday, {}, "2026-03-02T09:00:00Z",
         0.2 * 0.2 + 0.15 + 0.15, std::nullopt, {}},
        {"capped at 1", {2}, 1.0, sunday, kBerlin, "2026-03-02T09:00:00Z", 1.0, QStringLiteral("High Priority"),
         {"Matches your Monday pattern", "Within candidate's hours"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QList<SchedulingSuggestion> s = slots(c.days, c.urgency, c.now, {}, kUtc, c.candidateZone);
        ASSERT_EQ(s.size(), 5);
        EXPECT_EQ(s.first().date.toUTC(), at(c.firstDate).toUTC());
        EXPECT_NEAR(s.first().confidence, c.confidence, 1e-9);
        EXPECT_EQ(s.first().urgencyLabel, c.label);
        EXPECT_EQ(s.first().reasons, c.reasons);
        for (const SchedulingSuggestion &each : s) {
            // Qt's numbering here: Monday = 1, so up to 5 is a weekday. The recruiter is in UTC in
            // every row, which makes the UTC date the right one to ask.
            const int weekday = each.date.toUTC().date().dayOfWeek();
            EXPECT_LE(weekday, 5) << "never on a weekend";
        }
    }
}

TEST_F(SmartSchedulingTest, BusyIntervalsAndTheTenWorkingDays)
{
    const QDateTime sunday = at("2026-03-01T12:00:00Z");
    // Busy 8:00–10:00 and 12:00–13:00 on Monday: 9:00 overlaps, 10:00 and 11:00 touch.
    const QList<BusyInterval> monday{{at("2026-03-02T08:00:00Z"), at("2026-03-02T10:00:00Z")},
                                     {at("2026-03-02T12:00:00Z"), at("2026-03-02T13:00:00Z")}};
    // Touching a busy interval already costs a slot, so 10:00, 11:00 and 13:00 go along with 9:00
    // and 12:00. The fifth slot is the next Monday rather than Tuesday, because a preferred day
    // scores 0.04 + 0.5 + 0.15 = 0.69 against 0.34.
    EXPECT_EQ(utcDates(slots({2}, 0.2, sunday, monday)),
              (QStringList{"2026-03-02T14:00:00Z", "2026-03-02T15:00:00Z", "2026-03-02T16:00:00Z",
                           "2026-03-02T17:00:00Z", "2026-03-09T09:00:00Z"}));

    // A slot is at least 15 minutes: a meeting at 9:12 takes the 9:00 slot of 10 minutes too.
    const QList<BusyInterval> at912{{at("2026-03-02T09:12:00Z"), at("2026-03-02T09:13:00Z")}};
    for (const int minutes : {5, 10, 15})
        EXPECT_EQ(slots({2}, 0.2, sunday, at912, kUtc, std::nullopt, kNineToFive, minutes).first().date.toUTC(),
                  at("2026-03-02T10:00:00Z"))
            << minutes;

    // Three weeks taken: nothing. The first ten working days taken: nothing either, though
    // the eleventh is free.
    EXPECT_TRUE(slots(kWeekdays, 0.9, sunday, {{sunday, sunday.addDays(21)}}).isEmpty());
    // The ten working days are 2–6 and 9–13 March; the next one, Monday 16 March, is not offered.
    EXPECT_TRUE(slots(kWeekdays, 0.9, sunday, {{sunday, at("2026-03-14T00:00:00Z")}}).isEmpty());
    // On the tenth day the 16:00 slot touches the end of the busy time, which leaves 17:00.
    EXPECT_EQ(slots(kWeekdays, 0.9, sunday, {{sunday, at("2026-03-13T16:00:00Z")}}).first().date.toUTC(),
              at("2026-03-13T17:00:00Z"));

}

// Slot hours are wall-clock hours on the slot's own date. The offset at the moment of asking must
// not be reused: on the Friday it is +1, on the Monday +2.
TEST_F(SmartSchedulingTest, TimeZonesAndClockChanges)
{
    // Berlin on the Friday before the spring change: Monday 9:00 is 7:00 UTC.
    EXPECT_EQ(slots(kWeekdays, 0.2, at("2026-03-27T12:00:00+01:00"), {}, kBerlin).first().date.toUTC(),
              at("2026-03-30T07:00:00Z"));
    // And in winter the same hour is 8:00 UTC.
    EXPECT_EQ(slots(kWeekdays, 0.2, at("2026-03-20T12:00:00+01:00"), {}, kBerlin).first().date.toUTC(),
              at("2026-03-23T08:00:00Z"));

    // Cairo moved its clocks from midnight to 01:00 on Friday 26 April 2024: hours 0 and 1
    // of that day are one slot at 01:00, offered once.
    const QTimeZone cairo("Africa/Cairo");
    const QList<SchedulingSuggestion> s =
        slots({6}, 0.2, at("2024-04-25T12:00:00+02:00"), {}, cairo, std::nullopt, HourRange{0, 1});
    // Score comes before date: the Fridays 26 April and 3 May lead, and Monday 29 April fills the
    // last two places although it is earlier than 3 May.
    EXPECT_EQ(utcDates(s), (QStringList{"2024-04-25T22:00:00Z", "2024-05-02T21:00:00Z", "2024-05-02T22:00:00Z",
                                        "2024-04-28T21:00:00Z", "2024-04-28T22:00:00Z"}));
    // The weekday is read on Cairo's clock; in UTC this slot falls on a Thursday.
    EXPECT_EQ(s.first().reasons, QStringList{"Matches your Friday pattern"});

    // Samoa skipped Friday 30 December 2011 whole: asked on the Thursday, the first Friday
    // on offer is 6 January at 9:00 (+14:00), never a slot at Saturday's midnight.
    const QList<SchedulingSuggestion> apia =
        slots({6}, 0.2, at("2011-12-29T10:00:00-10:00"), {}, QTimeZone("Pacific/Apia"));
    ASSERT_FALSE(apia.isEmpty());
    EXPECT_EQ(apia.first().date.toUTC(), at("2012-01-05T19:00:00Z"));
    EXPECT_EQ(apia.first().reasons, QStringList{"Matches your Friday pattern"});
}

} // namespace
