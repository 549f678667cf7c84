// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <exception>
#include <string>

/// @brief The capture and permission errors of an interview start.
///
/// The description is picked in the interface language when it is read.
class CaptureError : public std::exception
{
public:
    enum class Kind {
        CaptureStartupFailed,       ///< "Could not start audio capture. " + detail
        CaptureUnavailable,         ///< "Audio capture is unavailable right now. " + detail
        NoDisplay,                  ///< the sound server offers no output to record
        NoPermission,               ///< system audio may not be recorded
        PermissionDenied,           ///< system audio may not be recorded
        MicrophonePermissionDenied, ///< the microphone may not be recorded
        RestartRequired,            ///< access was given but needs a relaunch
    };

    [[nodiscard]] static CaptureError captureStartupFailed(const QString &detail);
    [[nodiscard]] static CaptureError captureUnavailable(const QString &detail);
    [[nodiscard]] static CaptureError noDisplay();
    [[nodiscard]] static CaptureError noPermission();
    [[nodiscard]] static CaptureError permissionDenied();
    [[nodiscard]] static CaptureError microphonePermissionDenied();
    [[nodiscard]] static CaptureError restartRequired();

    [[nodiscard]] Kind kind() const { return m_kind; }
    /// The detail text of captureStartupFailed and captureUnavailable; empty otherwise.
    [[nodiscard]] QString detail() const { return m_detail; }
    /// The text shown to the user, in the interface language of the moment.
    [[nodiscard]] QString description() const;
    /// The English description.
    [[nodiscard]] const char *what() const noexcept override { return m_what.c_str(); }

private:
    CaptureError(Kind kind, const QString &detail);

    Kind m_kind;
    QString m_detail;
    std::string m_what;
};

/// @return the description of any error as the user should read it: a CaptureError's or
/// sound server error's text in the interface language, else the error's own message.
[[nodiscard]] QString localizedDescription(const std::exception &error);
