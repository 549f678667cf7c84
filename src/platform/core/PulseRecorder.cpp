// SPDX-License-Identifier: MIT
#include "platform/core/PulseRecorder.h"

#include "platform/core/PulseLibrary.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QObject>

#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>

namespace detail {

/// The outcome of one start, shared by the starting coroutine and whoever reports it.
/// Lives on the thread that started; reports from the recorder's thread are posted.
class StartWaiter : public QObject
{
    Q_OBJECT
public:
    void finish(const std::optional<SoundServerError> &outcome)
    {
        if (done)
            return;
        done = true;
        error = outcome;
        Q_EMIT finished();
    }

    bool done = false;
    /// The recorder let go of this start (stopped or destroyed): the starting coroutine
    /// must not touch the recorder again.
    bool abandoned = false;
    std::optional<SoundServerError> error;

Q_SIGNALS:
    void finished();
};

} // namespace detail

namespace {

using detail::StartWaiter;

void postFinish(const std::shared_ptr<StartWaiter> &waiter, const std::optional<SoundServerError> &outcome)
{
    // The application object is the context so that the waiter is never deleted while
    // one of its own events is being delivered.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [waiter, outcome] { waiter->finish(outcome); }, Qt::QueuedConnection);
}

QString serverWords(int code)
{
    return code == 0 ? QString() : QString::fromUtf8(PulseLibrary::functions().pa_strerror(code));
}

/// Fails the start when it has not finished within @p timeout.
QCoro::Task<void> watchdog(std::shared_ptr<StartWaiter> waiter, Sleeper *sleeper, std::chrono::milliseconds timeout,
                           CancelToken token)
{
    try {
        co_await sleeper->sleep(timeout, token);
    } catch (const CancellationError &) {
        co_return;
    }
    waiter->finish(SoundServerError(SoundServerError::Kind::TimedOut, 0, QString()));
}

} // namespace

PulseRecorder::PulseRecorder() = default;

PulseRecorder::~PulseRecorder()
{
    stop();
}

QCoro::Task<void> PulseRecorder::start(Options options, BufferHandler handler, Sleeper *sleeper)
{
    if (m_mainloop)
        throw std::logic_error("PulseRecorder::start while running");
    m_options = options;
    m_handler = std::move(handler);
    m_startReported = false;
    m_defaultSinkName.clear();
    m_sourceName.clear();
    m_sourceRate = 0;
    m_sourceChannels = 0;
    m_sourceIsDefaultMonitor = false;
    m_format = {};
    m_pending.clear();
    m_framesDelivered = 0;

    // The client library is opened here, on the first recording, rather than at start.
    if (const QString missing = PulseLibrary::load(); !missing.isEmpty())
        throw SoundServerError(SoundServerError::Kind::Unreachable, 0, missing);

    auto waiter = std::make_shared<StartWaiter>();
    m_waiter = waiter;

    m_mainloop = PulseLibrary::functions().pa_threaded_mainloop_new();
    m_context = PulseLibrary::newContext(PulseLibrary::functions().pa_threaded_mainloop_get_api(m_mainloop), "phone");
    PulseLibrary::functions().pa_context_set_state_callback(m_context, &PulseRecorder::onContextState, this);
    if (PulseLibrary::functions().pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        const int code = PulseLibrary::functions().pa_context_errno(m_context);
        stop();
        throw SoundServerError(SoundServerError::Kind::Unreachable, code, serverWords(code));
    }
    if (PulseLibrary::functions().pa_threaded_mainloop_start(m_mainloop) < 0) {
        stop();
        throw SoundServerError(SoundServerError::Kind::Unreachable, 0, QStringLiteral("no main loop thread"));
    }

    CancelToken watchdogToken;
    watchdog(waiter, sleeper, options.startTimeout, watchdogToken);
    if (!waiter->done)
        co_await qCoro(waiter.get(), &StartWaiter::finished);
    watchdogToken.cancel();

    if (waiter->abandoned)
        throw waiter->error.value_or(SoundServerError(SoundServerError::Kind::Stopped, 0, QString()));
    PulseLibrary::functions().pa_threaded_mainloop_lock(m_mainloop);
    m_waiter.reset();
    PulseLibrary::functions().pa_threaded_mainloop_unlock(m_mainloop);
    if (waiter->error) {
        stop();
        throw *waiter->error;
    }
}

void PulseRecorder::stop()
{
    std::shared_ptr<StartWaiter> waiter;
    if (m_mainloop) {
        PulseLibrary::functions().pa_threaded_mainloop_lock(m_mainloop);
        waiter = std::move(m_waiter);
        if (m_stream) {
            PulseLibrary::functions().pa_stream_set_read_callback(m_stream, nullptr, nullptr);
            PulseLibrary::functions().pa_stream_set_state_callback(m_stream, nullptr, nullptr);
            PulseLibrary::functions().pa_stream_disconnect(m_stream);
        }
        if (m_context) {
            PulseLibrary::functions().pa_context_set_state_callback(m_context, nullptr, nullptr);
            PulseLibrary::functions().pa_context_disconnect(m_context);
        }
        PulseLibrary::functions().pa_threaded_mainloop_unlock(m_mainloop);
        PulseLibrary::functions().pa_threaded_mainloop_stop(m_mainloop);
        if (m_stream)
            PulseLibrary::functions().pa_stream_unref(m_stream);
        if (m_context)
            PulseLibrary::functions().pa_context_unref(m_context);
        PulseLibrary::functions().pa_threaded_mainloop_free(m_mainloop);
        m_stream = nullptr;
        m_context = nullptr;
        m_mainloop = nullptr;
    } else {
        waiter = std::move(m_waiter);
    }
    m_handler = nullptr;
    m_pending.clear();
    if (waiter) {
        waiter->abandoned = true;
        postFinish(waiter, SoundServerError(SoundServerError::Kind::Stopped, 0, QString()));
    }
}

QCoro::Task<SystemAudioAccess> PulseRecorder::probeSystemAudio(Sleeper *sleeper, std::chrono::milliseconds timeout)
{
    auto recorder = std::make_unique<PulseRecorder>();
    Options options;
    options.source = Source::DefaultSinkMonitor;
    options.record = false;
    options.startTimeout = timeout;
    try {
        co_await recorder->start(options, {}, sleeper);
    } catch (const SoundServerError &error) {
        const bool answered = error.kind() == SoundServerError::Kind::NoDevice || error.isAccessDenied();
        co_return answered ? SystemAudioAccess::Refused : SystemAudioAccess::Unreachable;
    }
    recorder->stop();
    co_return SystemAudioAccess::Granted;
}

// --- the recorder's thread ------------------------------------------------------------------

void PulseRecorder::reportStarted()
{
    if (m_startReported || !m_waiter)
        return;
    m_startReported = true;
    postFinish(m_waiter, std::nullopt);
}

void PulseRecorder::reportFailure(SoundServerError::Kind kind, int code, const QString &detail)
{
    if (m_startReported || !m_waiter)
        return;
    m_startReported = true;
    postFinish(m_waiter, SoundServerError(kind, code, detail));
}

void PulseRecorder::onContextState(pa_context *context, void *self)
{
    auto *r = static_cast<PulseRecorder *>(self);
    switch (PulseLibrary::functions().pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        if (pa_operation *op = PulseLibrary::functions().pa_context_get_server_info(context, &PulseRecorder::onServerInfo, r))
            PulseLibrary::functions().pa_operation_unref(op);
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED: {
        const int code = PulseLibrary::functions().pa_context_errno(context);
        r->reportFailure(SoundServerError::Kind::Unreachable, code, serverWords(code));
        break;
    }
    default:
        break;
    }
}

void PulseRecorder::onServerInfo(pa_context *context, const pa_server_info *info, void *self)
{
    auto *r = static_cast<PulseRecorder *>(self);
    if (!info) {
        const int code = PulseLibrary::functions().pa_context_errno(context);
        r->reportFailure(SoundServerError::Kind::Unreachable, code, serverWords(code));
        return;
    }
    r->m_defaultSinkName = QString::fromUtf8(info->default_sink_name ? info->default_sink_name : "");
    const char *sourceName = info->default_source_name ? info->default_source_name : "";
    pa_operation *op = nullptr;
    if (r->m_options.source == Source::DefaultSinkMonitor) {
        if (r->m_defaultSinkName.isEmpty()) {
            r->reportFailure(SoundServerError::Kind::NoDevice, 0, QStringLiteral("no default output"));
            return;
        }
        op = PulseLibrary::functions().pa_context_get_sink_info_by_name(context, info->default_sink_name, &PulseRecorder::onSinkInfo, r);
    } else {
        if (!*sourceName) {
            r->reportFailure(SoundServerError::Kind::NoDevice, 0, QStringLiteral("no default input"));
            return;
        }
        op = PulseLibrary::functions().pa_context_get_source_info_by_name(context, sourceName, &PulseRecorder::onSourceInfo, r);
    }
    if (op)
        PulseLibrary::functions().pa_operation_unref(op);
    else
        r->reportFailure(SoundServerError::Kind::StreamFailed, PulseLibrary::functions().pa_context_errno(context), QString());
}

void PulseRecorder::onSinkInfo(pa_context *context, const pa_sink_info *info, int eol, void *self)
{
    auto *r = static_cast<PulseRecorder *>(self);
    if (eol < 0) {
        const int code = PulseLibrary::functions().pa_context_errno(context);
        r->reportFailure(SoundServerError::Kind::NoDevice, code, serverWords(code));
        return;
    }
    if (info) {
        r->m_sourceName = QString::fromUtf8(info->monitor_source_name ? info->monitor_source_name : "");
        r->m_sourceRate = static_cast<int>(info->sample_spec.rate);
        r->m_sourceChannels = info->sample_spec.channels;
        return;
    }
    if (r->m_sourceName.isEmpty())
        r->reportFailure(SoundServerError::Kind::NoDevice, 0, QStringLiteral("the default output has no monitor"));
    else
        r->sourceFound();
}

void PulseRecorder::onSourceInfo(pa_context *context, const pa_source_info *info, int eol, void *self)
{
    auto *r = static_cast<PulseRecorder *>(self);
    if (eol < 0) {
        const int code = PulseLibrary::functions().pa_context_errno(context);
        r->reportFailure(SoundServerError::Kind::NoDevice, code, serverWords(code));
        return;
    }
    if (info) {
        r->m_sourceName = QString::fromUtf8(info->name ? info->name : "");
        r->m_sourceRate = static_cast<int>(info->sample_spec.rate);
        r->m_sourceChannels = info->sample_spec.channels;
        // Recording the default output's monitor as the microphone would put the remote
        // side's voice on the local speaker's track.
        r->m_sourceIsDefaultMonitor = info->monitor_of_sink != PA_INVALID_INDEX && info->monitor_of_sink_name
            && QString::fromUtf8(info->monitor_of_sink_name) == r->m_defaultSinkName;
        return;
    }
    if (r->m_sourceName.isEmpty())
        r->reportFailure(SoundServerError::Kind::NoDevice, 0, QStringLiteral("no default input"));
    else if (r->m_sourceIsDefaultMonitor)
        r->reportFailure(SoundServerError::Kind::NoDevice, 0,
                       QStringLiteral("the default input is the monitor of the default output"));
    else
        r->sourceFound();
}

void PulseRecorder::sourceFound()
{
    if (!m_options.record) {
        reportStarted();
        return;
    }
    openStream();
}

void PulseRecorder::openStream()
{
    const int rate = m_options.sampleRate > 0 ? m_options.sampleRate : m_sourceRate;
    const int channels = m_options.channels > 0 ? m_options.channels : m_sourceChannels;
    pa_sample_spec sampleFormat;
    sampleFormat.format = PA_SAMPLE_FLOAT32LE;
    sampleFormat.rate = static_cast<uint32_t>(rate);
    sampleFormat.channels = static_cast<uint8_t>(channels);
    if (rate <= 0 || channels <= 0 || channels > int(PA_CHANNELS_MAX) || !PulseLibrary::functions().pa_sample_spec_valid(&sampleFormat)) {
        reportFailure(SoundServerError::Kind::StreamFailed, 0, QStringLiteral("unusable sample format"));
        return;
    }
    if (m_options.framesPerBufferForRate)
        m_options.framesPerBuffer = std::max(1, m_options.framesPerBufferForRate(rate));
    m_format = SoundFormat{double(rate), channels, 32, true, m_options.planar};
    m_stream = PulseLibrary::functions().pa_stream_new(m_context, "VELQ capture", &sampleFormat, nullptr);
    if (!m_stream) {
        const int code = PulseLibrary::functions().pa_context_errno(m_context);
        reportFailure(SoundServerError::Kind::StreamFailed, code, serverWords(code));
        return;
    }
    PulseLibrary::functions().pa_stream_set_state_callback(m_stream, &PulseRecorder::onStreamState, this);
    PulseLibrary::functions().pa_stream_set_read_callback(m_stream, &PulseRecorder::onStreamRead, this);
    pa_buffer_attr attr;
    std::memset(&attr, 0xff, sizeof attr); // (uint32_t)-1: the server's default
    attr.fragsize = static_cast<uint32_t>(m_options.framesPerBuffer) * static_cast<uint32_t>(PulseLibrary::functions().pa_frame_size(&sampleFormat));
    const QByteArray source = m_sourceName.toUtf8();
    if (PulseLibrary::functions().pa_stream_connect_record(m_stream, source.constData(), &attr, PA_STREAM_ADJUST_LATENCY) < 0) {
        const int code = PulseLibrary::functions().pa_context_errno(m_context);
        reportFailure(SoundServerError::Kind::StreamFailed, code, serverWords(code));
    }
}

void PulseRecorder::onStreamState(pa_stream *stream, void *self)
{
    auto *r = static_cast<PulseRecorder *>(self);
    if (PulseLibrary::functions().pa_stream_get_state(stream) == PA_STREAM_FAILED) {
        const int code = PulseLibrary::functions().pa_context_errno(r->m_context);
        r->reportFailure(SoundServerError::Kind::StreamFailed, code, serverWords(code));
    }
}

void PulseRecorder::onStreamRead(pa_stream *stream, size_t, void *self)
{
    auto *r = static_cast<PulseRecorder *>(self);
    while (PulseLibrary::functions().pa_stream_readable_size(stream) > 0) {
        const void *data = nullptr;
        size_t bytes = 0;
        if (PulseLibrary::functions().pa_stream_peek(stream, &data, &bytes) < 0)
            return;
        if (bytes == 0)
            break;
        // A hole (no data for a stretch) is skipped: there is nothing to record in it.
        if (data)
            r->m_pending.append(static_cast<const char *>(data), static_cast<qsizetype>(bytes));
        PulseLibrary::functions().pa_stream_drop(stream);
    }
    r->deliverCompleteBuffers();
}

void PulseRecorder::deliverCompleteBuffers()
{
    const int channels = m_format.channels;
    const qsizetype frames = m_options.framesPerBuffer;
    const qsizetype bufferBytes = frames * channels * qsizetype(sizeof(float));
    qsizetype offset = 0;
    while (m_pending.size() - offset >= bufferBytes) {
        SoundBuffer buffer;
        buffer.format = m_format;
        const char *start = m_pending.constData() + offset;
        if (m_format.nonInterleaved && channels > 1) {
            for (int c = 0; c < channels; ++c) {
                QByteArray plane(frames * qsizetype(sizeof(float)), Qt::Uninitialized);
                auto *out = reinterpret_cast<float *>(plane.data());
                for (qsizetype i = 0; i < frames; ++i)
                    std::memcpy(out + i, start + (i * channels + c) * qsizetype(sizeof(float)), sizeof(float));
                buffer.planes.append(plane);
            }
        } else {
            buffer.planes.append(QByteArray(start, bufferBytes));
        }
        offset += bufferBytes;
        if (m_handler)
            m_handler(buffer);
        m_framesDelivered += frames;
        reportStarted();
    }
    if (offset > 0)
        m_pending.remove(0, offset);
}

#include "PulseRecorder.moc"
