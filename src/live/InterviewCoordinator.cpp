// SPDX-License-Identifier: MIT
#include "live/InterviewCoordinator.h"

#include "ai/AITranslationService.h"
#include "ai/StreamingTranslationService.h"
#include "live/CapturePermissionStages.h"
#include "live/LiveInsightPipeline.h"
#include "live/MeetingDataService.h"
#include "model/Interview.h"
#include "model/ModelContext.h"
#include "model/StoreError.h"
#include "model/TranscriptSegment.h"
#include "Utilities/Clock.h"
#include "Utilities/Constants.h"
#include "Utilities/DebugTrace.h"
#include "Utilities/Graphemes.h"
#include "Utilities/Localization.h"
#include "Utilities/Logging.h"
#include "Utilities/Sleeper.h"

#include <QMetaObject>

#include <algorithm>

VELQ_LOGGING_CATEGORY(lcInterviewCoordinator, "InterviewCoordinator")

namespace {

void trace(const QString &line)
{
    DebugTrace::write(QStringLiteral("InterviewCoordinator.") + line);
}

QString audioModeRaw(AudioMode mode)
{
    return mode == AudioMode::Microphone ? QStringLiteral("microphone") : QStringLiteral("system");
}

SpeakerRoleResolution fixedResolution(SpeakerSemanticRole role, double confidence, const char *reason)
{
    return {role, speakerSemanticRoleRawValue(role), confidence, QString::fromLatin1(reason)};
}

} // namespace

InterviewCoordinator::InterviewCoordinator(QObject *parent)
    : InterviewCoordinator(Settings{}, parent)
{
}

InterviewCoordinator::InterviewCoordinator(Settings settings, QObject *parent)
    : QObject(parent)
    , m_settings(std::move(settings))
    , m_clock(m_settings.clock ? m_settings.clock : &Clock::system())
    , m_sleeper(m_settings.sleeper ? m_settings.sleeper : &Sleeper::system())
    , m_liveSegments(new LiveSegmentListModel(this))
{
    if (m_settings.sleeper) {
        m_settings.capture.sleeper = m_settings.sleeper;
        m_settings.transcription.sleeper = m_settings.sleeper;
    }
    if (m_settings.clock)
        m_settings.transcription.clock = const_cast<Clock *>(m_settings.clock);
    m_meetingService = new MeetingDataService({}, const_cast<Clock &>(*m_clock), *m_sleeper, this);
    m_permissionStages = std::make_shared<CapturePermissionStages>();
    m_audioService = new AudioCaptureService(m_settings.capture, this);
    m_transcriptionService = new TranscriptionService(m_settings.transcription, this);
    m_streamingTranslation = new StreamingTranslationService(m_sleeper, nullptr, this);
    m_translation = std::make_unique<AITranslationService>(m_sleeper);

    const std::shared_ptr<CapturePermissionStages> stages = m_permissionStages;
    m_captureGate.ensureMicrophonePermission = [stages](QString stageLabel) {
        return stages->ensureMicrophonePermission(std::move(stageLabel));
    };
    m_captureGate.ensureScreenCapturePermission = [stages](QString stageLabel) {
        return stages->ensureScreenCapturePermission(std::move(stageLabel));
    };
    MeetingDataService *meetings = m_meetingService;
    m_meetingMonitor.startMonitoring = [meetings] { meetings->startMonitoring(); };
    m_meetingMonitor.stopMonitoring = [meetings] { meetings->stopMonitoring(); };
}

InterviewCoordinator::~InterviewCoordinator()
{
    m_meetingService->stopMonitoring();
    if (m_persistenceToken)
        m_persistenceToken->cancel();
    // The services outlive nothing of ours: silence their callbacks before members go.
    m_audioService->setOnAudioFrame({});
    m_audioService->stopCapture();
    m_transcriptionService->setOnSegment({});
    m_streamingTranslation->setOnTranslation({});
    m_streamingTranslation->cancelAll();
}

InterviewCoordinator::TranscriptDisplayMode InterviewCoordinator::displayModeForInterfaceLanguage()
{
    return Constants::appLanguageCode().toLower().startsWith(QLatin1String("ru")) ? TranscriptDisplayMode::Translated
                                                                                   : TranscriptDisplayMode::Original;
}

QString InterviewCoordinator::detailTabTitle(DetailTab tab)
{
    switch (tab) {
    case DetailTab::Insights:
        return catalogueText(QStringLiteral("Insights"));
    case DetailTab::Transcript:
        return catalogueText(QStringLiteral("Transcript"));
    case DetailTab::Debrief:
        return catalogueText(QStringLiteral("Ask"));
    }
    return {};
}

std::optional<AudioMode> InterviewCoordinator::audioModeFromRawValue(const QString &raw)
{
    if (raw == QLatin1String("system"))
        return AudioMode::System;
    if (raw == QLatin1String("microphone"))
        return AudioMode::Microphone;
    return std::nullopt;
}

std::optional<InterviewCoordinator::DetailTab> InterviewCoordinator::detailTabFromRawValue(const QString &raw)
{
    if (raw == QLatin1String("insights"))
        return DetailTab::Insights;
    if (raw == QLatin1String("transcript"))
        return DetailTab::Transcript;
    if (raw == QLatin1String("debrief"))
        return DetailTab::Debrief;
    return std::nullopt;
}

std::optional<InterviewCoordinator::TranscriptDisplayMode>
InterviewCoordinator::transcriptDisplayModeFromRawValue(const QString &raw)
{
    if (raw == QLatin1String("translated"))
        return TranscriptDisplayMode::Translated;
    if (raw == QLatin1String("original"))
        return TranscriptDisplayMode::Original;
    return std::nullopt;
}

void InterviewCoordinator::configure(ModelContext *context)
{
    setModelContext(context);
    m_audioService->setOnAudioData({});
    QPointer<InterviewCoordinator> weak(this);
    // The frame callback runs on the capture threads: it may only forward. The coordinator
    // stops capture before it goes, so the raw pointer never outlives it.
    m_audioService->setOnAudioFrame([self = this](const CapturedAudioFrame &frame) { self->forwardAudioFrame(frame); });
    m_transcriptionService->setOnSegment([weak](const LiveSegment &segment) {
        if (!weak)
            return;
        QMetaObject::invokeMethod(
            weak.data(),
            [weak, segment] {
                if (weak)
                    weak->handleSegment(segment);
            },
            Qt::QueuedConnection);
    });
    m_streamingTranslation->setOnTranslation([weak](const SegmentTranslationUpdate &update) {
        if (!weak)
            return;
        QMetaObject::invokeMethod(
            weak.data(),
            [weak, update] {
                if (weak)
                    weak->handleTranslationUpdate(update);
            },
            Qt::QueuedConnection);
    });
}

namespace {

/// Keeps @p rows (the rows of @p interview by segment id) up to date with rows changed
/// elsewhere.
void noteTranscriptChanges(const ChangeSet &changes, ModelContext *context, const Interview *interview,
                           QHash<QString, TranscriptSegment *> &rows)
{
    if (!interview || !context)
        return;
    // Rows of the interview added or changed by anyone (this coordinator's own included):
    // each is found under the id it carries now. A row found under an id it no longer
    // carries, or deleted, is read again when it is looked up.
    const EntityDescription *entity = &TranscriptSegment::entity();
    for (const QSet<qint64> &ids : {changes.insertedIds(entity), changes.updatedIds(entity)}) {
        for (const qint64 id : ids) {
            auto *row = static_cast<TranscriptSegment *>(context->model(PersistentIdentifier{entity, id}));
            if (!row || row->isDeleted() || row->interview() != interview)
                continue;
            if (const auto segmentId = row->externalId())
                rows.insert(*segmentId, row);
        }
    }
}

} // namespace

// --- setters ------------------------------------------------------------------------------

void InterviewCoordinator::setCurrentInterview(Interview *interview)
{
    if (m_currentInterview == interview)
        return;
    m_currentInterview = interview;
    // Read again from the rows when next needed: another interview's, or this one's as
    // they are now.
    m_rowsOf.clear();
    m_rowsBySegmentId.clear();
    Q_EMIT currentInterviewChanged();
}

void InterviewCoordinator::setIsActive(bool active)
{
    if (m_isActive == active)
        return;
    m_isActive = active;
    if (active) {
        // Going live is the interview's start: capture has just begun.
        m_interviewStartedAt = m_clock->now();
        Q_EMIT interviewStartedAtChanged();
    }
    Q_EMIT isActiveChanged();
}

void InterviewCoordinator::setIsConnecting(bool connecting)
{
    if (m_isConnecting == connecting)
        return;
    m_isConnecting = connecting;
    Q_EMIT isConnectingChanged();
}

void InterviewCoordinator::setError(const std::optional<QString> &error)
{
    if (m_error == error)
        return;
    m_error = error;
    Q_EMIT errorChanged();
}

void InterviewCoordinator::setCurrentAudioMode(std::optional<AudioMode> mode)
{
    if (m_currentAudioMode == mode)
        return;
    m_currentAudioMode = mode;
    Q_EMIT currentAudioModeChanged();
}

QString InterviewCoordinator::currentAudioModeRawValue() const
{
    return m_currentAudioMode ? audioModeRaw(*m_currentAudioMode) : QString();
}

void InterviewCoordinator::setIsMicMuted(bool muted)
{
    m_dropMicrophoneAudio.store(muted);
    if (m_isMicMuted == muted)
        return;
    m_isMicMuted = muted;
    Q_EMIT isMicMutedChanged();
}

void InterviewCoordinator::setIsAnalyzing(bool analyzing)
{
    if (m_isAnalyzing == analyzing)
        return;
    m_isAnalyzing = analyzing;
    Q_EMIT isAnalyzingChanged();
}

void InterviewCoordinator::setCompletedInterview(Interview *interview)
{
    if (m_completedInterview == interview)
        return;
    m_completedInterview = interview;
    Q_EMIT completedInterviewChanged();
}

void InterviewCoordinator::setModelContext(ModelContext *context)
{
    if (m_modelContext == context)
        return;
    if (m_modelContext)
        disconnect(m_modelContext, &ModelContext::didChange, this, nullptr);
    m_modelContext = context;
    m_rowsOf.clear();
    m_rowsBySegmentId.clear();
    if (context)
        connect(context, &ModelContext::didChange, this, [this](const ChangeSet &changes) {
            if (m_rowsOf && m_rowsOf == m_currentInterview)
                noteTranscriptChanges(changes, m_modelContext, m_rowsOf, m_rowsBySegmentId);
        });
    Q_EMIT modelContextChanged();
}

void InterviewCoordinator::setDidShowInsightServiceFallback(bool shown)
{
    if (m_didShowInsightServiceFallback == shown)
        return;
    m_didShowInsightServiceFallback = shown;
    Q_EMIT didShowInsightServiceFallbackChanged();
}

void InterviewCoordinator::appendInsight(const AIInsight &insight)
{
    m_insights.append(insight);
    Q_EMIT insightsChanged();
}

void InterviewCoordinator::clearInsights()
{
    if (m_insights.isEmpty())
        return;
    m_insights.clear();
    Q_EMIT insightsChanged();
}

void InterviewCoordinator::setLiveTranslatedSegment(const QString &segmentId, const QString &text)
{
    const auto it = m_liveTranslatedSegments.constFind(segmentId);
    if (it != m_liveTranslatedSegments.constEnd() && *it == text)
        return;
    m_liveTranslatedSegments.insert(segmentId, text);
    Q_EMIT liveTranslatedSegmentsChanged();
}

void InterviewCoordinator::clearLiveTranslatedSegments()
{
    if (m_liveTranslatedSegments.isEmpty())
        return;
    m_liveTranslatedSegments.clear();
    Q_EMIT liveTranslatedSegmentsChanged();
}

void InterviewCoordinator::resetSessionState()
{
    m_liveSegments->clear();
    clearLiveTranslatedSegments();
    m_streamingTranslation->cancelAll();
    clearInsights();
    resetSourceRoleMappings();
    resetTranscriptPersistence();
    setDidShowInsightServiceFallback(false);
    Q_EMIT sessionStarting();
}

// --- segment intake -----------------------------------------------------------------------

void InterviewCoordinator::forwardAudioFrame(const CapturedAudioFrame &frame)
{
    // Mute is real: the interviewer's muted words never leave the machine.
    if (frame.source == AudioSource::Microphone && m_dropMicrophoneAudio.load())
        return;
    m_transcriptionService->sendAudio(frame.data, frame.source, frame.roleHint);
}

std::optional<SpeakerRoleResolution> InterviewCoordinator::sourceRoleMapping(const QString &speakerId, AudioMode mode)
{
    const QString id = speakerId.trimmed().toLower();
    if (id == QLatin1String("interviewer"))
        return fixedResolution(SpeakerSemanticRole::Interviewer, 1.0, "semantic_interviewer");
    if (id == QLatin1String("candidate"))
        return fixedResolution(SpeakerSemanticRole::Candidate, 1.0, "semantic_candidate");
    if (mode == AudioMode::System && id == QLatin1String("system"))
        return fixedResolution(SpeakerSemanticRole::Candidate, 0.99, "remote_source_system");
    if (mode == AudioMode::System && id == QLatin1String("microphone"))
        return fixedResolution(SpeakerSemanticRole::Interviewer, 0.99, "remote_source_microphone");
    return std::nullopt;
}

void InterviewCoordinator::recordSourceRoleMapping(const QString &rawSpeakerId, const QString &resolvedSpeakerId,
                                                   const QString &reason)
{
    const QString key = rawSpeakerId + QStringLiteral("->") + resolvedSpeakerId + QStringLiteral(" [") + reason
        + QLatin1Char(']');
    ++m_sourceRoleMappingCounts[key];
    Q_EMIT sourceRoleMappingCountsChanged();
}

void InterviewCoordinator::resetSourceRoleMappings()
{
    if (m_sourceRoleMappingCounts.isEmpty())
        return;
    m_sourceRoleMappingCounts.clear();
    Q_EMIT sourceRoleMappingCountsChanged();
}

QString InterviewCoordinator::sourceRoleMappingSummary(const QString &context) const
{
    QString line = QStringLiteral("InterviewCoordinator.") + context + QStringLiteral(" sourceRoleMappings=");
    if (m_sourceRoleMappingCounts.isEmpty())
        return line + QStringLiteral("none");
    QList<std::pair<QString, int>> entries;
    for (auto it = m_sourceRoleMappingCounts.cbegin(); it != m_sourceRoleMappingCounts.cend(); ++it)
        entries.append({it.key(), it.value()});
    std::stable_sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    QStringList parts;
    for (const auto &[key, count] : entries)
        parts << key + QLatin1Char('=') + QString::number(count);
    return line + parts.join(QStringLiteral(", "));
}

void InterviewCoordinator::handleSegment(const LiveSegment &segment)
{
    const AudioMode mode = m_currentAudioMode.value_or(AudioMode::Microphone);
    SpeakerRoleResolution resolution;
    if (auto fixed = sourceRoleMapping(segment.speakerId, mode))
        resolution = *fixed;
    else
        resolution = m_speakerRoleResolver.resolve(segment.speakerId, segment.text, mode);
    recordSourceRoleMapping(segment.speakerId, resolution.speakerId, resolution.reason);

    if (DebugTrace::enabled()) {
        QString sample = segment.text;
        sample.replace(QLatin1Char('\n'), QLatin1Char(' '));
        trace(QStringLiteral("handleSegment id=%1 speakerRaw=%2 speakerResolved=%3 role=%4 confidence=%5 reason=%6 "
                             "final=%7 textLen=%8 sample=%9")
                  .arg(segment.id, segment.speakerId, resolution.speakerId, speakerSemanticRoleRawValue(resolution.role),
                       QString::number(resolution.confidence, 'f', 2), resolution.reason,
                       segment.isFinal ? QStringLiteral("true") : QStringLiteral("false"),
                       QString::number(Graphemes::count(segment.text)), Graphemes::prefix(sample, 120)));
    }

    LiveSegment resolved = segment;
    resolved.speakerId = resolution.speakerId;
    m_liveSegments->upsert(resolved);

    if (!segment.isFinal || !m_currentInterview || !m_modelContext)
        return;

    const QString target = Constants::translationTargetLanguageCode();
    const bool translate = m_translation->shouldTranslate(segment.text, target);
    PendingTranscriptPersistence record;
    record.externalId = segment.id;
    record.speakerId = resolution.speakerId;
    record.text = segment.text;
    record.startTime = segment.startTime;
    record.endTime = segment.endTime;
    record.confidence = segment.confidence;
    record.sourceLanguageCode = m_translation->detectLanguage(segment.text);
    record.translationStatus = translate ? TranscriptTranslationStatus::Pending : TranscriptTranslationStatus::None;
    record.displayLanguageCode = translate ? std::nullopt : std::optional<QString>(target);
    record.displayText = segment.text;
    // A segment seen for the first time has no row yet; one delivered again may have one
    // that the user has edited meanwhile.
    m_editMarksWhenQueued.insert(segment.id, m_editMarksWhenQueued.contains(segment.id) ? editMarkOfRow(segment.id)
                                                                                          : EditMark{});
    m_pendingTranscriptPersistences.insert(segment.id, record);
    Q_EMIT pendingTranscriptPersistencesChanged();
    trace(QStringLiteral("queuedSegmentForPersistence id=") + segment.id);
    scheduleTranscriptPersistence();

    if (translate)
        m_streamingTranslation->enqueue(segment.id, segment.text, Constants::translationTargetLanguageCode());
    else
        setLiveTranslatedSegment(segment.id, segment.text);

    if (m_insightPipeline)
        m_insightPipeline->processSegment(resolved);
}

// --- transcript persistence ---------------------------------------------------------------

void InterviewCoordinator::scheduleTranscriptPersistence()
{
    if (m_persistenceToken)
        m_persistenceToken->cancel();
    CancelToken token;
    m_persistenceToken = token;
    persistenceDebounce(QPointer<InterviewCoordinator>(this), m_sleeper, token);
}

QCoro::Task<void> InterviewCoordinator::persistenceDebounce(QPointer<InterviewCoordinator> self, Sleeper *sleeper,
                                                            CancelToken token)
{
    try {
        co_await sleeper->sleep(kTranscriptPersistenceDebounce, token);
    } catch (const CancellationError &) {
        co_return;
    }
    if (token.isCancelled() || !self)
        co_return;
    self->m_persistenceToken.reset();
    self->flushPendingTranscriptPersistence();
}

void InterviewCoordinator::resetTranscriptPersistence()
{
    if (m_persistenceToken) {
        m_persistenceToken->cancel();
        m_persistenceToken.reset();
    }
    if (!m_pendingTranscriptPersistences.isEmpty()) {
        m_pendingTranscriptPersistences.clear();
        Q_EMIT pendingTranscriptPersistencesChanged();
    }
    if (!m_pendingTranslationUpdates.isEmpty()) {
        m_pendingTranslationUpdates.clear();
        Q_EMIT pendingTranslationUpdatesChanged();
    }
    m_editMarksWhenQueued.clear();
}

InterviewCoordinator::EditMark InterviewCoordinator::editMarkOfRow(const QString &segmentId) const
{
    // Only rows already read: a row the user can have edited has been shown, so read.
    Interview *interview = m_currentInterview;
    if (!interview || !interview->isRelationshipLoaded(Interview::Segments))
        return {};
    const QHash<QString, TranscriptSegment *> *rows = transcriptRows();
    const TranscriptSegment *row = rows ? rows->value(segmentId) : nullptr;
    if (!row || row->isDeleted())
        return {};
    return {row->isEdited(), row->editedAt()};
}


QHash<QString, TranscriptSegment *> *InterviewCoordinator::transcriptRows() const
{
    Interview *interview = m_currentInterview;
    if (!interview)
        return nullptr;
    // The rows are read from the file on first use (counting them reads nothing).
    if (!interview->isRelationshipLoaded(Interview::Segments))
        (void)interview->segments();
    if (!interview->isRelationshipLoaded(Interview::Segments))
        return nullptr;
    const qsizetype stored = interview->segmentCount();
    if (m_rowsOf != interview || m_rowsCounted != stored) {
        m_rowsBySegmentId.clear();
        for (TranscriptSegment *row : interview->segments()) {
            if (const auto id = row->externalId())
                m_rowsBySegmentId.insert(*id, row);
        }
        m_rowsOf = interview;
        m_rowsCounted = stored;
    }
    return &m_rowsBySegmentId;
}

bool InterviewCoordinator::editedSinceQueued(const TranscriptSegment &row, const QString &segmentId) const
{
    if (!row.isEdited())
        return false;
    // Unknown here (queued before a reset): whatever was queued is older than the edit.
    const auto mark = m_editMarksWhenQueued.constFind(segmentId);
    if (mark == m_editMarksWhenQueued.cend() || !mark->edited)
        return true;
    return row.editedAt() != mark->editedAt;
}

void InterviewCoordinator::flushPendingTranscriptPersistence()
{
    Interview *interview = m_currentInterview;
    ModelContext *context = m_modelContext;
    if (!interview || !context || interview->isDeleted())
        return;
    if (m_pendingTranscriptPersistences.isEmpty() && m_pendingTranslationUpdates.isEmpty())
        return;

    // Only this interview's rows: they are the interview's own transcript, read once and
    // then kept up to date in memory, so rows of other interviews are never looked at.
    QHash<QString, TranscriptSegment *> *index = transcriptRows();
    if (!index) {
        // Without every stored row a pending segment would get a second row; keep it all
        // for the next flush instead.
        trace(QStringLiteral("flushPendingTranscriptPersistence fetchFailed=true"));
        return;
    }
    QHash<QString, TranscriptSegment *> &rows = *index;
    const auto rowOf = [this, &rows](const QString &segmentId) -> TranscriptSegment * {
        TranscriptSegment *row = rows.value(segmentId);
        if (row && (row->isDeleted() || row->externalId() != segmentId)) {
            // Changed elsewhere since the index was built: read the rows again.
            m_rowsCounted = -1;
            (void)transcriptRows();
            row = rows.value(segmentId);
        }
        return row && !row->isDeleted() ? row : nullptr;
    };

    for (const PendingTranscriptPersistence &record : std::as_const(m_pendingTranscriptPersistences)) {
        TranscriptSegment *row = rowOf(record.externalId);
        if (!row)
            row = insertTranscriptSegment(interview, record, *context, rows);
        else if (editedSinceQueued(*row, record.externalId))
            continue; // the user corrected these words after they were queued
        row->setSpeakerId(record.speakerId);
        row->setText(record.text);
        row->setOriginalText(record.text);
        row->setDisplayText(record.displayText);
        row->setStartTime(record.startTime);
        row->setEndTime(record.endTime);
        row->setConfidence(record.confidence);
        row->setIsFinal(true);
        row->setSourceLanguageCode(record.sourceLanguageCode);
        row->setDisplayLanguageCode(record.displayLanguageCode);
        row->setTranslationStatus(record.translationStatus);
    }
    // The rows just made are the interview's own: the index holds them already.
    m_rowsCounted = interview->segmentCount();
    for (const SegmentTranslationUpdate &update : std::as_const(m_pendingTranslationUpdates)) {
        TranscriptSegment *row = rowOf(update.segmentID);
        // An edit wins over a translation (or a failed one, carrying the old words) that
        // was started before it.
        if (!row || editedSinceQueued(*row, update.segmentID))
            continue;
        row->setDisplayText(update.translatedText);
        row->setDisplayLanguageCode(update.targetLanguageCode);
        row->setSourceLanguageCode(update.sourceLanguageCode);
        row->setTranslationStatus(update.status);
    }

    try {
        context->save();
    } catch (const StoreError &e) {
        // Everything stays pending; the rows already changed stay in the context and are
        // found again by the next flush, so nothing is lost or written twice.
        trace(QStringLiteral("flushPendingTranscriptPersistence saveFailed=") + e.description());
        return;
    }
    trace(QStringLiteral("flushPendingTranscriptPersistence segments=%1 translations=%2")
              .arg(m_pendingTranscriptPersistences.size())
              .arg(m_pendingTranslationUpdates.size()));
    if (!m_pendingTranscriptPersistences.isEmpty()) {
        m_pendingTranscriptPersistences.clear();
        Q_EMIT pendingTranscriptPersistencesChanged();
    }
    if (!m_pendingTranslationUpdates.isEmpty()) {
        m_pendingTranslationUpdates.clear();
        Q_EMIT pendingTranslationUpdatesChanged();
    }
}

TranscriptSegment *InterviewCoordinator::insertTranscriptSegment(Interview *interview,
                                                                 const PendingTranscriptPersistence &record,
                                                                 ModelContext &context,
                                                                 QHash<QString, TranscriptSegment *> &rows)
{
    TranscriptSegment::Fields f;
    f.interview = interview;
    f.speakerId = record.speakerId;
    f.text = record.text;
    f.startTime = record.startTime;
    f.endTime = record.endTime;
    f.confidence = record.confidence;
    f.isEdited = false;
    f.isFinal = true;
    f.externalId = record.externalId;
    auto *row = context.insert(new TranscriptSegment(f));
    rows.insert(record.externalId, row);
    return row;
}

// --- insight and translation delivery -----------------------------------------------------

void InterviewCoordinator::wirePipelineCallbacks(LiveInsightPipeline *pipeline)
{
    QPointer<InterviewCoordinator> weak(this);
    pipeline->onInsight = [weak](const AIInsight &insight) {
        QMetaObject::invokeMethod(
            weak.data() ? weak.data() : static_cast<QObject *>(QCoreApplication::instance()),
            [weak, insight] {
                trace(QStringLiteral("onInsight type=%1 title=%2").arg(rawValue(insight.type), insight.title));
                if (weak)
                    weak->appendInsight(insight);
            },
            Qt::QueuedConnection);
    };
    pipeline->onDegraded = [weak](const QString &reason) {
        if (!weak)
            return;
        QMetaObject::invokeMethod(
            weak.data(),
            [weak, reason] {
                if (weak)
                    weak->handleInsightServiceDegraded(reason);
            },
            Qt::QueuedConnection);
    };
}

void InterviewCoordinator::handleInsightServiceDegraded(const QString &reason)
{
    if (m_didShowInsightServiceFallback)
        return;
    setDidShowInsightServiceFallback(true);
    qCCritical(lcInterviewCoordinator, "AI insights temporarily unavailable: %s", qUtf8Printable(reason));
    appendInsight(makeInsightServiceFallbackInsight(reason));
}

AIInsight InterviewCoordinator::makeInsightServiceFallbackInsight(const QString &reason) const
{
    AIInsight insight;
    insight.id = QUuid::createUuid();
    insight.type = InsightType::Flag;
    insight.title = catalogueText(QStringLiteral("AI insights temporarily unavailable"));
    insight.body = reason;
    insight.timestamp = m_clock->now();
    insight.urgency = InsightUrgency::Medium;
    return insight;
}

void InterviewCoordinator::flagCurrentMoment(const QString &note)
{
    AIInsight insight;
    insight.id = QUuid::createUuid();
    insight.type = InsightType::Flag;
    // Written in the interface language: the card shows the stored texts as they are.
    insight.title = localizeText(QStringLiteral("Flagged Moment"), QStringLiteral("Отмеченный момент"));
    insight.body = note.isEmpty() ? localizeText(QStringLiteral("Manually flagged at this point"),
                                                 QStringLiteral("Отмечено вручную в этот момент"))
                                  : note;
    insight.timestamp = m_clock->now();
    insight.urgency = InsightUrgency::Low;
    appendInsight(insight);
}

void InterviewCoordinator::handleTranslationUpdate(const SegmentTranslationUpdate &update)
{
    setLiveTranslatedSegment(update.segmentID, update.translatedText);
    m_pendingTranslationUpdates.insert(update.segmentID, update);
    Q_EMIT pendingTranslationUpdatesChanged();
    scheduleTranscriptPersistence();
    trace(QStringLiteral("translationUpdate queued id=%1 status=%2 target=%3")
              .arg(update.segmentID, rawValue(update.status), update.targetLanguageCode));
}
