// SPDX-License-Identifier: MIT
#include "model/SqliteConnection.h"

#include "model/SqliteStatement.h"

#include <sqlite3.h>

// Opens a SQLite file, runs fixed SQL on it and turns SQLite failures into StoreError. The file
// must already exist, as no create flag is passed, and with NOMUTEX two threads must not use one
// connection at the same time.
SqliteConnection::SqliteConnection(const QString &path)
    : m_path(path)
{
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &m_db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // The text is copied before the close because it belongs to the connection.
        const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
        // SQLite can return a handle even when opening fails, and the destructor doesn't run after
        // a throwing constructor.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw StoreError(StoreError::kindForSqliteCode(rc), QStringLiteral("cannot open the store: %1").arg(message), rc);
    }
    sqlite3_extended_result_codes(m_db, 1);
}

SqliteConnection::~SqliteConnection()
{
    // Statements are finalised by their owners first; close_v2 copes with stragglers.
    sqlite3_close_v2(m_db);
}

void SqliteConnection::exec(const char *sql)
{
    char *message = nullptr;
    // Execution stops at the first failing statement; earlier ones keep their effect unless a
    // transaction is rolled back.
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        const QString text = QString::fromUtf8(message ? message : sqlite3_errstr(rc));
        sqlite3_free(message);
        throw StoreError(StoreError::kindForSqliteCode(rc), text, rc);
    }
}

qint64 SqliteConnection::queryInt(const char *sql)
{
    SqliteStatement statement(*this, sql);
    // No row reads as 0, which a caller can't tell from a stored 0.
    if (!statement.step())
        return 0;
    return statement.columnInt(0);
}

QString SqliteConnection::queryText(const char *sql)
{
    SqliteStatement statement(*this, sql);
    if (!statement.step())
        return {};
    return statement.columnText(0);
}

void SqliteConnection::setBusyTimeout(std::chrono::milliseconds timeout)
{
    sqlite3_busy_timeout(m_db, static_cast<int>(timeout.count()));
}

StoreError SqliteConnection::error(int code, const QString &what) const
{
    // The message describes the connection's latest call, so build the error before making
    // another.
    return StoreError(StoreError::kindForSqliteCode(code),
                      QStringLiteral("%1: %2").arg(what, QString::fromUtf8(sqlite3_errmsg(m_db))), code);
}
