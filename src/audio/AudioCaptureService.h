// SPDX-License-Identifier: MIT
#pragma once

#include "Utilities/Sleeper.h"
#include "audio/AudioSource.h"
#include "audio/CaptureError.h"
#include "platform/core/PulseRecorder.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

/// @brief Captures the sound of a live interview from the sound server.
///
/// In a remote interview it records two sources at once: the system audio (the monitor of
/// the default output, which carries the remote candidate's voice) and the interviewer's
/// microphone (the default input). In an in-person interview it records the microphone
/// alone. Every buffer is converted on the spot to 16-bit mono at 24 kHz and handed,
/// synchronously and on the recording thread that delivered it, to the installed
/// callbacks, tagged with its source and, where the source tells who speaks, a role hint:
/// "candidate" for system audio, "interviewer" for the microphone beside it in a remote
/// interview. In an in-person interview both sides speak into the one microphone, so its
/// frames carry no hint and the speaker of each segment is decided from its words. The
/// input level of each buffer reaches `audioLevel` on the object's own thread.
///
/// The object lives on a thread with an event loop (the main thread); starts and stops
/// are called there. Starts resume once each stream has delivered its first buffer.
class AudioCaptureService : public QObject
{
    Q_OBJECT
    /// Whether any source is being recorded.
    Q_PROPERTY(bool isCapturing READ isCapturing NOTIFY isCapturingChanged)
    /// "system", "microphone", or empty (after a complete remote start and after a stop).
    Q_PROPERTY(QString currentSource READ currentSourceRawValue NOTIFY currentSourceChanged)
    /// Input level of the latest buffer, 0 to 1.
    Q_PROPERTY(float audioLevel READ audioLevel NOTIFY audioLevelChanged)
    /// Raw values of the sources being recorded.
    Q_PROPERTY(QStringList activeSources READ activeSourceRawValues NOTIFY activeSourcesChanged)

public:
    using CaptureError = ::CaptureError;
    using AudioDataCallback = std::function<void(const QByteArray &data, AudioSource source)>;
    using AudioFrameCallback = std::function<void(const CapturedAudioFrame &frame)>;

    struct Settings
    {
        Sleeper *sleeper = &Sleeper::system(); ///< times the starts
        std::chrono::milliseconds startTimeout{5000};
        int systemBufferFrames = 1024;     ///< frames per system-audio buffer (48 kHz stereo)
        /// Length of a microphone buffer, rounded per input rate to a whole number of
        /// 24 kHz frames (4800 frames at 48 kHz, 4410 at 44.1 kHz).
        double microphoneBufferSeconds = 0.1;
    };

    explicit AudioCaptureService(QObject *parent = nullptr);
    explicit AudioCaptureService(Settings settings, QObject *parent = nullptr);
    ~AudioCaptureService() override;

    /// Starts the system audio, then the microphone.
    /// @throws CaptureError
    QCoro::Task<void> startRemoteCapture();
    /// Starts the microphone alone (an in-person interview): its frames carry no role hint.
    /// @throws SoundServerError when the sound server cannot record the microphone.
    QCoro::Task<void> startMicrophoneCapture();
    /// Stops whatever runs and resets the observable state. No callback runs once it returns.
    void stopCapture();

    /// Receives every converted chunk with its source (called on a recording thread).
    void setOnAudioData(AudioDataCallback callback);
    /// Receives every converted chunk with its role hint (called on a recording thread).
    void setOnAudioFrame(AudioFrameCallback callback);

    [[nodiscard]] bool isCapturing() const { return m_isCapturing; }
    [[nodiscard]] std::optional<AudioSource> currentSource() const { return m_currentSource; }
    [[nodiscard]] QString currentSourceRawValue() const;
    [[nodiscard]] float audioLevel() const { return m_audioLevel; }
    [[nodiscard]] bool isSourceActive(AudioSource source) const;
    [[nodiscard]] QStringList activeSourceRawValues() const;

    /// The layout the sound server delivers for a running source.
    [[nodiscard]] std::optional<SoundFormat> captureFormat(AudioSource source) const;
    /// Frames the sound server delivered for a running source since its start.
    [[nodiscard]] qint64 framesCaptured(AudioSource source) const;

    // The per-buffer work, run on the recording threads. Public so that buffers of any
    // layout can be fed in directly.
    void handleSystemSampleBuffer(const SoundBuffer &buffer, AudioSource source);
    void handleMicrophoneBuffer(const SoundBuffer &buffer, AudioSource source);
    /// Hands a converted chunk to the callbacks; an empty @p roleHint is sent as none.
    void emitAudio(const QByteArray &data, AudioSource source, const QString &roleHint);

Q_SIGNALS:
    void isCapturingChanged();
    void currentSourceChanged();
    void audioLevelChanged();
    void activeSourcesChanged();

private:
    QCoro::Task<void> startSystemCapture();
    /// Starts the microphone; @p besideSystemAudio: it is the interviewer's, beside the call.
    QCoro::Task<void> startMicrophone(bool besideSystemAudio);
    void stopSystemCapture();
    void stopMicrophoneCapture();
    [[nodiscard]] static bool isUserDeclinedError(const std::exception &error);
    [[nodiscard]] static std::exception_ptr mapStartError(std::exception_ptr error);

    void setCapturing(bool capturing);
    void setCurrentSource(std::optional<AudioSource> source);
    void setAudioLevel(float level);
    void setSourceActive(AudioSource source, bool active);
    void clearActiveSources();
    void postLevel(float level);

    Settings m_settings;
    std::unique_ptr<PulseRecorder> m_systemRecorder; ///< the system stream, once created
    std::unique_ptr<PulseRecorder> m_microphoneRecorder; ///< the microphone stream, once created

    bool m_isCapturing = false;
    std::optional<AudioSource> m_currentSource;
    float m_audioLevel = 0;
    bool m_systemActive = false;
    bool m_microphoneActive = false;
    /// Levels measured before the last stop are not stored after it.
    std::atomic<int> m_levelGeneration{0};
    /// The microphone's frames are the interviewer's (a remote interview); otherwise they
    /// carry no role hint. Read on the microphone's recording thread.
    std::atomic_bool m_microphoneIsInterviewer{false};

    std::mutex m_callbackMutex;
    AudioDataCallback m_onAudioData;
    AudioFrameCallback m_onAudioFrame;

    std::atomic_bool m_hasLoggedFirstSystemSample{false};
    std::atomic_bool m_hasLoggedFirstMicSample{false};
    std::atomic_bool m_hasLoggedFirstSystemConverted{false};
    std::atomic_bool m_hasLoggedFirstMicConverted{false};
};
