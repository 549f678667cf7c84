// SPDX-License-Identifier: MIT
#include "live/LiveInsightPipeline.h"

#include "ai/AITranslationService.h"
#include "live/InsightGenerator.h"
#include "live/ModelCallCounters.h"
#include "live/PipelineTrace.h"
#include "live/SessionState.h"
#include "Utilities/Clock.h"
#include "Utilities/Constants.h"
#include "Utilities/Graphemes.h"
#include "Utilities/Localization.h"
#include "Utilities/Sleeper.h"

#include <numeric>

// Everything one trigger's task needs, held so that it can run on without the pipeline: the
// generator and state are shared, the translator is a copy. A restart gives the pipeline a new
// generator and state, while a task already running keeps the pair it began with. Sleeper and
// clock are plain pointers, so both must outlive the tasks.
struct LiveInsightPipeline::TaskInput
{
    // Key of the task's entry in m_activeTasks, by which finishTask frees the slot.
    QUuid id;
    AnalysisTrigger trigger;
    std::shared_ptr<InsightGenerator> generator;
    std::shared_ptr<SessionState> state;
    CancelToken token;
    Sleeper *sleeper = nullptr;
    const Clock *clock = nullptr;
    InsightTranslator translate;
};

namespace {

// Callers capture their locals by reference, so compose may be run only during this call and must
// not be stored.
void trace(const std::function<QString()> &compose)
{
    PipelineTrace::write(compose);
}

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

LiveInsightPipeline::LiveInsightPipeline(const Clock &clock, Sleeper &sleeper, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_sleeper(sleeper)
{
    // Translation into the interface language; the service must outlive every task that
    // uses it, so each translator holds it.
    const auto service = std::make_shared<const AITranslationService>(&m_sleeper);
    m_translateInsight = [service](AIInsight insight, QString target) {
        return service->translateInsight(std::move(insight), std::move(target));
    };
    m_translateAnalysis = [service](InterviewAnalysis analysis, QString target) {
        return service->translateInterviewAnalysis(std::move(analysis), std::move(target));
    };
    m_translateInterviewerAnalysis = [service](InterviewerAnalysis analysis, QString target) {
        return service->translateInterviewerAnalysis(std::move(analysis), std::move(target));
    };
}

LiveInsightPipeline::~LiveInsightPipeline()
{
    // Tasks hold the pipeline weakly; cancelling them ends their requests and sleeps now.
    for (const CancelToken &token : std::as_const(m_activeTasks))
        token.cancel();
}

// Leaves the translator for single insights as it is. An analysis copies its translator when it
// begins, so one already under way finishes with the old one.
void LiveInsightPipeline::setAnalysisTranslators(AnalysisTranslator analysis, InterviewerAnalysisTranslator interviewer)
{
    m_translateAnalysis = std::move(analysis);
    m_translateInterviewerAnalysis = std::move(interviewer);
}

// Begins a session with fresh state and zeroed counts. The task table and the pending queue are
// not touched here: stop() is what empties them, so a running session has to be stopped before the
// next start.
void LiveInsightPipeline::start(const SessionContext &context, AudioMode audioMode)
{
    // The generator gets the same state object that processSegment adds to, so both work on one
    // transcript.
    auto state = std::make_shared<SessionState>(m_clock);
    auto generator = std::make_shared<InsightGenerator>(context, state, m_clock, m_sleeper);
    // One key of the two is enough.
    const bool providerAvailable = Constants::geminiAPIKey().has_value() || Constants::openAIAPIKey().has_value();

    m_monitor.emplace(context, audioMode);
    m_state = std::move(state);
    m_generator = std::move(generator);
    m_isRunning = true;
    // Without a provider the flag starts out set, because the notice is posted below. Failing
    // model calls then do not report the same condition a second time.
    m_didNotifyDegraded = !providerAvailable;
    m_processedSegmentCount = 0;
    m_processedTriggerCount = 0;
    m_triggerCounts.clear();
    m_emittedInsightCounts.clear();
    m_skipReasonCounts.clear();
    // With no earlier stamp, the periodic fallback has no interval to wait out the first time.
    m_lastSyntheticFollowUpMs.reset();
    m_firstInsightFallbackInjected = false;
    // These counts live outside the pipeline, so they need their own reset for the summary to
    // cover this session alone.
    ModelCallCounters::reset();

    const char *mode = audioMode == AudioMode::Microphone ? "microphone" : "system";
    qCInfo(lcLiveInsightPipeline, "LiveInsightPipeline started. Mode: %s, Resume: %d, Job: %d", mode,
           int(context.hasResume), int(context.hasJobPosting));
    trace([&]() -> QString {
        return QStringLiteral("LiveInsightPipeline.start mode=") + QString::fromLatin1(mode)
            + QStringLiteral(" insightsProviderAvailable=") + boolText(providerAvailable);
    });

    if (!providerAvailable) {
        const auto callback = onDegraded;
        const QString message =
            localizeText(QStringLiteral("No AI insight provider is configured."),
                         QStringLiteral("Не настроен ни один поставщик ИИ-инсайтов."));
        // Queued, so the callback runs from the event loop after start() has returned. It works on
        // copies, and with this as the context object the call is dropped if the pipeline is
        // destroyed first.
        QMetaObject::invokeMethod(
            this,
            [callback, message] {
                if (callback)
                    callback(message);
            },
            Qt::QueuedConnection);
    }
}

void LiveInsightPipeline::start(const Interview &interview, AudioMode audioMode)
{
    start(makeSessionContext(sessionContextSource(interview)), audioMode);
}

void LiveInsightPipeline::updateContext(const SessionContext &context)
{
    if (!m_isRunning || !m_monitor || !m_generator)
        return;
    // The monitor is replaced, so whatever the old one had gathered is dropped; only the audio
    // mode is carried over.
    m_monitor.emplace(context, m_monitor->audioMode());
    // Changed in place rather than replaced, since running tasks share this generator.
    m_generator->setContext(context);
    trace([&]() -> QString {
        return QStringLiteral("LiveInsightPipeline.updateContext resume=") + boolText(context.hasResume)
            + QStringLiteral(" job=") + boolText(context.hasJobPosting);
    });
}

// Ends the session but keeps the state and the generator, so the analyses can still be generated
// afterwards.
void LiveInsightPipeline::stop()
{
    m_isRunning = false;
    // The table is emptied and the queue cleared before any token is cancelled. Cancelling may
    // resume a task at once, and its finishTask must neither change the table being walked nor
    // find a pending trigger to start.
    const QHash<QUuid, CancelToken> tasks = std::exchange(m_activeTasks, {});
    m_pendingTriggers.clear();
    // Read before the cancelling, so that nothing a resumed task does can alter the logged counts.
    const QString text = summary();
    for (const CancelToken &token : tasks)
        token.cancel();
    qCInfo(lcLiveInsightPipeline, "LiveInsightPipeline stopped");
    trace([&]() -> QString { return QStringLiteral("LiveInsightPipeline.summary ") + text; });
}

QString LiveInsightPipeline::summary() const
{
    using ModelCallCounters::formatCounters;
    return QStringLiteral("segments=") + QString::number(m_processedSegmentCount) + QStringLiteral(" triggers=")
        + QString::number(m_processedTriggerCount) + QStringLiteral(" triggerTypes=") + formatCounters(m_triggerCounts)
        + QStringLiteral(" emitted=") + formatCounters(m_emittedInsightCounts) + QStringLiteral(" skips=")
        + formatCounters(m_skipReasonCounts) + QStringLiteral(" modelCalls=")
        + formatCounters(ModelCallCounters::snapshot());
}

void LiveInsightPipeline::processSegment(const LiveSegment &segment)
{
    processSegment(segment.speakerId, segment.text, segment.startTime);
}

void LiveInsightPipeline::processSegment(const QString &speakerId, const QString &text, double startTimeMs)
{
    if (!m_isRunning || !m_monitor || !m_state)
        return;
    trace([&]() -> QString {
        // Line breaks become spaces to keep the sample on one line, and the cut is made by
        // graphemes so that no visible character is split.
        QString sample = Graphemes::prefix(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')), 120);
        return QStringLiteral("LiveInsightPipeline.processSegment received speaker=") + speakerId
            + QStringLiteral(" textLen=") + QString::number(Graphemes::count(text)) + QStringLiteral(" sample=") + sample;
    });
    // Added before the triggers are looked for: the fallback's segment count then includes this
    // segment, and tasks started below find it in the state.
    m_state->addSegment(speakerId, text, startTimeMs);
    ++m_processedSegmentCount;

    QList<AnalysisTrigger> triggers = m_monitor->detectTriggers(speakerId, text, startTimeMs);
    trace([&]() -> QString {
        QStringList names;
        for (const AnalysisTrigger &t : triggers)
            names << t.type.name();
        return QStringLiteral("LiveInsightPipeline.processSegment triggersDetected count=")
            + QString::number(triggers.size()) + QStringLiteral(" types=") + names.join(QLatin1Char(','));
    });
    // The order of the two conditions matters. shouldInjectFallbackFollowUp uses up the fallback
    // when it returns true, so it may be asked only if the monitor found nothing.
    if (triggers.isEmpty() && shouldInjectFallbackFollowUp(speakerId, text)) {
        trace([&]() -> QString {
            return QStringLiteral("LiveInsightPipeline.processSegment injectedFallbackFollowUp reason=") + m_fallbackReason;
        });
        // From here the injected trigger is treated like a detected one: it is counted, it may
        // have to queue, and the follow-up gate can still refuse it.
        triggers.append({TriggerType::candidateTurnEnd(text), text, speakerId, startTimeMs});
    }
    // Counted on detection, so triggers later dropped from a full queue are included.
    m_processedTriggerCount += static_cast<int>(triggers.size());
    for (const AnalysisTrigger &t : std::as_const(triggers))
        ++m_triggerCounts[t.type.name()];
    for (const AnalysisTrigger &t : std::as_const(triggers))
        enqueue(t);
}

// Not a plain query: returning true also stamps the time and sets m_fallbackReason, which the
// caller traces. Call it once per segment, and only when a true result will be acted on.
bool LiveInsightPipeline::shouldInjectFallbackFollowUp(const QString &speakerId, const QString &text)
{
    // Monotonic time, so a change of the system clock neither stretches nor shortens the interval.
    const qint64 now = m_clock.monotonicMs();
    const qsizetype segments = m_state->allSegments().size();
    const int emitted = totalEmittedCount();
    // This check and the next come before any member is changed, so a short segment or one from
    // the other side does not use up the first-insight fallback.
    if (Graphemes::count(text.trimmed()) < kFallbackMinChars)
        return false;
    if (!TranscriptMonitor::isCandidateSide(speakerId, m_monitor->audioMode()))
        return false;
    // Works once per session and ignores the interval: enough segments have gone by and still
    // nothing was emitted. After that only the periodic branch applies.
    if (emitted == 0 && segments >= kFirstInsightSegmentThreshold && !m_firstInsightFallbackInjected) {
        m_firstInsightFallbackInjected = true;
        m_fallbackReason = QStringLiteral("first_insight_deadline");
    } else {
        const double intervalSec = Constants::insightFallbackIntervalSec();
        // Milliseconds are turned into seconds for the comparison. With an interval of 30, for
        // example, a stamp of 10000 and a now of 35000 give 25.0, which is too soon; a now of
        // 40000 gives 30.0 and passes.
        if (m_lastSyntheticFollowUpMs && static_cast<double>(now - *m_lastSyntheticFollowUpMs) / 1000.0 < intervalSec)
            return false;
        m_fallbackReason = QStringLiteral("periodic_interval");
    }
    // Stamped for both reasons, so a first-insight fallback also starts the periodic interval. The
    // time is that of the injection, whether or not an insight comes of it.
    m_lastSyntheticFollowUpMs = now;
    return true;
}

// --- queue -------------------------------------------------------------------------------------

void LiveInsightPipeline::enqueue(const AnalysisTrigger &trigger)
{
    if (m_activeTasks.size() >= kMaxConcurrentTasks) {
        m_pendingTriggers.append(trigger);
        // The new trigger is appended first and then the oldest is dropped, so a full queue keeps
        // the latest part of the conversation.
        if (m_pendingTriggers.size() > kMaxPendingTriggers)
            m_pendingTriggers.removeFirst();
        trace([&]() -> QString {
            return QStringLiteral("LiveInsightPipeline.enqueue queued trigger=") + trigger.type.name()
                + QStringLiteral(" pending=") + QString::number(m_pendingTriggers.size());
        });
        return;
    }
    startTask(trigger);
}

void LiveInsightPipeline::startTask(const AnalysisTrigger &trigger)
{
    if (!m_generator || !m_state)
        return;
    TaskInput input{QUuid::createUuid(), trigger, m_generator, m_state, CancelToken(), &m_sleeper, &m_clock,
                    m_translateInsight};
    // In the table before the task runs: a task that ends without suspending still finds
    // its entry to remove.
    m_activeTasks.insert(input.id, input.token);
    // The returned task is not kept: a QCoro task starts at once and runs on without its handle.
    // That is why runTask has to catch failures itself.
    runTask(QPointer<LiveInsightPipeline>(this), std::move(input));
}

void LiveInsightPipeline::startNextPending()
{
    if (m_pendingTriggers.isEmpty() || m_activeTasks.size() >= kMaxConcurrentTasks)
        return;
    // Oldest first, and just one, because each finished task frees one slot.
    startTask(m_pendingTriggers.takeFirst());
}

void LiveInsightPipeline::finishTask(const QUuid &id)
{
    // Removed before the next start, or the limit check would still count this task. For a task
    // cancelled by stop() the entry is already gone and the removal does nothing.
    m_activeTasks.remove(id);
    startNextPending();
}

QCoro::Task<void> LiveInsightPipeline::runTask(QPointer<LiveInsightPipeline> self, TaskInput input)
{
    // Copied out because input is moved into the call below, while the id is needed after it.
    const QUuid id = input.id;
    try {
        co_await processTrigger(self, std::move(input));
    } catch (const std::exception &e) {
        // Nothing awaits this task: a failure must end here, not vanish with it.
        qCWarning(lcLiveInsightPipeline, "LiveInsightPipeline task failed: %s", e.what());
    }
    // The pipeline may have been destroyed during the wait. Otherwise the slot is given back here
    // after a normal end, a cancellation and a caught failure alike.
    if (self)
        self->finishTask(id);
}

QCoro::Task<void> LiveInsightPipeline::processTrigger(QPointer<LiveInsightPipeline> self, TaskInput input)
{
    trace([&]() -> QString {
        return QStringLiteral("LiveInsightPipeline.processTrigger type=") + input.trigger.type.name()
            + QStringLiteral(" speaker=") + input.trigger.speakerId;
    });
    switch (input.trigger.type.kind) {
    case TriggerType::Kind::QuantitativeClaim:
    case TriggerType::Kind::ExperienceClaim:
        // These kinds carry the claim in the trigger type itself; a skill mention has its whole
        // segment classified instead.
        co_await generateClaimInsight(self, input, input.trigger.type.text);
        break;
    case TriggerType::Kind::SkillMention:
        // Both paths run one after the other in the same task slot. The follow-up has its own
        // gate, so it is tried even when the claim was refused or rejected.
        co_await generateClaimInsight(self, input, input.trigger.segmentText);
        co_await generateFollowUp(self, input);
        break;
    case TriggerType::Kind::CandidateTurnEnd: co_await generateFollowUp(self, input); break;
    }
}

// --- bookkeeping -------------------------------------------------------------------------------

void LiveInsightPipeline::recordSkip(const QString &reason)
{
    ++m_skipReasonCounts[reason];
    trace([&]() -> QString { return QStringLiteral("LiveInsightPipeline.skip reason=") + reason; });
}

void LiveInsightPipeline::recordEmitted(InsightType type)
{
    // totalEmittedCount sums this table, so the first entry also ends the wait for a first insight
    // in the fallback check.
    ++m_emittedInsightCounts[rawValue(type)];
}

int LiveInsightPipeline::totalEmittedCount() const
{
    return std::accumulate(m_emittedInsightCounts.cbegin(), m_emittedInsightCounts.cend(), 0);
}

void LiveInsightPipeline::notifyDegradedOnce(const QString &message)
{
    if (m_didNotifyDegraded)
        return;
    // Set before the callback runs, so a call made from inside it cannot report twice. start()
    // opens the notice again for the next session.
    m_didNotifyDegraded = true;
    // Called through a copy, so the callback may replace onDegraded while it is running.
    if (const auto callback = onDegraded)
        callback(message);
}

// --- analyses ----------------------------------------------------------------------------------

QCoro::Task<std::optional<InterviewAnalysis>> LiveInsightPipeline::generatePostInterviewAnalysis(QList<AIInsight> insights)
{
    // Generator and translator are copied before the first wait and no member is used after it, so
    // a restart or the end of the pipeline does not disturb an analysis under way.
    const std::shared_ptr<InsightGenerator> generator = m_generator;
    const AnalysisTranslator translate = m_translateAnalysis;
    if (!generator)
        co_return std::nullopt;
    std::optional<InterviewAnalysis> analysis = co_await generator->postInterviewAnalysis(std::move(insights));
    if (!analysis)
        co_return std::nullopt;
    co_return co_await translate(std::move(*analysis), Constants::translationTargetLanguageCode());
}

QCoro::Task<std::optional<InterviewerAnalysis>> LiveInsightPipeline::generateInterviewerAnalysis(QList<AIInsight> insights)
{
    // Local copies for the same reason as in generatePostInterviewAnalysis: members may change or
    // vanish during the waits.
    const std::shared_ptr<InsightGenerator> generator = m_generator;
    const InterviewerAnalysisTranslator translate = m_translateInterviewerAnalysis;
    if (!generator)
        co_return std::nullopt;
    std::optional<InterviewerAnalysis> analysis = co_await generator->interviewerAnalysis(std::move(insights));
    if (!analysis)
        co_return std::nullopt;
    co_return co_await translate(std::move(*analysis), Constants::translationTargetLanguageCode());
}

// --- claim and follow-up paths -------------------------------------------------------------------

namespace {

// Holds a reserved slot of a cap until the path delivers or gives up.
class Reservation
{
public:
    // Takes no slot itself. Construct it only after the gate has allowed the path, or release()
    // would give back a slot that was never taken.
    Reservation(std::shared_ptr<SessionState> state, void (SessionState::*release)())
        : m_state(std::move(state))
        , m_release(release)
    {
    }
    // A copy would give the same slot back twice.
    Reservation(const Reservation &) = delete;
    Reservation &operator=(const Reservation &) = delete;
    ~Reservation() { release(); }
    // Works once: the state pointer is dropped after the first call. The paths release early,
    // before delivery, and the destructor then does nothing; on an early co_return the destructor
    // does the releasing.
    void release()
    {
        if (m_state)
            (m_state.get()->*m_release)();
        m_state.reset();
    }

private:
    std::shared_ptr<SessionState> m_state;
    void (SessionState::*m_release)();
};

} // namespace

// Waits before the next attempt and returns false if the path should end because the token was
// cancelled.
QCoro::Task<bool> LiveInsightPipeline::backOff(TaskInput input, int attempt)
{
    try {
        // The wait doubles with each attempt: 1 << 0 is 1 second after the first failure and 1 <<
        // 1 is 2 seconds after the second. The callers give up after the third, so no longer wait
        // occurs.
        co_await input.sleeper->sleep(std::chrono::seconds(1LL << attempt), input.token);
    } catch (const CancellationError &) {
        // A sleep cut short by cancellation is not an error; the check below ends the path.
    }
    co_return !input.token.isCancelled();
}

// Takes a slot, classifies the text, claims it against repeats, verifies it with retries and emits
// the result. After each wait the token or the pipeline pointer is checked again, since either may
// have changed meanwhile.
QCoro::Task<void> LiveInsightPipeline::generateClaimInsight(QPointer<LiveInsightPipeline> self, TaskInput input,
                                                            QString text)
{
    if (input.token.isCancelled() || !self)
        co_return;
    const SessionState::Gate gate = input.state->reserveResumeMatch();
    if (!gate.allowed) {
        self->recordSkip(QStringLiteral("resumeMatch_") + gate.reason);
        co_return;
    }
    // From here on every way out gives the slot back, including an exception from the generator.
    Reservation reservation(input.state, &SessionState::releaseResumeMatch);

    std::optional<ClaimClassification> classification = co_await input.generator->classifyClaim(text, input.token);
    // A stopped session's task ends quietly: no heuristic stand-in, no claim taken.
    if (input.token.isCancelled())
        co_return;
    const bool fromModel = classification.has_value();
    // No answer from the model does not end the path: the monitor's heuristic decides from the
    // trigger instead.
    if (!classification)
        classification = TranscriptMonitor::heuristicClassification(input.trigger);
    const ClaimClassification c = *classification;
    trace([&]() -> QString {
        return QStringLiteral("LiveInsightPipeline.classification source=")
            + (fromModel ? QStringLiteral("model") : QStringLiteral("heuristic")) + QStringLiteral(" normalized=")
            + Graphemes::prefix(c.normalizedClaim, 100) + QStringLiteral(" verifiable=") + boolText(c.isVerifiable)
            + QStringLiteral(" claimType=") + c.claimType;
    });
    if (!self)
        co_return;
    if (!c.isVerifiable) {
        self->recordSkip(QStringLiteral("classification_not_verifiable"));
        trace([&]() -> QString {
            return QStringLiteral("LiveInsightPipeline.classification rejected normalized=")
                + Graphemes::prefix(c.normalizedClaim, 100);
        });
        co_return;
    }
    // Taken before verification, so two tasks with the same claim do not both verify it. Lower
    // case makes "Led a Team" and "led a team" one claim. Nothing on this path gives a taken claim
    // back, even if verification fails.
    if (!input.state->takeClaimForVerification(c.normalizedClaim.toLower())) {
        self->recordSkip(QStringLiteral("claim_dedup"));
        trace([&]() -> QString {
            return QStringLiteral("LiveInsightPipeline.skip reason=claim_dedup normalized=")
                + Graphemes::prefix(c.normalizedClaim, 80);
        });
        co_return;
    }

    std::optional<AIInsight> result;
    for (int attempt = 0;; ++attempt) {
        if (input.token.isCancelled())
            co_return;
        result = co_await input.generator->verifyClaimInsight(input.trigger, c.claimType, input.token);
        // A request cut short by the stop is no failure of the service: nothing is
        // delivered, logged or counted.
        if (input.token.isCancelled())
            co_return;
        // Attempts 0, 1 and 2 make three tries, and the break comes before the back-off, so the
        // last failure is not followed by a wait.
        if (result || attempt == 2)
            break;
        if (!co_await backOff(input, attempt))
            co_return;
    }
    if (!self)
        co_return;
    // Given back before the insight is translated and delivered, so that wait does not keep
    // another claim out.
    reservation.release();
    if (!result) {
        qCCritical(lcLiveInsightPipeline, "Failed to generate claim insight after 3 attempts");
        self->notifyDegradedOnce(localizeText(QStringLiteral("Claim insight generation unavailable"),
                                              QStringLiteral("Проверка утверждений недоступна")));
        // The callback just run is outside code and may have destroyed the pipeline.
        if (!self)
            co_return;
        self->recordSkip(QStringLiteral("claim_generation_failed"));
        result = makeSyntheticFollowUp(input.trigger, c.claimType, input.clock->now());
    }
    co_await emitInsight(self, input, std::move(*result), Flavour::Claim, c.normalizedClaim);
}

// The same retry scheme as for claims, but with no classification and no check for repeats: the
// gate alone decides whether a question may be suggested now.
QCoro::Task<void> LiveInsightPipeline::generateFollowUp(QPointer<LiveInsightPipeline> self, TaskInput input)
{
    if (input.token.isCancelled() || !self)
        co_return;
    // The gate, the reservation and the start of the cooldown are one step.
    const SessionState::Gate gate = input.state->beginFollowUp();
    if (!gate.allowed) {
        self->recordSkip(QStringLiteral("followup_") + gate.reason);
        co_return;
    }
    Reservation reservation(input.state, &SessionState::endFollowUp);

    std::optional<AIInsight> result;
    for (int attempt = 0;; ++attempt) {
        if (input.token.isCancelled())
            co_return;
        result = co_await input.generator->suggestFollowUp(input.trigger, input.token);
        if (input.token.isCancelled())
            co_return;
        if (result || attempt == 2)
            break;
        if (!co_await backOff(input, attempt))
            co_return;
    }
    if (!self)
        co_return;
    // Ends the follow-up before its translation, as with the claim slot.
    reservation.release();
    if (!result) {
        qCCritical(lcLiveInsightPipeline, "Failed to generate follow-up insight after 3 attempts");
        self->notifyDegradedOnce(localizeText(QStringLiteral("Follow-up generation unavailable"),
                                              QStringLiteral("Подбор уточняющих вопросов недоступен")));
        if (!self)
            co_return;
        self->recordSkip(QStringLiteral("followup_generation_failed"));
        // "conversation" matches none of the kinds makeSyntheticFollowUp knows, so this yields its
        // general question.
        result = makeSyntheticFollowUp(input.trigger, QStringLiteral("conversation"), input.clock->now());
    }
    co_await emitInsight(self, input, std::move(*result), Flavour::FollowUp, QString());
}

// Records the insight first, then translates and delivers it. Other tasks thus see the topic as
// covered while the translation is still under way.
QCoro::Task<void> LiveInsightPipeline::emitInsight(QPointer<LiveInsightPipeline> self, TaskInput input,
                                                   AIInsight insight, Flavour flavour, QString normalizedClaim)
{
    if (!self)
        co_return;
    if (flavour == Flavour::Claim) {
        input.state->recordInsight(insight.type);
        input.state->addDiscussedTopic(normalizedClaim.toLower());
    } else {
        input.state->recordInsight(InsightType::FollowUp);
        // The title is stored as generated, before translation, and has to be read before the
        // insight is moved into the translator below.
        input.state->addSuggestedFollowUpTopic(insight.title.toLower());
    }
    // Counted before the translation, so the fallback check stops waiting for a first insight as
    // soon as one exists.
    self->recordEmitted(insight.type);

    const AIInsight translated = co_await input.translate(std::move(insight), Constants::translationTargetLanguageCode());
    trace([&]() -> QString {
        return QStringLiteral("LiveInsightPipeline.insightEmitted type=") + rawValue(translated.type)
            + QStringLiteral(" title=") + translated.title;
    });
    if (!self)
        co_return;
    // The copy keeps the function alive if the callback replaces onInsight or destroys the
    // pipeline.
    if (const auto callback = self->onInsight)
        callback(translated);
}

// Builds a question from fixed texts without any model call, so it is available when the service
// is not.
AIInsight LiveInsightPipeline::makeSyntheticFollowUp(const AnalysisTrigger &trigger, const QString &claimType,
                                                     const QDateTime &now)
{
    AIInsight insight;
    insight.id = QUuid::createUuid();
    insight.type = InsightType::FollowUp;
    insight.timestamp = now;
    insight.title = localizeText(QStringLiteral("Clarify This Claim"), QStringLiteral("Уточните это утверждение"));
    // Compared in lower case, so "Quantitative" and "quantitative" pick the same question. An
    // unknown or empty kind gets the general one.
    const QString kind = claimType.toLower();
    if (kind == QLatin1String("quantitative"))
        insight.body = localizeText(
            QStringLiteral("Can you walk through how this metric was measured and what baseline you used?"),
            QStringLiteral("Расскажите, как измерялся этот показатель и с какой исходной точкой вы сравнивали?"));
    else if (kind == QLatin1String("experience") || kind == QLatin1String("role"))
        insight.body = localizeText(
            QStringLiteral("Can you share a concrete project from that role, including your exact responsibility and impact?"),
            QStringLiteral("Приведите конкретный проект на этой должности: за что именно вы отвечали и какой был результат?"));
    else if (kind == QLatin1String("skill"))
        insight.body = localizeText(
            QStringLiteral("Can you describe a recent example where you applied this skill end-to-end?"),
            QStringLiteral("Опишите недавний пример, где вы применили этот навык от начала до конца?"));
    else
        insight.body = localizeText(QStringLiteral("Can you provide a specific example with measurable outcome?"),
                                    QStringLiteral("Можете привести конкретный пример с измеримым результатом?"));
    insight.urgency = InsightUrgency::Low;
    insight.verdict = InsightVerdict::Uncertain;
    const QString quote = trigger.segmentText.trimmed();
    // A segment of nothing but white space leaves the quote unset rather than storing an empty
    // one.
    if (!quote.isEmpty())
        insight.highlightedQuote = quote;
    insight.reasoning = localizeText(
        QStringLiteral("Generated fallback follow-up because live verification was unavailable for this claim."),
        QStringLiteral("Резервный вопрос: проверить это утверждение в реальном времени не удалось."));
    insight.references = {localizeText(QStringLiteral("Transcript"), QStringLiteral("Расшифровка"))};
    return insight;
}
