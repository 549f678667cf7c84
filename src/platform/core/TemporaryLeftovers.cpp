// SPDX-License-Identifier: MIT
#include "platform/core/TemporaryLeftovers.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <limits>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TemporaryLeftovers {

namespace {

/// The names nameTemplate() gives, with the making process's id captured.
const QRegularExpression &ourName()
{
    static const QRegularExpression pattern(QStringLiteral("^velq-[a-z]+-([0-9]{1,10})-[A-Za-z0-9]{6}(\\.[a-z]{1,8})?$"));
    return pattern;
}

/// Whether a process of that id runs (one of another user's counts: its id is taken).
bool isRunning(qint64 pid)
{
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max())
        return true;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

struct Descriptor
{
    int fd;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

/// Removes the plain files and links (never what they point at) in the folder @p name of
/// @p parent, then the folder; a folder holding anything else stays.
bool removeFolder(int parent, const char *name)
{
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    DIR *entries = ::fdopendir(fd);
    if (!entries) {
        ::close(fd);
        return false;
    }
    while (const dirent *entry = ::readdir(entries)) {
        const QByteArray entryName(entry->d_name);
        if (entryName == "." || entryName == "..")
            continue;
        struct stat info{};
        if (::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode)))
            ::unlinkat(fd, entry->d_name, 0);
    }
    ::closedir(entries); // closes fd
    return ::unlinkat(parent, name, AT_REMOVEDIR) == 0;
}

} // namespace

QString nameTemplate(const QString &kind, const QString &parentFolder, const QString &suffix)
{
    const QString parent = parentFolder.isEmpty() ? QDir::tempPath() : parentFolder;
    return QDir(parent).filePath(QStringLiteral("velq-%1-%2-XXXXXX%3").arg(kind).arg(::getpid()).arg(suffix));
}

int removeLeftovers(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder.isEmpty() ? QDir::tempPath() : folder);
    const Descriptor parent{::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (parent.fd < 0)
        return 0;
    const int listFd = ::dup(parent.fd);
    if (listFd < 0)
        return 0;
    DIR *entries = ::fdopendir(listFd);
    if (!entries) {
        ::close(listFd);
        return 0;
    }
    QList<QByteArray> names;
    while (const dirent *entry = ::readdir(entries)) {
        if (std::strncmp(entry->d_name, "velq-", 5) == 0)
            names.append(QByteArray(entry->d_name));
    }
    ::closedir(entries);

    int removed = 0;
    const uid_t me = ::getuid();
    for (const QByteArray &name : std::as_const(names)) {
        const QRegularExpressionMatch match = ourName().match(QString::fromLatin1(name));
        if (!match.hasMatch())
            continue;
        const qint64 pid = match.captured(1).toLongLong();
        if (pid == ::getpid() || isRunning(pid))
            continue;
        struct stat info{};
        if (::fstatat(parent.fd, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 || info.st_uid != me)
            continue;
        if (S_ISREG(info.st_mode)) {
            if (::unlinkat(parent.fd, name.constData(), 0) == 0)
                ++removed;
        } else if (S_ISDIR(info.st_mode)) {
            if (removeFolder(parent.fd, name.constData()))
                ++removed;
        }
    }
    return removed;
}

} // namespace TemporaryLeftovers
