// SPDX-License-Identifier: MIT
#pragma once

#include "Utilities/CancelToken.h"
#include "Utilities/Clock.h"
#include "Utilities/Sleeper.h"
#include "audio/AudioSource.h"
#include "audio/ChunkSpillFile.h"
#include "audio/LiveSegment.h"

#include <QByteArray>
#include <QCoroTask>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

/// @brief Turns the live audio of an interview into transcript segments.
///
/// Captured frames (24 kHz mono 16-bit) arrive from the capture threads through
/// sendAudio(). The service keeps one buffer per speaker and cuts it into chunks of 2.5 to
/// 4 seconds that overlap the speaker's previous chunk by 0.6 seconds. Chunks are uploaded
/// to the transcription service strictly one at a time, across speakers, with up to five
/// attempts each; the returned text is cleaned of overlap, duplicates, instruction echoes
/// and noise, and delivered as a LiveSegment to onSegment.
///
/// While uploads lag (an outage, a slow service), the queue keeps at most about three
/// minutes of audio in memory; later chunks wait, in order, in a private temporary file
/// (ChunkSpillFile) whose reads and writes run on a thread of their own. Nothing queued is
/// dropped for want of room. backlogSeconds and isBehind tell the interface how far
/// transcription lags.
///
/// Only the speaker buffers and the upload queue are shared with the capture threads, under
/// one mutex; everything else (the flush loop, uploads, delivery, the observable state)
/// runs on the thread that owns the object, the main thread.
class TranscriptionService : public QObject
{
    Q_OBJECT
    /// True from a successful connect() until disconnect().
    Q_PROPERTY(bool isConnected READ isConnected NOTIFY isConnectedChanged)
    /// The latest failure text for display; empty when there is none.
    Q_PROPERTY(QString error READ errorText NOTIFY errorChanged)
    /// Chunks cut but not yet transcribed (the one uploading included).
    Q_PROPERTY(int chunksWaiting READ chunksWaiting NOTIFY backlogChanged)
    /// Seconds of audio cut but not yet transcribed.
    Q_PROPERTY(double backlogSeconds READ backlogSeconds NOTIFY backlogChanged)
    /// True while transcription lags the interview by kBehindMs of audio or more.
    Q_PROPERTY(bool isBehind READ isBehind NOTIFY backlogChanged)

public:
    static constexpr int kBytesPerSecond = 48000;
    static constexpr int kFlushIntervalMs = 900;
    static constexpr qsizetype kMinChunkBytes = 120000;  ///< 2,500 ms
    static constexpr qsizetype kMaxChunkBytes = 192000;  ///< 4,000 ms
    static constexpr qsizetype kOverlapBytes = 28800;    ///< 600 ms
    static constexpr qsizetype kBufferCapBytes = 1440000; ///< 30,000 ms
    static constexpr int kMaxAttempts = 5;
    /// Queued audio kept in memory (3 minutes); later chunks wait in the spill file.
    static constexpr qsizetype kMemoryBacklogBytes = 180 * kBytesPerSecond;
    /// Waiting audio from which transcription counts as behind.
    static constexpr double kBehindMs = 20000;

    struct Settings
    {
        Clock *clock = &Clock::system();
        Sleeper *sleeper = &Sleeper::system(); ///< the flush loop, retry pauses, request time limits
        /// The random part of a retry pause, 0 to 120 ms.
        std::function<int()> retryJitterMs;
        std::chrono::milliseconds requestTimeLimit{60000};
        /// Queued audio kept in memory before chunks go to the spill file.
        qsizetype memoryBacklogBytes = kMemoryBacklogBytes;
        /// Where the spill file's private folder is made; the system's temporary folder when empty.
        QString spillFolderParent;
    };

    /// How far uploads lag behind the audio.
    struct Backlog
    {
        int chunksWaiting = 0;  ///< cut but not yet transcribed, the one uploading included
        qint64 oldestAgeMs = 0; ///< how long ago the oldest of them was cut; 0 when none
        double audioMs = 0;     ///< their audio, the overlaps included
        qsizetype memoryBytes = 0; ///< audio of the waiting chunks held in memory (the uploading one left out)
        int spilledChunks = 0;  ///< waiting chunks whose audio is in the spill file
    };

    explicit TranscriptionService(QObject *parent = nullptr);
    explicit TranscriptionService(Settings settings, QObject *parent = nullptr);
    ~TranscriptionService() override;

    /// Starts a connection: discards buffered audio and starts the flush loop. Without an
    /// OpenAI key it fails softly: isConnected stays false and error() says why.
    void connect();
    /// Ends the connection: cuts a last chunk of every speaker's buffer. Chunks already cut
    /// are still uploaded and delivered afterwards.
    void disconnect();
    /// Takes one captured frame; callable from any thread. Audio that arrives while the
    /// service is not connected is dropped.
    void sendAudio(const QByteArray &data, AudioSource source, const std::optional<QString> &roleHint);

    /// Receives every delivered segment, on the service's thread.
    void setOnSegment(std::function<void(const LiveSegment &)> callback) { m_onSegment = std::move(callback); }

    [[nodiscard]] bool isConnected() const { return m_isConnected; }
    [[nodiscard]] std::optional<QString> error() const { return m_error; }
    [[nodiscard]] QString errorText() const { return m_error.value_or(QString()); }
    /// Safe from any thread.
    [[nodiscard]] Backlog backlog() const;
    [[nodiscard]] int chunksWaiting() const { return backlog().chunksWaiting; }
    [[nodiscard]] double backlogSeconds() const { return backlog().audioMs / 1000.0; }
    [[nodiscard]] bool isBehind() const { return backlog().audioMs >= kBehindMs; }
    /// The spill file's folder while there is one (empty otherwise).
    [[nodiscard]] QString spillFolder() const { return m_spill ? m_spill->folderPath() : QString(); }

    /// @return "candidate" or "interviewer" when @p roleHint names one (trimmed, any case),
    /// else the source's raw value.
    [[nodiscard]] static QString normalizedSpeakerLabel(const std::optional<QString> &roleHint, AudioSource source);

    /// Cuts every speaker buffer holding at least 2.5 s (any non-empty one when @p force),
    /// in speaker order, and queues the chunks. The flush loop calls it every 900 ms.
    void flushBuffers(bool force);

Q_SIGNALS:
    void isConnectedChanged();
    void errorChanged();
    void backlogChanged();

private:
    struct SpeakerBufferState
    {
        QByteArray audioBuffer;
        double elapsedAudioMs = 0;
        QString lastEmittedTranscript;
        QString lastEmittedNormalizedTranscript;
    };
    struct PendingChunk
    {
        QString id;
        QString speakerId;
        QByteArray pcm16; ///< empty while the audio is in the spill file
        double startMs = 0;
        double endMs = 0;
        qint64 cutAtMs = 0; ///< monotonic clock reading when it was cut
        quint64 sequence = 0;
        bool spilling = false; ///< being written to the spill file (pcm16 still held)
        std::optional<ChunkSpillFile::Location> spilled;
    };

    /// Cuts one speaker's buffer. The caller holds m_mutex.
    std::optional<PendingChunk> makeChunk(const QString &speakerId);
    /// Queues a chunk. The caller holds m_mutex.
    void enqueue(PendingChunk chunk);
    void startDrain();
    /// Moves the newest chunks held in memory beyond the memory budget to the spill file.
    void spillExcess();
    static QCoro::Task<void> spillChunk(QPointer<TranscriptionService> self, quint64 sequence, QByteArray pcm16);
    /// Removes the spill file once no queued chunk needs it.
    void discardSpillWhenUnused();
    static QCoro::Task<void> flushLoop(QPointer<TranscriptionService> self, Sleeper *sleeper, CancelToken token);
    static QCoro::Task<void> drain(QPointer<TranscriptionService> self);
    static QCoro::Task<void> transcribeChunk(QPointer<TranscriptionService> self, PendingChunk chunk);
    void handleTranscription(const PendingChunk &chunk, const QString &text, std::optional<double> confidence);
    std::pair<QString, QString> lastEmitted(const QString &speakerId);
    void recordEmitted(const QString &text, const QString &speakerId);

    void setConnected(bool connected);
    void setError(const std::optional<QString> &error);

    Settings m_settings;
    std::function<void(const LiveSegment &)> m_onSegment;
    bool m_isConnected = false;
    std::optional<QString> m_error;
    CancelToken m_flushToken;
    bool m_draining = false;

    std::atomic_bool m_acceptingAudio{false};
    std::atomic_bool m_isIntentionalDisconnect{false};
    std::atomic_bool m_hasLoggedFirstAudio{false};

    mutable std::mutex m_mutex; ///< guards the speaker states and the upload queue
    QMap<QString, SpeakerBufferState> m_speakerStates;
    std::deque<PendingChunk> m_queue;
    std::optional<qint64> m_inFlightCutAtMs;
    double m_inFlightAudioMs = 0;
    quint64 m_nextSequence = 0;
    qsizetype m_memoryBytes = 0;   ///< pcm16 held by queued chunks
    qsizetype m_spillingBytes = 0; ///< of those, bytes on their way to the spill file
    int m_spilledCount = 0;        ///< queued chunks whose audio is in the spill file
    int m_spillingCount = 0;       ///< writes to the spill file not finished yet

    std::unique_ptr<ChunkSpillFile> m_spill; ///< made on first need, on the service's thread
    bool m_spillFailed = false; ///< a write failed: the queue stays in memory until the next connect
};
