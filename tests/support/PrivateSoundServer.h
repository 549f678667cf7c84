// SPDX-License-Identifier: MIT
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace TestSupport {

/// @brief A PulseAudio daemon of the test's own, for sound-server layouts that the shared
/// test daemon does not have (no output at all, a monitor as the default input, a server
/// with inputs only). It listens on a socket in a temporary folder, loads only the
/// modules given, and is stopped by its process id when the object goes.
class PrivateSoundServer
{
public:
    /// @param modules "-L" arguments after the socket module, e.g.
    /// "module-null-sink sink_name=out rate=48000 channels=2".
    explicit PrivateSoundServer(QStringList modules);
    ~PrivateSoundServer();

    /// Starts the daemon and waits until it answers. @return false when it did not.
    bool start();
    /// @return "unix:<socket path>".
    [[nodiscard]] QString address() const;
    /// Runs pactl against this daemon. @return whether it succeeded.
    bool pactl(const QStringList &arguments);
    /// Points this process's sound clients (PULSE_SERVER) at the daemon.
    void exportAddress() const;
    /// What the daemon has logged so far, at its debug level.
    [[nodiscard]] QString log() const;

private:
    QTemporaryDir m_dir;
    QStringList m_modules;
    QProcess m_process;
};

} // namespace TestSupport
