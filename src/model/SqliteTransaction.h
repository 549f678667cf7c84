// SPDX-License-Identifier: MIT
#pragma once

class SqliteConnection;

/// @brief An immediate write transaction that rolls back unless committed.
class SqliteTransaction
{
public:
    /// Begins the transaction. @throws StoreError (for example when another process writes).
    explicit SqliteTransaction(SqliteConnection &connection);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction &) = delete;
    SqliteTransaction &operator=(const SqliteTransaction &) = delete;

    /// Commits. @throws StoreError; the destructor then rolls back.
    void commit();

private:
    SqliteConnection &m_connection;
    bool m_open = true;
};
