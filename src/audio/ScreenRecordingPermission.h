// SPDX-License-Identifier: MIT
#pragma once

#include "platform/core/PulseRecorder.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <mutex>
#include <optional>

/// @brief What the process believes about its access to the call's system audio.
enum class ScreenRecordingAccessStatus {
    Unknown = 0,
    Granted = 1,
    Denied = 2,
    RequiresRelaunch = 3,
};

/// @return "unknown", "granted", "denied" or "requiresRelaunch".
[[nodiscard]] QString screenRecordingAccessStatusText(ScreenRecordingAccessStatus status);

/// @brief The result of ScreenRecordingPermission::refreshStatus().
enum class ScreenRecordingRequestOutcome {
    Granted = 0,
    RequiresRelaunch = 1,
    Denied = 2,
};

/// @brief The process-wide state of system-audio access.
///
/// Recording a call's system audio needs the sound server to be reachable and to offer a
/// monitor of its output. This state remembers what the process has learnt about that
/// access: from access checks (the "preflight"), from failed starts of the system-audio
/// stream, and from a request for access. It is guarded by one lock; the checks
/// themselves always run with the lock released. It also classifies messages about
/// access and turns capture errors into the texts the interface shows.
///
/// Linux asks the user for nothing: the default request answers "not given", so an
/// access that is missing reads as denied until the sound server offers a monitor.
class ScreenRecordingPermission
{
public:
    using Lock = std::unique_lock<std::mutex>;

    /// @brief The platform's access checks; replaceable for tests.
    struct AccessChecks
    {
        /// What the sound server allows right now.
        std::function<QCoro::Task<SystemAudioAccess>()> preflight;
        /// Asks for access; answers whether it was given.
        std::function<QCoro::Task<bool>()> request;
    };

    /// Installs @p checks for the process (null members fall back to the defaults).
    static void setAccessChecks(AccessChecks checks);
    /// Back to the initial state and the default checks.
    static void resetForTesting();

    /// Takes the state's lock.
    [[nodiscard]] static Lock lock();
    /// Applies the result of an access check. The caller holds the lock (@p held).
    /// @return @p granted.
    static bool noteRequestResult(bool granted, const Lock &held);
    /// @return the status, read under the lock.
    [[nodiscard]] static ScreenRecordingAccessStatus currentStatus();
    /// Records that starting the system-audio stream failed for want of access.
    static void noteCaptureDenied();
    /// Sets the status; a status of requiresRelaunch pins that outcome.
    static void setStatus(ScreenRecordingAccessStatus status);

    /// Runs the access check (outside the lock); does not change the state.
    [[nodiscard]] static QCoro::Task<SystemAudioAccess> preflight();
    /// How every caller learns the status: the check, applied under the lock, then read.
    [[nodiscard]] static QCoro::Task<ScreenRecordingAccessStatus> checkStatus();
    /// Checks access and, once per process, asks for it. For the settings and set-up screens.
    [[nodiscard]] static QCoro::Task<ScreenRecordingRequestOutcome> refreshStatus();

    [[nodiscard]] static bool isScreenRecordingMessage(const std::optional<QString> &message);
    [[nodiscard]] static bool isMicrophoneMessage(const std::optional<QString> &message);
    [[nodiscard]] static bool isRelaunchRequiredMessage(const std::optional<QString> &message);

    /// Starts a new instance of the application once this one has ended, then quits.
    static void relaunchApp();

    /// @return the text to show when starting an interview's capture failed with @p error.
    [[nodiscard]] static QString userFacingCaptureError(const std::exception &error);

    /// The guidance when access was given but the app must be relaunched (built once).
    [[nodiscard]] static QString relaunchRequiredMessage();
    /// The guidance when access is missing (built once).
    [[nodiscard]] static QString accessRequiredMessage();
    /// Both guidance texts in English and in Russian, whatever the interface language.
    [[nodiscard]] static QStringList allGuidanceTexts();
};
