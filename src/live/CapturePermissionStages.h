// SPDX-License-Identifier: MIT
#pragma once

#include "audio/ScreenRecordingPermission.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

/// @brief The microphone's authorization as the stages see it. The values are the ones
/// trace lines print; any other value counts as refused.
enum class MicrophoneAuthorization : int {
    NotDetermined = 0,
    Restricted = 1,
    Denied = 2,
    Authorized = 3,
};

/// @brief The permission checks an interview start runs before its audio capture.
///
/// The microphone stage runs in both audio modes; the screen-capture stage (system
/// mode) runs the microphone stage first and then checks the process-wide system-audio
/// state of ScreenRecordingPermission without ever asking for it. A missing permission
/// is thrown as the matching CaptureError. The stages read no state of their caller and
/// write developer trace lines under the coordinator's name.
///
/// On Linux nobody is prompted: the microphone counts as authorized while the sound
/// server offers a default input that is not the monitor of its default output, denied
/// when the server answers without one, and restricted when no server answers.
class CapturePermissionStages
{
public:
    /// @brief How the microphone's authorization is read and asked for; replaceable for tests.
    struct MicrophoneSeams
    {
        /// Reads the authorization now.
        std::function<QCoro::Task<MicrophoneAuthorization>()> status;
        /// Asks the user; answers whether access was given.
        std::function<QCoro::Task<bool>()> request;
    };

    /// @param seams null members fall back to the sound server's answers.
    explicit CapturePermissionStages(MicrophoneSeams seams = {});
    virtual ~CapturePermissionStages() = default;
    CapturePermissionStages(const CapturePermissionStages &) = delete;
    CapturePermissionStages &operator=(const CapturePermissionStages &) = delete;

    /// Returns when the microphone may be recorded; asks only while undecided.
    /// @param stageLabel names the caller's step in trace lines ("start", "scheduled_start").
    /// @throws CaptureError microphonePermissionDenied.
    virtual QCoro::Task<void> ensureMicrophonePermission(QString stageLabel);
    /// Returns when both the microphone and the system audio may be recorded.
    /// @throws CaptureError microphonePermissionDenied, permissionDenied or restartRequired.
    virtual QCoro::Task<void> ensureScreenCapturePermission(QString stageLabel);

    /// Writes the screen-capture trace line for @p stageLabel and @p status. Also used
    /// by the start when capture itself fails.
    static void traceScreenCapture(const QString &stageLabel, ScreenRecordingAccessStatus status,
                                   const std::optional<QString> &reason = std::nullopt);

    /// The sound server's answer about the default input.
    [[nodiscard]] static QCoro::Task<MicrophoneAuthorization> soundServerMicrophoneStatus();
    /// Linux has no prompt for the microphone: answers that access was not given.
    [[nodiscard]] static QCoro::Task<bool> requestMicrophonePermission();

private:
    MicrophoneSeams m_seams;
};
