// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

/// @brief The desktop's sound settings, where the microphone and the call's output are
/// chosen: found and started from any screen that offers them (the set-up's permissions
/// step, the new-interview sheet, a scheduled start that could not capture).
namespace SoundSettings {

/// The sound settings program found and how it is started.
struct Program
{
    QString path;
    QStringList arguments;
};

/// GNOME's sound panel when installed, else the PulseAudio volume control; nullopt when
/// neither is. @p searchPaths empty: the PATH.
[[nodiscard]] std::optional<Program> find(const QStringList &searchPaths);

/// @return what to say when the sound settings did not open: which programs to install
/// when @p found is nullopt, else that @p found could not be started.
[[nodiscard]] QString unavailableHint(const std::optional<Program> &found);

} // namespace SoundSettings
