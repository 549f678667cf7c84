// SPDX-License-Identifier: MIT
#pragma once

#include "ai/SegmentTranslationUpdate.h"
#include "audio/AudioCaptureService.h"
#include "audio/LiveSegment.h"
#include "audio/SpeakerRoleResolver.h"
#include "audio/TranscriptionService.h"
#include "live/LiveSegmentListModel.h"
#include "model/AIInsight.h"
#include "model/AudioMode.h"
#include "model/ModelContext.h"
#include "Utilities/CancelToken.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QVariantList>

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <memory>
#include <optional>

class AITranslationService;
class CapturePermissionStages;
class MeetingDataService;
class Candidate;
class Clock;
class Interview;
class InterviewFolder;
class JobPosting;
class Organization;
class User;
class LiveInsightPipeline;
class Sleeper;
class StreamingTranslationService;
class TranscriptSegment;

/// @brief A final segment waiting to be written to the interview's transcript rows.
struct PendingTranscriptPersistence
{
    QString externalId; ///< the live segment's id; the key of its row
    QString speakerId;  ///< the resolved speaker id
    QString text;
    double startTime = 0;
    std::optional<double> endTime;
    std::optional<double> confidence;
    std::optional<QString> sourceLanguageCode;
    TranscriptTranslationStatus translationStatus = TranscriptTranslationStatus::None;
    std::optional<QString> displayLanguageCode;
    QString displayText;
};

/// @brief What the new-interview flow links to a new interview record. They are linked
/// before the insight pipeline starts, so its claim checks see the résumé and the role.
struct InterviewLinks
{
    Candidate *candidate = nullptr;
    JobPosting *jobPosting = nullptr;
    std::optional<QString> resumeText;
    std::optional<qint64> roundNumber;
    Organization *organization = nullptr;
    InterviewFolder *folder = nullptr;
};

/// @brief Why an interview could not start.
class InterviewStartError : public std::runtime_error
{
public:
    enum class Kind {
        TranscriptionUnavailable, ///< transcription could not connect; the reason says why
        Busy,                     ///< another interview is starting, running or being analysed
        InterviewDeleted,         ///< the scheduled interview was deleted while capture started
    };
    InterviewStartError(Kind kind, const QString &reason);
    [[nodiscard]] Kind kind() const { return m_kind; }
    /// The reason, unchanged.
    [[nodiscard]] QString description() const { return m_reason; }

private:
    Kind m_kind;
    QString m_reason;
};

/// @brief Runs one live interview at a time and keeps the store up to date meanwhile.
///
/// Lives on the main thread for the whole process. It owns the session services (audio
/// capture, transcription, streaming translation, the speaker role resolver) and wires
/// them together: captured frames go straight to transcription on the capture thread;
/// transcript segments and translation updates come back to the main thread, where each
/// segment gets its speaker role, joins the live transcript, is queued for storage and
/// translation and is fed to the interview's insight pipeline. Final segments and their
/// translations are written in batches, 350 ms after the last of them arrived.
///
/// Every property notifies only when its value actually changes.
class InterviewCoordinator : public QObject
{
    Q_OBJECT
    // Only the coordinator's own operations change its state: QML reads it.
    Q_PROPERTY(bool isActive READ isActive NOTIFY isActiveChanged)
    Q_PROPERTY(bool isConnecting READ isConnecting NOTIFY isConnectingChanged)
    /// The message of the last failed start; empty when there is none.
    Q_PROPERTY(QString error READ errorText NOTIFY errorChanged)
    Q_PROPERTY(LiveSegmentListModel *liveSegments READ liveSegmentModel CONSTANT)
    Q_PROPERTY(int insightCount READ insightCount NOTIFY insightsChanged)
    /// "system", "microphone", or empty when no interview is starting or running.
    Q_PROPERTY(QString currentAudioMode READ currentAudioModeRawValue NOTIFY currentAudioModeChanged)
    Q_PROPERTY(bool isMicMuted READ isMicMuted NOTIFY isMicMutedChanged)
    Q_PROPERTY(bool isAnalyzing READ isAnalyzing NOTIFY isAnalyzingChanged)
    /// When the running (or last) interview went live: capture had started. Invalid before
    /// the first start. Elapsed times of the live views count from here, not from the
    /// record's creation (a scheduled interview may have been created days earlier).
    Q_PROPERTY(QDateTime interviewStartedAt READ interviewStartedAt NOTIFY interviewStartedAtChanged)
    /// A stop is under way (from its first step until the analyses are stored).
    Q_PROPERTY(bool isStopping READ isStopping NOTIFY isStoppingChanged)
    Q_PROPERTY(bool didShowInsightServiceFallback READ didShowInsightServiceFallback NOTIFY
                   didShowInsightServiceFallbackChanged)

public:
    /// A tab of the live detail view and the overlay (the live screens keep which one shows).
    enum class DetailTab { Insights, Transcript, Debrief };
    Q_ENUM(DetailTab)
    /// Which text a live transcript shows (the live screens keep the choice).
    enum class TranscriptDisplayMode { Translated, Original };
    Q_ENUM(TranscriptDisplayMode)

    static constexpr std::chrono::milliseconds kTranscriptPersistenceDebounce{350};

    /// The clock and sleeper of the coordinator and of the services it creates.
    struct Settings
    {
        const Clock *clock = nullptr; ///< the system clock when null
        Sleeper *sleeper = nullptr;   ///< the system sleeper when null
        AudioCaptureService::Settings capture;
        TranscriptionService::Settings transcription;
    };

    /// @brief The capture permission stages, run before capture starts. Each throws the
    /// CaptureError of a missing permission; an empty stage lets the start go on. By
    /// default they are CapturePermissionStages' (what the sound server allows).
    struct CaptureGate
    {
        /// The microphone stage (both modes), given the stage label.
        std::function<QCoro::Task<void>(QString stageLabel)> ensureMicrophonePermission;
        /// The system-audio stage (system mode; it runs the microphone stage itself).
        std::function<QCoro::Task<void>(QString stageLabel)> ensureScreenCapturePermission;
    };
    /// @brief Meeting detection, started by a system-mode start and stopped by a failed
    /// start and by stop. By default the coordinator's own MeetingDataService.
    struct MeetingMonitor
    {
        std::function<void()> startMonitoring;
        std::function<void()> stopMonitoring;
    };

    /// How long stop waits for the last chunks to come back from transcription.
    static constexpr std::chrono::milliseconds kLastWordsWait{20000};

    explicit InterviewCoordinator(QObject *parent = nullptr);
    explicit InterviewCoordinator(Settings settings, QObject *parent = nullptr);
    ~InterviewCoordinator() override;

    /// Sets the store context and installs the capture, transcription and translation
    /// callbacks. Calling it again replaces both; a running interview goes on.
    void configure(ModelContext *context);

    void setCaptureGate(CaptureGate gate) { m_captureGate = std::move(gate); }
    void setMeetingMonitor(MeetingMonitor monitor) { m_meetingMonitor = std::move(monitor); }

    // --- start and stop --------------------------------------------------------------------
    /// @brief Creates a new interview record and starts capture, transcription and the
    /// insight pipeline. Refused while another interview is starting, running, stopping or
    /// being analysed. On failure everything is undone, the record is deleted and `error`
    /// holds the text for the user.
    /// @throws CaptureError, InterviewStartError
    QCoro::Task<void> startInterview(User *user, AudioMode audioMode, ModelContext *context,
                                     std::optional<QString> candidateName, InterviewLinks links = {});
    /// @brief Starts an existing (scheduled) interview record. On failure its status, mode
    /// and update time are restored and it stays in the store.
    /// @throws CaptureError, InterviewStartError
    QCoro::Task<void> startScheduledInterview(Interview *interview, User *user, AudioMode audioMode,
                                              ModelContext *context);
    /// Re-labels the speakers of the current interview after its candidate was linked, and
    /// refreshes the pipeline's view of the candidate.
    void updateSpeakerIdentity(User *user, std::optional<QString> candidateName);
    /// @brief Stops the running interview: capture, transcription (waiting a bounded time
    /// for its last words), translation, the pending writes, the pipeline; completes the
    /// record and the candidate's timeline; stores both analyses on the stopped interview.
    /// Does nothing when no interview runs or a stop is already under way. Never fails.
    QCoro::Task<void> stopInterview();
    /// Starts stopInterview() without waiting for it; nothing can cancel it halfway.
    Q_INVOKABLE void requestStop();
    /// @brief Stores @p insights on @p interview, completes it and records it on its
    /// candidate's timeline; saves. Stored insights that cannot be read are first copied
    /// into a file of their own beside the store (see keepUnreadableInsightsAside()) and
    /// then replaced; when the copy fails they stay, and the log says the session's
    /// insights were not stored. @p recordedSeconds, when given, is how long its capture ran.
    void finishInterview(const QList<AIInsight> &insights, Interview *interview,
                         std::optional<double> recordedSeconds = std::nullopt);
    /// @brief Finishes every interview of @p context that an earlier run left in progress
    /// (the app was killed or crashed during it), as its stop would have, from what was
    /// stored: completed at the end of its last segment, the candidate and the timeline as
    /// a stop records them, the analyses built locally from its stored insights and
    /// transcript, the candidate analysis saying that the interview ended unexpectedly; an
    /// analysis already stored stays. Saves. Does nothing while an interview starts, runs
    /// or stops. @return the interviews finished.
    QList<Interview *> finishInterruptedInterviews(ModelContext &context);
    /// @brief Copies the stored insight bytes of @p interview, which cannot be read, into a
    /// new file (0600) beside the store, named after the interview and @p now.
    /// @return the file, or an empty text when it could not be written.
    [[nodiscard]] static QString keepUnreadableInsightsAside(const Interview &interview, const QDateTime &now);
    [[nodiscard]] bool isStopping() const { return m_isStopping; }

    // --- state ---------------------------------------------------------------------------
    [[nodiscard]] Interview *currentInterview() const { return m_currentInterview; }
    [[nodiscard]] bool isActive() const { return m_isActive; }
    [[nodiscard]] bool isConnecting() const { return m_isConnecting; }
    [[nodiscard]] std::optional<QString> error() const { return m_error; }
    [[nodiscard]] QString errorText() const { return m_error.value_or(QString()); }
    [[nodiscard]] LiveSegmentListModel *liveSegmentModel() const { return m_liveSegments; }
    [[nodiscard]] const QList<LiveSegment> &liveSegments() const { return m_liveSegments->segments(); }
    [[nodiscard]] const QList<AIInsight> &insights() const { return m_insights; }
    [[nodiscard]] int insightCount() const { return static_cast<int>(m_insights.size()); }
    [[nodiscard]] std::optional<AudioMode> currentAudioMode() const { return m_currentAudioMode; }
    [[nodiscard]] QString currentAudioModeRawValue() const;
    [[nodiscard]] bool isMicMuted() const { return m_isMicMuted; }
    /// The interviewer's mute switch: while muted, microphone audio is dropped before it
    /// reaches transcription. Every start begins unmuted.
    void muteMicrophone(bool muted) { setIsMicMuted(muted); }
    [[nodiscard]] bool isAnalyzing() const { return m_isAnalyzing; }
    /// When the running (or last) interview became active, by the coordinator's clock;
    /// invalid before the first start. A scheduled interview's record was created long
    /// before it started, so elapsed times count from here, not from its creation.
    [[nodiscard]] QDateTime interviewStartedAt() const { return m_interviewStartedAt; }
    [[nodiscard]] Interview *completedInterview() const { return m_completedInterview; }
    [[nodiscard]] ModelContext *modelContext() const { return m_modelContext; }
    [[nodiscard]] LiveInsightPipeline *insightPipeline() const { return m_insightPipeline.get(); }
    [[nodiscard]] bool didShowInsightServiceFallback() const { return m_didShowInsightServiceFallback; }
    [[nodiscard]] const QHash<QString, QString> &liveTranslatedSegments() const { return m_liveTranslatedSegments; }
    [[nodiscard]] const QMap<QString, int> &sourceRoleMappingCounts() const { return m_sourceRoleMappingCounts; }
    [[nodiscard]] const QHash<QString, PendingTranscriptPersistence> &pendingTranscriptPersistences() const
    {
        return m_pendingTranscriptPersistences;
    }
    [[nodiscard]] const QHash<QString, SegmentTranslationUpdate> &pendingTranslationUpdates() const
    {
        return m_pendingTranslationUpdates;
    }

    [[nodiscard]] MeetingDataService &meetingService() const { return *m_meetingService; }
    [[nodiscard]] AudioCaptureService &audioService() const { return *m_audioService; }
    [[nodiscard]] TranscriptionService &transcriptionService() const { return *m_transcriptionService; }
    [[nodiscard]] StreamingTranslationService &streamingTranslationService() const { return *m_streamingTranslation; }
    [[nodiscard]] SpeakerRoleResolver &speakerRoleResolver() { return m_speakerRoleResolver; }

    // --- segment intake ------------------------------------------------------------------
    /// Hands one captured frame to transcription (any thread); muted microphone audio is
    /// dropped.
    void forwardAudioFrame(const CapturedAudioFrame &frame);
    /// Resolves the speaker, updates the live transcript and, for a final segment of a
    /// stored interview, queues its storage and translation and feeds the pipeline.
    void handleSegment(const LiveSegment &segment);
    /// The fixed mapping of source and role ids, or none when the resolver decides.
    [[nodiscard]] static std::optional<SpeakerRoleResolution> sourceRoleMapping(const QString &speakerId,
                                                                                AudioMode mode);
    void recordSourceRoleMapping(const QString &rawSpeakerId, const QString &resolvedSpeakerId, const QString &reason);
    void resetSourceRoleMappings();
    /// "InterviewCoordinator.<context> sourceRoleMappings=…", most frequent first.
    [[nodiscard]] QString sourceRoleMappingSummary(const QString &context) const;

    // --- transcript persistence ------------------------------------------------------------
    /// Restarts the quiet period after which everything pending is written.
    void scheduleTranscriptPersistence();
    /// Writes everything pending into the current interview's rows and saves once. A failed
    /// read or save keeps everything pending for the next flush.
    void flushPendingTranscriptPersistence();
    /// Cancels the waiting write and forgets everything pending.
    void resetTranscriptPersistence();
    [[nodiscard]] bool isTranscriptPersistenceScheduled() const { return m_persistenceToken.has_value(); }

    // --- insight and translation delivery -------------------------------------------------
    /// Installs the insight and degraded-notice callbacks on @p pipeline.
    void wirePipelineCallbacks(LiveInsightPipeline *pipeline);
    void handleTranslationUpdate(const SegmentTranslationUpdate &update);
    void handleInsightServiceDegraded(const QString &reason);
    [[nodiscard]] AIInsight makeInsightServiceFallbackInsight(const QString &reason) const;
    /// Appends a hand-made flag for the current moment; an empty note gets a default body.
    void flagCurrentMoment(const QString &note = QString());

    /// Empties the live state of the previous interview (transcript, insights, translations,
    /// mapping counts, pending writes, the degraded notice) before a new one starts, and says
    /// so (sessionStarting()).
    void resetSessionState();

    /// "Insights", "Transcript" or "Ask", in the interface language.
    Q_INVOKABLE static QString detailTabTitle(InterviewCoordinator::DetailTab tab);
    /// @return the mode named exactly by @p raw ("system", "microphone"), or none.
    [[nodiscard]] static std::optional<AudioMode> audioModeFromRawValue(const QString &raw);
    [[nodiscard]] static std::optional<DetailTab> detailTabFromRawValue(const QString &raw);
    [[nodiscard]] static std::optional<TranscriptDisplayMode> transcriptDisplayModeFromRawValue(const QString &raw);

    /// @return translated for an interface language beginning with "ru", else original.
    [[nodiscard]] static TranscriptDisplayMode displayModeForInterfaceLanguage();

Q_SIGNALS:
    void currentInterviewChanged();
    void isActiveChanged();
    void isConnectingChanged();
    void errorChanged();
    void insightsChanged();
    void currentAudioModeChanged();
    void isMicMutedChanged();
    void isAnalyzingChanged();
    void interviewStartedAtChanged();
    void completedInterviewChanged();
    void modelContextChanged();
    void insightPipelineChanged();
    void didShowInsightServiceFallbackChanged();
    void liveTranslatedSegmentsChanged();
    void sourceRoleMappingCountsChanged();
    void pendingTranscriptPersistencesChanged();
    void pendingTranslationUpdatesChanged();
    void isStoppingChanged();
    /// The stop has ended: views forget which reasoning steps they already revealed.
    void revealedStepsReset();
    /// A new interview is about to start: its live state has just been emptied.
    void sessionStarting();
    /// The stop has ended and the analyses are stored: the live screens go back to their
    /// first tab and close their search.
    void sessionEnded();

protected:
    // Set by the operations above (start, stop, the analyses) and by nothing else in the
    // app. Protected rather than private for a subclass that must hold a state no operation
    // holds (active with no interview, a record taken away mid-session) or a panel of
    // made-to-order cards: a few screen tests and the benchmarks' coordinators fed by hand.
    void setCurrentInterview(Interview *interview);
    void setIsActive(bool active);
    void setCurrentAudioMode(std::optional<AudioMode> mode);
    void setIsAnalyzing(bool analyzing);
    void setCompletedInterview(Interview *interview);
    void appendInsight(const AIInsight &insight);
    void clearInsights();

private:
    void setIsConnecting(bool connecting);
    void setModelContext(ModelContext *context);
    void setDidShowInsightServiceFallback(bool shown);
    void setLiveTranslatedSegment(const QString &segmentId, const QString &text);
    void clearLiveTranslatedSegments();
    void setError(const std::optional<QString> &error);
    void setIsMicMuted(bool muted);
    void prepareStart(ModelContext *context, AudioMode mode);
    void applySpeakerIdentity(Interview *interview, User *user, const std::optional<QString> &candidateName);
    [[nodiscard]] static QString interviewerDisplayName(const User *user);
    [[nodiscard]] static QString candidateDisplayName(const Interview *interview, const std::optional<QString> &name);
    QCoro::Task<void> startAudioCapture(AudioMode mode, QString stageLabel);
    void connectTranscription();
    void startPipeline(Interview *interview, AudioMode mode);
    void undoStart(const std::exception_ptr &error);
    void throwIfBusy() const;
    void setIsStopping(bool stopping);
    /// Completes @p record and records it on its candidate's timeline (a new candidate when
    /// it has a name and none), each time stamped @p at, or the clock's time when none.
    void completeRecord(Interview &record, ModelContext *context, std::optional<QDateTime> at);
    QCoro::Task<void> waitForLastWords();

    /// What the user had done to a segment's row when its words and translation were queued.
    struct EditMark
    {
        bool edited = false;
        std::optional<QDateTime> editedAt;
    };
    [[nodiscard]] EditMark editMarkOfRow(const QString &segmentId) const;
    /// The current interview's stored rows by their segment's id, or null while they have not
    /// all been read. Built once per interview and kept up to date by the writes here, so that
    /// a flush costs the same however long the transcript is; built again when the number of
    /// rows changed elsewhere (a rollback, a deletion, a row added by another writer).
    [[nodiscard]] QHash<QString, TranscriptSegment *> *transcriptRows() const;
    /// Whether @p row was edited after its segment was queued: the user's words then stay.
    [[nodiscard]] bool editedSinceQueued(const TranscriptSegment &row, const QString &segmentId) const;

    static QCoro::Task<void> persistenceDebounce(QPointer<InterviewCoordinator> self, Sleeper *sleeper,
                                                 CancelToken token);
    TranscriptSegment *insertTranscriptSegment(Interview *interview, const PendingTranscriptPersistence &record,
                                               ModelContext &context, QHash<QString, TranscriptSegment *> &rows);

    Settings m_settings;
    const Clock *m_clock;
    Sleeper *m_sleeper;

    QPointer<Interview> m_currentInterview;
    bool m_isActive = false;
    bool m_isConnecting = false;
    std::optional<QString> m_error;
    LiveSegmentListModel *m_liveSegments;
    QList<AIInsight> m_insights;
    std::optional<AudioMode> m_currentAudioMode;
    bool m_isMicMuted = false;
    std::atomic_bool m_dropMicrophoneAudio{false}; ///< mirrors m_isMicMuted for the capture threads
    bool m_isAnalyzing = false;
    QDateTime m_interviewStartedAt;
    QPointer<Interview> m_completedInterview;

    MeetingDataService *m_meetingService;
    std::shared_ptr<CapturePermissionStages> m_permissionStages;
    AudioCaptureService *m_audioService;
    TranscriptionService *m_transcriptionService;
    StreamingTranslationService *m_streamingTranslation;
    std::unique_ptr<AITranslationService> m_translation;
    SpeakerRoleResolver m_speakerRoleResolver;

    QPointer<ModelContext> m_modelContext;
    std::unique_ptr<LiveInsightPipeline> m_insightPipeline;
    bool m_didShowInsightServiceFallback = false;
    QHash<QString, QString> m_liveTranslatedSegments;
    QMap<QString, int> m_sourceRoleMappingCounts;
    QHash<QString, PendingTranscriptPersistence> m_pendingTranscriptPersistences;
    QHash<QString, SegmentTranslationUpdate> m_pendingTranslationUpdates;
    /// Per queued segment, its row's edit mark at that moment: an edit made later wins over
    /// the words and the translation queued before it.
    QHash<QString, EditMark> m_editMarksWhenQueued;
    /// transcriptRows(): for which interview, and how many rows it had when last looked at.
    mutable QHash<QString, TranscriptSegment *> m_rowsBySegmentId;
    mutable QPointer<Interview> m_rowsOf;
    mutable qsizetype m_rowsCounted = -1;
    std::optional<CancelToken> m_persistenceToken; ///< the waiting write, if any
    bool m_isStopping = false;
    CaptureGate m_captureGate;
    MeetingMonitor m_meetingMonitor;
};
