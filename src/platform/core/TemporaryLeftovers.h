// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

/// @brief Names for the files and folders the app makes in the temporary folder, and the
/// removal of those that a process which ended without cleaning up (a crash, a kill) left.
///
/// Every such name carries the making process's id: "velq-<kind>-<pid>-XXXXXX", the Xs
/// replaced by the temporary file's own letters. Only names of that form, owned by this
/// user, made by a process that no longer runs, are ever removed.
namespace TemporaryLeftovers {

/// @return the name pattern for a QTemporaryFile or QTemporaryDir in @p parentFolder (the
/// system's temporary folder when empty): @p kind is a lower-case word naming what it holds,
/// @p suffix what follows the random letters (".doc").
[[nodiscard]] QString nameTemplate(const QString &kind, const QString &parentFolder = {}, const QString &suffix = {});

/// @brief Removes what earlier processes left in @p folder (the system's temporary folder
/// when empty): files of ours, and folders of ours with the plain files in them. Nothing is
/// followed through a symbolic link, and nothing of a process still running is touched.
/// Call it once no other instance of the app runs.
/// @return how many files and folders were removed.
int removeLeftovers(const QString &folder = {});

} // namespace TemporaryLeftovers
