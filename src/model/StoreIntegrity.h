// SPDX-License-Identifier: MIT
#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>

class SqliteConnection;

/// @brief What the check of the store's pages found: whether the file is sound, and
/// when it is damaged, what SQLite reported and where a copy of the file was kept.
struct StoreIntegrity
{
    enum class State {
        Unchecked, ///< not checked (yet)
        Sound,     ///< every page was read and is well formed
        Damaged,   ///< some pages are damaged: records on them may be missing or unreadable
        Unknown,   ///< the check itself could not run (the disk, a lock)
    };

    State state = State::Unchecked;
    /// SQLite's report, one problem a line (at most kMaxProblems); the reason when Unknown.
    QStringList problems;
    /// Where the damaged file was copied to (with its "-wal"), empty when no copy could be made.
    QString copyPath;
    /// The problems are SQLite's report page by page, not an error that stopped the check.
    bool reportNamesPages = false;

    static constexpr int kMaxProblems = 20;

    [[nodiscard]] bool isDamaged() const { return state == State::Damaged; }
    /// @return what to tell the user about a damaged store (where the copy is), empty
    /// when there is nothing to tell.
    [[nodiscard]] QString userMessage() const;

    /// Runs SQLite's quick check over every page of @p db's file (no writes).
    [[nodiscard]] static StoreIntegrity check(SqliteConnection &db);

    /// Checks the store at @p path over a connection of its own, so that it can run on any
    /// thread while the store is in use; a damaged store is copied aside (keepCopy()) from
    /// the same read snapshot. Setting @p stop ends the check early where SQLite allows
    /// (the result is then Unknown). Never throws.
    [[nodiscard]] static StoreIntegrity checkFile(const QString &path, const QDateTime &now,
                                                  std::chrono::milliseconds busyTimeout,
                                                  const std::atomic_bool *stop = nullptr);

    /// Keeps one copy per damage: when a copy was already kept under the name @p damage
    /// (see damageKey()), @return that copy. Otherwise copies the store at @p path, and its
    /// "-wal" when there is one, beside it as "<path>.damaged-<UTC time stamp of @p now>-
    /// <damage>", private like the store. Nothing is changed or deleted. @return the copy's
    /// path, empty when it could not be made.
    [[nodiscard]] static QString keepCopy(const QString &path, const QDateTime &now, const QString &damage);
    /// @return a short name of the damage that @p found in the store at @p path: from
    /// SQLite's report when it names the damaged pages (the same pages stay damaged however
    /// the rest of the file changes), else from the bytes of the file and its log, since a
    /// check that stopped on the damage tells no more. Empty when the file cannot be read.
    [[nodiscard]] static QString damageKey(const StoreIntegrity &found, const QString &path);
};

Q_DECLARE_METATYPE(StoreIntegrity)
