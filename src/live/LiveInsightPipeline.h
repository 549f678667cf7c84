// SPDX-License-Identifier: MIT
#pragma once

#include "audio/LiveSegment.h"
#include "live/AnalysisTrigger.h"
#include "live/SessionContext.h"
#include "live/TranscriptMonitor.h"
#include "model/AIInsight.h"
#include "model/AudioMode.h"
#include "model/InterviewAnalysis.h"
#include "model/InterviewerAnalysis.h"
#include "Utilities/CancelToken.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class Clock;
class InsightGenerator;
class Interview;
class SessionState;
class Sleeper;

/// @brief Turns the transcript of a running interview into insight cards.
///
/// One pipeline per interview: the coordinator assigns the callbacks, calls start(), hands
/// it every final segment, calls stop() when the interview ends and then asks it for the
/// two post-interview analyses. Segment intake does string work only; every model request
/// runs in a task of its own, at most two at once with up to five triggers waiting (the
/// oldest waiting trigger is dropped on overflow). Everything runs on the main thread's
/// event loop; every wait and clock reading goes through the given Clock and Sleeper.
class LiveInsightPipeline : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxConcurrentTasks = 2;
    static constexpr int kMaxPendingTriggers = 5;
    static constexpr int kFirstInsightSegmentThreshold = 3;
    static constexpr qsizetype kFallbackMinChars = 20;

    /// Translates a produced insight into a target language code (the insight unchanged
    /// when there is nothing to do). Never throws.
    using InsightTranslator = std::function<QCoro::Task<AIInsight>(AIInsight, QString)>;
    using AnalysisTranslator = std::function<QCoro::Task<InterviewAnalysis>(InterviewAnalysis, QString)>;
    using InterviewerAnalysisTranslator =
        std::function<QCoro::Task<InterviewerAnalysis>(InterviewerAnalysis, QString)>;

    explicit LiveInsightPipeline(const Clock &clock, Sleeper &sleeper, QObject *parent = nullptr);
    ~LiveInsightPipeline() override;

    /// Receives every delivered insight.
    std::function<void(const AIInsight &)> onInsight;
    /// Receives the session's one degraded-service notice.
    std::function<void(const QString &)> onDegraded;

    void setInsightTranslator(InsightTranslator translator) { m_translateInsight = std::move(translator); }
    void setAnalysisTranslators(AnalysisTranslator analysis, InterviewerAnalysisTranslator interviewer);

    /// Starts a session. A second start replaces the session and resets the counters but
    /// leaves running tasks and waiting triggers in place.
    void start(const SessionContext &context, AudioMode audioMode);
    /// Starts a session with the context built from @p interview as it is now.
    void start(const Interview &interview, AudioMode audioMode);
    /// @brief Gives the running session a new view of the candidate and the role (linked
    /// after the start). The session's memory, its counters and its tasks stay as they are;
    /// requests made from now on use the new context. Ignored unless running.
    void updateContext(const SessionContext &context);
    /// Stops the session: cancels running tasks, drops waiting triggers. The context, the
    /// session memory and the model layer stay for the analyses.
    void stop();
    /// Takes one final segment (its speaker, text and start time); ignored unless running.
    void processSegment(const LiveSegment &segment);
    void processSegment(const QString &speakerId, const QString &text, double startTimeMs);

    /// The model's assessment of the candidate, translated; nothing when there was no
    /// session or the model gave none.
    QCoro::Task<std::optional<InterviewAnalysis>> generatePostInterviewAnalysis(QList<AIInsight> insights);
    /// The model's assessment of the interviewer, translated; nothing as above.
    QCoro::Task<std::optional<InterviewerAnalysis>> generateInterviewerAnalysis(QList<AIInsight> insights);

    // --- bookkeeping -------------------------------------------------------------------------
    [[nodiscard]] bool isRunning() const { return m_isRunning; }
    [[nodiscard]] int activeTaskCount() const { return static_cast<int>(m_activeTasks.size()); }
    [[nodiscard]] QList<AnalysisTrigger> pendingTriggers() const { return m_pendingTriggers; }
    [[nodiscard]] int processedSegmentCount() const { return m_processedSegmentCount; }
    [[nodiscard]] int processedTriggerCount() const { return m_processedTriggerCount; }
    [[nodiscard]] QMap<QString, int> triggerCounts() const { return m_triggerCounts; }
    [[nodiscard]] QMap<QString, int> emittedInsightCounts() const { return m_emittedInsightCounts; }
    [[nodiscard]] QMap<QString, int> skipReasonCounts() const { return m_skipReasonCounts; }
    /// "segments=… triggers=… triggerTypes=… emitted=… skips=… modelCalls=…".
    [[nodiscard]] QString summary() const;
    [[nodiscard]] std::shared_ptr<SessionState> sessionState() const { return m_state; }
    [[nodiscard]] std::shared_ptr<InsightGenerator> generator() const { return m_generator; }

    /// @brief The fixed card that takes the model's place when generation failed three
    /// times: "Clarify This Claim" with a question chosen by @p claimType.
    [[nodiscard]] static AIInsight makeSyntheticFollowUp(const AnalysisTrigger &trigger, const QString &claimType,
                                                         const QDateTime &now);

    void recordSkip(const QString &reason);
    void recordEmitted(InsightType type);
    [[nodiscard]] int totalEmittedCount() const;
    /// Sends @p message to onDegraded, once per session.
    void notifyDegradedOnce(const QString &message);

private:
    struct TaskInput;

    void enqueue(const AnalysisTrigger &trigger);
    void startTask(const AnalysisTrigger &trigger);
    void startNextPending();
    void finishTask(const QUuid &id);
    /// Whether a segment without triggers should get a follow-up anyway; records the
    /// injection and its reason when it answers true.
    bool shouldInjectFallbackFollowUp(const QString &speakerId, const QString &text);

    static QCoro::Task<void> runTask(QPointer<LiveInsightPipeline> self, TaskInput input);
    static QCoro::Task<void> processTrigger(QPointer<LiveInsightPipeline> self, TaskInput input);
    static QCoro::Task<void> generateClaimInsight(QPointer<LiveInsightPipeline> self, TaskInput input, QString text);
    static QCoro::Task<void> generateFollowUp(QPointer<LiveInsightPipeline> self, TaskInput input);
    enum class Flavour { Claim, FollowUp };
    static QCoro::Task<void> emitInsight(QPointer<LiveInsightPipeline> self, TaskInput input, AIInsight insight,
                                         Flavour flavour, QString normalizedClaim);
    /// Waits 1 s after the first empty result and 2 s after the second. @return false
    /// when the task was cancelled meanwhile.
    static QCoro::Task<bool> backOff(TaskInput input, int attempt);

    const Clock &m_clock;
    Sleeper &m_sleeper;
    std::optional<TranscriptMonitor> m_monitor;
    std::shared_ptr<SessionState> m_state;
    std::shared_ptr<InsightGenerator> m_generator;
    QHash<QUuid, CancelToken> m_activeTasks;
    QList<AnalysisTrigger> m_pendingTriggers;
    bool m_isRunning = false;
    bool m_didNotifyDegraded = false;
    int m_processedSegmentCount = 0;
    int m_processedTriggerCount = 0;
    QMap<QString, int> m_triggerCounts;
    QMap<QString, int> m_emittedInsightCounts;
    QMap<QString, int> m_skipReasonCounts;
    std::optional<qint64> m_lastSyntheticFollowUpMs; ///< none: the distant past
    bool m_firstInsightFallbackInjected = false;
    QString m_fallbackReason;
    InsightTranslator m_translateInsight;
    AnalysisTranslator m_translateAnalysis;
    InterviewerAnalysisTranslator m_translateInterviewerAnalysis;
};
