// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QUrl>

class Clock;

/// @brief Where the store lives, and the checks that keep its folder and files private.
namespace StoreLocation {

inline constexpr auto kFolderName = "com.velq.ai";
inline constexpr auto kFileName = "VELQ.store";

/// @return the store file's path: "com.velq.ai/VELQ.store" under the XDG data home (the
/// temporary folder when there is none). Makes the folder (0700) on the way; a failure
/// here is left for opening to report.
[[nodiscard]] QString storePath();

/// Makes @p folder (0700) when missing and checks that it is a real folder owned by
/// this user; tightens its mode to 0700. @throws StoreError (Unavailable) otherwise.
void prepareFolder(const QString &folder);

/// Makes @p path (0600) when missing and checks that it and its "-wal" and "-shm"
/// companions are regular files owned by this user; tightens them to 0600.
/// @throws StoreError (Unavailable) otherwise.
void prepareFile(const QString &path);

/// Moves the store file and its companions aside under a time-stamped name beside them;
/// nothing is deleted. @return the new path of the store file.
QString moveAside(const QString &path, const Clock &clock);

} // namespace StoreLocation

/// @return the location of the store file (see StoreLocation::storePath()).
[[nodiscard]] QUrl storeURL();
