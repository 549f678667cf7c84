// SPDX-License-Identifier: MIT
// The review queue over a real store holding two users' workspaces: which candidates are
// queued and in what order, the best other role as a table, each card's controls, and the
// actions: Screen, Skip (refreshing the role's calibration), Reassign (the one-title Russian
// and the two-title English detail, scored again against the new role), a second click on a
// leaving card, and a save that fails while another program holds the store.
#include "../app/DashboardFixture.h"

#include "ReviewQueueModel.h"
#include "ScopedRecordLists.h"
#include "SkillBadgeStatus.h"
#include "ai/MatchScoringService.h"
#include "model/CandidateTimelineEvent.h"
#include "model/MatchResult.h"
#include "model/SqliteConnection.h"
#include "model/TeamMember.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

namespace ReviewQueueTestFile {

using namespace std::chrono_literals;
using ShellTest::InterfaceLanguage;
using TestSupport::waitUntil;

namespace {

class ReviewQueue : public DashboardTest::DashboardFixture
{
protected:
    void SetUp() override
    {
        DashboardFixture::SetUp();
        // No model key: a reassigned candidate is scored on the device.
        config.unset("OPENAI_API_KEY");
        config.unset("GEMINI_API_KEY");
        lists = std::make_unique<ScopedRecordLists>(context(), *auth);
    }
    void TearDown() override
    {
        tester.reset();
        queueModel.reset();
        lists.reset();
        DashboardFixture::TearDown();
    }

    ReviewQueueModel &queue()
    {
        if (!queueModel) {
            queueModel = std::make_unique<ReviewQueueModel>(*lists, context(), scoring);
            tester = std::make_unique<QAbstractItemModelTester>(queueModel.get(),
                                                                 QAbstractItemModelTester::FailureReportingMode::Fatal);
        }
        return *queueModel;
    }
    JobPosting *role(const QString &title, const QStringList &must, const QStringList &nice = {}, int minutesAgo = 0,
                     Organization *org = nullptr, User *user = nullptr)
    {
        JobPosting *p = posting(title, org ? org : home, user ? user : ada, minutesAgo);
        p->setMustHaveSkillsData(QJsonDocument(QJsonArray::fromStringList(must)).toJson(QJsonDocument::Compact));
        p->setNiceToHaveSkillsData(QJsonDocument(QJsonArray::fromStringList(nice)).toJson(QJsonDocument::Compact));
        return p;
    }
    Candidate *applicant(const QString &name, JobPosting *at, const QStringList &skills = {}, int minutesAgo = 0)
    {
        Candidate *c = candidate(name, at);
        c->setAddedAt(time.now().addSecs(-60LL * minutesAgo));
        c->setExtractedSkills(skills);
        return c;
    }
    [[nodiscard]] QStringList queuedNames()
    {
        QStringList out;
        for (const ReviewQueueModel::Card &c : queue().cards())
            out.append(c.name);
        return out;
    }
    [[nodiscard]] const ReviewQueueModel::Card *card(const Candidate *c)
    {
        for (const ReviewQueueModel::Card &card : queue().cards())
            if (card.id == c->persistentModelID())
                return &card;
        return nullptr;
    }
    static QString id(const PersistentModel *m) { return m->persistentModelID().toString(); }
    QList<CandidateTimelineEvent *> events(const Candidate *c) { return c->timelineEvents(); }
    /// Waits until the action on @p c has been saved (or has failed).
    bool saved(const Candidate *c)
    {
        return waitUntil([&] {
            settle();
            return !queue().isBusy(c->persistentModelID());
        });
    }

    std::unique_ptr<ScopedRecordLists> lists;
    std::shared_ptr<const MatchScoringService> scoring = std::make_shared<MatchScoringService>(translation, &time);
    std::unique_ptr<ReviewQueueModel> queueModel;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

} // namespace

TEST_F(ReviewQueue, BestFitIsTheRoleSharingMostSkills)
{
    struct Case
    {
        const char *name;
        QStringList candidateSkills;
        /// Roles newest first: title, skills; the first is the candidate's own when ownFirst.
        std::vector<std::pair<QString, QStringList>> roles;
        bool ownFirst;
        std::optional<QString> best;
        int overlap;
    };
    const std::vector<Case> cases = {
        {"no skills", {}, {{"A", {"go"}}}, false, std::nullopt, 0},
        {"no role shares one", {"go"}, {{"A", {"rust"}}}, false, std::nullopt, 0},
        {"three beat two", {"go", "sql", "k8s"}, {{"Two", {"go", "sql"}}, {"Three", {"go", "sql", "k8s"}}}, false,
         QStringLiteral("Three"), 3},
        {"a tie goes to the newer", {"go", "sql", "k8s"}, {{"Newer", {"go", "sql", "k8s"}}, {"Older", {"k8s", "sql", "go"}}},
         false, QStringLiteral("Newer"), 3},
        {"own role never", {"go", "sql", "k8s"}, {{"Own", {"go", "sql", "k8s"}}, {"Other", {"go"}}}, true,
         QStringLiteral("Other"), 1},
        {"letter case folds", {"Kubernetes", "PostgreSQL"}, {{"A", {"kubernetes", "POSTGRESQL"}}}, false, QStringLiteral("A"), 2},
        {"nothing else: a leading space differs", {" Go"}, {{"A", {"go"}}}, false, std::nullopt, 0},
        {"must-have and nice-to-have both count", {"go", "sql"}, {{"A", {"go"}}}, false, QStringLiteral("A"), 1},
    };
    int round = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<JobPosting *> active;
        int minutesAgo = 0;
        for (const auto &[title, skills] : c.roles)
            active.append(role(title + QString::number(round), skills, {}, minutesAgo++));
        Candidate *person = applicant(QStringLiteral("P%1").arg(round), c.ownFirst ? active.first() : nullptr, c.candidateSkills);
        ++round;
        const std::optional<ReviewQueueModel::BestFit> fit = ReviewQueueModel::bestFit(*person, active);
        ASSERT_EQ(fit.has_value(), c.best.has_value());
        if (fit) {
            EXPECT_EQ(fit->posting->title(), *c.best + QString::number(round - 1));
            EXPECT_EQ(fit->overlap, c.overlap);
        }
    }
    // No active role at all.
    EXPECT_FALSE(ReviewQueueModel::bestFit(*applicant(QStringLiteral("Alone"), nullptr, {QStringLiteral("go")}), {}));
}

TEST_F(ReviewQueue, OnlyTheWorkspacesNewCandidatesNewestFirst)
{
    JobPosting *backend = role(QStringLiteral("Backend"), {QStringLiteral("go")}, {}, 5);
    JobPosting *data = role(QStringLiteral("Data"), {QStringLiteral("sql"), QStringLiteral("go")}, {}, 1);
    JobPosting *closed = role(QStringLiteral("Closed"), {QStringLiteral("go"), QStringLiteral("sql")}, {}, 0);
    closed->setIsActive(false);
    // Bob's role in his organization, sharing every skill: never offered here.
    JobPosting *theirs = role(QStringLiteral("Their role"), {QStringLiteral("go"), QStringLiteral("sql"), QStringLiteral("rust")},
                              {}, 0, other, bob);
    applicant(QStringLiteral("Older"), backend, {QStringLiteral("go"), QStringLiteral("sql")}, 30);
    applicant(QStringLiteral("Newer"), backend, {}, 10);
    applicant(QStringLiteral("Screened"), backend, {}, 5)->setStatus(PipelineStatus::Screening);
    applicant(QStringLiteral("Nowhere"), nullptr, {}, 1); // neither a role nor an interview
    Candidate *interviewed = applicant(QStringLiteral("Through an interview"), nullptr, {}, 20);
    interview(QStringLiteral("Chat"), home, ada)->setCandidate(interviewed);
    applicant(QStringLiteral("Bob's applicant"), theirs, {QStringLiteral("go")}, 2);
    settle();

    EXPECT_EQ(queuedNames(), (QStringList{QStringLiteral("Newer"), QStringLiteral("Through an interview"), QStringLiteral("Older")}));
    EXPECT_EQ(queue().count(), 3);
    // The best fit and the reassign choices come from the workspace's active roles only.
    const ReviewQueueModel::Card *older = &queue().cards().at(2);
    EXPECT_EQ(older->bestFitText, QStringLiteral("Best fit: **Data** (2 skill overlap)"));
    EXPECT_EQ(older->bestFitParts, (QStringList{QStringLiteral("Best fit: "), QStringLiteral("Data"), QStringLiteral(" (2 skill overlap)")}));
    ASSERT_EQ(older->reassignChoices.size(), 1);
    EXPECT_EQ(older->reassignChoices.first().toMap().value(QStringLiteral("id")).toString(), id(data));
    EXPECT_EQ(queue().activePostings(), (QList<JobPosting *>{data, backend}));
    EXPECT_FALSE(queue().reassign(queue().cards().at(2).id.toString(), id(theirs)));
    EXPECT_FALSE(queue().reassign(queue().cards().at(2).id.toString(), id(closed)));

    // A candidate arriving elsewhere joins at its place; a status changed elsewhere leaves.
    Candidate *latest = applicant(QStringLiteral("Latest"), data, {}, 0);
    settle();
    EXPECT_EQ(queuedNames().first(), QStringLiteral("Latest"));
    latest->setStatus(PipelineStatus::Offered);
    settle();
    EXPECT_EQ(queue().count(), 3);
}

TEST_F(ReviewQueue, CardControlsFollowTheRecord)
{
    JobPosting *first = role(QStringLiteral("First"), {QStringLiteral("go")}, {}, 2);
    Organization *team = organization(QStringLiteral("Team"));
    // The workspace's organization starts with one member (the signed-in user's).
    while (home->teamMembers().isEmpty())
        context().insert(new TeamMember({.organization = home, .name = QStringLiteral("Ada Lovelace"),
                                         .email = QStringLiteral("ada@example.com"), .createdAt = time.now()}));
    ASSERT_EQ(home->teamMembers().size(), 1);
    struct Case
    {
        const char *name;
        std::optional<QString> email;
        int activeRoles;
        int members; ///< of the candidate's role's organization
        bool reply;
        int reassign;
        bool handOff;
    };
    const std::vector<Case> cases = {
        {"no e-mail, one role, one member", std::nullopt, 1, 1, false, 0, false},
        {"empty e-mail counts, two roles", QString(), 2, 1, true, 1, false},
        {"an address, two members", QStringLiteral("a@b.c"), 2, 2, true, 1, true},
    };
    Candidate *person = applicant(QStringLiteral("Grace"), first, {});
    JobPosting *second = nullptr;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        person->setEmail(c.email);
        if (c.activeRoles == 2 && !second)
            second = role(QStringLiteral("Second"), {QStringLiteral("sql")}, {}, 1);
        if (c.members == 2 && home->teamMembers().size() < 2)
            context().insert(new TeamMember({.organization = home, .name = QStringLiteral("Bo Lin"),
                                             .email = QStringLiteral("bo@example.com"), .createdAt = time.now()}));
        settle();
        const ReviewQueueModel::Card *shown = card(person);
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->canReply, c.reply);
        EXPECT_EQ(shown->reassignChoices.size(), c.reassign);
        EXPECT_EQ(shown->canHandOff, c.handOff);
    }
    Q_UNUSED(team);

    // Eight badges of twelve matches, matched from 0.7 on; a missing skill in red.
    MatchResult result;
    for (int i = 0; i < 12; ++i)
        result.skillMatches.append(SkillMatch{QStringLiteral("S%1").arg(i), i != 2, i == 0 ? 0.7 : 0.69, std::nullopt, std::nullopt});
    person->setMatchDetails(result);
    person->setMatchScore(74);
    settle();
    const ReviewQueueModel::Card *shown = card(person);
    ASSERT_TRUE(shown);
    ASSERT_EQ(shown->badges.size(), 8);
    EXPECT_EQ(shown->badges.at(0).toMap().value(QStringLiteral("status")).toInt(), int(SkillBadgeStatus::Matched));
    EXPECT_EQ(shown->badges.at(1).toMap().value(QStringLiteral("status")).toInt(), int(SkillBadgeStatus::Partial));
    EXPECT_EQ(shown->badges.at(2).toMap().value(QStringLiteral("status")).toInt(), int(SkillBadgeStatus::Missing));
    EXPECT_EQ(shown->badges.at(7).toMap().value(QStringLiteral("skill")).toString(), QStringLiteral("S7"));
    EXPECT_EQ(shown->score, 74);
    EXPECT_EQ(shown->postingTitle, QStringLiteral("First"));
}

TEST_F(ReviewQueue, ScreenAndSkipActOnceAndSkipRefreshesTheCalibration)
{
    JobPosting *backend = role(QStringLiteral("Backend"), {QStringLiteral("go")});
    Candidate *screened = applicant(QStringLiteral("Screened"), backend, {}, 2);
    Candidate *skipped = applicant(QStringLiteral("Skipped"), backend, {}, 1);
    skipped->setMatchDetails(MatchResult{.overallScore = 40, .skillMatches = {SkillMatch{QStringLiteral("go"), true, 0.9, {}, {}}}});
    context().save();
    settle();
    ASSERT_EQ(queue().count(), 2);
    QSignalSpy counts(&queue(), &ReviewQueueModel::countChanged);

    // A double click: the second finds the candidate busy or no longer new.
    EXPECT_TRUE(queue().screen(id(screened)));
    EXPECT_FALSE(queue().screen(id(screened)));
    EXPECT_FALSE(queue().skip(id(screened)));
    ASSERT_TRUE(saved(screened));
    EXPECT_FALSE(queue().screen(id(screened)));
    EXPECT_EQ(screened->status(), PipelineStatus::Screening);
    ASSERT_EQ(events(screened).size(), 1);
    const CandidateTimelineEvent *moved = events(screened).first();
    EXPECT_EQ(moved->kindRaw(), QStringLiteral("statusChanged"));
    EXPECT_EQ(moved->title(), QStringLiteral("Moved to Screening"));
    EXPECT_TRUE(moved->aiSummary().value_or(QString()).startsWith(QStringLiteral("Moved from New to Screening.")));
    EXPECT_EQ(moved->occurredAt(), time.now());
    EXPECT_EQ(queuedNames(), QStringList{QStringLiteral("Skipped")});
    EXPECT_GE(counts.count(), 1);
    EXPECT_EQ(storedRows("CandidateTimelineEvent"), 1);

    {
        InterfaceLanguage russian(QStringLiteral("ru"));
        EXPECT_TRUE(queue().skip(id(skipped)));
        EXPECT_FALSE(queue().skip(id(skipped)));
        ASSERT_TRUE(saved(skipped));
    }
    EXPECT_EQ(skipped->status(), PipelineStatus::Rejected);
    ASSERT_EQ(events(skipped).size(), 1);
    // Titles are the catalogue's, resolved when the event is written.
    EXPECT_EQ(events(skipped).first()->title(), QStringLiteral("Перемещён: Отказ"));
    const std::optional<CalibrationProfile> calibration = backend->calibration();
    ASSERT_TRUE(calibration.has_value());
    EXPECT_EQ(calibration->rejectedCount, 1);
    EXPECT_EQ(queue().count(), 0);
    EXPECT_TRUE(queue().bannerText().isEmpty());
    EXPECT_EQ(storedRows("CandidateTimelineEvent"), 2);
}

TEST_F(ReviewQueue, ReassignWritesTheDetailAndScoresAgainstTheNewRole)
{
    JobPosting *backend = role(QStringLiteral("Backend"), {QStringLiteral("go"), QStringLiteral("grpc")}, {}, 3);
    JobPosting *data = role(QStringLiteral("Data"), {QStringLiteral("sql"), QStringLiteral("python")}, {}, 2);
    JobPosting *web = role(QStringLiteral("Web"), {QStringLiteral("typescript")}, {}, 1);
    Candidate *roleless = applicant(QStringLiteral("Roleless"), nullptr, {QStringLiteral("sql")}, 2);
    interview(QStringLiteral("Intro"), home, ada)->setCandidate(roleless);
    Candidate *moving = applicant(QStringLiteral("Moving"), backend, {QStringLiteral("sql")}, 1);
    moving->setResumeText(QStringLiteral("Data engineer. Eight years of SQL and Python pipelines, Airflow, dbt."));
    moving->setMatchScore(91);
    moving->setMatchDetails(MatchResult{.overallScore = 91, .skillMatches = {SkillMatch{QStringLiteral("go"), true, 0.9, {}, {}}}});
    context().save();
    settle();

    {
        // The first role of a candidate: the one-title detail in the interface's language.
        InterfaceLanguage russian(QStringLiteral("ru"));
        ASSERT_TRUE(queue().reassign(id(roleless), id(data)));
        ASSERT_TRUE(saved(roleless));
    }
    ASSERT_EQ(events(roleless).size(), 1);
    EXPECT_EQ(events(roleless).first()->kindRaw(), QStringLiteral("reassigned"));
    EXPECT_EQ(events(roleless).first()->aiSummary(), QStringLiteral("Переназначен на «Data»."));
    EXPECT_EQ(roleless->jobPosting(), data);
    EXPECT_EQ(roleless->status(), PipelineStatus::New);

    // From one role to another: the English two-title detail; the old score goes at once,
    // and the score against the new role follows.
    ASSERT_TRUE(queue().reassign(id(moving), id(data)));
    EXPECT_FALSE(queue().reassign(id(moving), id(data))) << "a second click on the same choice";
    ASSERT_TRUE(saved(moving));
    ASSERT_EQ(events(moving).size(), 1);
    Q_UNUSED(web);
    EXPECT_EQ(events(moving).first()->title(), QStringLiteral("Reassigned to Data"));
    EXPECT_EQ(events(moving).first()->aiSummary(), QStringLiteral("Reassigned from 'Backend' to 'Data'."));
    EXPECT_EQ(moving->jobPosting(), data);
    EXPECT_NE(moving->matchScore(), std::optional<qint64>(91));
    ASSERT_TRUE(waitUntil([&] {
        settle();
        return moving->matchDetails().has_value();
    }));
    const std::optional<MatchResult> rescored = moving->matchDetails();
    ASSERT_TRUE(rescored);
    QStringList skills;
    for (const SkillMatch &m : rescored->skillMatches)
        skills.append(m.skill.toLower());
    EXPECT_TRUE(skills.contains(QStringLiteral("sql"))) << qPrintable(skills.join(QLatin1Char(',')));
    EXPECT_FALSE(skills.contains(QStringLiteral("go")));
    EXPECT_EQ(moving->matchScore(), rescored->overallScore);
    // Both stay in the queue; the card shows the new role.
    EXPECT_EQ(card(moving)->postingTitle, QStringLiteral("Data"));
    EXPECT_TRUE(card(roleless));
    // Reassigning to the role it has is no change.
    EXPECT_FALSE(queue().reassign(id(moving), id(data)));
}

TEST_F(ReviewQueue, AFailedSaveShowsABannerAndLosesNothingStored)
{
    JobPosting *backend = role(QStringLiteral("Backend"), {QStringLiteral("go")});
    Candidate *held = applicant(QStringLiteral("Held"), backend, {}, 1);
    context().save();
    settle();
    ASSERT_EQ(queue().count(), 1);
    {
        SqliteConnection other(storePath());
        other.exec("BEGIN IMMEDIATE");
        ASSERT_TRUE(queue().screen(id(held)));
        ASSERT_TRUE(waitUntil([&] {
            time.advance(100ms);
            settle();
            return !queue().isBusy(held->persistentModelID());
        }));
        other.exec("ROLLBACK");
    }
    EXPECT_TRUE(queue().bannerText().startsWith(QStringLiteral("Could not save the change: "))) << qPrintable(queue().bannerText());
    EXPECT_EQ(held->status(), PipelineStatus::New);
    EXPECT_TRUE(events(held).isEmpty());
    settle();
    EXPECT_EQ(queuedNames(), QStringList{QStringLiteral("Held")});
    EXPECT_EQ(storedRows("CandidateTimelineEvent"), 0);

    // Tried again once the store is free, it is done and the banner goes.
    ASSERT_TRUE(queue().screen(id(held)));
    ASSERT_TRUE(saved(held));
    EXPECT_TRUE(queue().bannerText().isEmpty());
    EXPECT_EQ(held->status(), PipelineStatus::Screening);
    EXPECT_EQ(storedRows("CandidateTimelineEvent"), 1);
}

} // namespace ReviewQueueTestFile
