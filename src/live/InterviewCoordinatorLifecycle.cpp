// SPDX-License-Identifier: MIT
// velq: no-unity (its trace helpers share names with the rest of the coordinator's files)
// Starting and stopping an interview.
#include "live/InterviewCoordinator.h"

#include "ai/AITranslationService.h"
#include "ai/StreamingTranslationService.h"
#include "audio/ScreenRecordingPermission.h"
#include "live/CapturePermissionStages.h"
#include "live/FallbackAnalyses.h"
#include "live/InsightGenerator.h"
#include "live/LiveInsightPipeline.h"
#include "live/SessionContext.h"
#include "model/Candidate.h"
#include "model/CandidateTimelineDetails.h"
#include "model/CandidateTimelineEvent.h"
#include "model/Interview.h"
#include "model/InterviewFolder.h"
#include "model/JobPosting.h"
#include "model/ModelContext.h"
#include "model/Organization.h"
#include "model/StoreError.h"
#include "model/StoreLocation.h"
#include "model/User.h"
#include "Utilities/Clock.h"
#include "Utilities/Constants.h"
#include "Utilities/DebugTrace.h"
#include "Utilities/Localization.h"
#include "Utilities/Logging.h"
#include "Utilities/Sleeper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLocale>
#include <QUuid>

// Defined with the rest of the coordinator.
Q_DECLARE_LOGGING_CATEGORY(lcInterviewCoordinator)

namespace {

void trace(const QString &line)
{
    DebugTrace::write(QStringLiteral("InterviewCoordinator.") + line);
}

// These words do more than label traces: they are also stored on the record as
// preferredAudioModeRaw, so changing them changes what is saved.
QString modeText(AudioMode mode)
{
    return mode == AudioMode::Microphone ? QStringLiteral("microphone") : QStringLiteral("system");
}

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Accepts a null context, because an interview can run without a store; callers then need no check
// of their own.
void saveIgnoringFailure(ModelContext *context)
{
    if (!context)
        return;
    try {
        context->save();
    } catch (const StoreError &) {
        // Nothing is lost: the changes stay pending and the store saves them later.
    }
}

// Used only for comparing, never for display. Trimming, lower case and the folded letter make "
// Алёна" and "алена" equal, so two spellings of one name still count as a collision.
QString normalizedName(const QString &name)
{
    QString n = name.trimmed().toLower();
    n.replace(QChar(0x0451), QChar(0x0435)); // ё → е
    return n;
}

// Serves twice: as the name of last resort when the user has none, and as the suffix that tells
// two equal names apart.
QString interviewerLabel()
{
    return localizeText(QStringLiteral("Interviewer"), QStringLiteral("Интервьюер"));
}

QString candidateLabel()
{
    return localizeText(QStringLiteral("Candidate"), QStringLiteral("Кандидат"));
}

// Folds a missing text and a blank one into the same empty string, so callers need a single
// isEmpty() test for both.
QString trimmedOrNone(const std::optional<QString> &text)
{
    return text ? text->trimmed() : QString();
}

} // namespace

// The base class gets the reason as UTF-8 bytes for what(), while m_reason keeps the QString, so
// code that shows it needs no conversion back.
InterviewStartError::InterviewStartError(Kind kind, const QString &reason)
    : std::runtime_error(reason.toStdString())
    , m_kind(kind)
    , m_reason(reason)
{
}

void InterviewCoordinator::setIsStopping(bool stopping)
{
    // Listeners hear about real changes only; setting the same value again emits nothing.
    if (m_isStopping == stopping)
        return;
    m_isStopping = stopping;
    Q_EMIT isStoppingChanged();
}

// Both starts call this from inside a coroutine, so the exception is held in the returned task and
// reaches the caller when that task is awaited.
void InterviewCoordinator::throwIfBusy() const
{
    // One interview at a time: a start while another one starts, runs, stops or is being
    // analysed would take over its record and its analyses.
    if (m_isConnecting || m_isActive || m_isStopping || m_isAnalyzing) {
        throw InterviewStartError(InterviewStartError::Kind::Busy,
                                  localizeText(QStringLiteral("Another interview is still in progress."),
                                               QStringLiteral("Другое интервью ещё не завершено.")));
    }
}

// Runs straight after throwIfBusy() with no suspension in between. The connecting flag is
// therefore up before control can return to the event loop, and a second start arriving during the
// permission prompts is refused.
void InterviewCoordinator::prepareStart(ModelContext *context, AudioMode mode)
{
    setModelContext(context);
    setIsConnecting(true);
    setError(std::nullopt);
    resetSessionState();
    // Mute drops microphone audio for real: a mute left over from the last interview
    // would silence the interviewer of this one from its first word.
    setIsMicMuted(false);
    setCurrentAudioMode(mode);
}

// --- speaker identity ---------------------------------------------------------------------

QString InterviewCoordinator::interviewerDisplayName(const User *user)
{
    // Tries the trimmed profile name, then the first non-empty part of the email split at "@",
    // then the localized label. A name made only of spaces counts as missing.
    if (user) {
        const QString name = trimmedOrNone(user->name());
        if (!name.isEmpty())
            return name;
        const QStringList parts = user->email().split(QLatin1Char('@'), Qt::SkipEmptyParts);
        if (!parts.isEmpty() && !parts.first().trimmed().isEmpty())
            return parts.first().trimmed();
    }
    return interviewerLabel();
}

// The first usable source wins: the name passed in, the name stored on the interview, the linked
// candidate's name, then the localized label. Stored and linked names that are mere placeholders
// are passed over, so a real name further down the chain can still be found.
QString InterviewCoordinator::candidateDisplayName(const Interview *interview, const std::optional<QString> &name)
{
    const QString given = trimmedOrNone(name);
    if (!given.isEmpty())
        return given;
    if (interview) {
        const QString stored = trimmedOrNone(interview->candidateName());
        if (!stored.isEmpty() && !isUnknownPlaceholder(stored))
            return stored;
        if (const Candidate *candidate = interview->candidate()) {
            const QString linked = candidate->name().trimmed();
            if (!linked.isEmpty() && !isUnknownPlaceholder(linked))
                return linked;
        }
    }
    return candidateLabel();
}

void InterviewCoordinator::applySpeakerIdentity(Interview *interview, User *user,
                                                const std::optional<QString> &candidateName)
{
    const QString interviewer = interviewerDisplayName(user);
    const QString candidate = candidateDisplayName(interview, candidateName);
    // Equal names would make the two sides of the transcript indistinguishable. With interviewer
    // "Алёна" and candidate "алена", the microphone side becomes "Алёна (Interviewer)" and the
    // system side "алена (Candidate)", with the suffixes in the user's language.
    const bool collision = !interviewer.isEmpty() && !candidate.isEmpty()
        && normalizedName(interviewer) == normalizedName(candidate);
    interview->setSpeakerNameMicrophone(collision ? interviewer + QStringLiteral(" (") + interviewerLabel() + QLatin1Char(')')
                                                  : interviewer);
    interview->setSpeakerNameSystem(collision ? candidate + QStringLiteral(" (") + candidateLabel() + QLatin1Char(')')
                                              : candidate);
    interview->setSpeakerNameUnknown(localizeText(QStringLiteral("Unknown speaker"), QStringLiteral("Неизвестный спикер")));
    interview->setUpdatedAt(m_clock->now());
    // The resolver gets the bare names, without the suffixes that a collision adds to the stored
    // speaker names.
    m_speakerRoleResolver.configure(interviewer, candidate);
    trace(QStringLiteral("speakerIdentity interviewer=%1 candidate=%2 nameCollision=%3")
              .arg(interviewer, candidate, boolText(collision)));
}

void InterviewCoordinator::updateSpeakerIdentity(User *user, std::optional<QString> candidateName)
{
    Interview *interview = m_currentInterview;
    if (!interview)
        return;
    // A blank name means "no change": the stored name stays and is the one passed on below. A
    // non-blank one is stored first, so the same read picks it up.
    const QString given = trimmedOrNone(candidateName);
    if (!given.isEmpty())
        interview->setCandidateName(given);
    applySpeakerIdentity(interview, user, interview->candidateName());
    saveIgnoringFailure(m_modelContext);
    // The candidate, role and résumé may have been linked after the pipeline started: let
    // its claim checks see them. Only the context changes: what the session has heard so
    // far, its caps and its counters stay, so the analyses at the stop cover all of it.
    if (m_insightPipeline && m_insightPipeline->isRunning())
        m_insightPipeline->updateContext(makeSessionContext(sessionContextSource(*interview)));
}

// --- start --------------------------------------------------------------------------------

void InterviewCoordinator::connectTranscription()
{
    // Success is judged by isConnected() right after the call, not by a return value. When it is
    // false, the service's own error becomes the reason if there is one, otherwise the general
    // text does.
    m_transcriptionService->connect();
    trace(QStringLiteral("transcriptionConnected=") + boolText(m_transcriptionService->isConnected()));
    if (m_transcriptionService->isConnected())
        return;
    const QString reason = m_transcriptionService->error().value_or(
        localizeText(QStringLiteral("Could not start transcription. Please verify your API configuration and try again."),
                     QStringLiteral("Не удалось запустить транскрибацию. Проверьте API-конфигурацию и повторите попытку.")));
    trace(QStringLiteral("transcriptionUnavailable reason=") + reason);
    throw InterviewStartError(InterviewStartError::Kind::TranscriptionUnavailable, reason);
}

// Asks for permission, then starts the one source that the mode needs. The label is taken by value
// so that it lives in the coroutine frame across the awaits. Exceptions from the permission gates
// are thrown outside the try blocks and reach the caller unchanged; those from the audio service
// arrive as CaptureError.
QCoro::Task<void> InterviewCoordinator::startAudioCapture(AudioMode mode, QString stageLabel)
{
    auto asCaptureError = [](const std::exception &e) -> CaptureError {
        // A CaptureError passes through with its details intact; any other exception is wrapped as
        // a startup failure carrying its what() text.
        if (const auto *capture = dynamic_cast<const CaptureError *>(&e))
            return *capture;
        return CaptureError::captureStartupFailed(QString::fromUtf8(e.what()));
    };
    if (mode == AudioMode::Microphone) {
        if (m_captureGate.ensureMicrophonePermission)
            co_await m_captureGate.ensureMicrophonePermission(stageLabel + QStringLiteral("_microphone"));
        // The failure is carried out of the handler in an optional, the same shape as in the
        // system audio branch below, where it is required.
        std::optional<CaptureError> failure;
        try {
            co_await m_audioService->startMicrophoneCapture();
        } catch (const std::exception &e) {
            failure = asCaptureError(e);
        }
        if (failure)
            throw *failure;
        // Microphone mode ends here, so the meeting monitor is started for remote capture only.
        co_return;
    }
    if (m_captureGate.ensureScreenCapturePermission)
        co_await m_captureGate.ensureScreenCapturePermission(stageLabel);
    // C++ does not allow co_await inside a catch handler, and the failure path below awaits the
    // permission status. The error is therefore kept here and thrown after that.
    std::optional<CaptureError> failure;
    try {
        co_await m_audioService->startRemoteCapture();
    } catch (const std::exception &e) {
        failure = asCaptureError(e);
    }
    if (!failure) {
        // The monitor's hooks are optional; an unset one is skipped, here and wherever monitoring
        // is stopped.
        if (m_meetingMonitor.startMonitoring)
            m_meetingMonitor.startMonitoring();
        co_return;
    }
    // The status is read for the trace alone. Whatever it says, the original capture failure is
    // what gets thrown.
    const ScreenRecordingAccessStatus status = co_await ScreenRecordingPermission::checkStatus();
    CapturePermissionStages::traceScreenCapture(stageLabel + QStringLiteral("_capture_failed"), status,
                                                failure->description());
    throw *failure;
}

void InterviewCoordinator::startPipeline(Interview *interview, AudioMode mode)
{
    auto pipeline = std::make_unique<LiveInsightPipeline>(*m_clock, *m_sleeper);
    // Callbacks are wired before start(), so nothing the pipeline reports from its first moment on
    // is missed. Listeners of the change signal see it after wiring but before it runs.
    wirePipelineCallbacks(pipeline.get());
    m_insightPipeline = std::move(pipeline);
    Q_EMIT insightPipelineChanged();
    trace(QStringLiteral("pipelineStart mode=") + modeText(mode));
    m_insightPipeline->start(*interview, mode);
}

// Shared cleanup for both kinds of start. It releases capture, transcription, monitor and
// pipeline, and turns the error into the message shown to the user. The record, the current
// interview and the connecting flag are left to the caller, because a new record is deleted while
// a scheduled one is restored.
void InterviewCoordinator::undoStart(const std::exception_ptr &error)
{
    m_audioService->stopCapture();
    m_transcriptionService->disconnect();
    if (m_meetingMonitor.stopMonitoring)
        m_meetingMonitor.stopMonitoring();
    if (m_insightPipeline) {
        m_insightPipeline->stop();
        m_insightPipeline.reset();
        Q_EMIT insightPipelineChanged();
    }
    setIsActive(false);
    setCurrentAudioMode(std::nullopt);
    m_liveSegments->clear();
    clearInsights();
    try {
        // Rethrowing is the way to look inside an exception_ptr: the handler gets the original
        // exception object, whose type the message can depend on.
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        setError(ScreenRecordingPermission::userFacingCaptureError(e));
    }
}

// Creates and saves a new record, then connects transcription, starts capture and starts the
// pipeline, in that order. If connecting or capture fails, the record is removed again and the
// original exception is rethrown to the caller.
QCoro::Task<void> InterviewCoordinator::startInterview(User *user, AudioMode audioMode, ModelContext *context,
                                                       std::optional<QString> candidateName, InterviewLinks links)
{
    throwIfBusy();
    prepareStart(context, audioMode);
    // The trace tells whether a key is present, never the key itself.
    trace(QStringLiteral("startInterview user=%1 mode=%2 openAIKeyPresent=%3")
              .arg(user ? user->tokenIdentifier() : QString(), modeText(audioMode),
                   boolText(Constants::openAIAPIKey().has_value())));

    const QString name = trimmedOrNone(candidateName);
    const QDateTime now = m_clock->now();
    Interview::Fields f;
    f.syncID = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    f.user = user;
    // The title uses the local calendar date in the user's format, whereas createdAt keeps the
    // clock's own value.
    f.title = QStringLiteral("Interview ") + QLocale().toString(now.toLocalTime().date(), QLocale::ShortFormat);
    // A blank name is stored as missing rather than as an empty string, so the record has one form
    // of "no name".
    f.candidateName = name.isEmpty() ? std::nullopt : std::optional<QString>(name);
    f.status = InterviewStatus::InProgress;
    f.preferredAudioModeRaw = modeText(audioMode);
    // These speaker names are interim: applySpeakerIdentity() replaces all three before the record
    // is inserted or saved.
    f.speakerNameSystem = QStringLiteral("Speaker 1");
    f.speakerNameMicrophone = QStringLiteral("Speaker 2");
    f.speakerNameUnknown = QStringLiteral("Unknown");
    f.createdAt = f.updatedAt = now;
    // Nothing owns the record until it is inserted. With no context it stays unowned, which is why
    // the failure path below has a branch that deletes it directly.
    auto *record = new Interview(f);
    // Linked before the pipeline starts, so that it knows the candidate and the role.
    if (links.candidate)
        record->setCandidate(links.candidate);
    if (links.jobPosting)
        record->setJobPosting(links.jobPosting);
    if (links.resumeText)
        record->setResumeText(links.resumeText);
    if (links.roundNumber)
        record->setRoundNumber(links.roundNumber);
    if (links.organization)
        record->setOrganization(links.organization);
    if (links.folder)
        record->setFolder(links.folder);
    // Comes after the links are set, because the display name may have to be taken from the linked
    // candidate.
    applySpeakerIdentity(record, user, f.candidateName);
    if (context)
        context->insert(record);
    saveIgnoringFailure(context);
    setCurrentInterview(record);
    // The start can wait a long time on permission prompts, and the record or its context may be
    // destroyed meanwhile. These guarded pointers turn null in that case, so the failure path can
    // test them.
    const QPointer<Interview> started(record);
    const QPointer<ModelContext> startContext(context);

    std::exception_ptr failure;
    try {
        // The key check comes first: without transcription nothing is captured at all.
        connectTranscription();
        co_await startAudioCapture(audioMode, QStringLiteral("start"));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Runs before the trace, since it sets the error that errorText() reports.
        undoStart(failure);
        trace(QStringLiteral("startInterview failed error=") + errorText());
        if (m_currentInterview == started)
            setCurrentInterview(nullptr);
        // With record and context both alive, the context deletes the record and the deletion is
        // saved. A record that belongs to no context, as when none was passed, is deleted by hand.
        // A record already destroyed needs neither.
        if (started && startContext) {
            startContext->deleteRecord(started);
            saveIgnoringFailure(startContext);
        } else if (started && !started->modelContext()) {
            delete started.data();
        }
        m_streamingTranslation->cancelAll();
        // Lowered only once the cleanup is done, so no new start can get in halfway through it.
        setIsConnecting(false);
        std::rethrow_exception(failure);
    }
    trace(QStringLiteral("audioCaptureStarted source=") + modeText(m_currentAudioMode.value_or(audioMode)));
    // The current mode is preferred over the requested one, in case it changed while capture was
    // starting; the argument serves when none is set.
    startPipeline(record, m_currentAudioMode.value_or(audioMode));
    // Active goes up before connecting comes down, so throwIfBusy() finds at least one of them set
    // throughout the handover.
    setIsActive(true);
    trace(QStringLiteral("startInterview success interviewId=") + record->syncID().value_or(QString()));
    setIsConnecting(false);
}

// Starts an interview that already has a record. Unlike startInterview(), a failure must not
// delete it; its status, mode and update time are put back instead.
QCoro::Task<void> InterviewCoordinator::startScheduledInterview(Interview *interview, User *user, AudioMode audioMode,
                                                                ModelContext *context)
{
    throwIfBusy();
    prepareStart(context, audioMode);
    // Taken now because the awaits below may outlive the record. After them the code goes through
    // this pointer, not the raw argument.
    const QPointer<Interview> record(interview);
    const QString previousStatus = interview->statusRaw();
    // Must be read before applySpeakerIdentity(), which stamps a new update time on the record.
    const QDateTime previousUpdatedAt = interview->updatedAt();
    const QString previousMode = interview->preferredAudioModeRaw();
    setCurrentInterview(interview);
    applySpeakerIdentity(interview, user, interview->candidateName());

    std::exception_ptr failure;
    try {
        connectTranscription();
        co_await startAudioCapture(audioMode, QStringLiteral("scheduled_start"));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        undoStart(failure);
        m_streamingTranslation->cancelAll();
        if (record) {
            record->setStatusRaw(previousStatus);
            record->setPreferredAudioModeRaw(previousMode);
            record->setUpdatedAt(previousUpdatedAt);
        }
        saveIgnoringFailure(m_modelContext);
        if (m_currentInterview == record)
            setCurrentInterview(nullptr);
        setIsConnecting(false);
        std::rethrow_exception(failure);
    }
    if (!record || record->isDeleted()) {
        // Deleted while capture was starting: nothing to run, and the caller must know.
        const InterviewStartError gone(
            InterviewStartError::Kind::InterviewDeleted,
            localizeText(QStringLiteral("The interview was deleted while it was starting."),
                         QStringLiteral("Интервью было удалено во время запуска.")));
        // The same exception object goes to undoStart() for the user's message and then to the
        // caller, so both report the same reason.
        const std::exception_ptr error = std::make_exception_ptr(gone);
        undoStart(error);
        m_streamingTranslation->cancelAll();
        if (m_currentInterview == record)
            setCurrentInterview(nullptr);
        setIsConnecting(false);
        std::rethrow_exception(error);
    }
    startPipeline(record, m_currentAudioMode.value_or(audioMode));
    // The status changes only after capture and pipeline have started. Until then the record keeps
    // its earlier status.
    record->setStatus(InterviewStatus::InProgress);
    // Stores the mode the user asked for, while the pipeline above follows the mode currently in
    // effect.
    record->setPreferredAudioModeRaw(modeText(audioMode));
    record->setUpdatedAt(m_clock->now());
    setIsActive(true);
    setIsConnecting(false);
}

// --- stop ---------------------------------------------------------------------------------

void InterviewCoordinator::requestStop()
{
    // The returned task is dropped on purpose: a QCoro task starts running when called and
    // continues without its handle, so this returns at the first suspension while the stop goes
    // on.
    stopInterview();
}

QCoro::Task<void> InterviewCoordinator::waitForLastWords()
{
    // The upload chain delivers the chunks cut before and at the disconnect; their segments
    // reach handleSegment through queued calls, which run while this waits.
    const qint64 deadline = m_clock->monotonicMs() + kLastWordsWait.count();
    // Polls every 100 ms and ends when the backlog is empty or the time is up. A backlog that
    // drains after 250 ms is noticed at the check after about 300 ms. A cancelled sleep ends the
    // polling early.
    while (m_transcriptionService->backlog().chunksWaiting > 0 && m_clock->monotonicMs() < deadline) {
        try {
            co_await m_sleeper->sleep(std::chrono::milliseconds(100));
        } catch (const CancellationError &) {
            break;
        }
    }
    // One more turn, so the last delivery's queued call has run.
    try {
        co_await m_sleeper->sleep(std::chrono::milliseconds(1));
    } catch (const CancellationError &) {
    }
}

// Stores what the session produced and marks the record completed. It runs before the analyses are
// requested, so their failure cannot cost the interview its insights or its completed state.
void InterviewCoordinator::finishInterview(const QList<AIInsight> &insights, Interview *interview,
                                           std::optional<double> recordedSeconds)
{
    // Analysing goes up before active goes down, so listeners do not see an idle moment between
    // the two.
    setIsAnalyzing(true);
    setIsActive(false);
    if (m_meetingMonitor.stopMonitoring)
        m_meetingMonitor.stopMonitoring();
    // The flags and the monitor are dealt with above even when the record is gone; only the writes
    // to it are skipped.
    if (!interview || interview->isDeleted())
        return;
    ModelContext *context = m_modelContext;
    if (!interview->setInsights(insights)) {
        // The stored insights cannot be read. The session's list replaces them, as it
        // replaces readable ones, but only once a copy of them is safe elsewhere.
        const QString aside = keepUnreadableInsightsAside(*interview, m_clock->now());
        // Without a copy the stored bytes are left untouched: losing this session's list is
        // preferred to destroying the only trace of the old one. The rest of the record is still
        // completed.
        if (aside.isEmpty()) {
            qCCritical(lcInterviewCoordinator,
                       "The insights of this interview were not stored: the stored ones cannot be read and could "
                       "not be copied aside");
        } else {
            interview->overwriteInsights(insights);
            qCWarning(lcInterviewCoordinator, "Stored insights that could not be read were copied to %s and replaced",
                      qUtf8Printable(aside));
        }
    }
    // An unknown duration leaves the record's value as it is instead of writing zero.
    if (recordedSeconds)
        interview->setRecordedSeconds(recordedSeconds);
    completeRecord(*interview, context, std::nullopt);
    saveIgnoringFailure(context);
}

// Marks the interview completed and brings its candidate along: creates one if only a name is
// known, moves it to Interviewed and adds timeline events. Saving is left to the caller. Without a
// context, only the interview's own status and time change.
void InterviewCoordinator::completeRecord(Interview &record, ModelContext *context, std::optional<QDateTime> at)
{
    // A stop stamps each value with the time it is set; an interview finished after the
    // fact carries the time it ended.
    const auto stamp = [&] { return at ? *at : m_clock->now(); };
    Interview *interview = &record;
    interview->setStatus(InterviewStatus::Completed);
    interview->setUpdatedAt(stamp());

    // A new candidate needs a non-empty name, no candidate linked yet and a context to own it.
    if (!interview->candidate() && interview->candidateName() && !interview->candidateName()->isEmpty() && context) {
        const QDateTime now = stamp();
        auto *candidate = new Candidate({.syncID = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(),
                                         .jobPosting = nullptr,
                                         .name = *interview->candidateName(),
                                         .email = std::nullopt,
                                         .phone = std::nullopt,
                                         .status = PipelineStatus::Interviewed,
                                         .addedAt = now});
        candidate->setResumeText(interview->resumeText());
        candidate->setJobPosting(interview->jobPosting());
        context->insert(candidate);
        interview->setCandidate(candidate);
    }
    if (Candidate *candidate = interview->candidate(); candidate && context) {
        // Must be read before the status is overwritten. A status that is missing counts as New.
        const PipelineStatus previous = candidate->status().value_or(PipelineStatus::New);
        candidate->setStatus(PipelineStatus::Interviewed);
        candidate->setUpdatedAt(stamp());
        // A candidate still at New gets two events, the move and the completion. One already at
        // Interviewed, say after a second interview, gets only the completion.
        if (previous != PipelineStatus::Interviewed) {
            context->insert(new CandidateTimelineEvent(
                {.candidate = candidate,
                 .kind = CandidateTimelineEvent::Kind::StatusChanged,
                 .title = catalogueText(QStringLiteral("Moved to %1")).arg(catalogueText(QStringLiteral("Interviewed"))),
                 .aiSummary = CandidateTimelineDetails::makeStatusChangeTimelineDetail(*candidate, previous, PipelineStatus::Interviewed),
                 .metadata = std::nullopt,
                 .occurredAt = stamp()}));
        }
        context->insert(new CandidateTimelineEvent({.candidate = candidate,
                                                    .kind = CandidateTimelineEvent::Kind::InterviewCompleted,
                                                    .title = catalogueText(QStringLiteral("Interview completed")),
                                                    .aiSummary = CandidateTimelineDetails::makeInterviewCompletedTimelineDetail(*interview),
                                                    .metadata = std::nullopt,
                                                    .occurredAt = stamp()}));
    }
}

// Copies the raw stored bytes into a file beside the store and returns its path. An empty result
// means no copy exists, and the caller must then not overwrite the stored insights.
QString InterviewCoordinator::keepUnreadableInsightsAside(const Interview &interview, const QDateTime &now)
{
    const std::optional<QByteArray> bytes = interview.insightsData();
    if (!bytes)
        return {};
    // The record's id names the file only when it is a real id: it may come from a pulled
    // snapshot, and a name must never lead out of the folder.
    const QUuid id = QUuid::fromString(interview.syncID().value_or(QString()));
    const QString name = QStringLiteral("%1.insights-%2.unreadable-%3")
                             .arg(QString::fromLatin1(StoreLocation::kFileName),
                                  id.isNull() ? QStringLiteral("interview")
                                              : id.toString(QUuid::WithoutBraces).toUpper(),
                                  now.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")));
    const QDir folder = QFileInfo(StoreLocation::storePath()).absoluteDir();
    QString path = folder.filePath(name);
    // Two copies made within the same second would share a name, so "-2", "-3" and so on are tried
    // until one is free.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = folder.filePath(name + QLatin1Char('-') + QString::number(n));
    QFile file(path);
    // NewOnly makes the open fail if the file appeared after the check above, so an earlier copy
    // is never overwritten. Only the owner gets access, as the contents come from an interview.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        qCWarning(lcInterviewCoordinator, "Cannot create %s: %s", qUtf8Printable(path), qUtf8Printable(file.errorString()));
        return {};
    }
    // The flush pushes Qt's buffer out, so a write error shows up here and not after success was
    // reported. A partial file is removed, lest it pass for a complete copy.
    if (file.write(*bytes) != bytes->size() || !file.flush()) {
        qCWarning(lcInterviewCoordinator, "Cannot write %s: %s", qUtf8Printable(path), qUtf8Printable(file.errorString()));
        file.close();
        file.remove();
        return {};
    }
    file.close();
    return path;
}

// Ends the session in stages: stop the inputs, wait for the last segments, save the completed
// record, analyse, then clear the live state. The coordinator or the record may vanish during any
// wait, hence the repeated checks of both guarded pointers.
QCoro::Task<void> InterviewCoordinator::stopInterview()
{
    // Makes repeated calls harmless: the stopping flag is raised before the first await, so a
    // second call returns at once.
    if (!m_isActive || m_isStopping)
        co_return;
    setIsStopping(true);
    // The interview being stopped, taken before anything waits: the analyses go to it.
    const QPointer<Interview> interview(m_currentInterview);
    // How long the capture ran, as the live screen counted it: the transcript ends with the
    // last words understood, which may be long before the stop.
    std::optional<double> recordedSeconds;
    // A start time that was never set leaves the duration unknown. If the system clock was set
    // back, the negative span becomes 0. A span of 90500 ms gives 90.5 seconds.
    if (m_interviewStartedAt.isValid())
        recordedSeconds = double(std::max<qint64>(0, m_interviewStartedAt.msecsTo(m_clock->now()))) / 1000.0;
    const QPointer<InterviewCoordinator> self(this);

    if (m_persistenceToken) {
        m_persistenceToken->cancel();
        m_persistenceToken.reset();
    }
    DebugTrace::write(sourceRoleMappingSummary(QStringLiteral("stopInterview")));
    m_audioService->stopCapture();
    m_transcriptionService->disconnect();
    m_streamingTranslation->cancelAll();
    // Keep the last words: the chunks cut at the disconnect still come back.
    co_await waitForLastWords();
    if (!self)
        co_return;
    // Segments handled during the wait may have set a new token, so it is cancelled again before
    // the flush below.
    if (m_persistenceToken) {
        m_persistenceToken->cancel();
        m_persistenceToken.reset();
    }
    flushPendingTranscriptPersistence();
    // This raw pointer stays usable through the analyses because m_insightPipeline is reset only
    // after them.
    LiveInsightPipeline *pipeline = m_insightPipeline.get();
    if (pipeline)
        pipeline->stop();
    // A copy, since the live list can change during the awaits and is cleared at the end. Storage
    // and analyses all work from this same list.
    const QList<AIInsight> insights = m_insights;
    finishInterview(insights, interview, recordedSeconds);

    std::optional<InterviewAnalysis> modelAnalysis;
    std::optional<InterviewerAnalysis> modelInterviewerAnalysis;
    if (pipeline) {
        // Both requests run at once; each failure affects only its own result.
        auto candidateTask = pipeline->generatePostInterviewAnalysis(insights);
        auto interviewerTask = pipeline->generateInterviewerAnalysis(insights);
        try {
            modelAnalysis = co_await candidateTask;
        } catch (const std::exception &) {
        }
        // A failed request leaves its optional empty, which later selects the local result for
        // that half alone.
        try {
            modelInterviewerAnalysis = co_await interviewerTask;
        } catch (const std::exception &) {
        }
    }
    if (!self)
        co_return;

    // The local analyses are prepared whether or not the model answered. The candidate's needs the
    // record; the interviewer's is built from the insights alone.
    std::optional<InterviewAnalysis> localAnalysis;
    if (interview && !interview->isDeleted()) {
        InterviewAnalysis local = FallbackAnalyses::postInterviewAnalysis(*interview, insights);
        localAnalysis = co_await m_translation->translateInterviewAnalysis(local, Constants::translationTargetLanguageCode());
    }
    InterviewerAnalysis localInterviewer = FallbackAnalyses::interviewerAnalysis(insights);
    localInterviewer =
        co_await m_translation->translateInterviewerAnalysis(localInterviewer, Constants::translationTargetLanguageCode());
    if (!self)
        co_return;

    // Checked again because the translations above have waited since the last look at the record.
    if (interview && !interview->isDeleted()) {
        // The model's analysis is preferred, then the translated local one. If neither exists, an
        // untranslated local one is built on the spot, so the record always gets an analysis.
        InterviewAnalysis analysis = modelAnalysis ? *modelAnalysis
            : localAnalysis                        ? *localAnalysis
                                                   : FallbackAnalyses::postInterviewAnalysis(*interview, insights);
        interview->setAnalysis(analysis);
        interview->setInterviewerAnalysis(modelInterviewerAnalysis ? *modelInterviewerAnalysis : localInterviewer);
        saveIgnoringFailure(m_modelContext);
    }
    if (m_insightPipeline) {
        m_insightPipeline.reset();
        Q_EMIT insightPipelineChanged();
    }
    // The finished interview is published before the live insights are cleared, so listeners
    // already have it when the live lists empty. It is null if the record was destroyed meanwhile.
    setCompletedInterview(interview);
    Q_EMIT revealedStepsReset();
    clearInsights();
    clearLiveTranslatedSegments();
    Q_EMIT sessionEnded();
    setCurrentAudioMode(std::nullopt);
    setDidShowInsightServiceFallback(false);
    resetTranscriptPersistence();
    // These two flags fall last. Until then throwIfBusy() refuses a new start, whose fresh state
    // the cleanup above would otherwise wipe.
    setIsAnalyzing(false);
    setIsStopping(false);
}
