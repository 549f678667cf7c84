// SPDX-License-Identifier: MIT
// What the home screen derives from the records, on a fixed clock: the greeting by the hour,
// today's counts, the briefing's signature (golden text, the first eight recommendations),
// the day's sentence in English and Russian with real plurals, the hint's precedence, the
// upcoming interviews at their timing thresholds, and the notable insights' selection.
#include "HomeDerived.h"

#include "model/StoreFixture.h"

#include "model/Candidate.h"
#include "model/Interview.h"

#include <gtest/gtest.h>

namespace HomeDerivedTestFile {

using namespace HomeDerived;

namespace {

const QTimeZone kUtc = QTimeZone::utc();

TEST(HomeGreeting, PhraseByTheHourAndTheFirstWordOfTheName)
{
    const struct
    {
        QTime at;
        const char *english;
        const char *russian;
    } hours[] = {
        {QTime(4, 59), "Good evening, ", "Добрый вечер, "},   {QTime(5, 0), "Good morning, ", "Доброе утро, "},
        {QTime(11, 59), "Good morning, ", "Доброе утро, "},   {QTime(12, 0), "Good afternoon, ", "Добрый день, "},
        {QTime(16, 59), "Good afternoon, ", "Добрый день, "}, {QTime(17, 0), "Good evening, ", "Добрый вечер, "},
        {QTime(0, 0), "Good evening, ", "Добрый вечер, "},    {QTime(23, 59), "Good evening, ", "Добрый вечер, "},
    };
    for (const auto &h : hours) {
        SCOPED_TRACE(h.at.toString().toStdString());
        EXPECT_EQ(greeting(h.at.hour(), true, QStringLiteral("Ada"), QStringLiteral("en")),
                  QString::fromUtf8(h.english) + QStringLiteral("Ada"));
        EXPECT_EQ(greeting(h.at.hour(), true, QStringLiteral("Ada"), QStringLiteral("ru")),
                  QString::fromUtf8(h.russian) + QStringLiteral("Ada"));
    }

    const struct
    {
        bool signedIn;
        std::optional<QString> name;
        const char *expected;
    } names[] = {
        {true, QStringLiteral("Ada King Lovelace"), "Good morning, Ada"},
        {true, std::nullopt, "Good morning, there"},
        {false, std::nullopt, "Good morning, there"},
        {true, QString(), "Good morning, "},
        {true, QStringLiteral(" Ada"), "Good morning, "},
        {true, QStringLiteral("Grace"), "Good morning, Grace"},
    };
    for (const auto &n : names) {
        SCOPED_TRACE(n.expected);
        EXPECT_EQ(greeting(9, n.signedIn, n.name, QStringLiteral("en")), QString::fromUtf8(n.expected));
    }
    EXPECT_EQ(greeting(9, false, std::nullopt, QStringLiteral("ru")), QStringLiteral("Доброе утро, коллега"));
}

PipelineRecommendation recommendation(int n, std::optional<int> score = std::nullopt)
{
    PipelineRecommendation r;
    r.type = n % 2 ? RecommendationType::StaleCandidate : RecommendationType::HighScoreStuck;
    r.urgency = RecommendationUrgency::High;
    r.candidateID = PersistentIdentifier{&Candidate::entity(), qint64(n)};
    r.daysSinceLastUpdate = 10 + n;
    r.matchScore = score;
    return r;
}

TEST(HomeSignature, GoldenTextAndOnlyTheFirstEightRecommendations)
{
    EXPECT_EQ(briefingSignature({0, 2, 0, 1, 0}, {}), QStringLiteral("0|2|0|1|0|"));

    const QString oneKey = recommendationKey(recommendation(3));
    const PersistentIdentifier third{&Candidate::entity(), 3};
    EXPECT_EQ(oneKey, QStringLiteral("staleCandidate|") + third.toString() + QStringLiteral("|2|13|-1"));
    EXPECT_TRUE(recommendationKey(recommendation(4, 91)).endsWith(QStringLiteral("|2|14|91")));

    QList<PipelineRecommendation> ten;
    for (int n = 1; n <= 10; ++n)
        ten.append(recommendation(n, 80));
    const QString signature = briefingSignature({1, 0, 0, 0, 2}, ten);
    EXPECT_TRUE(signature.startsWith(QStringLiteral("1|0|0|0|2|")));
    const QStringList keys = signature.mid(QStringLiteral("1|0|0|0|2|").size()).split(QLatin1Char(';'));
    ASSERT_EQ(keys.size(), 8);
    EXPECT_EQ(keys.first(), recommendationKey(ten.at(0)));
    EXPECT_EQ(keys.last(), recommendationKey(ten.at(7)));

    // A change beyond the eighth leaves the signature (and the briefing) alone; one within does not.
    QList<PipelineRecommendation> ninthChanged = ten;
    ninthChanged[8].daysSinceLastUpdate += 5;
    ninthChanged[9].matchScore = std::nullopt;
    EXPECT_EQ(briefingSignature({1, 0, 0, 0, 2}, ninthChanged), signature);
    QList<PipelineRecommendation> eighthChanged = ten;
    eighthChanged[7].urgency = RecommendationUrgency::Medium;
    EXPECT_NE(briefingSignature({1, 0, 0, 0, 2}, eighthChanged), signature);
    EXPECT_NE(briefingSignature({1, 0, 1, 0, 2}, ten), signature);
}

TEST(HomeSummary, PartsInOrderWithRealPluralsInBothLanguages)
{
    const struct
    {
        Counts counts;
        const char *english;
        const char *russian;
    } cases[] = {
        {{0, 0, 0, 0, 0}, "You're all clear — nice work today.", "Всё сделано — отличная работа сегодня."},
        {{1, 0, 0, 0, 0}, "You have 1 interview today.", "Сегодня у вас 1 собеседование."},
        {{0, 0, 0, 0, 2}, "2 pending offers to finalize.", "2 незавершённых оффера."},
        {{1, 0, 0, 2, 0}, "You have 1 interview today, and 2 candidates in screening.",
         "Сегодня у вас 1 собеседование и 2 кандидата на скрининге."},
        {{1, 3, 0, 2, 0}, "You have 1 interview today, 3 new applications to review, and 2 candidates in screening.",
         "Сегодня у вас 1 собеседование, 3 новые заявки на проверку и 2 кандидата на скрининге."},
        {{2, 1, 5, 21, 1},
         "You have 2 interviews today, 1 new application to review, 5 candidates waiting for follow-up, 21 candidates "
         "in screening, and 1 pending offer to finalize.",
         "Сегодня у вас 2 собеседования, 1 новая заявка на проверку, 5 кандидатов ждут фоллоу-апа, 21 кандидат на "
         "скрининге и 1 незавершённый оффер."},
        {{5, 0, 1, 0, 0}, "You have 5 interviews today, and 1 candidate waiting for follow-up.",
         "Сегодня у вас 5 собеседований и 1 кандидат ждёт фоллоу-апа."},
        {{0, 11, 0, 0, 0}, "11 new applications to review.", "11 новых заявок на проверку."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.english);
        EXPECT_EQ(prioritySummary(c.counts, QStringLiteral("en")), QString::fromUtf8(c.english));
        EXPECT_EQ(prioritySummary(c.counts, QStringLiteral("ru-RU")), QString::fromUtf8(c.russian));
    }
}

TEST(HomeSummary, TheAITextWinsOnlyWhenItKeepsACharacter)
{
    EXPECT_EQ(briefingText(std::nullopt, QStringLiteral("local")), QStringLiteral("local"));
    EXPECT_EQ(briefingText(QStringLiteral(" \n\t \n"), QStringLiteral("local")), QStringLiteral("local"));
    EXPECT_EQ(briefingText(QStringLiteral("\n\nTwo offers wait.\n "), QStringLiteral("local")),
              QStringLiteral("Two offers wait."));

    EXPECT_FALSE(briefingCardShown({}, false, std::nullopt));
    EXPECT_TRUE(briefingCardShown({0, 0, 0, 1, 0}, false, std::nullopt));
    EXPECT_TRUE(briefingCardShown({}, true, std::nullopt));
    EXPECT_TRUE(briefingCardShown({}, false, QStringLiteral("text")));
    // Screening and offers alone show the card but not the strip.
    EXPECT_FALSE(priorityStripShown({0, 0, 0, 3, 2}));
    EXPECT_TRUE(priorityStripShown({0, 0, 1, 0, 0}));
}

TEST(HomeHint, PrecedenceOfferThenFollowUpThenNewThenTodayElsePipeline)
{
    const struct
    {
        Counts counts;
        Hint hint;
        const char *english;
        const char *russian;
    } cases[] = {
        {{1, 1, 1, 1, 1}, Hint::ReviewOffers, "Review offers", "Проверить офферы"},
        {{0, 0, 1, 0, 1}, Hint::ReviewOffers, "Review offers", "Проверить офферы"},
        {{1, 1, 1, 1, 0}, Hint::FollowUp, "Follow up", "Сделать фоллоу-ап"},
        {{0, 2, 1, 0, 0}, Hint::FollowUp, "Follow up", "Сделать фоллоу-ап"},
        {{1, 1, 0, 1, 0}, Hint::ReviewCandidates, "Review candidates", "Проверить кандидатов"},
        {{1, 0, 0, 1, 0}, Hint::ViewSchedule, "View schedule", "Открыть расписание"},
        {{0, 0, 0, 4, 0}, Hint::ViewPipeline, "View pipeline", "Открыть воронку"},
        {{0, 0, 0, 0, 0}, Hint::ViewPipeline, "View pipeline", "Открыть воронку"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.english);
        EXPECT_EQ(hintOf(c.counts), c.hint);
        EXPECT_EQ(hintTitle(c.hint, QStringLiteral("en")), QString::fromUtf8(c.english));
        EXPECT_EQ(hintTitle(c.hint, QStringLiteral("ru")), QString::fromUtf8(c.russian));
    }
}

TEST(HomeChips, CountsWithPluralForms)
{
    EXPECT_EQ(activeRolesChip(0, QStringLiteral("en")), QStringLiteral("0 active roles"));
    EXPECT_EQ(activeRolesChip(1, QStringLiteral("en")), QStringLiteral("1 active role"));
    EXPECT_EQ(candidatesChip(2, QStringLiteral("en")), QStringLiteral("2 candidates"));
    EXPECT_EQ(candidatesChip(1, QStringLiteral("en")), QStringLiteral("1 candidate"));
    EXPECT_EQ(activeRolesChip(3, QStringLiteral("ru")), QStringLiteral("3 активные роли"));
    EXPECT_EQ(candidatesChip(25, QStringLiteral("ru")), QStringLiteral("25 кандидатов"));
    EXPECT_EQ(candidatesChip(21, QStringLiteral("ru")), QStringLiteral("21 кандидат"));
}

class HomeRecords : public StoreFixture
{
protected:
    QDateTime now() const { return time.now(); }
    Interview *scheduled(const QString &name, qint64 secondsFromNow, InterviewStatus status = InterviewStatus::Pending)
    {
        Interview *i = newInterview(name);
        i->setStatus(status);
        i->setScheduledAt(now().addSecs(secondsFromNow));
        return i;
    }
    Candidate *candidate(const QString &name, PipelineStatus status)
    {
        return context().insert(new Candidate({.name = name, .status = status, .addedAt = now()}));
    }
    static QStringList names(const QList<Interview *> &interviews)
    {
        QStringList out;
        for (const Interview *i : interviews)
            out << i->candidateName().value_or(QString());
        return out;
    }
};

TEST_F(HomeRecords, TodayIsTheLocalCalendarDayAndEveryStatusCounts)
{
    // The clock reads 2026-01-05 09:00 UTC.
    const QDateTime midnight(QDate(2026, 1, 5), QTime(0, 0), Qt::UTC);
    Interview *atMidnight = newInterview(QStringLiteral("midnight"));
    atMidnight->setScheduledAt(midnight);
    Interview *lateToday = newInterview(QStringLiteral("late"));
    lateToday->setScheduledAt(midnight.addSecs(23 * 3600 + 59 * 60));
    lateToday->setStatus(InterviewStatus::Cancelled);
    Interview *yesterday = newInterview(QStringLiteral("yesterday"));
    yesterday->setScheduledAt(midnight.addSecs(-60));
    Interview *tomorrow = newInterview(QStringLiteral("tomorrow"));
    tomorrow->setScheduledAt(midnight.addDays(1));
    newInterview(QStringLiteral("unscheduled"));
    Interview *archived = newInterview(QStringLiteral("archived"));
    archived->setScheduledAt(now());
    archived->setIsArchived(true);
    Interview *noShow = scheduled(QStringLiteral("no-show"), -3600, InterviewStatus::NoShow);
    static_cast<void>(noShow);

    candidate(QStringLiteral("n1"), PipelineStatus::New);
    candidate(QStringLiteral("n2"), PipelineStatus::New);
    candidate(QStringLiteral("i1"), PipelineStatus::Interviewed);
    candidate(QStringLiteral("s1"), PipelineStatus::Screening);
    candidate(QStringLiteral("o1"), PipelineStatus::Offered);
    candidate(QStringLiteral("r1"), PipelineStatus::Rejected);

    const QList<Interview *> all = context().fetch(FetchDescriptor<Interview>{});
    const QList<Candidate *> candidates = context().fetch(FetchDescriptor<Candidate>{});
    const QList<Interview *> home = homeInterviews(all);
    EXPECT_FALSE(names(home).contains(QStringLiteral("archived")));
    EXPECT_EQ(countsOf(home, candidates, now(), kUtc), (Counts{3, 2, 1, 1, 1}));
    // In Tokyo (UTC+9) it is already 18:00 on the 5th: 23:59 UTC on the 5th is the 6th there.
    EXPECT_EQ(countsOf(home, candidates, now(), QTimeZone(QByteArrayLiteral("Asia/Tokyo"))).todayInterviews, 3);
}

TEST_F(HomeRecords, UpcomingAtTheThresholdsSoonestFirstWithoutLimit)
{
    const struct
    {
        qint64 seconds;
        std::optional<ScheduleTiming> timing;
        bool listed;
    } thresholds[] = {
        {3601, ScheduleTiming::Later, true},        {3600, ScheduleTiming::WithinHour, true},
        {901, ScheduleTiming::WithinHour, true},    {900, ScheduleTiming::StartingNow, true},
        {1, ScheduleTiming::StartingNow, true},     {0, ScheduleTiming::Overdue, true},
        {-7199, ScheduleTiming::Overdue, true},     {-7200, ScheduleTiming::Missed, false},
        {90LL * 86400, ScheduleTiming::Later, true},
    };
    for (const auto &t : thresholds) {
        SCOPED_TRACE(t.seconds);
        Interview *i = scheduled(QString::number(t.seconds), t.seconds);
        EXPECT_EQ(i->scheduleTiming(now()), t.timing);
        EXPECT_EQ(upcomingInterviews({i}, now()).size(), t.listed ? 1 : 0);
        EXPECT_EQ(missedInterviews({i}, now()).size(), t.listed ? 0 : 1);
    }

    // Not pending, or not scheduled: neither listed nor swept.
    QList<Interview *> others{scheduled(QStringLiteral("done"), -9000, InterviewStatus::Completed),
                              scheduled(QStringLiteral("live"), 60, InterviewStatus::InProgress),
                              scheduled(QStringLiteral("cancelled"), -9000, InterviewStatus::Cancelled),
                              newInterview(QStringLiteral("unscheduled"))};
    others.last()->setStatus(InterviewStatus::Pending);
    EXPECT_TRUE(upcomingInterviews(others, now()).isEmpty());
    EXPECT_TRUE(missedInterviews(others, now()).isEmpty());

    // Seven upcoming, in the scoped order (newest created first); equal starts keep that order.
    QList<Interview *> seven;
    for (int n : {5, 1, 7, 3, 3, 2, 6})
        seven.append(scheduled(QStringLiteral("in %1 h #%2").arg(n).arg(seven.size()), n * 3600LL));
    EXPECT_EQ(names(upcomingInterviews(seven, now())),
              (QStringList{QStringLiteral("in 1 h #1"), QStringLiteral("in 2 h #5"), QStringLiteral("in 3 h #3"),
                           QStringLiteral("in 3 h #4"), QStringLiteral("in 5 h #0"), QStringLiteral("in 6 h #6"),
                           QStringLiteral("in 7 h #2")}));
}

class HomeInsights : public HomeRecords
{
protected:
    Interview *withInsights(const std::optional<QString> &name, const QList<AIInsight> &insights, qint64 updatedSecsAgo = 60)
    {
        Interview *i = newInterview(QStringLiteral("x"));
        i->setCandidateName(name);
        EXPECT_TRUE(i->setInsights(insights));
        i->setUpdatedAt(now().addSecs(-updatedSecsAgo));
        return i;
    }
    AIInsight insight(const QString &title, InsightUrgency urgency, qint64 secsAgo, const QString &body = QStringLiteral("b"))
    {
        AIInsight a;
        a.title = title;
        a.body = body;
        a.urgency = urgency;
        a.timestamp = now().addSecs(-secsAgo);
        return a;
    }
    static QStringList titles(const QList<NotableInsight> &items)
    {
        QStringList out;
        for (const NotableInsight &n : items)
            out << n.candidateName + QLatin1Char('/') + n.insight.title;
        return out;
    }
    QList<NotableInsight> select(const QList<Interview *> &scopedOrder)
    {
        return notableInsights(scopedOrder, now(), kUtc, QStringLiteral("Unknown"));
    }
};

TEST_F(HomeInsights, UrgencyThenLatestThenScopedOrderAtMostFive)
{
    Interview *older = withInsights(QStringLiteral("Ada"), {insight(QStringLiteral("low new"), InsightUrgency::Low, 10),
                                                            insight(QStringLiteral("high old"), InsightUrgency::High, 900),
                                                            insight(QStringLiteral("tie a"), InsightUrgency::Medium, 100)});
    Interview *newer = withInsights(QStringLiteral("Grace"), {insight(QStringLiteral("tie b"), InsightUrgency::Medium, 100),
                                                              insight(QStringLiteral("high new"), InsightUrgency::High, 20),
                                                              insight(QStringLiteral("medium"), InsightUrgency::Medium, 5),
                                                              insight(QStringLiteral("low old"), InsightUrgency::Low, 50)});
    // The scoped order is newest created first: Grace's interview, then Ada's.
    EXPECT_EQ(titles(select({newer, older})),
              (QStringList{QStringLiteral("Grace/high new"), QStringLiteral("Ada/high old"), QStringLiteral("Grace/medium"),
                           QStringLiteral("Grace/tie b"), QStringLiteral("Ada/tie a")}));
}

TEST_F(HomeInsights, RepeatsByNameAndTitleTheUnknownRuleAndTheStrictCut)
{
    const qint64 cut = 14LL * 86400;
    Interview *a = withInsights(QStringLiteral("  Ada \n"), {insight(QStringLiteral("Dates differ"), InsightUrgency::Medium, 10),
                                                            insight(QStringLiteral("dates differ"), InsightUrgency::Low, 10),
                                                            insight(QStringLiteral("Dates  differ"), InsightUrgency::Low, 10)});
    Interview *b = withInsights(QStringLiteral("Ada"), {insight(QStringLiteral("Dates differ"), InsightUrgency::High, 500)});
    Interview *blank = withInsights(QStringLiteral("   "), {insight(QStringLiteral("Same"), InsightUrgency::Low, 10)});
    Interview *none = withInsights(std::nullopt, {insight(QStringLiteral("Same"), InsightUrgency::Low, 20)});
    Interview *unknown = withInsights(QStringLiteral("uNKNOWN"), {insight(QStringLiteral("Same"), InsightUrgency::Low, 30)});
    Interview *atCut = withInsights(QStringLiteral("Cut"), {insight(QStringLiteral("at"), InsightUrgency::High, 1)}, cut);
    Interview *inside = withInsights(QStringLiteral("Cut"), {insight(QStringLiteral("inside"), InsightUrgency::High, 1)}, cut - 1);
    Interview *empty = withInsights(QStringLiteral("Empty"), {});

    const QList<NotableInsight> picked = select({a, b, blank, none, unknown, atCut, inside, empty});
    EXPECT_EQ(titles(picked), (QStringList{QStringLiteral("Cut/inside"), QStringLiteral("Ada/Dates differ"),
                                           QStringLiteral("Ada/dates differ"), QStringLiteral("Ada/Dates  differ"),
                                           QStringLiteral("Unknown/Same")}));
    // The high one of the repeated pair survives, from the interview that holds it.
    EXPECT_EQ(picked.at(1).interviewID, b->persistentModelID());
    EXPECT_EQ(picked.at(1).insight.urgency, InsightUrgency::High);

    NotableInsight copy = picked.at(4);
    copy.insight.body.clear();
    EXPECT_EQ(insightCopyText(copy), QStringLiteral("Unknown: Same\n"));
    EXPECT_EQ(insightCopyText(picked.at(0)), QStringLiteral("Cut: inside\nb"));
}

} // namespace

} // namespace HomeDerivedTestFile
