// SPDX-License-Identifier: MIT
#include "model/SqliteTransaction.h"

#include "model/SqliteConnection.h"

#include <sqlite3.h>

// Ties a write transaction to the life of an object: the constructor takes the write lock at once,
// and the destructor undoes what commit() has not saved.
SqliteTransaction::SqliteTransaction(SqliteConnection &connection)
    : m_connection(connection)
{
    m_connection.exec("BEGIN IMMEDIATE");
}

SqliteTransaction::~SqliteTransaction()
{
    // SQLite rolls back by itself after some errors, such as a full disk; autocommit is then on
    // again and there is nothing left to undo.
    if (m_open && !sqlite3_get_autocommit(m_connection.handle()))
        sqlite3_exec(m_connection.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void SqliteTransaction::commit()
{
    // The flag is cleared only after COMMIT succeeds, because exec() throws past it otherwise.
    m_connection.exec("COMMIT");
    m_open = false;
}
