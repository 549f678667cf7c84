// SPDX-License-Identifier: MIT
#include "audio/AudioCaptureService.h"

#include "Utilities/DebugTrace.h"
#include "Utilities/Logging.h"
#include "audio/AudioConversion.h"
#include "audio/ScreenRecordingPermission.h"

#include <QPointer>
#include <QtEndian>

#include <cmath>
#include <vector>

// Records the system audio and the microphone through one PulseRecorder each and passes every
// usable buffer on as 16-bit mono. A start is a coroutine that stores its recorder in a member,
// waits for the stream, then checks that neither the service nor that recorder went away
// meanwhile. Recorders, flags and signals belong to the object's own thread. The buffer handlers
// run on the recording threads, so they reach shared state through atomics, a mutex for the
// callbacks and a queued call for the level. Each handler downmixes, measures the level, resamples
// when the rate is not the target, and ends in emitAudio.
VELQ_LOGGING_CATEGORY(lcAudioCapture, "AudioCapture")

namespace {

const QString kCandidateHint = QStringLiteral("candidate");
const QString kInterviewerHint = QStringLiteral("interviewer");

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

/// The domain, code and description of a start error, as the failure log line shows them.
struct ErrorParts
{
    QString domain;
    long code = 0;
    QString description;
};

// Rethrows the error to sort it by type, so the pointer must not be null. The two capture types
// are caught ahead of std::exception to keep their own domain and code. Something that is not a
// std::exception ends as "unknown", code 0, with an empty description.
ErrorParts partsOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const SoundServerError &e) {
        return {SoundServerError::domain(), long(e.code()), localizedDescription(e)};
    } catch (const CaptureError &e) {
        return {QStringLiteral("AudioCaptureService.CaptureError"), long(e.kind()), e.description()};
    } catch (const std::exception &e) {
        return {QStringLiteral("std::exception"), 0, localizedDescription(e)};
    } catch (...) {
        return {QStringLiteral("unknown"), 0, QString()};
    }
}

QString descriptionOf(std::exception_ptr error)
{
    return partsOf(error).description;
}

/// A start that lost its service or its stream to a stop while it waited.
CaptureError stoppedDuringStart()
{
    return CaptureError::captureUnavailable(
        SoundServerError(SoundServerError::Kind::Stopped, 0, QString()).englishDescription());
}

} // namespace

AudioCaptureService::AudioCaptureService(QObject *parent)
    : AudioCaptureService(Settings{}, parent)
{
}

AudioCaptureService::AudioCaptureService(Settings settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
{
}

// The lambdas given to the recorders hold a bare this and end in emitAudio, which locks
// m_callbackMutex. That mutex and the callbacks are declared after the recorders, so member
// destruction alone would remove them while the streams still ran.
AudioCaptureService::~AudioCaptureService()
{
    // Joins the recording threads, so no buffer reaches a half-destroyed service.
    m_systemRecorder.reset();
    m_microphoneRecorder.reset();
}

// --- starting and stopping ----------------------------------------------------------------

QCoro::Task<void> AudioCaptureService::startRemoteCapture()
{
    // Turns null if the service is destroyed while the coroutine is suspended. After each co_await
    // it has to be checked before any member is touched.
    QPointer<AudioCaptureService> self(this);
    std::exception_ptr failure;
    try {
        co_await startSystemCapture();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure && self) {
        std::exception_ptr microphoneError;
        try {
            co_await startMicrophone(true);
        } catch (...) {
            microphoneError = std::current_exception();
        }
        // A remote interview needs both streams, so a microphone that fails takes the system
        // stream down with it. The caller gets captureStartupFailed carrying the microphone's own
        // description.
        if (microphoneError && self) {
            stopSystemCapture();
            failure = std::make_exception_ptr(CaptureError::captureStartupFailed(descriptionOf(microphoneError)));
        }
    }
    if (!self)
        throw stoppedDuringStart();
    if (failure) {
        if (DebugTrace::enabled())
            DebugTrace::write(QStringLiteral("AudioCapture.startRemoteCapture failed reason=") + descriptionOf(failure));
        // A CaptureError leaves unchanged, so the caller can still tell a missing permission from
        // a needed restart. Other errors, such as SoundServerError for an unreachable server, are
        // wrapped as captureUnavailable with their description.
        try {
            std::rethrow_exception(failure);
        } catch (const CaptureError &) {
            throw;
        } catch (...) {
            throw CaptureError::captureUnavailable(descriptionOf(failure));
        }
    }
    // The two inner starts each set their own source when they open a stream. With both running,
    // neither is the current one.
    setCurrentSource(std::nullopt);
    setSourceActive(AudioSource::System, true);
    setSourceActive(AudioSource::Microphone, true);
    setCapturing(true);
}

QCoro::Task<void> AudioCaptureService::startSystemCapture()
{
    // An existing recorder is kept: a second call opens no second stream and just refreshes the
    // flags.
    if (m_systemRecorder) {
        setSourceActive(AudioSource::System, true);
        setCapturing(m_systemActive || m_microphoneActive);
        co_return;
    }
    QPointer<AudioCaptureService> self(this);

    // The coroutine can be suspended here while other work runs on the object's thread, so both
    // the service and m_systemRecorder are looked at again afterwards.
    const SystemAudioAccess access = co_await ScreenRecordingPermission::preflight();
    {
        // Noted before self is checked, because the result goes to ScreenRecordingPermission and
        // not to this object. The block releases the lock before the status is read.
        const auto held = ScreenRecordingPermission::lock();
        ScreenRecordingPermission::noteRequestResult(access == SystemAudioAccess::Granted, held);
    }
    // Read after the new result has been noted, so the status takes it into account. It is finer
    // than access: it separates a needed restart from a plain refusal, and each gets its own error
    // below.
    const ScreenRecordingAccessStatus status = ScreenRecordingPermission::currentStatus();
    if (DebugTrace::enabled())
        DebugTrace::write(QStringLiteral("AudioCapture.startSystemCapture preflight state=")
                          + screenRecordingAccessStatusText(status));
    if (!self)
        throw stoppedDuringStart();
    // A sound server that does not answer at all is an outage, not missing access.
    if (access == SystemAudioAccess::Unreachable)
        throw SoundServerError(SoundServerError::Kind::Unreachable, 0, QString());
    if (status == ScreenRecordingAccessStatus::RequiresRelaunch)
        throw CaptureError::restartRequired();
    if (status != ScreenRecordingAccessStatus::Granted)
        throw CaptureError::permissionDenied();
    if (m_systemRecorder) {
        // Another start got there while this one checked access.
        setSourceActive(AudioSource::System, true);
        setCapturing(true);
        co_return;
    }

    auto owned = std::make_unique<PulseRecorder>();
    // Serves as the identity of this attempt. A stop during the wait empties m_systemRecorder and
    // a later start may fill it again, so comparing the two pointers shows whether the member
    // still holds this stream.
    PulseRecorder *recorder = owned.get();
    m_systemRecorder = std::move(owned);
    // Cleared before the stream starts, since the first buffer may arrive on the recording thread
    // before start() resumes.
    m_hasLoggedFirstSystemSample = false;
    m_hasLoggedFirstSystemConverted = false;

    PulseRecorder::Options options;
    options.source = PulseRecorder::Source::DefaultSinkMonitor;
    // With the default 1024 frames, a buffer at this rate lasts about 21 ms and corresponds to 512
    // frames at 24 kHz.
    options.sampleRate = 48000;
    options.channels = 2;
    options.framesPerBuffer = m_settings.systemBufferFrames;
    options.startTimeout = m_settings.startTimeout;
    // Kept outside the handler because C++ does not allow co_await inside a catch block, and the
    // failure path has to ask for access once more.
    std::exception_ptr error;
    try {
        co_await recorder->start(
            options, [this](const SoundBuffer &buffer) { handleSystemSampleBuffer(buffer, AudioSource::System); },
            m_settings.sleeper);
    } catch (...) {
        error = std::current_exception();
    }
    if (!self)
        throw stoppedDuringStart();

    if (error) {
        // The half-built stream is discarded (unless a stop already did so).
        if (m_systemRecorder.get() == recorder)
            m_systemRecorder.reset();
        const ErrorParts parts = partsOf(error);
        qCCritical(lcAudioCapture, "System capture start failed domain=%s code=%ld desc=%s", qUtf8Printable(parts.domain),
                   parts.code, qUtf8Printable(parts.description));
        if (DebugTrace::enabled())
            DebugTrace::write(QStringLiteral("AudioCapture.startSystemCapture failed domain=") + parts.domain
                              + QStringLiteral(" code=") + QString::number(parts.code) + QStringLiteral(" error=")
                              + parts.description);
        // A refusal by the server itself is noted at once, before the second access check. Other
        // exception types leave this false.
        bool declined = false;
        try {
            std::rethrow_exception(error);
        } catch (const std::exception &e) {
            declined = isUserDeclinedError(e);
        } catch (...) {
        }
        if (declined)
            ScreenRecordingPermission::noteCaptureDenied();

        // Tells a lack of access from another failure. If access is granted or the server is
        // unreachable, the start error itself is passed on through mapStartError; otherwise the
        // result is permissionDenied. No member is used after this wait, so self needs no further
        // check; keep it so or add one.
        const SystemAudioAccess again = co_await ScreenRecordingPermission::preflight();
        {
            const auto held = ScreenRecordingPermission::lock();
            ScreenRecordingPermission::noteRequestResult(again == SystemAudioAccess::Granted, held);
        }
        if (again == SystemAudioAccess::Granted || again == SystemAudioAccess::Unreachable)
            std::rethrow_exception(mapStartError(error));
        ScreenRecordingPermission::noteCaptureDenied();
        throw CaptureError::permissionDenied();
    }
    // The stream did start, but a stop dropped its recorder during the wait, so the flags must not
    // be set to active.
    if (m_systemRecorder.get() != recorder)
        throw stoppedDuringStart();

    setCurrentSource(AudioSource::System);
    setSourceActive(AudioSource::System, true);
    setCapturing(m_systemActive || m_microphoneActive);
}

// Errors of the inner start reach the caller unwrapped, unlike in startRemoteCapture.
QCoro::Task<void> AudioCaptureService::startMicrophoneCapture()
{
    return startMicrophone(false);
}

// Who the microphone belongs to depends on the argument and on whether it already runs. True makes
// it the interviewer's in either case. False applies when no recorder exists, so a microphone
// already serving a remote interview keeps its role.
QCoro::Task<void> AudioCaptureService::startMicrophone(bool besideSystemAudio)
{
    // Set before the first buffer can arrive; a running microphone joined by the call's
    // audio becomes the interviewer's from here on.
    if (besideSystemAudio || !m_microphoneRecorder)
        m_microphoneIsInterviewer = besideSystemAudio;
    if (m_microphoneRecorder) {
        setSourceActive(AudioSource::Microphone, true);
        setCapturing(m_systemActive || m_microphoneActive);
        co_return;
    }
    QPointer<AudioCaptureService> self(this);
    auto owned = std::make_unique<PulseRecorder>();
    PulseRecorder *recorder = owned.get();
    m_microphoneRecorder = std::move(owned);
    m_hasLoggedFirstMicSample = false;
    m_hasLoggedFirstMicConverted = false;

    PulseRecorder::Options options;
    options.source = PulseRecorder::Source::DefaultSource;
    options.planar = true;
    // Buffers whose length converts to whole 24 kHz frames: converting them one by one then
    // never drops a fraction of a frame at the seams, which would shift and jitter the audio.
    options.framesPerBufferForRate = [seconds = m_settings.microphoneBufferSeconds](int rate) {
        // At 44.1 kHz, 0.1 s gives 4410 frames, which is exactly 2400 at 24 kHz; 4411 would give
        // about 2400.54 and lose the fraction at every seam. The length is captured by value, so
        // the function does not depend on this object.
        return AudioConversion::wholeOutputBufferFrames(rate, seconds);
    };
    options.startTimeout = m_settings.startTimeout;
    std::exception_ptr error;
    try {
        co_await recorder->start(
            options, [this](const SoundBuffer &buffer) { handleMicrophoneBuffer(buffer, AudioSource::Microphone); },
            m_settings.sleeper);
    } catch (...) {
        error = std::current_exception();
    }
    if (!self)
        throw stoppedDuringStart();
    // No access check follows a failed microphone start: its recorder is dropped, if still the
    // current one, and the error is rethrown as it came.
    if (error) {
        if (m_microphoneRecorder.get() == recorder)
            m_microphoneRecorder.reset();
        std::rethrow_exception(error);
    }
    if (m_microphoneRecorder.get() != recorder)
        throw stoppedDuringStart();

    setCurrentSource(AudioSource::Microphone);
    setSourceActive(AudioSource::Microphone, true);
    setCapturing(m_systemActive || m_microphoneActive);
    if (DebugTrace::enabled()) {
        // The raw pointer may be used here because the comparison above showed that
        // m_microphoneRecorder still owns it.
        const SoundFormat format = recorder->format();
        DebugTrace::write(QStringLiteral("AudioCapture.startMicrophoneCapture success sampleRate=")
                          + QString::number(qint64(format.sampleRate)) + QStringLiteral(" channels=")
                          + QString::number(format.channels));
    }
}

void AudioCaptureService::stopCapture()
{
    stopSystemCapture();
    stopMicrophoneCapture();
    // Must come after both recorders have stopped and before the level is set to 0. Raised
    // earlier, a last buffer could still post a level with the new number and overwrite the zero.
    // Levels already queued carry the old number and are dropped.
    ++m_levelGeneration;
    setCapturing(false);
    setCurrentSource(std::nullopt);
    clearActiveSources();
    setAudioLevel(0);
    m_hasLoggedFirstSystemSample = false;
    m_hasLoggedFirstMicSample = false;
    m_hasLoggedFirstSystemConverted = false;
    m_hasLoggedFirstMicConverted = false;
}

void AudioCaptureService::stopSystemCapture()
{
    // Dropping the recorder is also how a start still waiting on it learns that it was stopped: it
    // finds another pointer in the member and throws.
    if (m_systemRecorder) {
        m_systemRecorder->stop();
        m_systemRecorder.reset();
    }
    setSourceActive(AudioSource::System, false);
}

void AudioCaptureService::stopMicrophoneCapture()
{
    if (m_microphoneRecorder) {
        m_microphoneRecorder->stop();
        m_microphoneRecorder.reset();
    }
    setSourceActive(AudioSource::Microphone, false);
}

bool AudioCaptureService::isUserDeclinedError(const std::exception &error)
{
    // The sound server's own refusal to let this client record.
    const auto *server = dynamic_cast<const SoundServerError *>(&error);
    // The cast gives null for other exception types, which then count as not declined.
    return server && server->isAccessDenied();
}

// Sorts by wording, since access problems can also arrive as general errors. The description is
// lowercased first, so the phrases must be lowercase: "Access Denied" matches "denied" and becomes
// permissionDenied. Without a match, or with an empty description, the same error is returned.
std::exception_ptr AudioCaptureService::mapStartError(std::exception_ptr error)
{
    const QString lower = descriptionOf(error).toLower();
    for (const char *phrase : {"tcc", "screen recording", "permission", "denied"}) {
        if (lower.contains(QLatin1String(phrase)))
            return std::make_exception_ptr(CaptureError::permissionDenied());
    }
    return error;
}

// --- observable state -------------------------------------------------------------------

QString AudioCaptureService::currentSourceRawValue() const
{
    return m_currentSource ? audioSourceRawValue(*m_currentSource) : QString();
}

bool AudioCaptureService::isSourceActive(AudioSource source) const
{
    return source == AudioSource::System ? m_systemActive : m_microphoneActive;
}

QStringList AudioCaptureService::activeSourceRawValues() const
{
    // System audio comes first whatever order the sources were started in.
    QStringList out;
    if (m_systemActive)
        out.append(audioSourceRawValue(AudioSource::System));
    if (m_microphoneActive)
        out.append(audioSourceRawValue(AudioSource::Microphone));
    return out;
}

std::optional<SoundFormat> AudioCaptureService::captureFormat(AudioSource source) const
{
    const auto &recorder = source == AudioSource::System ? m_systemRecorder : m_microphoneRecorder;
    // The recorder exists as soon as a start begins, so its presence alone does not mean that the
    // format is known. The active flag is set after the start has succeeded.
    if (!recorder || !isSourceActive(source))
        return std::nullopt;
    return recorder->format();
}

qint64 AudioCaptureService::framesCaptured(AudioSource source) const
{
    const auto &recorder = source == AudioSource::System ? m_systemRecorder : m_microphoneRecorder;
    // Goes back to 0 after a stop, because the count lives in the recorder and is dropped with it.
    return recorder ? recorder->framesDelivered() : 0;
}

// May be called while streams run. emitAudio works on a copy, so a chunk already on its way can
// still reach the previous callback after this returns.
void AudioCaptureService::setOnAudioData(AudioDataCallback callback)
{
    std::lock_guard guard(m_callbackMutex);
    m_onAudioData = std::move(callback);
}

void AudioCaptureService::setOnAudioFrame(AudioFrameCallback callback)
{
    std::lock_guard guard(m_callbackMutex);
    m_onAudioFrame = std::move(callback);
}

// Like the other setters here, signals only a real change, so the repeated calls from starts and
// stops cause no extra notifications. The value is stored before the signal, so a slot reads the
// new state.
void AudioCaptureService::setCapturing(bool capturing)
{
    if (m_isCapturing == capturing)
        return;
    m_isCapturing = capturing;
    Q_EMIT isCapturingChanged();
}

void AudioCaptureService::setCurrentSource(std::optional<AudioSource> source)
{
    if (m_currentSource == source)
        return;
    m_currentSource = source;
    Q_EMIT currentSourceChanged();
}

void AudioCaptureService::setAudioLevel(float level)
{
    if (m_audioLevel == level)
        return;
    m_audioLevel = level;
    Q_EMIT audioLevelChanged();
}

void AudioCaptureService::setSourceActive(AudioSource source, bool active)
{
    bool &flag = source == AudioSource::System ? m_systemActive : m_microphoneActive;
    if (flag == active)
        return;
    flag = active;
    Q_EMIT activeSourcesChanged();
}

// Clears both flags before the single signal, so listeners never see one source cleared and the
// other not.
void AudioCaptureService::clearActiveSources()
{
    if (!m_systemActive && !m_microphoneActive)
        return;
    m_systemActive = false;
    m_microphoneActive = false;
    Q_EMIT activeSourcesChanged();
}

// Called on a recording thread, while audioLevel and its signal belong to the object's thread. The
// number taken here travels with the level: posted under 3, it is ignored if a stop has raised the
// counter to 4 before the event runs. Qt discards the pending call if the object is destroyed
// first.
void AudioCaptureService::postLevel(float level)
{
    const int generation = m_levelGeneration.load();
    QMetaObject::invokeMethod(
        this,
        [this, level, generation] {
            if (generation == m_levelGeneration.load())
                setAudioLevel(level);
        },
        Qt::QueuedConnection);
}

// --- per-buffer work (recording threads) ----------------------------------------------------

void AudioCaptureService::handleSystemSampleBuffer(const SoundBuffer &buffer, AudioSource source)
{
    if (!buffer.dataReady || !buffer.format || !buffer.linearPcm)
        return;
    // The rate test below is written as a negated comparison so that NaN fails it too; isfinite
    // then excludes infinity, leaving a positive finite rate for the resampler.
    const SoundFormat &format = *buffer.format;
    const int channels = format.channels == 0 ? 1 : format.channels;
    // exchange returns the earlier value, so just the first buffer passes, without a lock. The
    // flag is set even when tracing is off, so tracing switched on later waits for the next start
    // or stop to log a first sample.
    if (!m_hasLoggedFirstSystemSample.exchange(true) && DebugTrace::enabled()) {
        DebugTrace::write(QStringLiteral("AudioCapture.firstSystemSample format=pcm sampleRate=")
                          + QString::number(qint64(format.sampleRate)) + QStringLiteral(" channels=")
                          + QString::number(channels) + QStringLiteral(" bits=") + QString::number(format.bitsPerChannel)
                          + QStringLiteral(" float=") + boolText(format.isFloat) + QStringLiteral(" nonInterleaved=")
                          + boolText(format.nonInterleaved));
    }
    // The server never reports such rates; a buffer that does cannot be placed in time.
    if (!(format.sampleRate > 0) || !std::isfinite(format.sampleRate) || channels < 0)
        return;

    // Planar buffers go to pcmSamples with their layout. Interleaved ones must be 32-bit float or
    // 16-bit integer; another width, such as 24-bit, is dropped, since its bytes would be misread
    // as samples.
    std::optional<QByteArray> mono;
    if (format.nonInterleaved) {
        mono = AudioConversion::pcmSamples(buffer, channels, format.isFloat, format.bitsPerChannel);
    } else {
        if (buffer.planes.isEmpty() || buffer.planes.first().size() < 1)
            return;
        const QByteArray &bytes = buffer.planes.first();
        if (format.isFloat && format.bitsPerChannel == 32)
            mono = AudioConversion::downmixFloatToMono(bytes, channels);
        else if (!format.isFloat && format.bitsPerChannel == 16)
            mono = AudioConversion::downmixInt16ToMono(bytes, channels);
        else
            return;
    }
    if (!mono || mono->isEmpty())
        return;

    // Measured on the mono samples before resampling, so the level does not depend on whether
    // resampling succeeds.
    postLevel(AudioConversion::levelOfPcm16(*mono));

    // Starts as the unresampled mono, which is what remains if resampleTo24k gives no result.
    QByteArray chunk = *mono;
    if (format.sampleRate != AudioConversion::kTargetRate) {
        // A buffer too short to give one frame at 24 kHz leaves at its own rate.
        if (auto resampled = AudioConversion::resampleTo24k(*mono, format.sampleRate, 1))
            chunk = std::move(*resampled);
    }
    if (!chunk.isEmpty() && !m_hasLoggedFirstSystemConverted.exchange(true) && DebugTrace::enabled())
        DebugTrace::write(QStringLiteral("AudioCapture.firstSystemSampleConverted bytes=") + QString::number(chunk.size()));
    emitAudio(chunk, source, kCandidateHint);
}

void AudioCaptureService::handleMicrophoneBuffer(const SoundBuffer &buffer, AudioSource source)
{
    if (!buffer.format || !buffer.format->isFloat || buffer.format->bitsPerChannel != 32 || buffer.planes.isEmpty())
        return;
    const SoundFormat &format = *buffer.format;
    const int channels = format.channels;
    if (channels < 1)
        return;
    // One plane per channel, as the input delivers it; an interleaved buffer is read
    // frame by frame from its single plane.
    const bool planar = format.nonInterleaved || channels == 1;
    // Each channel indexes its own plane below, so a buffer with too few planes is dropped before
    // it can be read out of range.
    if (planar && buffer.planes.size() < channels)
        return;
    qsizetype frames = 0;
    if (planar) {
        // The shortest plane sets the length, so no channel is read past its end. Planes of 1920
        // and 1916 bytes hold 480 and 479 floats and give 479 frames.
        frames = buffer.planes.first().size() / 4;
        for (int c = 1; c < channels; ++c)
            frames = std::min(frames, buffer.planes[c].size() / 4);
    } else {
        // Both divisions round down, which leaves out an incomplete last frame: 3844 bytes in
        // stereo are 961 floats and 480 whole frames.
        frames = buffer.planes.first().size() / 4 / channels;
    }
    if (frames == 0)
        return;

    // Finds one sample in either layout. In interleaved stereo, channel 1 of frame 3 lies at byte
    // (3 * 2 + 1) * 4 = 28. qFromLittleEndian has no alignment requirement, so the bytes need not
    // be aligned for float.
    auto sample = [&](int channel, qsizetype frame) {
        const char *p = planar ? buffer.planes[channel].constData() + frame * 4
                               : buffer.planes.first().constData() + (frame * channels + channel) * 4;
        return qFromLittleEndian<float>(p);
    };
    std::vector<float> mono(static_cast<std::size_t>(frames));
    for (qsizetype i = 0; i < frames; ++i) {
        float sum = 0;
        for (int c = 0; c < channels; ++c)
            sum += sample(c, i);
        // Averaging rather than summing keeps the mix within the range of its inputs: 0.8 and 0.4
        // give 0.6, where the sum of 1.2 would exceed full scale.
        mono[std::size_t(i)] = sum / static_cast<float>(channels);
    }
    postLevel(AudioConversion::levelOfFloat(mono));

    const QByteArray pcm = AudioConversion::pcm16Data(mono);
    const double rate = format.sampleRate;
    if (!m_hasLoggedFirstMicSample.exchange(true) && DebugTrace::enabled())
        DebugTrace::write(QStringLiteral("AudioCapture.firstMicSample frames=") + QString::number(frames)
                          + QStringLiteral(" inputRate=") + QString::number(qint64(rate)));
    // Read anew for each buffer, so a microphone that joins a remote interview while running gets
    // its role without a restart. The empty string becomes no hint in emitAudio.
    const QString hint = m_microphoneIsInterviewer.load() ? kInterviewerHint : QString();
    if (rate == AudioConversion::kTargetRate) {
        emitAudio(pcm, source, hint);
        return;
    }
    // The samples are mono by now, hence one channel. Unlike on the system path, a buffer that
    // cannot be resampled is dropped, so microphone chunks go out at the target rate.
    const auto resampled = AudioConversion::resampleTo24k(pcm, rate, 1);
    if (!resampled)
        return;
    if (!resampled->isEmpty() && !m_hasLoggedFirstMicConverted.exchange(true) && DebugTrace::enabled())
        DebugTrace::write(QStringLiteral("AudioCapture.firstMicSampleConverted bytes=")
                          + QString::number(resampled->size()));
    emitAudio(*resampled, source, hint);
}

// Each callback is copied under the lock and called after it is released. A callback may therefore
// install another one without deadlocking on the mutex, and a slow one does not block the other
// stream. Both recording threads can be in here at once, so the callbacks must cope with
// concurrent calls.
void AudioCaptureService::emitAudio(const QByteArray &data, AudioSource source, const QString &roleHint)
{
    const std::optional<QString> hint = roleHint.isEmpty() ? std::nullopt : std::optional<QString>(roleHint);
    AudioDataCallback onData;
    AudioFrameCallback onFrame;
    {
        std::lock_guard guard(m_callbackMutex);
        onData = m_onAudioData;
    }
    if (onData)
        onData(data, source);
    {
        // Locked afresh, so a frame callback installed by the data callback already receives this
        // chunk.
        std::lock_guard guard(m_callbackMutex);
        onFrame = m_onAudioFrame;
    }
    if (onFrame)
        onFrame(CapturedAudioFrame{data, source, hint});
}
