// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

/// @brief Starting the app again: the one way every screen restarts it (a language change,
/// access that takes effect only in a new process).
///
/// The new process is started first, told to wait for this one to end
/// (SingleInstance::kRelaunchAfterOption), and only once it runs does this process quit: a
/// relaunch that cannot be started leaves the app running and says why. Quitting ends the
/// event loop without asking the windows, so nothing can veto it; everything pending is
/// saved on the way out as at any quit.
namespace Relauncher {

/// @brief The program and arguments of the process that replaces process @p pid: the same
/// arguments without an earlier relaunch option, led by a new one naming @p pid.
struct Plan
{
    QString program;
    QStringList arguments;
};
[[nodiscard]] Plan plan(const QString &program, const QStringList &arguments, qint64 pid);

/// @brief Starts @p program (empty: this program) as the replacement of this process, then
/// asks the event loop to end. Started directly with a fixed list of arguments: no shell
/// reads them.
/// @return empty when the new process started (this one is quitting), else the reason it
/// could not be started, in the interface language (this one keeps running).
[[nodiscard]] QString relaunch(const QString &program = QString());

} // namespace Relauncher
