// SPDX-License-Identifier: MIT
#include "model/StoreError.h"

#include <sqlite3.h>

StoreError::StoreError(Kind kind, const QString &description, int sqliteCode)
    : std::runtime_error(description.toStdString())
    , m_kind(kind)
    , m_description(description)
    , m_sqliteCode(sqliteCode)
{
}

StoreError::Kind StoreError::kindForSqliteCode(int code)
{
    switch (code & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
        return Kind::Unusable;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Kind::Busy;
    case SQLITE_FULL:
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_NOMEM:
    case SQLITE_AUTH:
        return Kind::Unavailable;
    default:
        return Kind::Failed;
    }
}
