// SPDX-License-Identifier: MIT
#pragma once

#include "platform/core/PlaybackStreamReader.h"

#include <chrono>

/// @brief Lists the playback streams (sink inputs) of a PulseAudio-compatible sound server.
///
/// Each read connects, lists and disconnects, waiting at most the given time for the
/// server; the address comes from the environment (PULSE_SERVER) or the client
/// configuration, and no server is ever spawned.
class PulsePlaybackStreamReader final : public PlaybackStreamReader
{
public:
    explicit PulsePlaybackStreamReader(std::chrono::milliseconds timeout = std::chrono::milliseconds(500));

    [[nodiscard]] std::optional<QList<PlaybackStream>> read() override;
    [[nodiscard]] QString unavailableReason() const override { return m_reason; }

private:
    std::chrono::milliseconds m_timeout;
    QString m_reason;
};
