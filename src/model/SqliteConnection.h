// SPDX-License-Identifier: MIT
#pragma once

#include "model/StoreError.h"

#include <QString>

#include <chrono>

struct sqlite3;

/// @brief One open SQLite database file; closed when destroyed.
///
/// Statements run through SqliteStatement; SQL text passed here is always fixed in code.
class SqliteConnection
{
public:
    /// Opens an existing file read-write without following symbolic links.
    /// @throws StoreError when SQLite cannot open it.
    explicit SqliteConnection(const QString &path);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection &) = delete;
    SqliteConnection &operator=(const SqliteConnection &) = delete;

    [[nodiscard]] sqlite3 *handle() const { return m_db; }
    [[nodiscard]] QString path() const { return m_path; }

    /// Runs one or more statements without results. @throws StoreError.
    void exec(const char *sql);
    /// Runs a statement that yields one integer (a pragma or an aggregate). @throws StoreError.
    [[nodiscard]] qint64 queryInt(const char *sql);
    /// Runs a statement that yields one text. @throws StoreError.
    [[nodiscard]] QString queryText(const char *sql);

    void setBusyTimeout(std::chrono::milliseconds timeout);

    /// @return a StoreError for the connection's last failure, with @p what as context.
    [[nodiscard]] StoreError error(int code, const QString &what) const;

private:
    sqlite3 *m_db = nullptr;
    QString m_path;
};
