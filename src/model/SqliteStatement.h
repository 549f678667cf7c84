// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVariant>

#include <optional>

struct sqlite3_stmt;
class SqliteConnection;

/// @brief A prepared statement; finalised when destroyed. Values are always bound,
/// never written into the SQL text.
class SqliteStatement
{
public:
    /// @throws StoreError when the SQL does not compile against the store.
    SqliteStatement(SqliteConnection &connection, const char *sql, bool persistent = false);
    SqliteStatement(SqliteConnection &connection, const QString &sql, bool persistent = false);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    // Parameters are numbered from 1, as in SQLite.
    void bindNull(int index);
    void bindInt(int index, qint64 value);
    void bindDouble(int index, double value);
    void bindText(int index, const QString &text);
    void bindBlob(int index, const QByteArray &bytes);

    /// Runs one step. @return true when a row is available. @throws StoreError.
    bool step();
    /// Runs a statement that yields no rows, then resets it for the next use.
    void execute();
    /// Resets the statement and clears its bindings for the next use.
    void reset();

    [[nodiscard]] int columnCount() const;
    [[nodiscard]] bool columnIsNull(int column) const;
    /// @return SQLite's storage class of the column's value (SQLITE_INTEGER … SQLITE_NULL).
    [[nodiscard]] int columnType(int column) const;
    [[nodiscard]] qint64 columnInt(int column) const;
    [[nodiscard]] double columnDouble(int column) const;
    [[nodiscard]] QString columnText(int column) const;
    /// @return the column's text as UTF-8, without a copy: valid until the next step or reset.
    [[nodiscard]] QByteArrayView columnUtf8(int column) const;
    /// columnUtf8(), or nullopt when the column is NULL: one call into SQLite fewer than
    /// asking columnIsNull() first.
    [[nodiscard]] std::optional<QByteArrayView> columnUtf8OrNull(int column) const;
    [[nodiscard]] QByteArray columnBlob(int column) const;

private:
    void check(int rc, const char *what) const;

    SqliteConnection &m_connection;
    sqlite3_stmt *m_statement = nullptr;
};
