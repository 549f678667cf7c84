// SPDX-License-Identifier: MIT
#include "model/StoreIntegrity.h"

#include "Utilities/Localization.h"
#include "model/SqliteConnection.h"
#include "model/SqliteStatement.h"
#include "model/StoreLog.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtEndian>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray nativePath(const QString &path) { return QFile::encodeName(path); }

/// Copies @p from to the new file @p to (0600, never through a link). @return an error text, empty on success.
QString copyPrivately(const QString &from, const QString &to)
{
    const int in = ::open(nativePath(from).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    const int out = ::open(nativePath(to).constData(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0) {
        const QString error = QString::fromLocal8Bit(std::strerror(errno));
        ::close(in);
        return error;
    }
    QString error;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = QString::fromLocal8Bit(std::strerror(errno));
            break;
        }
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buffer + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w < 0) {
                error = QString::fromLocal8Bit(std::strerror(errno));
                break;
            }
            done += w;
        }
        if (!error.isEmpty())
            break;
    }
    if (error.isEmpty() && ::fsync(out) != 0)
        error = QString::fromLocal8Bit(std::strerror(errno));
    ::close(out);
    ::close(in);
    if (!error.isEmpty())
        ::unlink(nativePath(to).constData());
    return error;
}

} // namespace

QString StoreIntegrity::userMessage() const
{
    if (state != State::Damaged)
        return {};
    if (copyPath.isEmpty())
        return localizeText(QStringLiteral("Part of your saved data is damaged, and some records may be missing or unreadable. "
                                           "No copy of the damaged store could be kept."),
                            QStringLiteral("Часть сохранённых данных повреждена: некоторые записи могут отсутствовать "
                                           "или не читаться. Сохранить копию повреждённого хранилища не удалось."));
    return localizeText(QStringLiteral("Part of your saved data is damaged, and some records may be missing or unreadable. "
                                       "A copy of the store as it was found has been kept at %1."),
                        QStringLiteral("Часть сохранённых данных повреждена: некоторые записи могут отсутствовать "
                                       "или не читаться. Копия хранилища в том виде, в каком оно было найдено, "
                                       "сохранена здесь: %1."))
        .arg(copyPath);
}

StoreIntegrity StoreIntegrity::check(SqliteConnection &db)
{
    StoreIntegrity result;
    try {
        SqliteStatement statement(db, QStringLiteral("PRAGMA quick_check(%1)").arg(kMaxProblems));
        while (statement.step())
            result.problems.append(statement.columnText(0));
    } catch (const StoreError &e) {
        // SQLite stops the check itself on some damage (a broken schema or page 1).
        result.state = e.kind() == StoreError::Kind::Unusable ? State::Damaged : State::Unknown;
        result.problems = QStringList{e.description()};
        return result;
    }
    if (result.problems == QStringList{QStringLiteral("ok")}) {
        result.problems.clear();
        result.state = State::Sound;
    } else {
        result.state = State::Damaged;
        result.reportNamesPages = true;
    }
    return result;
}

StoreIntegrity StoreIntegrity::checkFile(const QString &path, const QDateTime &now, std::chrono::milliseconds busyTimeout,
                                         const std::atomic_bool *stop)
{
    StoreIntegrity result;
    try {
        SqliteConnection db(path);
        db.setBusyTimeout(busyTimeout);
        if (stop) {
            sqlite3_progress_handler(
                db.handle(), 1000, [](void *flag) { return static_cast<const std::atomic_bool *>(flag)->load() ? 1 : 0; },
                const_cast<std::atomic_bool *>(stop));
        }
        // One read transaction for the check and the copy: while it lasts the write-ahead
        // log is only appended to, so the file and the log copied after it stay a
        // consistent pair whatever the main connection writes meanwhile.
        db.exec("BEGIN");
        (void)db.queryInt("SELECT count(*) FROM sqlite_schema");
        result = check(db);
        if (result.isDamaged())
            result.copyPath = keepCopy(path, now, damageKey(result, path));
        db.exec("COMMIT");
    } catch (const StoreError &e) {
        if (result.state == State::Unchecked) {
            result.state = e.kind() == StoreError::Kind::Unusable ? State::Damaged : State::Unknown;
            result.problems = QStringList{e.description()};
            if (result.isDamaged())
                result.copyPath = keepCopy(path, now, damageKey(result, path));
        }
    }
    return result;
}

QString StoreIntegrity::damageKey(const StoreIntegrity &found, const QString &path)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (found.reportNamesPages) {
        hash.addData(found.problems.join(QLatin1Char('\n')).toUtf8());
    } else {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
            return {};
        // Of the log, the pages it holds: its headers carry salts and checksums that a new
        // log of the same pages changes.
        QFile wal(path + QStringLiteral("-wal"));
        if (wal.open(QIODevice::ReadOnly)) {
            const QByteArray header = wal.read(32);
            const qsizetype pageSize = header.size() == 32 ? qFromBigEndian<quint32>(header.constData() + 8) : 0;
            while (pageSize >= 512 && pageSize <= 65536) {
                const QByteArray frameHeader = wal.read(24);
                const QByteArray page = wal.read(pageSize);
                if (frameHeader.size() != 24 || page.size() != pageSize)
                    break;
                hash.addData(QByteArrayView(frameHeader).first(4)); // the page's number
                hash.addData(page);
            }
        } else if (wal.exists()) {
            return {};
        }
    }
    return QString::fromLatin1(hash.result().toHex().left(16));
}

QString StoreIntegrity::keepCopy(const QString &path, const QDateTime &now, const QString &damage)
{
    // A damaged store that still opens is checked again at every launch, and finds the same
    // damage until something changes on it: that damage has its copy already, and a full
    // copy per launch would only fill the disk.
    const QFileInfo store(path);
    if (!damage.isEmpty()) {
        const QRegularExpression sameDamage(QStringLiteral("^%1\\.damaged-\\d{8}-\\d{6}-%2(-\\d+)?$")
                                                .arg(QRegularExpression::escape(store.fileName()),
                                                     QRegularExpression::escape(damage)));
        for (const QString &name : store.dir().entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
            if (sameDamage.match(name).hasMatch())
                return store.dir().filePath(name);
        }
    }

    const QString stamp = now.toUTC().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString base = path + QStringLiteral(".damaged-") + stamp;
    if (!damage.isEmpty())
        base += QLatin1Char('-') + damage;
    QString copy = base;
    for (int n = 2; QFileInfo::exists(copy) || QFileInfo::exists(copy + QStringLiteral("-wal")); ++n)
        copy = base + QLatin1Char('-') + QString::number(n);
    // The log beside it holds committed pages not yet in the file: the copy needs both.
    // The file's copy takes its name last, once whole, since that name is what a later
    // launch looks for: a copy cut short by a crash is never taken for the damage's copy.
    const QString wal = path + QStringLiteral("-wal");
    if (QFileInfo::exists(wal)) {
        const QString error = copyPrivately(wal, copy + QStringLiteral("-wal"));
        if (!error.isEmpty())
            qCWarning(lcStore, "StoreIntegrity.keepCopy cannot copy %s: %s", qUtf8Printable(wal), qUtf8Printable(error));
    }
    const QString partial = copy + QStringLiteral(".partial");
    QString error = copyPrivately(path, partial);
    if (error.isEmpty() && ::rename(nativePath(partial).constData(), nativePath(copy).constData()) != 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        ::unlink(nativePath(partial).constData());
    }
    if (!error.isEmpty()) {
        qCWarning(lcStore, "StoreIntegrity.keepCopy cannot copy %s: %s", qUtf8Printable(path), qUtf8Printable(error));
        return {};
    }
    return copy;
}
