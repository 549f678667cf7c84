// SPDX-License-Identifier: MIT
// What the live screens show of the running interview: the elapsed time and its spoken
// form, counted from the start; the glow's level; mute, stop and flag reaching the
// coordinator; the elapsed time ticking only while shown.
#include "../app/ShellScreenDriver.h"
#include "../live/RunningInterview.h"
#include "../model/StoreFixture.h"
#include "AnimationClock.h"
#include "AwaitTask.h"
#include "InsightCardState.h"
#include "LiveSessionViewModel.h"
#include "live/InterviewCoordinator.h"

#include <QSignalSpy>

using namespace std::chrono_literals;

namespace {

/// A microphone check that takes an hour and then finds no microphone: the start waits
/// in it with its record current and not yet live.
QCoro::Task<void> slowMicrophoneCheck(Sleeper *sleeper)
{
    co_await sleeper->sleep(std::chrono::hours(1));
    throw CaptureError::microphonePermissionDenied();
}

class LiveSession : public StoreFixture
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        sessions = std::make_unique<LiveTest::RunningInterview>();
        coordinator = std::make_unique<InterviewCoordinator>(LiveTest::RunningInterview::settings(time));
        coordinator->configure(&context());
        session = std::make_unique<LiveSessionViewModel>(coordinator.get(), time, time);
    }
    void TearDown() override
    {
        LiveTest::RunningInterview::finishStop(*coordinator, &time);
        if (coordinator->isActive())
            LiveTest::RunningInterview::stop(*coordinator, &time);
        session.reset();
        coordinator.reset();
        sessions.reset();
        StoreFixture::TearDown();
    }
    /// An interview that starts now.
    Interview *startNow()
    {
        Interview *interview = newInterview();
        LiveTest::RunningInterview::start(*coordinator, interview, context());
        return interview;
    }

    std::unique_ptr<LiveTest::RunningInterview> sessions;
    std::unique_ptr<InterviewCoordinator> coordinator;
    std::unique_ptr<LiveSessionViewModel> session;
};

} // namespace

TEST_F(LiveSession, ElapsedTimeIsAClockFaceTruncatedToWholeSeconds)
{
    ShellTest::InterfaceLanguage english(QStringLiteral("en"));
    startNow();
    const struct
    {
        qint64 ms;
        const char *text;
        const char *spoken;
    } cases[] = {
        {0, "00:00", "Interview duration: 0 minutes 0 seconds"},
        {59900, "00:59", "Interview duration: 0 minutes 59 seconds"},
        {65900, "01:05", "Interview duration: 1 minutes 5 seconds"},
        {3599000, "59:59", "Interview duration: 59 minutes 59 seconds"},
        {3600000, "1:00:00", "Interview duration: 1 hours 0 minutes 0 seconds"},
        {3725000, "1:02:05", "Interview duration: 1 hours 2 minutes 5 seconds"},
        {36000000, "10:00:00", "Interview duration: 10 hours 0 minutes 0 seconds"},
    };
    qint64 at = 0;
    for (const auto &c : cases) {
        time.advance(std::chrono::milliseconds(c.ms - at));
        at = c.ms;
        session->refreshElapsed();
        EXPECT_EQ(session->elapsedText(), QLatin1String(c.text)) << c.ms;
        EXPECT_EQ(session->durationText(), QLatin1String(c.spoken)) << c.ms;
    }
    ShellTest::InterfaceLanguage russian(QStringLiteral("ru"));
    EXPECT_EQ(LiveSessionViewModel::durationTextFor(3725),
              QString::fromUtf8("Длительность собеседования: 1 ч 2 мин 5 с"));
}

TEST_F(LiveSession, ElapsedTimeCountsFromTheStartNotFromWhenTheRecordWasMade)
{
    // A scheduled interview: its record was made an hour before the interview started.
    Interview *scheduled = newInterview();
    time.advance(1h);
    LiveTest::RunningInterview::start(*coordinator, scheduled, context());
    time.advance(65s);
    session->refreshElapsed();
    EXPECT_EQ(session->elapsedText(), QStringLiteral("01:05"));
    EXPECT_EQ(session->startDate(), scheduled->createdAt().addSecs(3600));
}

TEST_F(LiveSession, ARecordInTheFutureOrNoInterviewShowsZero)
{
    Interview *interview = newInterview();
    interview->setCreatedAt(time.now().addSecs(120));
    // A start that waits in its microphone check: the record is current, but it never went
    // live here, so its record's time counts.
    InterviewCoordinator::CaptureGate gate;
    gate.ensureMicrophonePermission = [this](QString) { return slowMicrophoneCheck(&time); };
    coordinator->setCaptureGate(gate);
    auto starting = coordinator->startScheduledInterview(interview, nullptr, AudioMode::Microphone, &context());
    ASSERT_EQ(coordinator->currentInterview(), interview);
    ASSERT_TRUE(coordinator->isConnecting());
    session->refreshElapsed();
    EXPECT_EQ(session->elapsedText(), QStringLiteral("00:00"));
    // The check fails: the start gives the record up.
    time.advance(1h);
    EXPECT_THROW(TestSupport::awaitTask(std::move(starting)), CaptureError);
    EXPECT_FALSE(session->hasInterview());
    EXPECT_EQ(session->startDate(), time.now());
    EXPECT_EQ(session->elapsedText(), QStringLiteral("00:00"));
}

TEST_F(LiveSession, TheElapsedTimeTicksEverySecondOnlyWhileShown)
{
    startNow();
    QSignalSpy changes(session.get(), &LiveSessionViewModel::elapsedChanged);
    time.advance(3s);
    EXPECT_EQ(changes.count(), 0);

    session->setTicking(true);
    EXPECT_EQ(session->elapsedText(), QStringLiteral("00:03"));
    time.advance(1s);
    EXPECT_EQ(session->elapsedText(), QStringLiteral("00:04"));
    time.advance(2s);
    EXPECT_EQ(session->elapsedText(), QStringLiteral("00:06"));

    session->setTicking(false);
    time.advance(5s);
    EXPECT_EQ(session->elapsedText(), QStringLiteral("00:06"));
}

// The session's clock and the newest card's age change on the same whole seconds of the
// wall clock, whatever moments the interview and the card began at: a window draws both in
// one frame a second rather than one frame each.
TEST_F(LiveSession, TheSessionsClockAndTheNewestCardsAgeChangeTogether)
{
    AnimationClock clock(time, time);
    AnimationClock::setShared(&clock);
    time.advance(300ms);
    startNow();
    const QDateTime start = time.now();
    time.advance(450ms);
    LiveElapsedText age;
    age.setSince(time.now());
    age.componentComplete();
    session->setTicking(true);

    QList<qint64> clockChanges;
    QList<qint64> ageChanges;
    QObject::connect(session.get(), &LiveSessionViewModel::elapsedChanged, &age,
                     [&] { clockChanges.append(time.now().toMSecsSinceEpoch()); });
    QObject::connect(&age, &LiveElapsedText::textChanged, &age, [&] { ageChanges.append(time.now().toMSecsSinceEpoch()); });
    for (int k = 0; k < 60; ++k)
        time.advance(100ms);

    // Started at 0.3 s past a whole second and now 6.45 s in (the card 6 s old): each shows
    // what stood at the last whole second, 5.7 and 5.25 s, at most a second behind.
    EXPECT_EQ(clockChanges.size(), 5);
    EXPECT_EQ(clockChanges, ageChanges) << "both change in the same moments";
    for (const qint64 ms : std::as_const(clockChanges))
        EXPECT_EQ(ms % 1000, 0) << "on a whole second";
    EXPECT_EQ(start.msecsTo(time.now()), 6450);
    EXPECT_EQ(session->elapsedText(), QStringLiteral("00:05"));
    EXPECT_EQ(age.text(), QStringLiteral("5s ago"));
    session->setTicking(false);
    AnimationClock::setShared(nullptr);
}

TEST_F(LiveSession, GlowFollowsAQuarterOfTheAudioLevelUpToALimit)
{
    const struct
    {
        double audio;
        double glow;
    } cases[] = {{0, 0}, {0.2, 0.05}, {0.4, 0.1}, {0.48, 0.12}, {1.0, 0.12}, {-1.0, 0}, {qQNaN(), 0}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(LiveSessionViewModel::glowLevelFor(c.audio), c.glow) << c.audio;
}

TEST_F(LiveSession, MuteStopAndFlagReachTheCoordinator)
{
    ShellTest::InterfaceLanguage english(QStringLiteral("en"));
    EXPECT_FALSE(session->isLive());
    Interview *interview = startNow();
    EXPECT_TRUE(session->isLive());

    EXPECT_EQ(session->muteLabel(), QStringLiteral("Mute Microphone"));
    session->toggleMute();
    EXPECT_TRUE(coordinator->isMicMuted());
    EXPECT_EQ(session->muteLabel(), QStringLiteral("Unmute Microphone"));
    session->toggleMute();
    EXPECT_FALSE(coordinator->isMicMuted());

    session->flag(QString());
    session->flag(QStringLiteral("Ask about the migration"));
    EXPECT_EQ(session->insightCount(), 2);
    EXPECT_EQ(coordinator->insights().constLast().body, QStringLiteral("Ask about the migration"));

    // Two presses: the interview stops and is finished once.
    session->stop();
    EXPECT_TRUE(coordinator->isStopping());
    session->stop();
    time.advance(InterviewCoordinator::kLastWordsWait + 1s);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !coordinator->isStopping(); }));
    EXPECT_FALSE(coordinator->isActive());
    EXPECT_FALSE(session->isLive());
    EXPECT_EQ(interview->status(), InterviewStatus::Completed);
}

TEST_F(LiveSession, TheScreensChoicesAreHeldHereAndAStopOrAStartSetsThemBack)
{
    TranscriptViewState &view = *session->transcriptView();
    ShellTest::InterfaceLanguage russian(QStringLiteral("ru"));
    QSignalSpy tabs(session.get(), &LiveSessionViewModel::selectedTabChanged);
    session->setSelectedTab(int(InterviewCoordinator::DetailTab::Insights));
    session->setSelectedTab(int(InterviewCoordinator::DetailTab::Transcript));
    session->setSelectedTab(int(InterviewCoordinator::DetailTab::Transcript));
    session->setSelectedTab(7);
    EXPECT_EQ(tabs.count(), 1) << "an equal or unknown tab changes nothing";
    EXPECT_EQ(session->selectedTab(), int(InterviewCoordinator::DetailTab::Transcript));
    session->toggleTranscriptSearch();
    EXPECT_TRUE(view.isSearching());
    view.setDisplayMode(InterviewCoordinator::TranscriptDisplayMode::Original);

    // A start sets the display mode by the interface language again; tab and search stay.
    startNow();
    EXPECT_EQ(view.displayMode(), InterviewCoordinator::TranscriptDisplayMode::Translated);
    EXPECT_EQ(session->selectedTab(), int(InterviewCoordinator::DetailTab::Transcript));
    EXPECT_TRUE(view.isSearching());

    // The end of a stop sends the tab back to the insights and closes the search; the
    // display mode stays.
    view.setDisplayMode(InterviewCoordinator::TranscriptDisplayMode::Original);
    session->stop();
    EXPECT_TRUE(view.isSearching()) << "not before the stop has ended";
    time.advance(InterviewCoordinator::kLastWordsWait + 1s);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !coordinator->isStopping(); }));
    EXPECT_EQ(session->selectedTab(), int(InterviewCoordinator::DetailTab::Insights));
    EXPECT_FALSE(view.isSearching());
    EXPECT_EQ(view.displayMode(), InterviewCoordinator::TranscriptDisplayMode::Original);
}

TEST_F(LiveSession, TheElapsedTimeTicksWhileAnyScreenShowsIt)
{
    startNow();
    QObject detail;
    auto panel = std::make_unique<QObject>();
    session->showElapsed(&detail, true);
    session->showElapsed(panel.get(), true);
    EXPECT_TRUE(session->ticking());
    time.advance(2s);
    EXPECT_EQ(session->elapsedText(), QStringLiteral("00:02"));

    // One screen hides, the other still shows the time.
    session->showElapsed(&detail, false);
    time.advance(1s);
    EXPECT_EQ(session->elapsedText(), QStringLiteral("00:03"));
    // The last one goes: the time stands.
    panel.reset();
    EXPECT_FALSE(session->ticking());
    time.advance(5s);
    EXPECT_EQ(session->elapsedText(), QStringLiteral("00:03"));
}
