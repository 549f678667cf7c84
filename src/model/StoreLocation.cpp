// SPDX-License-Identifier: MIT
#include "model/StoreLocation.h"

#include "Utilities/Clock.h"
#include "model/StoreError.h"
#include "model/StoreLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace StoreLocation {

namespace {

// Works out the store's path, makes its folder and files private to the current user, and renames
// a store out of the way. Both prepare functions rest on checkOwned(), which throws through
// refuse() when an entry is unacceptable but returns false when it is missing, so that the caller
// can create it. prepareFile() makes no folders, so prepareFolder() has to come first.
QByteArray native(const QString &path) { return QFile::encodeName(path); }

[[noreturn]] void refuse(const QString &what)
{
    throw StoreError(StoreError::Kind::Unavailable, what);
}

/// Checks an existing entry; @return false when it does not exist.
bool checkOwned(const QString &path, bool wantFolder, mode_t mode)
{
    // lstat() looks at a link itself rather than its target, so a link fails the type test below.
    struct stat info {};
    if (::lstat(native(path).constData(), &info) != 0) {
        if (errno == ENOENT)
            return false;
        refuse(QStringLiteral("cannot inspect %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    }
    const bool rightType = wantFolder ? S_ISDIR(info.st_mode) : S_ISREG(info.st_mode);
    if (!rightType)
        refuse(QStringLiteral("%1 is not a %2 (a link or another kind of file)").arg(path, wantFolder ? QStringLiteral("folder") : QStringLiteral("file")));
    if (info.st_uid != ::getuid())
        refuse(QStringLiteral("%1 belongs to another user").arg(path));
    // The mask includes the set-id and sticky bits, so a folder with mode 02700 is reset to 0700
    // just as one with 0755 is.
    if ((info.st_mode & 07777) != mode && ::chmod(native(path).constData(), mode) != 0)
        refuse(QStringLiteral("cannot make %1 private: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    return true;
}

} // namespace

QString storePath()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QDir::tempPath();
    const QString folder = QDir(base).filePath(QString::fromLatin1(kFolderName));
    if (!QFileInfo::exists(folder)) {
        QDir().mkpath(base);
        ::mkdir(native(folder).constData(), 0700); // a failure shows when the store opens
    }
    return QDir(folder).filePath(QString::fromLatin1(kFileName));
}

namespace {

/// Makes every missing folder above @p folder (0700, as the data home is made), so that a
/// failure names the folder that could not be made and the system's reason.
void makeParents(const QString &folder)
{
    // The recursion stops at the first folder that exists, or at the root, which is its own
    // parent. For /a/b/c with only /a present, it makes /a/b and leaves c to the caller.
    const QString parent = QFileInfo(folder).absolutePath();
    if (parent == folder || QFileInfo::exists(parent))
        return;
    makeParents(parent);
    // EEXIST is accepted because another process may make the folder after the test above.
    if (::mkdir(native(parent).constData(), 0700) != 0 && errno != EEXIST)
        refuse(QStringLiteral("cannot create %1: %2").arg(parent, QString::fromLocal8Bit(std::strerror(errno))));
}

} // namespace

void prepareFolder(const QString &folder)
{
    if (!checkOwned(folder, true, 0700)) {
        makeParents(folder);
        if (::mkdir(native(folder).constData(), 0700) != 0 && errno != EEXIST)
            refuse(QStringLiteral("cannot create %1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno))));
        // Checks again because EEXIST may mean that something else now has this name, and because
        // the umask can narrow the mode given to mkdir().
        if (!checkOwned(folder, true, 0700))
            refuse(QStringLiteral("cannot create %1").arg(folder));
    }
}

void prepareFile(const QString &path)
{
    if (!checkOwned(path, false, 0600)) {
        // O_EXCL makes this fail if an entry has appeared since the check, so the file is certain
        // to be new. It stays empty, which SQLite opens as a new database.
        const int fd = ::open(native(path).constData(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            refuse(QStringLiteral("cannot create %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
        ::close(fd);
    }
    // A missing companion is fine, so the result is ignored; SQLite makes these files when it
    // needs them.
    for (const char *suffix : {"-wal", "-shm"})
        checkOwned(path + QLatin1String(suffix), false, 0600);
}

QString moveAside(const QString &path, const Clock &clock)
{
    const QString stamp = clock.now().toUTC().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = path + QStringLiteral(".unreadable-") + stamp;
    // rename() would replace an existing target, so a name is used only if neither a store nor a
    // log has it. A second move within the same second gets "-2", the next "-3".
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo::exists(aside + QStringLiteral("-wal")); ++n)
        aside = path + QStringLiteral(".unreadable-") + stamp + QLatin1Char('-') + QString::number(n);
    // The companions keep their suffixes so that the moved store can still be opened.
    for (const char *suffix : {"", "-wal", "-shm"}) {
        const QString from = path + QLatin1String(suffix);
        if (!QFileInfo::exists(from))
            continue;
        // A failed move is logged and the remaining files are still tried, so the returned path
        // does not prove that the store was moved.
        if (::rename(native(from).constData(), native(aside + QLatin1String(suffix)).constData()) != 0) {
            qCWarning(lcStore, "StoreLocation.moveAside cannot move %s: %s", qUtf8Printable(from), std::strerror(errno));
        }
    }
    return aside;
}

} // namespace StoreLocation

QUrl storeURL()
{
    return QUrl::fromLocalFile(StoreLocation::storePath());
}
