// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <stdexcept>

/// @brief A failure of the sound server layer (connecting, finding a device, recording).
class SoundServerError : public std::runtime_error
{
public:
    enum class Kind {
        Unreachable,  ///< no sound server answered at the configured address
        NoDevice,     ///< the server has no device to record from
        StreamFailed, ///< the server refused or ended the recording stream
        TimedOut,     ///< the server did not deliver audio within the start time limit
        Stopped,      ///< the recording was stopped before it had started
    };

    /// @param code the sound server's error number (0 when it gave none)
    SoundServerError(Kind kind, int code, const QString &detail);

    [[nodiscard]] Kind kind() const { return m_kind; }
    /// The error domain written in log lines: "PulseAudio".
    [[nodiscard]] static QString domain();
    [[nodiscard]] int code() const { return m_code; }
    /// @return whether the server refused this client access.
    [[nodiscard]] bool isAccessDenied() const;
    /// What went wrong, in English, followed by the server's own words when it gave any.
    [[nodiscard]] QString englishDescription() const;
    /// The same in Russian (the server's own words stay as they are).
    [[nodiscard]] QString russianDescription() const;
    /// The sound server's own words (untranslated), possibly empty.
    [[nodiscard]] QString detail() const { return m_detail; }

private:
    Kind m_kind;
    int m_code;
    QString m_detail;
};
