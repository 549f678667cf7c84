// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QString>

#include <optional>

/// @brief One stream that an application plays through the sound server.
struct PlaybackStream
{
    /// The application's own name for itself (application.name), e.g. "ZOOM VoiceEngine".
    QString applicationName;
    /// The program's file name (application.process.binary), e.g. "zoom".
    QString binary;
    /// Whether the stream is paused.
    bool corked = false;
};

/// @brief Reads the sound server's playback streams.
class PlaybackStreamReader
{
public:
    virtual ~PlaybackStreamReader() = default;
    /// @return the streams, or none when the sound server cannot be read (see unavailableReason()).
    [[nodiscard]] virtual std::optional<QList<PlaybackStream>> read() = 0;
    /// Why the last read() returned none, in English, for the log.
    [[nodiscard]] virtual QString unavailableReason() const = 0;
};
