// SPDX-License-Identifier: MIT
#include "model/SqliteStatement.h"

#include "model/SqliteConnection.h"

#include <sqlite3.h>

// Wraps one compiled SQLite statement: the constructor compiles the SQL, the bind calls fill its
// parameters, step() moves from row to row, and the column calls read the current row. Failures to
// compile, bind or step are thrown as errors built by the connection, which is held by reference
// and so must outlive the statement. Parameters count from 1, columns from 0. Before new values
// are bound for another run, reset() or execute() must have ended the last one.
SqliteStatement::SqliteStatement(SqliteConnection &connection, const char *sql, bool persistent)
    : m_connection(connection)
{
    const int rc = sqlite3_prepare_v3(connection.handle(), sql, -1, persistent ? SQLITE_PREPARE_PERSISTENT : 0,
                                      &m_statement, nullptr);
    // SQLite leaves the pointer null on failure, so nothing leaks although the destructor does not
    // run after a constructor that throws.
    if (rc != SQLITE_OK)
        throw connection.error(rc, QStringLiteral("cannot prepare a statement"));
}

// The temporary UTF-8 array lives until the delegated constructor returns; SQLite keeps its own
// copy of the SQL.
SqliteStatement::SqliteStatement(SqliteConnection &connection, const QString &sql, bool persistent)
    : SqliteStatement(connection, sql.toUtf8().constData(), persistent)
{
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_statement);
}

void SqliteStatement::check(int rc, const char *what) const
{
    if (rc != SQLITE_OK)
        throw m_connection.error(rc, QString::fromLatin1(what));
}

void SqliteStatement::bindNull(int index) { check(sqlite3_bind_null(m_statement, index), "cannot bind a value"); }
void SqliteStatement::bindInt(int index, qint64 value) { check(sqlite3_bind_int64(m_statement, index, value), "cannot bind a value"); }
void SqliteStatement::bindDouble(int index, double value) { check(sqlite3_bind_double(m_statement, index, value), "cannot bind a value"); }

void SqliteStatement::bindText(int index, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, since utf8 is gone when this
    // method returns. A null QString is bound as empty text, not as NULL.
    check(sqlite3_bind_text64(m_statement, index, utf8.constData(), static_cast<sqlite3_uint64>(utf8.size()),
                              SQLITE_TRANSIENT, SQLITE_UTF8),
          "cannot bind a value");
}

void SqliteStatement::bindBlob(int index, const QByteArray &bytes)
{
    // A blob of no bytes is still a blob, not NULL.
    if (bytes.isEmpty())
        check(sqlite3_bind_zeroblob(m_statement, index, 0), "cannot bind a value");
    else
        check(sqlite3_bind_blob64(m_statement, index, bytes.constData(), static_cast<sqlite3_uint64>(bytes.size()),
                                  SQLITE_TRANSIENT),
              "cannot bind a value");
}

bool SqliteStatement::step()
{
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The error is built before the reset so that it describes the failed step. The reset ends the
    // failed run but keeps the bindings, which only reset() clears.
    const StoreError error = m_connection.error(rc, QStringLiteral("a statement failed"));
    sqlite3_reset(m_statement);
    throw error;
}

void SqliteStatement::execute()
{
    // Rows, if there are any, are skipped. When step() throws, the reset() below is not reached
    // and the bindings stay.
    while (step()) {
    }
    reset();
}

void SqliteStatement::reset()
{
    // The result is ignored because it only repeats a failure of the last step, which step() has
    // already thrown.
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
}

int SqliteStatement::columnCount() const { return sqlite3_column_count(m_statement); }
bool SqliteStatement::columnIsNull(int column) const { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }
int SqliteStatement::columnType(int column) const { return sqlite3_column_type(m_statement, column); }
qint64 SqliteStatement::columnInt(int column) const { return sqlite3_column_int64(m_statement, column); }
double SqliteStatement::columnDouble(int column) const { return sqlite3_column_double(m_statement, column); }

QString SqliteStatement::columnText(int column) const
{
    // The text is fetched before its size: the first call may convert the value to UTF-8, and the
    // second then counts the bytes of that form.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(m_statement, column));
}

QByteArrayView SqliteStatement::columnUtf8(int column) const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    return QByteArrayView(text, sqlite3_column_bytes(m_statement, column));
}

std::optional<QByteArrayView> SqliteStatement::columnUtf8OrNull(int column) const
{
    // The text pointer of a NULL value is null; only then is the storage class asked.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    if (!text && sqlite3_column_type(m_statement, column) == SQLITE_NULL)
        return std::nullopt;
    return QByteArrayView(text, sqlite3_column_bytes(m_statement, column));
}

QByteArray SqliteStatement::columnBlob(int column) const
{
    // The bytes are copied into the result, so it stays valid after the next step.
    const void *data = sqlite3_column_blob(m_statement, column);
    const int size = sqlite3_column_bytes(m_statement, column);
    if (size == 0)
        return QByteArray(""); // present and empty, unlike a NULL column
    return QByteArray(static_cast<const char *>(data), size);
}
