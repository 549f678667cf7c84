// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

#include <memory>

namespace TestSupport {

/// @brief Gives one test process home, settings, data and cache folders of its own, so
/// that tests running side by side never read each other's settings or stores. The
/// runtime folder (sound server, session bus) stays shared. Call before the application
/// object exists; the folders go when the returned object does.
inline std::unique_ptr<QTemporaryDir> isolateUserFolders()
{
    auto dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/velq-test-home.XXXXXX"));
    if (!dir->isValid())
        return dir;
    const QByteArray root = QFile::encodeName(dir->path());
    const std::pair<const char *, const char *> folders[] = {
        {"HOME", ""}, {"XDG_CONFIG_HOME", "/.config"}, {"XDG_DATA_HOME", "/.local/share"}, {"XDG_CACHE_HOME", "/.cache"}};
    for (const auto &[variable, suffix] : folders) {
        const QByteArray path = root + suffix;
        QDir().mkpath(QFile::decodeName(path));
        qputenv(variable, path);
    }
    return dir;
}

} // namespace TestSupport
