// SPDX-License-Identifier: MIT
#include "LiveSessionViewModel.h"

#include "AnimationClock.h"
#include "live/InterviewCoordinator.h"
#include "live/MeetingDataService.h"
#include "model/Interview.h"
#include "model/ModelContext.h"
#include "model/MeetingInfo.h"
#include "model/RawEnum.h"
#include "Utilities/Clock.h"
#include "Utilities/Formatters.h"
#include "Utilities/Localization.h"
#include "Utilities/Sleeper.h"

#include <algorithm>
#include <cmath>

using Tab = InterviewCoordinator::DetailTab;

// Without a clock and sleeper of its own, the object uses those of the shared animation clock. The
// elapsed texts are filled in at once, for zero seconds, so a screen has something to show before
// a coordinator is set.
LiveSessionViewModel::LiveSessionViewModel(QObject *parent)
    : QObject(parent)
    , m_transcriptView(new TranscriptViewState(this))
{
    refreshElapsed();
}

// The clock and sleeper are kept as plain pointers and not owned, so both must outlive this
// object.
LiveSessionViewModel::LiveSessionViewModel(InterviewCoordinator *coordinator, const Clock &clock, Sleeper &sleeper,
                                           QObject *parent)
    : QObject(parent)
    , m_clock(&clock)
    , m_sleeper(&sleeper)
    , m_transcriptView(new TranscriptViewState(this))
{
    m_coordinator = coordinator;
    connectCoordinator();
    refreshElapsed();
}

LiveSessionViewModel::~LiveSessionViewModel()
{
    // Tells a tick loop that is still asleep to end; the loop runs unawaited and is not held
    // anywhere.
    m_tickToken.cancel();
}

void LiveSessionViewModel::setCoordinator(InterviewCoordinator *coordinator)
{
    if (coordinator == m_coordinator)
        return;
    m_coordinator = coordinator;
    // Connected before the signals below, so a change made in answer to one of them is already
    // heard. They are all emitted because each property reads through the coordinator, and a new
    // one may differ in any of them.
    connectCoordinator();
    Q_EMIT coordinatorChanged();
    Q_EMIT stateChanged();
    Q_EMIT micMutedChanged();
    Q_EMIT insightsChanged();
    Q_EMIT errorChanged();
    Q_EMIT transcriptionConnectedChanged();
    Q_EMIT meetingChanged();
    Q_EMIT audioLevelChanged();
    refreshElapsed();
}

void LiveSessionViewModel::setTime(const Clock &clock, Sleeper &sleeper)
{
    m_clock = &clock;
    m_sleeper = &sleeper;
    refreshElapsed();
    // A running loop holds the old sleeper's pointer, so it is replaced by one that waits on the
    // new sleeper.
    restartTicks();
}

QDateTime LiveSessionViewModel::now() const
{
    return m_clock ? m_clock->now() : AnimationClock::shared().now();
}

Sleeper &LiveSessionViewModel::sleeper() const
{
    return m_sleeper ? *m_sleeper : AnimationClock::shared().sleeper();
}

void LiveSessionViewModel::connectCoordinator()
{
    // The list also holds connections to the coordinator's services, so nothing of the previous
    // coordinator can still reach this object after a switch.
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    InterviewCoordinator *c = m_coordinator;
    if (!c)
        return;
    // An interview that appears or goes away changes the start date, so the elapsed texts are
    // worked out again at once instead of at the next tick.
    const auto state = [this] {
        Q_EMIT stateChanged();
        refreshElapsed();
    };
    m_connections << connect(c, &InterviewCoordinator::isActiveChanged, this, state)
                  << connect(c, &InterviewCoordinator::currentInterviewChanged, this, state)
                  << connect(c, &InterviewCoordinator::currentAudioModeChanged, this, state)
                  << connect(c, &InterviewCoordinator::isMicMutedChanged, this, &LiveSessionViewModel::micMutedChanged)
                  << connect(c, &InterviewCoordinator::insightsChanged, this, &LiveSessionViewModel::insightsChanged)
                  << connect(c, &InterviewCoordinator::errorChanged, this, &LiveSessionViewModel::errorChanged)
                  << connect(c, &InterviewCoordinator::sessionStarting, m_transcriptView,
                             &TranscriptViewState::resetDisplayMode)
                  << connect(c, &InterviewCoordinator::sessionEnded, this,
                             [this] {
                                 // The transcript search is closed and the first tab chosen, so
                                 // the next session does not open on what the last one left
                                 // behind.
                                 m_transcriptView->setSearching(false);
                                 setSelectedTab(int(Tab::Insights));
                             })
                  << connect(&c->transcriptionService(), &TranscriptionService::isConnectedChanged, this,
                             &LiveSessionViewModel::transcriptionConnectedChanged)
                  << connect(&c->meetingService(), &MeetingDataService::currentMeetingChanged, this,
                             &LiveSessionViewModel::meetingChanged)
                  << connect(&c->audioService(), &AudioCaptureService::audioLevelChanged, this,
                             &LiveSessionViewModel::audioLevelChanged);
}

void LiveSessionViewModel::setTicking(bool ticking)
{
    if (m_ticking == ticking)
        return;
    // Read before the flag changes: setTickingState() compares it with the new answer and restarts
    // the loop only when that differs.
    const bool before = this->ticking();
    m_ticking = ticking;
    setTickingState(before);
}

void LiveSessionViewModel::showElapsed(QObject *screen, bool shown)
{
    // Repeated calls with the same value are ignored, so a screen is connected once and can be
    // removed with one call.
    if (!screen || m_elapsedScreens.contains(screen) == shown)
        return;
    const bool before = ticking();
    if (shown) {
        m_elapsedScreens.insert(screen);
        // A screen destroyed without saying it is hidden is taken out here; otherwise its stale
        // pointer would stay in the set. The pointer serves only as a key and for disconnecting.
        connect(screen, &QObject::destroyed, this, [this](QObject *gone) {
            if (m_elapsedScreens.contains(gone))
                showElapsed(gone, false);
        });
    } else {
        m_elapsedScreens.remove(screen);
        disconnect(screen, &QObject::destroyed, this, nullptr);
    }
    setTickingState(before);
}

void LiveSessionViewModel::setTickingState(bool before)
{
    if (ticking() == before)
        return;
    // Brings the text up to date before the loop's first wait, so a screen just shown does not
    // display an old time until the next second.
    refreshElapsed();
    restartTicks();
    Q_EMIT tickingChanged();
}

void LiveSessionViewModel::restartTicks()
{
    // The old loop is cancelled before its token is replaced, so two loops never go on ticking
    // side by side. The fresh token is needed because the cancelled one would end the new loop at
    // once.
    m_tickToken.cancel();
    m_tickToken = CancelToken();
    if (ticking())
        tickLoop(QPointer<LiveSessionViewModel>(this), &sleeper(), m_tickToken);
}

// Works through a QPointer instead of this, because the object may be destroyed while the
// coroutine is suspended. The parameters are taken by value and so live in the coroutine's own
// frame.
QCoro::Task<void> LiveSessionViewModel::tickLoop(QPointer<LiveSessionViewModel> self, Sleeper *sleeper,
                                                 CancelToken token)
{
    // On the wall clock's whole seconds, with the cards' ages: one frame a second for both.
    while (self && !token.isCancelled()) {
        try {
            // The wait is computed from the clock on every round, so a late wake-up does not add
            // to the following ones.
            co_await sleeper->sleep(AnimationClock::untilNextSecond(self->now()), token);
        } catch (const CancellationError &) {
            // Cancellation is the normal way for the loop to end and is not reported.
            co_return;
        }
        // Both may have changed during the sleep, so they are checked again before self is used.
        if (!self || token.isCancelled())
            co_return;
        self->refreshElapsedAt(AnimationClock::wholeSecond(self->now()));
    }
}

bool LiveSessionViewModel::hasInterview() const
{
    return m_coordinator && m_coordinator->currentInterview();
}

Interview *LiveSessionViewModel::interview() const
{
    return m_coordinator ? m_coordinator->currentInterview() : nullptr;
}

LiveSegmentListModel *LiveSessionViewModel::liveSegments() const
{
    return m_coordinator ? m_coordinator->liveSegmentModel() : nullptr;
}

bool LiveSessionViewModel::isActive() const
{
    return m_coordinator && m_coordinator->isActive();
}

bool LiveSessionViewModel::isLive() const
{
    // Both are needed: the coordinator can be active with no current interview, or hold one while
    // not active.
    return isActive() && hasInterview();
}

QDateTime LiveSessionViewModel::startDate() const
{
    // With no interview the start is the present moment, so the time elapsed since it is nil.
    if (!hasInterview())
        return now();
    // The moment the interview started; the record's creation only when it never ran here.
    const QDateTime started = m_coordinator->interviewStartedAt();
    return started.isValid() ? started : m_coordinator->currentInterview()->createdAt();
}

qint64 LiveSessionViewModel::elapsedSeconds(const QDateTime &start, const QDateTime &now)
{
    // Truncated toward zero: 59.9 s shows 00:59, and a start in the future shows 00:00.
    const qint64 ms = start.msecsTo(now);
    // For example, 3,725,400 ms gives 3725 s, while -2,500 ms divides to -2 and is raised to 0.
    return std::max<qint64>(0, ms / 1000);
}

void LiveSessionViewModel::refreshElapsed()
{
    refreshElapsedAt(now());
}

void LiveSessionViewModel::refreshElapsedAt(const QDateTime &at)
{
    const qint64 seconds = hasInterview() ? elapsedSeconds(startDate(), at) : 0;
    const QString text = Formatters::elapsed(seconds);
    const QString spoken = durationTextFor(seconds);
    // Both texts are compared because the spoken one is localized: after a language change it can
    // differ while the digits stay the same. When neither differs, no signal is sent and bindings
    // are left alone.
    if (text == m_elapsedText && spoken == m_durationText)
        return;
    m_elapsedText = text;
    m_durationText = spoken;
    Q_EMIT elapsedChanged();
}

QString LiveSessionViewModel::durationTextFor(qint64 seconds)
{
    // 3725 s splits into 3725 / 3600 = 1 hour, 125 / 60 = 2 minutes and 3725 % 60 = 5 seconds. A
    // negative value counts as 0.
    const qint64 s = std::max<qint64>(0, seconds);
    const QString hours = QString::number(s / 3600);
    const QString minutes = QString::number((s % 3600) / 60);
    const QString secs = QString::number(s % 60);
    // Hours are named only from 3600 s on: 3599 s reads as 59 minutes 59 seconds.
    if (s >= 3600)
        return localizeText(QStringLiteral("Interview duration: %1 hours %2 minutes %3 seconds"),
                            QStringLiteral("Длительность собеседования: %1 ч %2 мин %3 с"))
            .arg(hours, minutes, secs);
    return localizeText(QStringLiteral("Interview duration: %1 minutes %2 seconds"),
                        QStringLiteral("Длительность собеседования: %1 мин %2 с"))
        .arg(minutes, secs);
}

bool LiveSessionViewModel::micMuted() const
{
    return m_coordinator && m_coordinator->isMicMuted();
}

void LiveSessionViewModel::setMicMuted(bool muted)
{
    // Nothing is stored or emitted here. The coordinator holds the state, and micMutedChanged()
    // follows from its own signal.
    if (m_coordinator)
        m_coordinator->muteMicrophone(muted);
}

void LiveSessionViewModel::toggleMute()
{
    setMicMuted(!micMuted());
}

QString LiveSessionViewModel::muteLabel() const
{
    // The label names what pressing the button will do, not the present state.
    return micMuted() ? localizeText(QStringLiteral("Unmute Microphone"), QStringLiteral("Включить микрофон"))
                      : localizeText(QStringLiteral("Mute Microphone"), QStringLiteral("Выключить микрофон"));
}

void LiveSessionViewModel::stop()
{
    // The coordinator turns a second request away while its stop runs, so the interview is
    // stopped and finished once however often the button is pressed.
    if (m_coordinator)
        m_coordinator->requestStop();
}

void LiveSessionViewModel::flag(const QString &note)
{
    if (m_coordinator)
        m_coordinator->flagCurrentMoment(note);
}

int LiveSessionViewModel::insightCount() const
{
    return m_coordinator ? m_coordinator->insightCount() : 0;
}

bool LiveSessionViewModel::hasError() const
{
    return m_coordinator && m_coordinator->error().has_value();
}

QString LiveSessionViewModel::errorText() const
{
    return m_coordinator ? m_coordinator->errorText() : QString();
}

void LiveSessionViewModel::setSelectedTab(int tab)
{
    // The tab arrives as a plain int, so it is checked before the cast. The check relies on
    // Insights being the first enumerator and Debrief the last; a tab added outside that span
    // would be ignored.
    if (tab < int(Tab::Insights) || tab > int(Tab::Debrief) || Tab(tab) == m_selectedTab)
        return;
    m_selectedTab = Tab(tab);
    Q_EMIT selectedTabChanged();
}

void LiveSessionViewModel::toggleTranscriptSearch()
{
    m_transcriptView->setSearching(!m_transcriptView->isSearching());
}

QString LiveSessionViewModel::tabTitle(int tab) const
{
    // The same range as in setSelectedTab(); a number outside it gives an empty title.
    if (tab < int(Tab::Insights) || tab > int(Tab::Debrief))
        return {};
    return InterviewCoordinator::detailTabTitle(Tab(tab));
}

bool LiveSessionViewModel::isRemote() const
{
    return m_coordinator && m_coordinator->currentAudioMode() == AudioMode::System;
}

bool LiveSessionViewModel::transcriptionConnected() const
{
    return m_coordinator && m_coordinator->transcriptionService().isConnected();
}

QString LiveSessionViewModel::meetingPlatform() const
{
    if (!m_coordinator)
        return {};
    // Empty both without a coordinator and when no meeting is current.
    const auto &meeting = m_coordinator->meetingService().currentMeeting();
    return meeting ? rawValue(meeting->platform) : QString();
}

double LiveSessionViewModel::audioLevel() const
{
    return m_coordinator ? double(m_coordinator->audioService().audioLevel()) : 0.0;
}

double LiveSessionViewModel::glowLevelFor(double audioLevel)
{
    // std::clamp() would let NaN through, since every comparison with it is false. Infinity gives
    // no glow either, rather than the maximum.
    if (!std::isfinite(audioLevel))
        return 0.0;
    // A quarter of the level, capped at 0.12: 0.2 gives 0.05, and from 0.48 upward the glow grows
    // no further.
    return std::clamp(audioLevel * 0.25, 0.0, 0.12);
}
