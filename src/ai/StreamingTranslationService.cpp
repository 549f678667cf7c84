// SPDX-License-Identifier: MIT
#include "ai/StreamingTranslationService.h"

#include "ai/AITranslationService.h"
#include "Utilities/Constants.h"
#include "Utilities/Graphemes.h"
#include "Utilities/Logging.h"

#include <QThread>
#include <QTimer>

using namespace std::chrono_literals;

VELQ_LOGGING_CATEGORY(lcStreamingTranslation, "streaming-translation")

namespace {

constexpr auto kPauseBetweenBatches = 220ms;
constexpr auto kPauseBeforeRetry = 180ms;
constexpr int kMaxAttempts = 3;
/// A foreign text this long that comes back unchanged was not translated, so it is retried
/// and finally reported as failed; shorter texts may legitimately read the same.
constexpr qsizetype kRetryableCharacters = 14;

struct Item
{
    QString segmentID;
    QString text; ///< trimmed
    QString targetLanguageCode;
};

} // namespace

struct StreamingTranslationService::State
{
    State(Sleeper *s, const LanguageDetector *detector)
        : sleeper(s ? s : &Sleeper::system())
        , translation(sleeper, detector)
    {
    }

    Sleeper *sleeper;
    AITranslationService translation;
    Callback onTranslation;
    QList<Item> pending;
    bool processing = false; ///< from the first enqueue of a run until it ends or is cancelled
    bool loopAlive = false;  ///< a loop coroutine exists (it may be finishing a cancelled batch)
    quint64 generation = 0;  ///< bumped by every cancelAll
    CancelToken token;       ///< cancelled by cancelAll, then replaced
    bool destroyed = false;
};

namespace {

using State = StreamingTranslationService::State;

QList<Item> dequeueBatch(State &state)
{
    const qsizetype n = std::min<qsizetype>(state.pending.size(), Constants::translationMaxBatchSegments());
    QList<Item> batch = state.pending.mid(0, n);
    state.pending.remove(0, n);
    return batch;
}

QCoro::Task<void> pause(Sleeper *sleeper, std::chrono::milliseconds duration, CancelToken token)
{
    try {
        co_await sleeper->sleep(duration, token);
    } catch (const CancellationError &) {
        // A cancelled run finishes its batch at once.
    }
}

TranscriptTranslationStatus statusFor(const QString &translated, const QString &source,
                                      const std::optional<QString> &detected, const QString &target)
{
    if (detected && *detected == target)
        return TranscriptTranslationStatus::None;
    if (translated != source)
        return TranscriptTranslationStatus::Translated;
    if (!detected)
        return TranscriptTranslationStatus::None;
    if (Graphemes::count(source) >= kRetryableCharacters)
        return TranscriptTranslationStatus::Failed;
    return TranscriptTranslationStatus::None;
}

QCoro::Task<void> processBatch(std::shared_ptr<State> state, QList<Item> batch, CancelToken token)
{
    QStringList texts;
    for (const Item &item : std::as_const(batch))
        texts.append(item.text);
    // The whole batch goes into the first item's language.
    const QString target = batch.first().targetLanguageCode;

    QList<std::optional<QString>> detected;
    QList<qsizetype> selected;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        detected.append(state->translation.detectLanguage(texts.at(i)));
        if (!detected.at(i) || *detected.at(i) != target)
            selected.append(i);
    }

    QStringList translations = texts;
    QList<qsizetype> positions = selected;
    for (int attempt = 1; !positions.isEmpty(); ++attempt) {
        QStringList send;
        for (qsizetype p : std::as_const(positions))
            send.append(texts.at(p));
        const QStringList result = co_await state->translation.translateBatch(send, target, token);
        if (state->destroyed)
            co_return;
        for (qsizetype k = 0; k < std::min(result.size(), positions.size()); ++k)
            translations[positions.at(k)] = result.at(k);
        if (attempt == kMaxAttempts)
            break;
        QList<qsizetype> unresolved;
        for (qsizetype p : std::as_const(selected)) {
            if (detected.at(p) && *detected.at(p) != target && translations.at(p) == texts.at(p)
                && Graphemes::count(texts.at(p)) >= kRetryableCharacters)
                unresolved.append(p);
        }
        if (unresolved.isEmpty())
            break;
        co_await pause(state->sleeper, kPauseBeforeRetry, token);
        if (state->destroyed)
            co_return;
        positions = unresolved;
    }

    for (qsizetype i = 0; i < batch.size(); ++i) {
        if (state->destroyed)
            co_return;
        const SegmentTranslationUpdate update{batch.at(i).segmentID, translations.at(i), detected.at(i), target,
                                              statusFor(translations.at(i), texts.at(i), detected.at(i), target)};
        // Copied first: the callback may replace itself or cancel the service.
        const StreamingTranslationService::Callback callback = state->onTranslation;
        if (callback)
            callback(update);
    }
}

QCoro::Task<void> processLoop(std::shared_ptr<State> state)
{
    quint64 generation = state->generation;
    CancelToken token = state->token;
    try {
        for (;;) {
            if (state->destroyed)
                break;
            if (generation != state->generation) {
                // Cancelled while finishing a batch: segments queued since then are this
                // loop's to do, so that two loops never run at once.
                if (state->pending.isEmpty())
                    break;
                generation = state->generation;
                token = state->token;
            }
            const QList<Item> batch = dequeueBatch(*state);
            if (batch.isEmpty())
                break;
            co_await processBatch(state, batch, token);
            if (!state->destroyed && !state->pending.isEmpty() && generation == state->generation)
                co_await pause(state->sleeper, kPauseBetweenBatches, token);
        }
    } catch (const std::exception &e) {
        // Nothing throws here by design; a loop must still never die holding the flags.
        qCWarning(lcStreamingTranslation, "StreamingTranslationService.processLoop error=%s", e.what());
    }
    state->loopAlive = false;
    if (generation == state->generation)
        state->processing = false;
}

} // namespace

StreamingTranslationService::StreamingTranslationService(Sleeper *sleeper, const LanguageDetector *detector,
                                                         QObject *parent)
    : QObject(parent)
    , m_state(std::make_shared<State>(sleeper, detector))
{
}

StreamingTranslationService::~StreamingTranslationService()
{
    m_state->destroyed = true;
    m_state->onTranslation = nullptr;
    cancelAll();
}

void StreamingTranslationService::setOnTranslation(Callback callback)
{
    m_state->onTranslation = std::move(callback);
}

void StreamingTranslationService::enqueue(const QString &segmentID, const QString &text, const QString &targetLanguageCode)
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, segmentID, text, targetLanguageCode] { enqueue(segmentID, text, targetLanguageCode); },
            Qt::QueuedConnection);
        return;
    }
    if (!Constants::translationStreamEnabled())
        return;
    if (targetLanguageCode.isEmpty() || targetLanguageCode == QLatin1String("en"))
        return;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return;

    State &state = *m_state;
    state.pending.append(Item{segmentID, trimmed, targetLanguageCode});
    if (state.processing)
        return;
    state.processing = true;
    if (state.loopAlive)
        return; // a cancelled loop is finishing its batch and takes these over
    state.loopAlive = true;
    // The loop starts from the event loop, never inside the caller; a service destroyed
    // before then is simply not processed.
    QTimer::singleShot(0, this, [state = m_state] { processLoop(state); });
}

void StreamingTranslationService::cancelAll()
{
    State &state = *m_state;
    state.pending.clear();
    state.processing = false;
    ++state.generation;
    const CancelToken running = state.token;
    state.token = CancelToken();
    running.cancel();
}

bool StreamingTranslationService::isProcessing() const
{
    return m_state->processing;
}

qsizetype StreamingTranslationService::pendingCount() const
{
    return m_state->pending.size();
}
