// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

class SqliteConnection;

/// @brief The file layout's version history. Each step brings a file from the previous
/// version to its own in one transaction that also sets `user_version`, so a step lands
/// whole or not at all. Steps are never edited once released; changes are new steps.
namespace Migrations {

/// @return the `user_version` this build writes.
[[nodiscard]] int latestVersion();

/// Reads the file's version without writing. @throws StoreError (Unusable) when the
/// file is newer than this build or holds another application's tables.
void check(SqliteConnection &db);

/// Brings the file up to @p targetVersion (the latest by default) in one transaction (an
/// empty file gets that version's tables at once, not step by step);
/// @p verify runs before it commits and may throw to leave the file untouched.
/// @throws StoreError: Unusable when the file is newer than this build or foreign.
void run(SqliteConnection &db, int targetVersion = -1, const std::function<void()> &verify = {});

} // namespace Migrations
