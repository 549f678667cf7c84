// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <chrono>

/// @brief What the user sees when a launch cannot go on: a window of its own
/// (LaunchFailureWindow.qml) in place of the main window, until they quit.
namespace LaunchFailure {

/// The window's texts, in the interface language but for the reason.
struct Texts
{
    QString heading;     ///< what happened, in a few words
    QString hint;        ///< what it means and what the user can do
    QString reassurance; ///< what is safe
    QString reason;      ///< the system's own words; may be empty
};

/// The exit code of a launch that could not go on.
inline constexpr int kExitCode = 1;

/// The texts for a relaunch that failed, for @p reason (the launch's own account of it):
/// when @p stillRunning is a process, because that one, which it was to replace, did not end
/// within @p waited.
[[nodiscard]] Texts relaunchFailed(qint64 stillRunning, std::chrono::seconds waited, const QString &reason);

/// Shows @p texts and runs the event loop until the user quits (or the session ends the
/// app). Needs the application object. @return kExitCode.
int showUntilQuit(const Texts &texts);

} // namespace LaunchFailure
