// SPDX-License-Identifier: MIT
// The week's activity on a fixed clock (Monday 2026-01-05 09:00 UTC) over a real store: the
// cases of the week as a table (the cut-off is strict, a status event only past one second
// after the candidate was added and never for a new one, ties kept in pass order, repeats
// merged within a day only and after the cut to ten, a future date among the earlier ones),
// the fields each kind carries, the row's identity, and the sentences through the Russian
// catalogue.
#include "WeekActivity.h"

#include "model/StoreFixture.h"

#include "model/Candidate.h"
#include "model/Interview.h"
#include "model/JobPosting.h"

#include <QTranslator>

#include <functional>

namespace WeekActivityTestFile {

namespace {

// Seeds candidates, interviews and postings at offsets from the fixture's clock and compares what
// WeekActivity makes of them: a flat list from items(), then day groups from groups(). WeekRecords
// collects the seeded records in the three lists passed to items(), so the order of seeding inside
// a list matters when dates are equal. The table cases compare the groups as one string, while the
// field tests read the items themselves. The two plain tests build their items by hand and need no
// store.
const QTimeZone kUtc = QTimeZone::utc();
// Seconds, to suit addSecs(): -7 * kDay is 604800 seconds back.
constexpr qint64 kMinute = 60;
constexpr qint64 kHour = 3600;
constexpr qint64 kDay = 86400;

// The members are public because the seed functions of the case table call them from outside the
// class.
class WeekRecords : public StoreFixture
{
public:
    QDateTime now() const { return time.now(); }
    // The clock stands at 09:00, so offsets down to -9 hours are still today; -10 * kHour would be
    // yesterday, and -1 * kDay is Sunday at 09:00.
    QDateTime at(qint64 secondsFromNow) const { return now().addSecs(secondsFromNow); }

    // The posting is optional: with one the sentence names its title, without one it says
    // "pipeline". The default status gives no status event.
    Candidate *added(const QString &name, qint64 secondsFromNow, JobPosting *posting = nullptr,
                     PipelineStatus status = PipelineStatus::New)
    {
        Candidate *c = context().insert(
            new Candidate({.jobPosting = posting, .name = name, .status = status, .addedAt = at(secondsFromNow)}));
        // The position in this list decides which of two candidates with equal dates comes first.
        candidates.append(c);
        return c;
    }
    /// A candidate added at @p addedFromNow whose status became @p status at @p updatedFromNow.
    Candidate *moved(const QString &name, PipelineStatus status, qint64 addedFromNow, qint64 updatedFromNow,
                     JobPosting *posting = nullptr)
    {
        Candidate *c = added(name, addedFromNow, posting, status);
        // Set after the insertion, because this time dates the status event while the added time
        // dates the other one. An added time beyond the week leaves just the status event.
        c->setUpdatedAt(at(updatedFromNow));
        return c;
    }
    // A null name is allowed and gives "Candidate" in the sentence. The title stands in as the
    // role when the linked candidate has none.
    Interview *interview(const std::optional<QString> &name, qint64 updatedFromNow,
                         InterviewStatus status = InterviewStatus::Completed,
                         const std::optional<QString> &title = QStringLiteral("Technical screen"))
    {
        Interview::Fields f;
        f.title = title;
        f.candidateName = name;
        f.status = status;
        // Well outside the week, so it is the update time that brings an interview in.
        f.createdAt = at(-30 * kDay);
        f.updatedAt = at(updatedFromNow);
        Interview *i = context().insert(new Interview(f));
        interviews.append(i);
        return i;
    }
    JobPosting *role(const QString &title, qint64 createdFromNow)
    {
        JobPosting *p = context().insert(new JobPosting({.title = title, .createdAt = at(createdFromNow)}));
        postings.append(p);
        return p;
    }
    // Computed afresh on each call, so a test can change a record and call it again to see the
    // effect.
    [[nodiscard]] QList<ActivityItem> week() const
    {
        return WeekActivity::items(candidates, interviews, postings, now(), kUtc);
    }
    /// "today: a | b; earlier: c".
    [[nodiscard]] QString rendered() const
    {
        // Groups are joined in the order they come, and an empty list gives an empty string. A
        // group without items would show up as "today: ", so the cases also check that no such
        // group is returned.
        QStringList parts;
        for (const ActivityGroup &group : WeekActivity::groups(week(), now(), kUtc)) {
            QStringList texts;
            for (const ActivityItem &item : group.items)
                texts << item.description;
            // Uses the group's id and not its label, so these prefixes stay the same under a
            // translation.
            parts << group.id + QStringLiteral(": ") + texts.join(QStringLiteral(" | "));
        }
        return parts.join(QStringLiteral("; "));
    }

    // The lists just refer to the records; nothing in this class deletes them.
    QList<Candidate *> candidates;
    QList<Interview *> interviews;
    QList<JobPosting *> postings;
};

struct WeekCase
{
    // Becomes part of the test's name, so it must be unique in the table and made of letters,
    // digits or underscores.
    const char *name;
    // Receives the running test's own fixture, whose three lists start empty.
    std::function<void(WeekRecords &)> seed;
    // Decoded as UTF-8 because of the dash and the multiplication sign. Empty means that no group
    // is expected.
    const char *expected;
};

class WeekCases : public WeekRecords, public ::testing::WithParamInterface<WeekCase>
{
};

TEST_P(WeekCases, GroupsAndSentences)
{
    GetParam().seed(*this);
    EXPECT_EQ(rendered(), QString::fromUtf8(GetParam().expected));
}

// Within a group the expected items run from the latest to the earliest, so these strings check
// the sorting as well as the wording.
const WeekCase kWeekCases[] = {
    {"NothingAfterTheCutOff",
     [](WeekRecords &w) {
         // Exactly seven days back is not after the cut-off.
         w.added(QStringLiteral("Ada"), -7 * kDay);
         // An interview is judged by its update time, here exactly on the cut-off and therefore
         // out.
         w.interview(QStringLiteral("Grace"), -7 * kDay);
         w.role(QStringLiteral("Backend"), -8 * kDay);
         // Two possible events, and neither counts: the candidate was added before the week, and
         // the status changed exactly on the cut-off.
         w.moved(QStringLiteral("Alan"), PipelineStatus::Rejected, -9 * kDay, -7 * kDay);
     },
     ""},
    {"OneSecondAfterTheCutOffCounts",
     [](WeekRecords &w) { w.added(QStringLiteral("Ada"), -7 * kDay + 1); },
     "earlier: Ada added to pipeline"},
    {"StatusEventOnlyPastOneSecond",
     [](WeekRecords &w) {
         // Updated one second after being added, which still counts as part of the adding, so
         // there is no status event.
         w.moved(QStringLiteral("Ada"), PipelineStatus::Screening, -3 * kDay, -3 * kDay + 1);
         // Two seconds are past the limit. The status event is later than the added one by those
         // two seconds and so comes before it.
         w.moved(QStringLiteral("Alan"), PipelineStatus::Screening, -4 * kDay, -4 * kDay + 2);
     },
     "earlier: Ada added to pipeline | Alan \u2014 moved to screening | Alan added to pipeline"},
    {"ANewCandidateGivesNoStatusEvent",
     [](WeekRecords &w) { w.moved(QStringLiteral("Ada"), PipelineStatus::New, -3 * kDay, -1 * kHour); },
     "earlier: Ada added to pipeline"},
    {"AddedLongAgoRejectedYesterday",
     [](WeekRecords &w) { w.moved(QStringLiteral("Ada"), PipelineStatus::Rejected, -14 * kDay, -1 * kDay); },
     "yesterday: Ada \u2014 not moving forward"},
    {"AddedTodayAndScreenedAnHourLater",
     [](WeekRecords &w) {
         // Too old to give an event of its own, yet its title still appears in the candidate's
         // sentence.
         JobPosting *backend = w.role(QStringLiteral("Backend"), -30 * kDay);
         w.moved(QStringLiteral("Ada"), PipelineStatus::Screening, -2 * kHour, -1 * kHour, backend);
     },
     "today: Ada \u2014 moved to screening | Ada added to Backend"},
    {"EveryStatusHasItsSentence",
     [](WeekRecords &w) {
         // Both candidates were added a month ago, so each leaves just its status sentence.
         w.moved(QStringLiteral("Ada"), PipelineStatus::Interviewed, -30 * kDay, -10 * kMinute);
         w.moved(QStringLiteral("Alan"), PipelineStatus::Offered, -30 * kDay, -20 * kMinute);
     },
     "today: Ada \u2014 awaiting follow-up | Alan \u2014 offer extended"},
    {"OnlyCompletedInterviews",
     [](WeekRecords &w) {
         w.interview(QStringLiteral("Grace"), -1 * kHour);
         w.interview(std::nullopt, -2 * kHour);
         // These are more recent than the two completed interviews, so one that slipped through
         // the filter would appear at the front of the result.
         for (InterviewStatus other : {InterviewStatus::Pending, InterviewStatus::InProgress, InterviewStatus::Cancelled,
                                       InterviewStatus::NoShow})
             w.interview(QStringLiteral("Other"), -10 * kMinute, other);
     },
     "today: Grace \u2014 ready for review | Candidate \u2014 ready for review"},
    {"ANewRole",
     [](WeekRecords &w) { w.role(QStringLiteral("Backend"), -2 * kDay); },
     "earlier: Backend \u2014 new role added"},
    {"TheTenLatestAndTiesInPassOrder",
     [](WeekRecords &w) {
         // The role is made first, but its pass comes last: at the tie on the tenth place the
         // candidate stays. Between two candidates of one pass the earlier-listed stays.
         w.role(QStringLiteral("Tie"), -10 * kMinute);
         // C1 to C9 fill nine places, one minute apart, leaving a single place for the three
         // records dated ten minutes back.
         for (int n = 1; n <= 9; ++n)
             w.added(QStringLiteral("C%1").arg(n), -n * kMinute);
         // Takes the tenth place: it comes before "Second" in the same list, and candidates go
         // before postings.
         w.added(QStringLiteral("First"), -10 * kMinute);
         w.added(QStringLiteral("Second"), -10 * kMinute);
         // Later in the list and also a minute older than the tie, so it is out by date alone.
         w.added(QStringLiteral("Older"), -11 * kMinute);
     },
     "today: C1 added to pipeline | C2 added to pipeline | C3 added to pipeline | C4 added to pipeline | "
     "C5 added to pipeline | C6 added to pipeline | C7 added to pipeline | C8 added to pipeline | "
     "C9 added to pipeline | First added to pipeline"},
    {"RepeatsMergeWithinADay",
     [](WeekRecords &w) {
         // Both fall on the same day with the same sentence, so one item with the count 2 remains.
         w.interview(QStringLiteral("Grace"), -1 * kHour);
         w.interview(QStringLiteral("Grace"), -2 * kHour);
     },
     "today: Grace \u2014 ready for review \u00d7 2"},
    {"RepeatsOnTwoDaysStayApart",
     [](WeekRecords &w) {
         // The same sentence at 08:00 today and at 09:00 yesterday: merging stops at the day's
         // boundary, and neither item gets a count.
         w.interview(QStringLiteral("Grace"), -1 * kHour);
         w.interview(QStringLiteral("Grace"), -1 * kDay);
     },
     "today: Grace \u2014 ready for review; yesterday: Grace \u2014 ready for review"},
    {"RepeatsCountOnlyAmongTheTenLatest",
     [](WeekRecords &w) {
         // Twelve equal events, of which the two oldest are cut before merging, so the count reads
         // 10 and not 12.
         for (int n = 1; n <= 12; ++n)
             w.interview(QStringLiteral("Grace"), -n * kMinute);
     },
     "today: Grace \u2014 ready for review \u00d7 10"},
    {"AFutureDateIsAmongTheEarlierOnes",
     [](WeekRecords &w) {
         // The latest date of the three, so it leads its group, but it is neither today nor
         // yesterday and falls into the group that is shown last.
         w.added(QStringLiteral("Tomorrow"), kDay);
         w.added(QStringLiteral("Ada"), -1 * kHour);
         w.added(QStringLiteral("Alan"), -3 * kDay);
     },
     "today: Ada added to pipeline; earlier: Tomorrow added to pipeline | Alan added to pipeline"},
};

// The table is turned into tests named after each case, so a failure names the rule that broke.
INSTANTIATE_TEST_SUITE_P(Week, WeekCases, ::testing::ValuesIn(kWeekCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Adds nothing to the records; TEST_F takes the suite's name from the class, and this one keeps
// the field tests apart from the parameterized cases.
class WeekFields : public WeekRecords
{
};

TEST_F(WeekFields, EachKindHasItsSymbolAndAccent)
{
    // The offsets grow by a minute per record, so the result comes in the order of seeding. The
    // four moved candidates were added a month ago and give one event each, which makes seven
    // items.
    moved(QStringLiteral("Screened"), PipelineStatus::Screening, -30 * kDay, -1 * kMinute);
    moved(QStringLiteral("Interviewed"), PipelineStatus::Interviewed, -30 * kDay, -2 * kMinute);
    moved(QStringLiteral("Offered"), PipelineStatus::Offered, -30 * kDay, -3 * kMinute);
    moved(QStringLiteral("Rejected"), PipelineStatus::Rejected, -30 * kDay, -4 * kMinute);
    interview(QStringLiteral("Done"), -5 * kMinute);
    role(QStringLiteral("Role"), -6 * kMinute);
    added(QStringLiteral("Added"), -7 * kMinute);
    QStringList seen;
    for (const ActivityItem &item : week())
        seen << item.icon + QLatin1Char(' ') + item.accent;
    EXPECT_EQ(seen, (QStringList{"arrow.right.circle.fill teal", "clock.badge.exclamationmark orange", "star.fill yellow",
                                 "xmark.circle.fill red", "checkmark.circle.fill green", "briefcase.fill purple",
                                 "person.badge.plus teal"}));
}

TEST_F(WeekFields, ACandidatesEventsCarryItsRecord)
{
    // Old enough to give no item, so the three items expected below all belong to candidates.
    JobPosting *backend = role(QStringLiteral("Backend"), -30 * kDay);
    Candidate *ada = moved(QStringLiteral("Ada"), PipelineStatus::Offered, -2 * kDay, -1 * kHour, backend);
    ada->setExtractedRole(QStringLiteral("Staff Engineer"));
    ada->setExtractedSummary(QStringLiteral("Twelve years of payments."));
    ada->setMatchScore(87);
    Candidate *alone = added(QStringLiteral("Alan"), -3 * kDay);

    const QList<ActivityItem> items = week();
    ASSERT_EQ(items.size(), 3);
    // The first two items are Ada's status event and her added event; both must carry the same
    // record.
    for (int i : {0, 1}) {
        const ActivityItem &item = items.at(i);
        SCOPED_TRACE(item.description.toStdString());
        EXPECT_EQ(item.candidateName, QStringLiteral("Ada"));
        EXPECT_EQ(item.candidateRole, QStringLiteral("Staff Engineer"));
        // Expected for the added event too: an item shows the candidate's present status, not the
        // one at the time of the event.
        EXPECT_EQ(item.candidateStatus, PipelineStatus::Offered);
        EXPECT_EQ(item.matchScore, 87);
        EXPECT_EQ(item.postingTitle, QStringLiteral("Backend"));
        EXPECT_EQ(item.candidateSummary, QStringLiteral("Twelve years of payments."));
        EXPECT_EQ(item.candidateID, ada->persistentModelID());
        EXPECT_EQ(item.postingID, backend->persistentModelID());
    }
    // The update time given to moved(), so the setters called after it must not have changed that
    // time.
    EXPECT_EQ(items.at(0).date, at(-1 * kHour));
    EXPECT_EQ(items.at(1).date, at(-2 * kDay));
    // Without a role: the sentence says "pipeline", the fields say nothing.
    EXPECT_EQ(items.at(2).description, QStringLiteral("Alan added to pipeline"));
    // An absent posting has to be a null value, not an empty title.
    EXPECT_EQ(items.at(2).postingTitle, std::nullopt);
    EXPECT_EQ(items.at(2).postingID, std::nullopt);
    EXPECT_EQ(items.at(2).candidateID, alone->persistentModelID());
}

TEST_F(WeekFields, AnInterviewTakesWhatItsCandidateAndRoleGive)
{
    JobPosting *backend = role(QStringLiteral("Backend"), -30 * kDay);
    JobPosting *design = role(QStringLiteral("Design"), -30 * kDay);
    // Added a month ago, so she gives no added event. The three items expected below are the three
    // interviews.
    Candidate *ada = added(QStringLiteral("Ada"), -30 * kDay, backend, PipelineStatus::Interviewed);
    // A score of zero is a real score and must not be taken for a missing one.
    ada->setMatchScore(0);
    ada->setExtractedSummary(QStringLiteral("Compilers."));

    // Linked, no role of its own: the candidate's role; the candidate's posting.
    Interview *linked = interview(QStringLiteral("Ada L."), -1 * kHour);
    linked->setCandidate(ada);
    // Linked, with a role of its own and a candidate without a résumé role: the title.
    Interview *ownRole = interview(QStringLiteral("Ada L."), -1 * kDay);
    ownRole->setCandidate(ada);
    ownRole->setJobPosting(design);
    // Neither name nor candidate nor title.
    interview(std::nullopt, -2 * kDay, InterviewStatus::Completed, std::nullopt);

    const QList<ActivityItem> items = week();
    ASSERT_EQ(items.size(), 3);
    const ActivityItem &first = items.at(0);
    // The interview's own name wins over the linked candidate's, which is "Ada".
    EXPECT_EQ(first.candidateName, QStringLiteral("Ada L."));
    // The candidate has no extracted role yet, so the interview's title takes its place.
    EXPECT_EQ(first.candidateRole, QStringLiteral("Technical screen"));
    // This interview has no posting, so the one of its candidate is used.
    EXPECT_EQ(first.postingTitle, QStringLiteral("Backend"));
    EXPECT_EQ(first.postingID, backend->persistentModelID());
    EXPECT_EQ(first.candidateStatus, PipelineStatus::Interviewed);
    EXPECT_EQ(first.matchScore, 0);
    EXPECT_EQ(first.candidateSummary, QStringLiteral("Compilers."));
    EXPECT_EQ(first.candidateID, ada->persistentModelID());

    // The items above are copies made earlier; only a new call to week() shows this change. Now
    // the extracted role wins over the title.
    ada->setExtractedRole(QStringLiteral("Compiler Engineer"));
    EXPECT_EQ(week().at(0).candidateRole, QStringLiteral("Compiler Engineer"));
    // The interview's own posting wins over the candidate's, which would have given "Backend".
    EXPECT_EQ(week().at(1).postingTitle, QStringLiteral("Design"));
    EXPECT_EQ(week().at(1).postingID, design->persistentModelID());

    const ActivityItem &bare = items.at(2);
    EXPECT_EQ(bare.description, QStringLiteral("Candidate \u2014 ready for review"));
    // The fields left out keep their defaults, so comparing whole items also catches a field that
    // was filled when it should be empty. The description is copied because the line above has
    // already checked it.
    const ActivityItem expected{.icon = QStringLiteral("checkmark.circle.fill"), .accent = QStringLiteral("green"),
                                .description = bare.description, .date = at(-2 * kDay)};
    EXPECT_EQ(bare, expected) << "no candidate, role, status, score, posting or summary";
}

TEST_F(WeekFields, ANewRoleCarriesOnlyItsSentence)
{
    role(QStringLiteral("Backend"), -1 * kHour);
    const QList<ActivityItem> items = week();
    ASSERT_EQ(items.size(), 1);
    // Compared as a whole: a candidate field or a posting link filled for a role event would break
    // the equality.
    const ActivityItem expected{.icon = QStringLiteral("briefcase.fill"), .accent = QStringLiteral("purple"),
                                .description = QStringLiteral("Backend \u2014 new role added"), .date = at(-1 * kHour)};
    EXPECT_EQ(items.first(), expected);
}

TEST_F(WeekFields, AMergedRepeatCarriesTheLatestData)
{
    // The titles differ so that the role of the merged item tells which of the two interviews
    // supplied its data.
    Interview *later = interview(QStringLiteral("Grace"), -1 * kHour, InterviewStatus::Completed, QStringLiteral("Later"));
    interview(QStringLiteral("Grace"), -3 * kHour, InterviewStatus::Completed, QStringLiteral("Earlier"));
    const QList<ActivityGroup> groups = WeekActivity::groups(week(), now(), kUtc);
    ASSERT_EQ(groups.size(), 1);
    ASSERT_EQ(groups.first().items.size(), 1);
    const ActivityItem &merged = groups.first().items.first();
    // The count is added to the sentence, while the date and the role below are those of the later
    // interview.
    EXPECT_EQ(merged.description, QStringLiteral("Grace \u2014 ready for review \u00d7 2"));
    EXPECT_EQ(merged.date, later->updatedAt());
    EXPECT_EQ(merged.candidateRole, QStringLiteral("Later"));
    // The English label, since no translator is installed here.
    EXPECT_EQ(groups.first().label, QStringLiteral("Today"));

    // Equal dates: the one listed first stays.
    ActivityItem a{.description = QStringLiteral("Same"), .date = now(), .candidateRole = QStringLiteral("a")};
    // Same sentence and same date, with just the role to tell them apart. They go straight to
    // collapseRepeats(), without the sorting done for a real week.
    ActivityItem b = a;
    b.candidateRole = QStringLiteral("b");
    EXPECT_EQ(WeekActivity::collapseRepeats({a, b}).first().candidateRole, QStringLiteral("a"));
}

TEST(WeekActivityDays, YesterdayIsTheDayTheClocksShowedBeforeToday)
{
    // Samoa skipped Friday 30 December 2011: on Saturday the 31st, Thursday was yesterday.
    const QTimeZone apia("Pacific/Apia");
    // The Z suffix makes these UTC times; the zone passed to groups() turns them into local days.
    const auto utc = [](const char *iso) { return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate); };
    // Local time went from UTC-10 to UTC+14. 18:00Z on the 30th is thus Saturday 08:00, while
    // 05:00Z on the same UTC date is Thursday 19:00. Subtracting one calendar day from Saturday
    // the 31st would give the skipped Friday and push Thursday's item into the earlier group.
    const QList<ActivityItem> items{
        {.description = QStringLiteral("Saturday 08:00"), .date = utc("2011-12-30T18:00:00Z")},
        {.description = QStringLiteral("Thursday 19:00"), .date = utc("2011-12-30T05:00:00Z")},
        {.description = QStringLiteral("Wednesday 10:00"), .date = utc("2011-12-28T20:00:00Z")},
    };
    QStringList shown;
    for (const ActivityGroup &group : WeekActivity::groups(items, utc("2011-12-30T20:00:00Z"), apia)) {
        for (const ActivityItem &item : group.items)
            shown << group.id + QStringLiteral(": ") + item.description;
    }
    EXPECT_EQ(shown, (QStringList{QStringLiteral("today: Saturday 08:00"), QStringLiteral("yesterday: Thursday 19:00"),
                                  QStringLiteral("earlier: Wednesday 10:00")}));
}

TEST(WeekActivityIdentity, TheSentenceAndTheSecondsSince2001)
{
    // The zero point of the seconds in the id.
    const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    // The id is the sentence, a hyphen and the seconds with at least one decimal: 1500 ms gives
    // "1.5" and zero gives "0.0". A date before the reference brings its own minus sign, hence the
    // double hyphen in "--90.0".
    const struct
    {
        QDateTime date;
        const char *id;
    } cases[] = {
        {reference.addMSecs(1500), "Ada added to pipeline-1.5"},
        {reference, "Ada added to pipeline-0.0"},
        {QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC), "Ada added to pipeline-789296400.0"},
        {QDateTime(QDate(2026, 1, 5), QTime(9, 0, 0, 250), Qt::UTC), "Ada added to pipeline-789296400.25"},
        {reference.addSecs(-90), "Ada added to pipeline--90.0"},
    };
    for (const auto &c : cases) {
        const ActivityItem item{.description = QStringLiteral("Ada added to pipeline"), .date = c.date};
        EXPECT_EQ(item.id(), QString::fromUtf8(c.id));
    }
}

TEST_F(WeekFields, TheSentencesComeFromTheCatalogue)
{
    QTranslator russian;
    // Asserted before the installation, so leaving here needs no clean-up.
    ASSERT_TRUE(russian.load(QStringLiteral(":/i18n/velq_ru.qm")));
    // Installed for the whole application, and before rendered(), because the sentences are made
    // in the language in force when the items are built.
    QCoreApplication::installTranslator(&russian);
    JobPosting *backend = role(QStringLiteral("Backend"), -30 * kDay);
    added(QStringLiteral("Ada"), -1 * kHour);
    added(QStringLiteral("Alan"), -2 * kHour, backend);
    moved(QStringLiteral("Grace"), PipelineStatus::Rejected, -30 * kDay, -1 * kDay);
    interview(std::nullopt, -3 * kDay);
    role(QStringLiteral("Design"), -4 * kDay);
    const QString text = rendered();
    // Removed as soon as the text is made, so that the translation does not reach other tests.
    QCoreApplication::removeTranslator(&russian);
    // The prefixes stay English because rendered() writes the group ids; the translated labels are
    // checked separately below.
    EXPECT_EQ(text, QString::fromUtf8("today: Кандидат Ada добавлен в воронку | Кандидат Alan добавлен в Backend; "
                                      "yesterday: Grace — отказ; "
                                      "earlier: Кандидат — собеседование готово к проверке | Design — новая роль"));
    QCoreApplication::installTranslator(&russian);
    const QList<ActivityGroup> groups = WeekActivity::groups(week(), now(), kUtc);
    // Removed before the assertion, which would leave the test on failure.
    QCoreApplication::removeTranslator(&russian);
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups.at(0).label, QString::fromUtf8("Сегодня"));
    EXPECT_EQ(groups.at(1).label, QString::fromUtf8("Вчера"));
    EXPECT_EQ(groups.at(2).label, QString::fromUtf8("Ранее на этой неделе"));
}

} // namespace

} // namespace WeekActivityTestFile
