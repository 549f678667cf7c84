// SPDX-License-Identifier: MIT
#include "model/StoreError.h"

#include "Utilities/Localization.h"

#include <sqlite3.h>

namespace {

// Carries a store failure as a kind, a description and a SQLite code, and words it for the user.
// kindForSqliteCode() sorts a result code into a kind, while reason() offers the description
// together with a Russian text chosen by the code first and by the kind only when the code has no
// text of its own.
QString russianReason(StoreError::Kind kind, int sqliteCode)
{
    // The low byte of an extended code is its primary code: SQLITE_IOERR_READ is 266, and 266 &
    // 0xff gives 10, SQLITE_IOERR.
    switch (sqliteCode & 0xff) {
    case SQLITE_READONLY: return QStringLiteral("хранилище открыто только для чтения");
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return QStringLiteral("хранилище занято другой программой");
    case SQLITE_FULL: return QStringLiteral("на диске не осталось места");
    case SQLITE_PERM:
    case SQLITE_AUTH: return QStringLiteral("нет прав на запись в хранилище");
    case SQLITE_CANTOPEN: return QStringLiteral("файл хранилища не открывается");
    case SQLITE_IOERR: return QStringLiteral("ошибка чтения или записи на диске");
    case SQLITE_NOMEM: return QStringLiteral("не хватает памяти");
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT: return QStringLiteral("файл хранилища повреждён");
    case SQLITE_CONSTRAINT: return QStringLiteral("запись противоречит уже сохранённым данным");
    default: break;
    }
    // Reached with code 0 or a code not listed above, as when StoreLocation refuses a path: kind
    // Unavailable with code 0.
    switch (kind) {
    case StoreError::Kind::Unusable: return QStringLiteral("файл хранилища непригоден для работы");
    case StoreError::Kind::Busy: return QStringLiteral("хранилище занято другой программой");
    case StoreError::Kind::Unavailable: return QStringLiteral("хранилище сейчас недоступно");
    case StoreError::Kind::Failed: break;
    }
    // The number shown is the whole extended code, not the masked one.
    return sqliteCode != 0 ? QStringLiteral("ошибка хранилища (код %1)").arg(sqliteCode) : QStringLiteral("ошибка хранилища");
}

} // namespace

StoreError::StoreError(Kind kind, const QString &description, int sqliteCode)
    : std::runtime_error(description.toStdString())
    , m_kind(kind)
    , m_description(description)
    , m_sqliteCode(sqliteCode)
{
}

QString StoreError::reason() const
{
    return localizeText(m_description, russianReason(m_kind, m_sqliteCode));
}

StoreError::Kind StoreError::kindForSqliteCode(int code)
{
    // Extended codes follow their primary code here too: SQLITE_BUSY_SNAPSHOT, 517, masks to 5 and
    // is Busy.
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
    // SQLITE_CONSTRAINT ends here: it has a Russian text of its own but no kind of its own.
    default:
        return Kind::Failed;
    }
}
