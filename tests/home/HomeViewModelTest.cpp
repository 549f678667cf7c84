// SPDX-License-Identifier: MIT
// The home screen's model over a real store, signed in as Ada, on virtual time: the workspace
// scope as a table, the daily briefing's states through the loopback model fake (no key, no
// recommendations, failure, a reply of blanks, the unavailable text, a superseded request),
// Coming Up at its thresholds as the 30-second ticks pass (and nothing evaluated between
// them), the sweep on opening, the mode change saved, cancel and reschedule, and the actions
// handed to the workspace.
#include "app/DashboardFixture.h"

#include "HomeViewModel.h"
#include "FakeHttpServer.h"
#include "FakeOpenAI.h"

#include "ai/GenerationError.h"
#include "model/WorkspaceScope.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QGuiApplication>

namespace HomeViewModelTestFile {

using namespace DashboardTest;
using TestSupport::waitUntil;

namespace {

// Shared ground for the home screen tests. A test makes its records first, then calls open(),
// which builds the model over them and waits for its first evaluation of those records. Later
// changes to the store are followed by follow() before the rows or chips are read, and changes of
// time go through the virtual clock in `time`. Whatever the model asks of the workspace ends up as
// text in `handed`.
class HomeModel : public DashboardClockFixture
{
protected:
    void SetUp() override
    {
        // The base fixture comes first because the lists are built from its context and its
        // signed-in session.
        DashboardClockFixture::SetUp();
        lists = std::make_unique<ScopedRecordLists>(context(), *auth);
    }
    void TearDown() override
    {
        // Torn down from the outside in: the testers watch the model's row models, the model was
        // built on the lists, and the lists on the base fixture's store. Any other order would
        // leave one of them holding something already destroyed.
        testers.clear();
        model.reset();
        lists.reset();
        DashboardClockFixture::TearDown();
    }
    // Builds the model with every workspace action replaced by a lambda that appends its name, and
    // the id it was given, to `handed`. Call it after the test's records exist and after any
    // configuration the model should see; the returned reference is good until TearDown.
    HomeViewModel &open()
    {
        HomeViewModel::Actions actions;
        actions.newInterview = [this] { handed << QStringLiteral("newInterview"); };
        actions.newJobPosting = [this] { handed << QStringLiteral("newJobPosting"); };
        actions.addCandidate = [this] { handed << QStringLiteral("addCandidate"); };
        actions.composeEmail = [this] { handed << QStringLiteral("composeEmail"); };
        actions.rescheduleByEmail = [this](const QString &id) { handed << QStringLiteral("rescheduleByEmail ") + id; };
        actions.rescheduleInterview = [this](const QString &id) { handed << QStringLiteral("rescheduleInterview ") + id; };
        actions.openReview = [this] { handed << QStringLiteral("openReview"); };
        actions.selectInterview = [this](const QString &id) { handed << QStringLiteral("select ") + id; };
        actions.startScheduledInterview = [this](const QString &id) { handed << QStringLiteral("start ") + id; };
        model = std::make_unique<HomeViewModel>(
            HomeViewModel::Services{*lists, *auth, *live, context(), translation, nullptr}, actions);
        // Each row model gets a tester that checks its signals and indexes on every change. In
        // Fatal mode a broken row update aborts the run at the point where it happens instead of
        // showing up later as a wrong row. The casts give the braced list one element type.
        for (QAbstractItemModel *rows : {static_cast<QAbstractItemModel *>(model->upcoming()),
                                         static_cast<QAbstractItemModel *>(model->insights())})
            testers.push_back(std::make_unique<QAbstractItemModelTester>(rows, QAbstractItemModelTester::FailureReportingMode::Fatal));
        // The records made for the test reach the workspace's lists at the end of this turn.
        follow();
        return *model;
    }
    /// Lets the store's change reach the model (one evaluation per turn).
    void follow()
    {
        // The count is read before settle(), so an evaluation that runs inside settle() is already
        // enough. Without a change still waiting to be evaluated the wait runs out and the
        // expectation fails, so call this once after a change and not as a general pause.
        const int before = model->evaluationCount();
        settle();
        EXPECT_TRUE(waitUntil([&] { return model->evaluationCount() > before; }));
    }
    // A pending interview placed relative to the virtual clock; negative seconds put it in the
    // past. A null organization or user means the default, home or Ada, so an interview without an
    // organization has to be cleared by the caller afterwards.
    Interview *pendingAt(const QString &name, qint64 secondsFromNow, Organization *org = nullptr, User *user = nullptr)
    {
        Interview *i = interview(QStringLiteral("Screen ") + name, org ? org : home, user ? user : ada);
        i->setStatus(InterviewStatus::Pending);
        i->setCandidateName(name);
        i->setScheduledAt(time.now().addSecs(secondsFromNow));
        return i;
    }
    // Names in row order, so comparing the whole list also checks the sorting. It holds the rows
    // shown, which can be fewer than upcomingCount().
    QStringList upcomingNames() const
    {
        QStringList out;
        for (int row = 0; row < model->upcoming()->count(); ++row)
            out << model->upcoming()->value(row, "name").toString();
        return out;
    }
    // Finds the row by candidate name, first match wins, so names should be unique within a test.
    // A missing row gives a marker text, because an empty string is a real answer: a listed
    // interview without a badge.
    QString badgeOf(const QString &name) const
    {
        for (int row = 0; row < model->upcoming()->count(); ++row) {
            if (model->upcoming()->value(row, "name").toString() == name)
                return model->upcoming()->value(row, "badge").toString();
        }
        return QStringLiteral("<not listed>");
    }
    /// A candidate the pipeline rules speak about: in screening for twelve days.
    Candidate *waitingCandidate(const QString &name, JobPosting *role)
    {
        // The date is counted back from the virtual clock, so the twelve days hold whatever the
        // real date is.
        Candidate *c = context().insert(new Candidate(
            {.jobPosting = role, .name = name, .status = PipelineStatus::Screening, .addedAt = time.now().addDays(-12)}));
        return c;
    }

    // Declared before the model and the testers, so that even plain member destruction, which runs
    // in reverse, takes the lists last.
    std::unique_ptr<ScopedRecordLists> lists;
    std::unique_ptr<HomeViewModel> model;
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
    // One entry per action called, in call order, with the id after a space. Tests clear it
    // between steps to compare just what the last step handed over.
    QStringList handed;
};

TEST_F(HomeModel, TheWorkspaceScopeAsATable)
{
    // One posting that counts and three that each miss for a single reason: the wrong
    // organization, the wrong user, no organization.
    JobPosting *mine = posting(QStringLiteral("Mine"), home, ada);
    JobPosting *elsewhere = posting(QStringLiteral("Elsewhere"), other, ada);
    JobPosting *bobs = posting(QStringLiteral("Bob's"), home, bob);
    JobPosting *orphan = posting(QStringLiteral("Orphan"), nullptr, ada);
    const struct
    {
        const char *name;
        Organization *org;
        User *user;
        bool archived;
        // The expected answer for the row: whether Coming Up names this interview while Ada is in
        // the home organization.
        bool listed;
    } interviews[] = {
        {"in workspace", home, ada, false, true},   {"archived", home, ada, true, false},
        {"other org", other, ada, false, false},    {"no org", nullptr, ada, false, false},
        {"bob's", home, bob, false, false},
    };
    for (const auto &row : interviews) {
        Interview *i = pendingAt(QString::fromUtf8(row.name), 86400, row.org, row.user);
        // pendingAt() has already turned the null organization into home, so the "no org" row
        // needs it taken away again.
        if (!row.org)
            i->setOrganization(nullptr);
        i->setIsArchived(row.archived);
    }
    const struct
    {
        const char *name;
        JobPosting *role;
        Organization *interviewOrg; ///< the organization of the candidate's only interview, when it has one
        bool hasInterview;
        bool listed;
    } candidates[] = {
        {"via my role", mine, nullptr, false, true},       {"via other org's role", elsewhere, nullptr, false, false},
        {"via bob's role", bobs, nullptr, false, false},   {"via orphan role", orphan, nullptr, false, false},
        {"via my interview", nullptr, home, true, true},   {"via other interview", nullptr, other, true, false},
        {"with neither", nullptr, nullptr, false, false},
    };
    for (const auto &row : candidates) {
        Candidate *c = candidate(QString::fromUtf8(row.name), row.role);
        // Each of these interviews belongs to Ada, so "via other interview" can be left out only
        // because of its organization.
        if (row.hasInterview)
            interview(QStringLiteral("of ") + c->name(), row.interviewOrg, ada)->setCandidate(c);
    }
    open();
    settle();

    for (const auto &row : interviews) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(upcomingNames().contains(QString::fromUtf8(row.name)), row.listed);
    }
    QStringList scopedCandidates;
    for (const Candidate *c : lists->candidates())
        scopedCandidates << c->name();
    for (const auto &row : candidates) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(scopedCandidates.contains(QString::fromUtf8(row.name)), row.listed);
    }
    // The two are "via my role" and "via my interview": a role or an interview in scope is enough
    // on its own to bring a candidate in.
    EXPECT_EQ(model->candidatesChip(), QStringLiteral("2 candidates"));
    // Four postings exist, but only "Mine" has both the home organization and Ada.
    EXPECT_EQ(model->rolesChip(), QStringLiteral("1 active role"));
    EXPECT_EQ(model->organizationChip(), home->name());

    // With neither an organization nor a user, every record with a home is in, the archived
    // interview and the candidate with neither role nor interview still out.
    const WorkspaceScope everything;
    // The scope is applied straight to fetched records here, without the model, because the model
    // is always tied to the signed-in session. Interviews without a candidate name arrive as empty
    // strings, which none of the checks look for.
    QStringList all;
    for (const Interview *i : HomeDerived::homeInterviews(everything.filter(context().fetch(FetchDescriptor<Interview>{}))))
        all << i->candidateName().value_or(QString());
    for (const char *name : {"in workspace", "other org", "no org", "bob's"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(name))) << name;
    EXPECT_FALSE(all.contains(QStringLiteral("archived")));
    QStringList allCandidates;
    for (const Candidate *c : everything.filter(context().fetch(FetchDescriptor<Candidate>{})))
        allCandidates << c->name();
    // Seven candidates were made and one drops out, which leaves six. The one via the orphan role
    // stays in, since a role without an organization still counts as a home here.
    EXPECT_EQ(allCandidates.size(), 6);
    EXPECT_FALSE(allCandidates.contains(QStringLiteral("with neither")));

    // Another organization: the lists follow it.
    auth->selectOrganization(other);
    // The chip and the rows are awaited separately, so neither has to change in the same turn as
    // the other. The second wait compares the whole list, so the home organization's row must be
    // gone as well as the new one present.
    EXPECT_TRUE(waitUntil([&] { return model->organizationChip() == other->name(); }));
    EXPECT_TRUE(waitUntil([&] { return upcomingNames() == QStringList{QStringLiteral("other org")}; }))
        << qPrintable(upcomingNames().join(QLatin1Char(',')));
}

// Adds a loopback model server to the home fixture, and one role for the candidates that give the
// briefing something to say. The server starts out with no key configured; a test that wants
// requests calls withKey() before open().
class HomeBriefing : public HomeModel
{
protected:
    void SetUp() override
    {
        HomeModel::SetUp();
        // The server has to listen before its base URL can be read for the configuration. A fatal
        // failure here makes GoogleTest skip the test body, so no test runs against a server that
        // is not there.
        ASSERT_TRUE(server.listen());
        config.set("VELQ_TEST_OPENAI_BASE_URL", server.baseUrl().toString());
        role = posting(QStringLiteral("Platform Engineer"), home, ada);
    }
    void withKey() { config.set("OPENAI_API_KEY", "sk-test-0123456789abcdef"); }
    // True when no run is under way, which also holds before a run has started. That is why the
    // waits pair it with the number of chat requests received.
    bool settled() const { return !model->generatingBriefing(); }

    FakeHttpServer server;
    // Built on the server's address, so it must stay declared after it. Both outlive the model,
    // which TearDown resets before any member is destroyed.
    FakeOpenAI openai{&server};
    JobPosting *role = nullptr;
};

TEST_F(HomeBriefing, WithoutAKeyTheCardShowsTheDaysSentenceAndAsksNobody)
{
    waitingCandidate(QStringLiteral("Grace Hopper"), role);
    open();
    // There is something to recommend, so the missing key is the only thing that keeps the request
    // from being made.
    EXPECT_GT(model->recommendationCount(), 0);
    EXPECT_FALSE(model->generatingBriefing());
    EXPECT_FALSE(model->hasAIBriefing());
    EXPECT_EQ(model->briefingTitle(), QStringLiteral("Daily Briefing"));
    EXPECT_EQ(model->briefingIcon(), QStringLiteral("list.bullet.clipboard"));
    EXPECT_EQ(model->briefingText(), QStringLiteral("1 candidate in screening."));
    EXPECT_EQ(model->hintTitle(), QStringLiteral("View pipeline"));
    EXPECT_TRUE(model->briefingShown());
    EXPECT_FALSE(model->priorityStripShown());
    settle();
    // Counted after settle(), so a request started a turn late would still be caught.
    EXPECT_EQ(openai.chatRequestCount(), 0);
}

TEST_F(HomeBriefing, WithAKeyButNoRecommendationsNothingIsAskedAndAnEarlierTextGoes)
{
    withKey();
    openai.replyWith(QStringLiteral("Grace waits in screening."));
    Candidate *grace = waitingCandidate(QStringLiteral("Grace Hopper"), role);
    open();
    // Both halves matter: the count shows that the run has reached the server, settled() that its
    // reply has been taken in.
    ASSERT_TRUE(waitUntil([&] { return openai.chatRequestCount() == 1 && settled(); }));
    EXPECT_EQ(model->briefingText(), QStringLiteral("Grace waits in screening."));
    EXPECT_EQ(model->briefingTitle(), QStringLiteral("AI Briefing"));
    EXPECT_EQ(model->briefingIcon(), QStringLiteral("sparkles"));

    // Rejected: no count and no recommendation any more, so no request and no AI text.
    grace->setStatus(PipelineStatus::Rejected);
    follow();
    EXPECT_EQ(model->recommendationCount(), 0);
    EXPECT_FALSE(model->generatingBriefing());
    EXPECT_FALSE(model->hasAIBriefing());
    EXPECT_FALSE(model->briefingShown());
    EXPECT_EQ(openai.chatRequestCount(), 1);
}

TEST_F(HomeBriefing, FailureBlanksAndTheUnavailableTextFallBackToTheSentence)
{
    withKey();
    // Taken from the error itself, so the case keeps matching if the wording changes.
    const QString unavailable = GenerationError::noApiKey().errorDescription();
    const struct
    {
        const char *name;
        FakeReply reply;
    } cases[] = {
        {"failure", FakeReply::text("overloaded", 503)},
        {"blanks", FakeOpenAI::chatReply(QStringLiteral("  \n \t\n"))},
        {"unavailable", FakeOpenAI::chatReply(QString(QStringLiteral("\n") + unavailable + QStringLiteral("  ")))},
    };
    // Numbers the candidates and the requests alike: in case n there are n candidates in screening
    // and n requests have been sent.
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        openai.replyWith(c.reply);
        // Each case is a new count, so a new signature and a new run.
        waitingCandidate(QStringLiteral("Candidate %1").arg(++n), role);
        // The first candidate exists before the model does, so the first case runs on opening and
        // the later ones on a store change.
        if (!model)
            open();
        else
            follow();
        EXPECT_TRUE(model->briefingShown());
        // Exactly n requests, so the 503 of the first case must not lead to a second try.
        ASSERT_TRUE(waitUntil([&] { return openai.chatRequestCount() == n && settled(); }));
        EXPECT_FALSE(model->hasAIBriefing());
        EXPECT_EQ(model->briefingTitle(), QStringLiteral("Daily Briefing"));
        // Gives "1 candidate in screening.", then "2 candidates in screening." and "3 candidates
        // in screening.", so the sentence follows the new count even when the request fails.
        EXPECT_EQ(model->briefingText(), QStringLiteral("%1 candidate%2 in screening.").arg(n).arg(n == 1 ? "" : "s"));
    }
    EXPECT_EQ(openai.chatRequestCount(), 3);
}

TEST_F(HomeBriefing, ALateReplyOfASupersededSignatureIsDropped)
{
    withKey();
    // Replies are handed out in the order the requests arrive: the first to the opening run, the
    // second to the run that gets superseded, the third to the run that replaces it.
    openai.replyWithSequence({FakeOpenAI::chatReply(QStringLiteral("First briefing.")),
                              FakeOpenAI::chatReply(QStringLiteral("Briefing for the old counts.")),
                              FakeOpenAI::chatReply(QStringLiteral("Briefing for the new counts."))});
    Candidate *grace = waitingCandidate(QStringLiteral("Grace Hopper"), role);
    open();
    ASSERT_TRUE(waitUntil([&] { return openai.chatRequestCount() == 1 && settled(); }));
    ASSERT_EQ(model->briefingText(), QStringLiteral("First briefing."));

    // A new count: a run of its own, whose reply the server keeps back.
    server.holdReplies();
    waitingCandidate(QStringLiteral("Alan Turing"), role);
    follow();
    // Kept from before the status change, to prove below that the change really produced a new
    // signature.
    const QString oldSignature = model->briefingSignature();
    // The second request must have reached the server before the status changes; otherwise there
    // would be no run in flight to supersede.
    ASSERT_TRUE(waitUntil([&] { return openai.chatRequestCount() == 2; }));
    EXPECT_TRUE(model->generatingBriefing());
    EXPECT_EQ(model->briefingText(), QStringLiteral("First briefing.")) << "the earlier text stays while it runs";

    // The signature changes while that request is out: the old run is given up.
    grace->setStatus(PipelineStatus::Interviewed);
    follow();
    ASSERT_NE(model->briefingSignature(), oldSignature);
    // The third request arrives while the second is still unanswered, so the new run does not wait
    // for the old one to finish.
    ASSERT_TRUE(waitUntil([&] { return openai.chatRequestCount() == 3; }));
    // The old run's end wrote nothing: still generating, the earlier text still shown.
    EXPECT_TRUE(model->generatingBriefing());
    EXPECT_EQ(model->briefingText(), QStringLiteral("First briefing."));

    // Lets both held replies go. The extra settle() after the wait gives the old reply time to
    // arrive and do harm before the text is compared.
    server.releaseHeldReplies();
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    settle();
    EXPECT_EQ(model->briefingText(), QStringLiteral("Briefing for the new counts."));
    EXPECT_EQ(model->hintTitle(), QStringLiteral("Follow up"));
}

TEST_F(HomeModel, ComingUpFollowsTheThirtySecondTicksAndNothingRunsBetween)
{
    // Thirty seconds from now each stands exactly on its threshold.
    pendingAt(QStringLiteral("Soon"), 3600 + 30);
    // At opening this is 930 seconds away, beyond the 900 second mark but within the hour, hence
    // "Starting Soon". After the tick it is exactly 900 away and reads "Starting Now", so the mark
    // itself belongs to the nearer state.
    pendingAt(QStringLiteral("Now"), 900 + 30);
    pendingAt(QStringLiteral("Due"), 30);
    // Begins 7170 seconds late, still listed as overdue. The tick makes it exactly 7200, and at
    // two hours sharp it is already a no-show.
    Interview *missed = pendingAt(QStringLiteral("Missed"), -7200 + 30);
    open();
    settle();
    // Earliest time first, the reverse of the order in which the interviews were made.
    EXPECT_EQ(upcomingNames(), (QStringList{QStringLiteral("Missed"), QStringLiteral("Due"), QStringLiteral("Now"),
                                            QStringLiteral("Soon")}));
    EXPECT_EQ(badgeOf(QStringLiteral("Soon")), QString());
    EXPECT_EQ(badgeOf(QStringLiteral("Now")), QStringLiteral("Starting Soon"));
    EXPECT_EQ(badgeOf(QStringLiteral("Due")), QStringLiteral("Starting Now"));
    EXPECT_EQ(badgeOf(QStringLiteral("Missed")), QStringLiteral("Overdue"));
    // Row 0 is the overdue interview, which can still be started; row 3 is more than an hour away
    // and offers no start.
    EXPECT_EQ(model->upcoming()->value(0, "startShown").toBool(), true);
    EXPECT_EQ(model->upcoming()->value(3, "startShown").toBool(), false);

    const int evaluations = model->evaluationCount();
    time.advance(std::chrono::seconds(29));
    settle();
    EXPECT_EQ(model->evaluationCount(), evaluations) << "nothing is evaluated between two ticks";

    // 29 and 1 make the full 30 seconds, so this step sets off the tick.
    time.advance(std::chrono::seconds(1));
    ASSERT_TRUE(waitUntil([&] { return model->evaluationCount() > evaluations; }));
    EXPECT_EQ(badgeOf(QStringLiteral("Soon")), QStringLiteral("Starting Soon"));
    EXPECT_EQ(badgeOf(QStringLiteral("Now")), QStringLiteral("Starting Now"));
    EXPECT_EQ(badgeOf(QStringLiteral("Due")), QStringLiteral("Overdue"));
    EXPECT_EQ(badgeOf(QStringLiteral("Missed")), QStringLiteral("<not listed>"));
    EXPECT_EQ(missed->status(), InterviewStatus::NoShow);
    // The sweep stamps the record with the virtual time of the tick, not with the scheduled time
    // or the real clock.
    EXPECT_EQ(missed->updatedAt(), time.now());
    EXPECT_EQ(model->upcomingCount(), 3);
}

TEST_F(HomeModel, SevenUpcomingShowFiveRowsAndCountSevenAndTheSweepRunsOnOpening)
{
    // Made from the farthest to the nearest, so the expected order can come only from sorting by
    // time.
    for (int n = 7; n >= 1; --n)
        pendingAt(QStringLiteral("In %1 days").arg(n), n * 86400LL);
    Interview *longPast = pendingAt(QStringLiteral("Three hours ago"), -3 * 3600);
    Interview *archivedPast = pendingAt(QStringLiteral("Archived"), -3 * 3600);
    archivedPast->setIsArchived(true);
    open();
    // The count covers all seven, while the rows stop at the five nearest.
    EXPECT_EQ(model->upcomingCount(), 7);
    EXPECT_EQ(upcomingNames(), (QStringList{QStringLiteral("In 1 days"), QStringLiteral("In 2 days"), QStringLiteral("In 3 days"),
                                            QStringLiteral("In 4 days"), QStringLiteral("In 5 days")}));
    EXPECT_EQ(longPast->status(), InterviewStatus::NoShow);
    EXPECT_EQ(archivedPast->status(), InterviewStatus::Pending) << "outside the scope, never swept";
}

TEST_F(HomeModel, NothingListedStillSweepsOnOpening)
{
    // The only interview is one the sweep takes away, so the sweep cannot depend on there being a
    // row to show.
    Interview *longPast = pendingAt(QStringLiteral("Three hours ago"), -3 * 3600);
    open();
    EXPECT_EQ(model->upcomingCount(), 0);
    EXPECT_EQ(longPast->status(), InterviewStatus::NoShow);
    EXPECT_EQ(longPast->updatedAt(), time.now());
}

TEST_F(HomeModel, ModeChangeIsSavedCancelLeavesTheListAndRescheduleOpensTheRightSheet)
{
    Interview *remote = pendingAt(QStringLiteral("Remote one"), 86400);
    remote->setPreferredAudioModeRaw(QString());
    context().save();
    open();
    const QString id = remote->persistentModelID().toString();
    EXPECT_EQ(model->upcoming()->value(0, "modeText").toString(), QStringLiteral("Remote"));

    // Moves the clock so that the new stamp differs from any set while the records were made. The
    // two steps in this test add up to 10 seconds, short of a tick, so the evaluations awaited
    // here come from changes to the records.
    time.advance(std::chrono::seconds(5));
    model->setAudioMode(id, QStringLiteral("microphone"));
    EXPECT_EQ(remote->updatedAt(), time.now());
    {
        // A second connection sees only what has been committed, so this shows that the mode was
        // saved and not just set on the object in memory. The block closes the connection before
        // the test goes on.
        SqliteConnection db(storePath());
        SqliteStatement row(db, QStringLiteral("SELECT \"preferredAudioModeRaw\" FROM \"Interview\" WHERE \"id\" = %1")
                                    .arg(remote->persistentModelID().rowId));
        ASSERT_TRUE(row.step());
        EXPECT_EQ(row.columnText(0), QStringLiteral("microphone"));
    }
    follow();
    EXPECT_EQ(model->upcoming()->value(0, "modeText").toString(), QStringLiteral("In-Person"));

    // Without a candidate: the workspace's reschedule sheet for the interview.
    model->reschedule(id);
    EXPECT_EQ(handed, QStringList{QStringLiteral("rescheduleInterview ") + id});
    handed.clear();

    // With one: the workspace's composer for the candidate with the reschedule intent, and
    // no sheet.
    Candidate *ada2 = candidate(QStringLiteral("Ada Byron"), posting(QStringLiteral("Role"), home, ada));
    // There is no follow() before the next call, so reschedule() has to look at the interview's
    // present candidate and not at what the row last showed.
    remote->setCandidate(ada2);
    model->reschedule(id);
    // The id handed over is now the candidate's, not the interview's.
    EXPECT_EQ(handed, QStringList{QStringLiteral("rescheduleByEmail ") + ada2->persistentModelID().toString()});
    handed.clear();
    // The quick action asks the workspace for a blank composer.
    model->sendEmail();
    EXPECT_EQ(handed, QStringList{QStringLiteral("composeEmail")});
    handed.clear();

    model->startInterview(id);
    EXPECT_EQ(handed, QStringList{QStringLiteral("start ") + id});

    time.advance(std::chrono::seconds(5));
    model->cancelInterview(id);
    EXPECT_EQ(remote->status(), InterviewStatus::Cancelled);
    EXPECT_EQ(remote->updatedAt(), time.now());
    follow();
    EXPECT_EQ(model->upcomingCount(), 0);
}

TEST_F(HomeModel, QuickActionsAndInsightsGoToTheWorkspace)
{
    Interview *done = interview(QStringLiteral("Final"), home, ada, 60);
    AIInsight flag;
    flag.type = InsightType::Contradiction;
    flag.title = QStringLiteral("Dates differ");
    flag.body = QStringLiteral("Left in 2019, says 2021.");
    flag.urgency = InsightUrgency::High;
    flag.verdict = InsightVerdict::Mismatch;
    // One hour back, while the interview itself is stamped 60 seconds back below. The "1 hour ago"
    // expected later therefore has to come from the insight's own time.
    flag.timestamp = time.now().addSecs(-3600);
    ASSERT_TRUE(done->setInsights({flag}));
    done->setUpdatedAt(time.now().addSecs(-60));
    open();

    ASSERT_EQ(model->insights()->count(), 1);
    EXPECT_EQ(model->insights()->value(0, "name").toString(), QStringLiteral("Candidate of Final"));
    EXPECT_EQ(model->insights()->value(0, "typeLabel").toString(), QStringLiteral("Conflict"));
    EXPECT_EQ(model->insights()->value(0, "verdictLabel").toString(), QStringLiteral("Mismatch"));
    EXPECT_EQ(model->insights()->value(0, "relativeText").toString(), QStringLiteral("1 hour ago"));

    // Opening an insight selects its interview in the workspace, which is the first entry expected
    // in `handed`.
    model->openInsight(model->insights()->value(0, "interviewId").toString());
    model->copyInsight(model->insights()->value(0, "key").toString());
    // The copied text is the candidate and the title on one line, then the body on the next.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Candidate of Final: Dates differ\nLeft in 2019, says 2021."));

    EXPECT_EQ(model->primaryActionTitle(), QStringLiteral("Start Interview"));
    EXPECT_EQ(model->primaryActionIcon(), QStringLiteral("mic.fill"));
    model->startNewInterview();
    model->newRole();
    model->openReview();
    model->addCandidate();
    model->sendEmail();
    // The whole log is compared at once, so the order counts, and so does the absence of an entry
    // for copyInsight(), which goes to the clipboard alone.
    EXPECT_EQ(handed, (QStringList{QStringLiteral("select ") + done->persistentModelID().toString(),
                                   QStringLiteral("newInterview"), QStringLiteral("newJobPosting"),
                                   QStringLiteral("openReview"), QStringLiteral("addCandidate"),
                                   QStringLiteral("composeEmail")}));
}

} // namespace

} // namespace HomeViewModelTestFile
