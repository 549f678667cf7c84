// SPDX-License-Identifier: MIT
#pragma once

#include "Utilities/Sleeper.h"
#include "platform/core/SoundBuffer.h"
#include "platform/core/SoundServerError.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;
struct pa_server_info;
struct pa_sink_info;
struct pa_source_info;

/// What the sound server lets the app record as the system audio of a call.
enum class SystemAudioAccess {
    Granted,     ///< the server answered and its default output has a monitor to record
    Refused,     ///< the server answered but offers no output monitor, or refused this client
    Unreachable, ///< no server answered
};

namespace detail {
class StartWaiter;
}

/// @brief Records one source of a PulseAudio-compatible sound server (PulseAudio, or
/// PipeWire's pulse server) through libpulse's threaded main loop.
///
/// The source is either the monitor of the default output (what the computer plays:
/// the remote side of a call) or the default input (the microphone). Samples arrive as
/// 32-bit floats, cut into buffers of a fixed number of frames, and are handed to the
/// buffer handler on the recorder's own thread, which must neither block nor call
/// back into the recorder. The server address comes from the environment
/// (PULSE_SERVER) or the client configuration; no server is ever spawned.
class PulseRecorder
{
public:
    enum class Source { DefaultSinkMonitor, DefaultSource };

    struct Options
    {
        Source source = Source::DefaultSource;
        /// false: only connect and find the source (a probe); no stream is opened.
        bool record = true;
        int framesPerBuffer = 4800;
        /// When set, chooses the buffer length from the rate being recorded instead.
        std::function<int(int sampleRate)> framesPerBufferForRate;
        int sampleRate = 0; ///< 0: the source's own rate
        int channels = 0;   ///< 0: the source's own channel count
        bool planar = false; ///< deliver one plane per channel instead of interleaved frames
        /// A start that has not finished by then fails with SoundServerError::Kind::TimedOut.
        std::chrono::milliseconds startTimeout{5000};
    };
    using BufferHandler = std::function<void(const SoundBuffer &)>;

    PulseRecorder();
    ~PulseRecorder();
    PulseRecorder(const PulseRecorder &) = delete;
    PulseRecorder &operator=(const PulseRecorder &) = delete;

    /// Connects, finds the source and, when recording, opens the stream and resumes once
    /// its first buffer has been handed to @p handler. Must be called on a thread with a
    /// Qt event loop; @p sleeper times the start.
    /// @throws SoundServerError; the recorder is stopped again before it throws.
    QCoro::Task<void> start(Options options, BufferHandler handler, Sleeper *sleeper);
    /// Ends the recording; no buffer is delivered once it returns. A start in progress
    /// fails with SoundServerError::Kind::Stopped. Never call it from the buffer handler.
    void stop();

    [[nodiscard]] bool isActive() const { return m_mainloop != nullptr; }
    /// The server's name of the source being recorded (known once a start succeeded).
    [[nodiscard]] QString sourceName() const { return m_sourceName; }
    /// The layout of the delivered buffers (known once a start succeeded).
    [[nodiscard]] SoundFormat format() const { return m_format; }
    /// Frames handed to the handler since the start.
    [[nodiscard]] qint64 framesDelivered() const { return m_framesDelivered.load(); }

    /// Asks the server whether system audio can be recorded.
    static QCoro::Task<SystemAudioAccess> probeSystemAudio(Sleeper *sleeper, std::chrono::milliseconds timeout);

private:
    static void onContextState(pa_context *context, void *self);
    static void onServerInfo(pa_context *context, const pa_server_info *info, void *self);
    static void onSinkInfo(pa_context *context, const pa_sink_info *info, int eol, void *self);
    static void onSourceInfo(pa_context *context, const pa_source_info *info, int eol, void *self);
    static void onStreamState(pa_stream *stream, void *self);
    static void onStreamRead(pa_stream *stream, size_t bytes, void *self);

    // These run on the recorder's thread with the main-loop lock held.
    void sourceFound();
    void openStream();
    void deliverCompleteBuffers();
    void reportStarted();
    void reportFailure(SoundServerError::Kind kind, int code, const QString &detail);

    Options m_options;
    BufferHandler m_handler;
    pa_threaded_mainloop *m_mainloop = nullptr;
    pa_context *m_context = nullptr;
    pa_stream *m_stream = nullptr;
    std::shared_ptr<detail::StartWaiter> m_waiter;

    // Written on the recorder's thread before the start is reported.
    bool m_startReported = false;
    QString m_defaultSinkName;
    QString m_sourceName;
    int m_sourceRate = 0;
    int m_sourceChannels = 0;
    bool m_sourceIsDefaultMonitor = false;
    SoundFormat m_format;
    QByteArray m_pending;
    std::atomic<qint64> m_framesDelivered{0};
};
