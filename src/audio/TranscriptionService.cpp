// SPDX-License-Identifier: MIT
#include "audio/TranscriptionService.h"

#include "Utilities/Constants.h"
#include "Utilities/Json.h"
#include "Utilities/Localization.h"
#include "Utilities/Logging.h"
#include "Utilities/ServiceEndpoints.h"
#include "audio/TranscriptCleanup.h"
#include "audio/TranscriptionUpload.h"

#include <QCoroFuture>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QUuid>

#include <cmath>

// Gathers audio per speaker, cuts it into chunks, uploads them one at a time and hands the cleaned
// text to m_onSegment. sendAudio() cuts a buffer that has grown large and flushLoop() cuts at
// intervals; both feed one queue, which drain() empties from the front through transcribeChunk()
// and handleTranscription(). Buffers, queue and backlog counters share m_mutex, which is released
// before any co_await. When the queue outgrows its memory limit, its newest audio goes to a spill
// file and is read back before upload. connect() opens the intake; disconnect() closes it and
// queues what is left.
VELQ_LOGGING_CATEGORY(lcTranscription, "TranscriptionService")

namespace {

double durationMs(qsizetype bytes)
{
    return double(bytes) / double(TranscriptionService::kBytesPerSecond) * 1000.0;
}

QString unavailableText()
{
    return catalogueText(QStringLiteral("AI service is currently unavailable. Please contact your workspace administrator."));
}

/// A key that can travel in a header: printable ASCII only.
bool isHeaderSafe(const QString &key)
{
    // Blanks and control characters fail the test, and everything that passes survives the later
    // toLatin1() unchanged. An empty key passes as well, so the caller tests for that separately.
    return std::all_of(key.cbegin(), key.cend(), [](QChar c) { return c.unicode() > 0x20 && c.unicode() < 0x7f; });
}

// The limit given to bounded() is excluded, so the jitter is 0 to 120 ms. It keeps retries from
// falling into step with one another.
int defaultJitter()
{
    return int(QRandomGenerator::global()->bounded(121));
}

} // namespace

TranscriptionService::TranscriptionService(QObject *parent)
    : TranscriptionService(Settings{}, parent)
{
}

TranscriptionService::TranscriptionService(Settings settings, QObject *parent)
    : QObject(parent)
    , m_settings(std::move(settings))
{
    // transcribeChunk() calls this function without testing it, so it must not stay empty.
    if (!m_settings.retryJitterMs)
        m_settings.retryJitterMs = defaultJitter;
}

TranscriptionService::~TranscriptionService()
{
    m_flushToken.cancel();
}

// --- connection ---------------------------------------------------------------------------

void TranscriptionService::connect()
{
    m_isIntentionalDisconnect = false;
    setError(std::nullopt);
    m_hasLoggedFirstAudio = false;

    const std::optional<QString> key = Constants::openAIAPIKey();
    const bool keyPresent = key && !key->isEmpty();
    qCInfo(lcTranscription, "connect() called; keyPresent=%d", int(keyPresent));
    if (!keyPresent) {
        setConnected(false);
        setError(unavailableText());
        qCCritical(lcTranscription, "connect() aborted: missing OpenAI API key");
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        // Removes the texts that disconnect() kept, so that a new session is not compared with the
        // old one. The queue is left alone: chunks still waiting in it go on to upload.
        m_speakerStates.clear();
    }
    m_acceptingAudio = true;
    // A failed write had turned spilling off; each connect tries the disk again.
    m_spillFailed = false;
    setConnected(true);
    // Ends a loop left over from an earlier connect(), so that two loops do not flush the same
    // buffers. The new loop needs a new token because this one stays cancelled.
    m_flushToken.cancel();
    m_flushToken = CancelToken();
    flushLoop(QPointer<TranscriptionService>(this), m_settings.sleeper, m_flushToken);
}

// Returns before the last chunks have been uploaded: the drain goes on by itself afterwards. With
// m_isIntentionalDisconnect set, a chunk whose upload fails from then on is not tried again.
void TranscriptionService::disconnect()
{
    m_isIntentionalDisconnect = true;
    // No audio is taken from here on; what is buffered becomes the last chunks.
    m_acceptingAudio = false;
    m_flushToken.cancel();
    m_hasLoggedFirstAudio = false;
    // Must come before the buffers are cleared below, or audio not yet cut would be lost.
    flushBuffers(true);
    setConnected(false);
    // The audio goes, but each speaker's last delivered text stays until the next connect:
    // the last chunks, uploaded after this returns, still lose the overlap they share with
    // the segments before them.
    std::lock_guard lock(m_mutex);
    for (SpeakerBufferState &state : m_speakerStates) {
        state.audioBuffer.clear();
        state.elapsedAudioMs = 0;
    }
}

// Holds the service only weakly and gets the sleeper as an argument, so nothing of the service is
// touched during the wait, when it may be destroyed.
QCoro::Task<void> TranscriptionService::flushLoop(QPointer<TranscriptionService> self, Sleeper *sleeper,
                                                  CancelToken token)
{
    for (;;) {
        bool cancelled = false;
        try {
            co_await sleeper->sleep(std::chrono::milliseconds(kFlushIntervalMs), token);
        } catch (const CancellationError &) {
            cancelled = true;
        }
        if (!self)
            co_return;
        self->flushBuffers(false);
        if (cancelled || token.isCancelled())
            co_return;
    }
}

// --- buffering and cutting ----------------------------------------------------------------

QString TranscriptionService::normalizedSpeakerLabel(const std::optional<QString> &roleHint, AudioSource source)
{
    // Only these two hints replace the source: " Candidate " gives "candidate", any other hint
    // falls back to the source's own name. The label is also the key of the buffer, so audio under
    // different labels does not end up in one chunk.
    if (roleHint) {
        const QString hint = roleHint->trimmed().toLower();
        if (hint == QLatin1String("candidate") || hint == QLatin1String("interviewer"))
            return hint;
    }
    return audioSourceRawValue(source);
}

void TranscriptionService::sendAudio(const QByteArray &data, AudioSource source, const std::optional<QString> &roleHint)
{
    if (data.isEmpty() || !m_acceptingAudio)
        return;
    const QString speakerId = normalizedSpeakerLabel(roleHint, source);
    bool cut = false;
    {
        std::lock_guard lock(m_mutex);
        SpeakerBufferState &state = m_speakerStates[speakerId];
        state.audioBuffer.append(data);
        if (state.audioBuffer.size() > kBufferCapBytes) {
            const qsizetype dropped = state.audioBuffer.size() - kBufferCapBytes;
            state.audioBuffer.remove(0, dropped);
            // elapsedAudioMs is the time of the buffer's first byte. Dropping bytes from the front
            // has to move it on by the same duration, or later segments would carry times that are
            // too early.
            state.elapsedAudioMs += durationMs(dropped);
        }
        if (state.audioBuffer.size() >= kMaxChunkBytes) {
            // The whole buffer becomes the chunk, so a chunk can be longer than kMaxChunkBytes, up
            // to the cap applied above.
            if (auto chunk = makeChunk(speakerId)) {
                enqueue(std::move(*chunk));
                cut = true;
            }
        }
    }
    if (!m_hasLoggedFirstAudio.exchange(true)) {
        qCInfo(lcTranscription, "first audio chunk received; bytes=%ld source=%s speaker=%s", long(data.size()),
               qUtf8Printable(audioSourceRawValue(source)), qUtf8Printable(speakerId));
    }
    // Posted rather than called: startDrain() uses m_draining without a lock and so belongs on
    // this object's thread, while audio may arrive on another. It also takes m_mutex itself, which
    // is why cut is only remembered inside the locked block.
    if (cut)
        QMetaObject::invokeMethod(this, &TranscriptionService::startDrain, Qt::QueuedConnection);
}

void TranscriptionService::flushBuffers(bool force)
{
    bool cut = false;
    {
        std::lock_guard lock(m_mutex);
        for (auto it = m_speakerStates.begin(); it != m_speakerStates.end(); ++it) {
            const qsizetype size = it->audioBuffer.size();
            // A timed flush lets small buffers grow further; a forced one takes whatever is there.
            if (size == 0 || (!force && size < kMinChunkBytes))
                continue;
            if (auto chunk = makeChunk(it.key())) {
                enqueue(std::move(*chunk));
                cut = true;
            }
        }
    }
    if (cut)
        startDrain();
}

// The caller holds m_mutex. Neighbouring chunks share a stretch of audio, so that a word split by
// one cut can be heard whole in the next chunk; the text this repeats is removed later by
// trimOverlap().
std::optional<TranscriptionService::PendingChunk> TranscriptionService::makeChunk(const QString &speakerId)
{
    auto it = m_speakerStates.find(speakerId);
    if (it == m_speakerStates.end() || it->audioBuffer.isEmpty())
        return std::nullopt;
    SpeakerBufferState &state = *it;
    PendingChunk chunk;
    chunk.id = Json::uuidString(QUuid::createUuid());
    chunk.speakerId = speakerId;
    chunk.pcm16 = state.audioBuffer;
    chunk.startMs = state.elapsedAudioMs;
    chunk.endMs = chunk.startMs + durationMs(state.audioBuffer.size());
    chunk.cutAtMs = m_settings.clock->monotonicMs();
    if (state.audioBuffer.size() > kOverlapBytes) {
        state.audioBuffer = state.audioBuffer.right(kOverlapBytes);
        // A chunk from 0 to 5000 ms leaves a tail that starts at 4400 ms, and the next chunk
        // starts there. The 600.0 stands for the duration of kOverlapBytes, so neither can be
        // changed without the other.
        state.elapsedAudioMs = std::max(chunk.startMs, chunk.endMs - 600.0);
    } else {
        // Too little audio to leave a tail: the buffer is used up and the next chunk starts
        // exactly at this one's end.
        state.audioBuffer.clear();
        state.elapsedAudioMs = chunk.endMs;
    }
    return chunk;
}

// The caller holds m_mutex. The sequence number lets spillChunk() find its chunk again after a
// wait, when an iterator into the queue could have become invalid.
void TranscriptionService::enqueue(PendingChunk chunk)
{
    chunk.sequence = m_nextSequence++;
    m_memoryBytes += chunk.pcm16.size();
    m_queue.push_back(std::move(chunk));
}

// The chunk being uploaded has left m_queue but still counts as waiting: two queued and one in
// flight give 3. Its bytes are not in memoryBytes, because drain() subtracts them on taking the
// chunk.
TranscriptionService::Backlog TranscriptionService::backlog() const
{
    std::lock_guard lock(m_mutex);
    Backlog out;
    out.chunksWaiting = int(m_queue.size()) + (m_inFlightCutAtMs ? 1 : 0);
    out.audioMs = m_inFlightCutAtMs ? m_inFlightAudioMs : 0;
    for (const PendingChunk &chunk : m_queue)
        out.audioMs += chunk.endMs - chunk.startMs;
    out.memoryBytes = m_memoryBytes;
    out.spilledChunks = m_spilledCount;
    // Chunks leave from the front, so the one in flight was cut before those still queued.
    std::optional<qint64> oldest = m_inFlightCutAtMs;
    if (!oldest && !m_queue.empty())
        oldest = m_queue.front().cutAtMs;
    if (oldest)
        out.oldestAgeMs = std::max<qint64>(0, m_settings.clock->monotonicMs() - *oldest);
    return out;
}

// --- the upload chain ---------------------------------------------------------------------

void TranscriptionService::startDrain()
{
    // Comes before the m_draining test because the queue grows precisely while an upload is under
    // way.
    spillExcess();
    Q_EMIT backlogChanged();
    if (m_draining)
        return;
    m_draining = true;
    drain(QPointer<TranscriptionService>(this));
}

// --- the spill file -----------------------------------------------------------------------

void TranscriptionService::spillExcess()
{
    if (m_spillFailed)
        return;
    QList<std::pair<quint64, QByteArray>> toWrite;
    {
        std::lock_guard lock(m_mutex);
        // Bytes being written are still part of m_memoryBytes. They are taken off here, or a
        // second call would spill more for the same excess. With a limit of 100 and three chunks
        // of 40 the excess is 20; marking the newest brings it to -20 and the loop stops.
        qsizetype excess = m_memoryBytes - m_spillingBytes - m_settings.memoryBacklogBytes;
        // The newest go first: the oldest are uploaded soonest and stay at hand.
        for (auto it = m_queue.rbegin(); it != m_queue.rend() && excess > 0; ++it) {
            if (it->spilling || it->spilled || it->pcm16.isEmpty())
                continue;
            it->spilling = true;
            m_spillingBytes += it->pcm16.size();
            ++m_spillingCount;
            excess -= it->pcm16.size();
            toWrite.append({it->sequence, it->pcm16});
        }
    }
    if (toWrite.isEmpty())
        return;
    if (!m_spill)
        m_spill = std::make_unique<ChunkSpillFile>(m_settings.spillFolderParent);
    // Written oldest first, so that the file holds them in queue order.
    for (auto it = toWrite.crbegin(); it != toWrite.crend(); ++it)
        spillChunk(QPointer<TranscriptionService>(this), it->first, it->second);
}

// Writes one chunk's audio, then settles the counters. The spilling counters go down whatever the
// outcome, but m_memoryBytes only when the write worked and the chunk is still queued. The
// coroutine runs at once up to its first co_await, so the append() calls keep the order of the
// loop in spillExcess().
QCoro::Task<void> TranscriptionService::spillChunk(QPointer<TranscriptionService> self, quint64 sequence,
                                                   QByteArray pcm16)
{
    const qsizetype size = pcm16.size();
    QFuture<std::optional<ChunkSpillFile::Location>> written = self->m_spill->append(std::move(pcm16));
    const std::optional<ChunkSpillFile::Location> where = co_await written;
    if (!self)
        co_return;
    {
        std::lock_guard lock(self->m_mutex);
        self->m_spillingBytes -= size;
        --self->m_spillingCount;
        const auto it = std::find_if(self->m_queue.begin(), self->m_queue.end(),
                                     [sequence](const PendingChunk &c) { return c.sequence == sequence; });
        // A chunk that went to upload meanwhile was sent from memory.
        if (it != self->m_queue.end()) {
            it->spilling = false;
            if (where) {
                it->spilled = where;
                self->m_memoryBytes -= it->pcm16.size();
                it->pcm16 = QByteArray();
                ++self->m_spilledCount;
            } else if (!self->m_spillFailed) {
                // Nothing is dropped: from here on the queue stays in memory.
                self->m_spillFailed = true;
                qCCritical(lcTranscription, "queued audio cannot go to disk; keeping it in memory");
            }
        }
    }
    self->discardSpillWhenUnused();
    Q_EMIT self->backlogChanged();
}

// The file may go only when no queued chunk has its audio there and no write is pending; a pending
// write would otherwise report a place in a file already discarded.
void TranscriptionService::discardSpillWhenUnused()
{
    if (!m_spill)
        return;
    {
        std::lock_guard lock(m_mutex);
        if (m_spilledCount > 0 || m_spillingCount > 0)
            return;
    }
    if (!m_spill->folderPath().isEmpty())
        m_spill->discard();
}

// m_draining admits one drain at a time, and each chunk is awaited to its end before the next is
// taken. Texts therefore come out in queue order, which the comparison with the speaker's previous
// text relies on.
QCoro::Task<void> TranscriptionService::drain(QPointer<TranscriptionService> self)
{
    for (;;) {
        std::optional<PendingChunk> next;
        {
            std::lock_guard lock(self->m_mutex);
            if (!self->m_queue.empty()) {
                next = std::move(self->m_queue.front());
                self->m_queue.pop_front();
                // Subtracts 0 for a spilled chunk, whose bytes were taken off when its write
                // finished.
                self->m_memoryBytes -= next->pcm16.size();
                if (next->spilled)
                    --self->m_spilledCount;
                self->m_inFlightCutAtMs = next->cutAtMs;
                self->m_inFlightAudioMs = next->endMs - next->startMs;
            } else {
                self->m_inFlightCutAtMs.reset();
                self->m_inFlightAudioMs = 0;
            }
        }
        Q_EMIT self->backlogChanged();
        if (!next)
            break;
        if (next->spilled) {
            // Asked for before the file may be discarded, so the read runs first.
            QFuture<std::optional<QByteArray>> reading = self->m_spill->read(*next->spilled);
            self->discardSpillWhenUnused();
            const std::optional<QByteArray> pcm16 = co_await reading;
            if (!self)
                co_return;
            if (!pcm16) {
                qCCritical(lcTranscription, "queued chunk lost: its audio could not be read back; id=%s",
                           qUtf8Printable(next->id));
                // Gives up this chunk alone, so that those queued behind it still go out.
                continue;
            }
            next->pcm16 = *pcm16;
            next->spilled.reset();
        }
        co_await transcribeChunk(self, std::move(*next));
        if (!self)
            co_return;
    }
    // A chunk that sendAudio() queues after the last look at the queue is not stranded: its posted
    // startDrain() runs after this point and finds the flag cleared.
    self->m_draining = false;
}

// Ends when the text is handled, when no usable key or address exists, when the attempts run out,
// or when the service is gone or disconnected. Key and address are read anew for each attempt. The
// service may be destroyed during a co_await, so self is tested before it is used again.
QCoro::Task<void> TranscriptionService::transcribeChunk(QPointer<TranscriptionService> self, PendingChunk chunk)
{
    Sleeper *sleeper = self->m_settings.sleeper;
    const auto timeLimit = self->m_settings.requestTimeLimit;
    qCInfo(lcTranscription, "transcribeChunk start; id=%s speaker=%s bytes=%ld durationMs=%ld",
           qUtf8Printable(chunk.id), qUtf8Printable(chunk.speakerId), long(chunk.pcm16.size()),
           long(chunk.endMs - chunk.startMs));

    for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
        const QString key = Constants::openAIAPIKey().value_or(QString());
        const QUrl url = Constants::openAITranscriptionURL();
        // Never a request without a key, with a key that cannot be a header, or to an
        // address that is not safe for a secret: retrying would not change any of that.
        if (key.isEmpty() || !isHeaderSafe(key) || !ServiceEndpoints::isSecureTransport(url)) {
            qCCritical(lcTranscription, "transcribeChunk error attempt=%ld/%ld: %s", long(attempt), long(kMaxAttempts),
                       "no usable OpenAI API key or address");
            self->setError(unavailableText());
            co_return;
        }

        // Two bytes per sample in one channel make the sample rate half the byte rate.
        const std::optional<QByteArray> wav = TranscriptionUpload::makeWAVData(chunk.pcm16, kBytesPerSecond / 2, 1);
        QList<std::pair<QString, QString>> fields{
            {QStringLiteral("model"), Constants::transcriptionModel()},
            {QStringLiteral("response_format"), QStringLiteral("json")},
            {QStringLiteral("temperature"), QStringLiteral("0")},
        };
        if (const std::optional<QString> language = Constants::transcriptionLanguage(); language && !language->isEmpty())
            fields.append({QStringLiteral("language"), *language});
        fields.append({QStringLiteral("include[]"), QStringLiteral("logprobs")});
        // A random boundary makes it practically impossible for the same bytes to occur in the
        // audio and end the part early.
        const QString boundary = QStringLiteral("Boundary-") + Json::uuidString(QUuid::createUuid());
        const QByteArray body = TranscriptionUpload::buildMultipartBody(
            fields, {QStringLiteral("file"), QStringLiteral("chunk.wav"), QStringLiteral("audio/wav"), wav.value_or(QByteArray())},
            boundary);

        QNetworkRequest request(url);
        request.setRawHeader(QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + key.toLatin1());
        request.setRawHeader(QByteArrayLiteral("Content-Type"),
                             QByteArrayLiteral("multipart/form-data; boundary=") + boundary.toUtf8());
        // The chunk's last bytes must not wait for the server's delayed acknowledgement.
        request.setAttribute(HttpClient::kLowDelayAttribute, true);
        request.setAttribute(HttpClient::kReplyLimitAttribute, QVariant::fromValue(TranscriptionUpload::kReplyLimitBytes));

        std::optional<TranscriptionResult> result;
        std::optional<TranscriptionError> failure;
        try {
            const HttpResponse response =
                co_await HttpClient::send(request, QByteArrayLiteral("POST"), body, timeLimit, sleeper);
            result = TranscriptionUpload::parseResponse(response);
        } catch (const TranscriptionError &e) {
            // Caught ahead of the general handler, so the error keeps its own code and description
            // instead of the generic -1.
            failure = e;
        } catch (const std::exception &e) {
            failure = TranscriptionError(QStringLiteral("TranscriptionService"), -1, Logging::scrubbed(QString::fromUtf8(e.what())));
        }
        if (!self)
            co_return;

        if (result) {
            // Clears what an earlier chunk may have reported, since the service evidently answers
            // again.
            self->setError(std::nullopt);
            self->handleTranscription(chunk, result->text, result->confidence);
            co_return;
        }
        qCCritical(lcTranscription, "transcribeChunk error attempt=%ld/%ld: %s", long(attempt), long(kMaxAttempts),
                   qUtf8Printable(failure->description()));
        if (attempt == kMaxAttempts) {
            self->setError(failure->description());
            co_return;
        }
        if (self->m_isIntentionalDisconnect)
            co_return;
        // The pause doubles from one failure to the next, 100, 200, then 400 ms as far as
        // kMaxAttempts allows, plus the jitter.
        const int pauseMs = (1 << (attempt - 1)) * 100 + self->m_settings.retryJitterMs();
        co_await sleeper->sleep(std::chrono::milliseconds(pauseMs));
        if (!self)
            co_return;
    }
}

// --- cleanup and delivery -----------------------------------------------------------------

void TranscriptionService::handleTranscription(const PendingChunk &chunk, const QString &text,
                                               std::optional<double> confidence)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return;
    const auto [lastText, lastNormalized] = lastEmitted(chunk.speakerId);
    // The overlap goes first, so that suppressionReason() judges only the new words.
    const QString result = TranscriptCleanup::trimOverlap(trimmed, lastText);
    if (result.isEmpty())
        return;
    if (TranscriptCleanup::suppressionReason(result, confidence, lastNormalized))
        return;
    // Only delivered text is recorded; a suppressed chunk leaves the basis for the next comparison
    // as it was.
    recordEmitted(result, chunk.speakerId);

    LiveSegment segment;
    segment.id = chunk.id;
    segment.speakerId = chunk.speakerId;
    segment.text = result;
    segment.startTime = chunk.startMs;
    segment.endTime = chunk.endMs;
    segment.confidence = confidence;
    segment.isFinal = true;
    if (m_onSegment)
        m_onSegment(segment);
}

// Returns copies, so the comparison can run without the lock. A speaker with no entry gives two
// empty strings, which leave the text untrimmed and turn off the duplicate test.
std::pair<QString, QString> TranscriptionService::lastEmitted(const QString &speakerId)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_speakerStates.constFind(speakerId);
    if (it == m_speakerStates.cend())
        return {};
    return {it->lastEmittedTranscript, it->lastEmittedNormalizedTranscript};
}

void TranscriptionService::recordEmitted(const QString &text, const QString &speakerId)
{
    std::lock_guard lock(m_mutex);
    // Creates the entry afresh if connect() cleared it while the chunk was being uploaded.
    SpeakerBufferState &state = m_speakerStates[speakerId];
    state.lastEmittedTranscript = text;
    state.lastEmittedNormalizedTranscript = TranscriptCleanup::normalizeTranscript(text);
}

// --- observable state ---------------------------------------------------------------------

void TranscriptionService::setConnected(bool connected)
{
    if (m_isConnected == connected)
        return;
    m_isConnected = connected;
    Q_EMIT isConnectedChanged();
}

void TranscriptionService::setError(const std::optional<QString> &error)
{
    // Repeating the same error for several chunks in a row signals once.
    if (m_error == error)
        return;
    m_error = error;
    Q_EMIT errorChanged();
}
