// SPDX-License-Identifier: MIT
#pragma once

#include "TranscriptViewState.h"
#include "Utilities/CancelToken.h"
#include "live/InterviewCoordinator.h"
#include "live/LiveSegmentListModel.h"
#include "model/Interview.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QtQml/qqmlregistration.h>

#include <chrono>

class Clock;
class Sleeper;

/// @brief What the live screens (the status strip, the interview detail view, the floating
/// panel's bar and toolbar) show of the running interview, and what they ask of it.
///
/// The running interview is read from the interview coordinator and followed; mute, stop
/// and flag go to the coordinator. What the screens choose is held here: the detail tab,
/// and the transcript panels' search flag and display mode (transcriptView). The window
/// holds one for all its live screens, so that the choice survives a screen being rebuilt
/// and every panel shows the same; a stop sends the tab back to the insights and closes the
/// search, and a start sets the display mode by the interface language again. The elapsed
/// time is recomputed once a second while `ticking` is on or a screen shows it.
class LiveSessionViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(InterviewCoordinator *coordinator READ coordinator WRITE setCoordinator NOTIFY coordinatorChanged FINAL)
    /// The elapsed time is recomputed every second: set on, or a screen shows it
    /// (showElapsed()).
    Q_PROPERTY(bool ticking READ ticking WRITE setTicking NOTIFY tickingChanged FINAL)
    /// An interview record is current (running, or the last one).
    Q_PROPERTY(bool hasInterview READ hasInterview NOTIFY stateChanged FINAL)
    /// The running interview's live transcript, or null.
    Q_PROPERTY(LiveSegmentListModel *liveSegments READ liveSegments NOTIFY coordinatorChanged FINAL)
    /// The current interview record, or null.
    Q_PROPERTY(Interview *interview READ interview NOTIFY stateChanged FINAL)
    /// An interview runs and has its record: the status strip shows.
    Q_PROPERTY(bool isLive READ isLive NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool isActive READ isActive NOTIFY stateChanged FINAL)
    /// The interview's elapsed time on a clock face ("07:09", "1:02:05").
    Q_PROPERTY(QString elapsedText READ elapsedText NOTIFY elapsedChanged FINAL)
    /// The same for screen readers ("Interview duration: 7 minutes 9 seconds").
    Q_PROPERTY(QString durationText READ durationText NOTIFY elapsedChanged FINAL)
    /// When the elapsed time starts: the moment the interview started.
    Q_PROPERTY(QDateTime startDate READ startDate NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool micMuted READ micMuted WRITE setMicMuted NOTIFY micMutedChanged FINAL)
    Q_PROPERTY(int insightCount READ insightCount NOTIFY insightsChanged FINAL)
    /// The coordinator holds an error message (shown verbatim in the banner).
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorChanged FINAL)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorChanged FINAL)
    /// The tab the live detail view shows (an InterviewCoordinator::DetailTab value).
    Q_PROPERTY(int selectedTab READ selectedTab WRITE setSelectedTab NOTIFY selectedTabChanged FINAL)
    /// The search flag and display mode every transcript panel of the live screens shows.
    Q_PROPERTY(TranscriptViewState *transcriptView READ transcriptView CONSTANT FINAL)
    /// A remote call (system audio): the meeting insights are shown.
    Q_PROPERTY(bool isRemote READ isRemote NOTIFY stateChanged FINAL)
    /// Transcription is connected (green dot) or not (orange dot).
    Q_PROPERTY(bool transcriptionConnected READ transcriptionConnected NOTIFY transcriptionConnectedChanged FINAL)
    /// The detected call's platform ("zoom", "teams", "meet", "unknown"); empty when none.
    Q_PROPERTY(QString meetingPlatform READ meetingPlatform NOTIFY meetingChanged FINAL)
    /// The captured audio level, 0…1.
    Q_PROPERTY(double audioLevel READ audioLevel NOTIFY audioLevelChanged FINAL)
    /// The level of the soft glow behind the live workspace.
    Q_PROPERTY(double glowLevel READ glowLevel NOTIFY audioLevelChanged FINAL)
    Q_PROPERTY(QString muteLabel READ muteLabel NOTIFY micMutedChanged FINAL)

public:
    /// Reads the time from the interface's shared animation clock (AnimationClock::shared()).
    explicit LiveSessionViewModel(QObject *parent = nullptr);
    LiveSessionViewModel(InterviewCoordinator *coordinator, const Clock &clock, Sleeper &sleeper,
                         QObject *parent = nullptr);
    ~LiveSessionViewModel() override;

    [[nodiscard]] InterviewCoordinator *coordinator() const { return m_coordinator; }
    void setCoordinator(InterviewCoordinator *coordinator);
    /// Replaces the clock and the sleeper (tests run them in virtual time).
    void setTime(const Clock &clock, Sleeper &sleeper);

    [[nodiscard]] bool ticking() const { return m_ticking || !m_elapsedScreens.isEmpty(); }
    void setTicking(bool ticking);
    [[nodiscard]] bool hasInterview() const;
    [[nodiscard]] Interview *interview() const;
    [[nodiscard]] LiveSegmentListModel *liveSegments() const;
    [[nodiscard]] bool isLive() const;
    [[nodiscard]] bool isActive() const;
    [[nodiscard]] QString elapsedText() const { return m_elapsedText; }
    [[nodiscard]] QString durationText() const { return m_durationText; }
    [[nodiscard]] QDateTime startDate() const;
    [[nodiscard]] bool micMuted() const;
    void setMicMuted(bool muted);
    [[nodiscard]] int insightCount() const;
    [[nodiscard]] bool hasError() const;
    [[nodiscard]] QString errorText() const;
    [[nodiscard]] int selectedTab() const { return int(m_selectedTab); }
    void setSelectedTab(int tab);
    [[nodiscard]] TranscriptViewState *transcriptView() const { return m_transcriptView; }
    [[nodiscard]] bool isRemote() const;
    [[nodiscard]] bool transcriptionConnected() const;
    [[nodiscard]] QString meetingPlatform() const;
    [[nodiscard]] double audioLevel() const;
    [[nodiscard]] double glowLevel() const { return glowLevelFor(audioLevel()); }
    [[nodiscard]] QString muteLabel() const;

    Q_INVOKABLE void toggleMute();
    /// Asks the coordinator to stop. A second press while the stop runs changes nothing:
    /// the coordinator stops and finishes the interview once.
    Q_INVOKABLE void stop();
    /// Flags the current moment with @p note (an empty note gets the coordinator's text).
    Q_INVOKABLE void flag(const QString &note);
    /// The title of a detail tab (0 insights, 1 transcript, 2 ask), in the interface language.
    Q_INVOKABLE QString tabTitle(int tab) const;
    /// Recomputes the elapsed time now.
    Q_INVOKABLE void refreshElapsed();
    /// @brief @p screen shows the elapsed time (@p shown) or no longer does: the time ticks
    /// while any screen shows it. A screen that goes counts as no longer showing it.
    Q_INVOKABLE void showElapsed(QObject *screen, bool shown);
    /// The live transcript's search: opened when closed and closed when open.
    Q_INVOKABLE void toggleTranscriptSearch();

    /// The glow's level: a quarter of the audio level, at most 0.12.
    [[nodiscard]] static double glowLevelFor(double audioLevel);
    /// "Interview duration: 1 hours 2 minutes 5 seconds" (whole seconds, never negative).
    [[nodiscard]] static QString durationTextFor(qint64 seconds);
    /// Whole seconds from @p start to @p now, truncated, never negative.
    [[nodiscard]] static qint64 elapsedSeconds(const QDateTime &start, const QDateTime &now);

Q_SIGNALS:
    void coordinatorChanged();
    void tickingChanged();
    void stateChanged();
    void elapsedChanged();
    void micMutedChanged();
    void insightsChanged();
    void errorChanged();
    void selectedTabChanged();
    void transcriptionConnectedChanged();
    void meetingChanged();
    void audioLevelChanged();

private:
    /// Recomputes the elapsed time as it stands at @p at.
    void refreshElapsedAt(const QDateTime &at);
    void connectCoordinator();
    void restartTicks();
    void setTickingState(bool before);
    [[nodiscard]] QDateTime now() const;
    [[nodiscard]] Sleeper &sleeper() const;
    static QCoro::Task<void> tickLoop(QPointer<LiveSessionViewModel> self, Sleeper *sleeper, CancelToken token);

    QPointer<InterviewCoordinator> m_coordinator;
    const Clock *m_clock = nullptr; ///< the shared animation clock's when null
    Sleeper *m_sleeper = nullptr;
    bool m_ticking = false;
    QSet<QObject *> m_elapsedScreens;
    InterviewCoordinator::DetailTab m_selectedTab = InterviewCoordinator::DetailTab::Insights;
    TranscriptViewState *m_transcriptView;
    CancelToken m_tickToken;
    QString m_elapsedText;
    QString m_durationText;
    QList<QMetaObject::Connection> m_connections;
};
