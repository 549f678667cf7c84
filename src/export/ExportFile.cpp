// SPDX-License-Identifier: MIT
#include "export/ExportFile.h"

#include "export/ExportError.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QPromise>
#include <QSaveFile>
#include <QThreadPool>

#include <cerrno>
#include <memory>

namespace ExportFile {

QString chosenPath(const QUrl &chosen)
{
    if (chosen.isLocalFile())
        return chosen.toLocalFile();
    if (chosen.scheme().isEmpty() && chosen.host().isEmpty() && chosen.path().startsWith(QLatin1Char('/')))
        return chosen.path();
    return {};
}

namespace {

/// Why a write failed: the system's error number @p systemError (0 when it told none), else
/// what the file says.
ExportError writeFailure(int systemError, const QFileDevice &file)
{
    if (systemError == ENOSPC || systemError == EDQUOT)
        return ExportError(ExportError::Kind::DiskFull);
    // A short write leaves the file's own error unset, whose text is then "Unknown error".
    if (systemError != 0 && (file.error() == QFileDevice::NoError || file.errorString().isEmpty()))
        return ExportError(ExportError::Kind::WriteFailed, qt_error_string(systemError));
    return ExportError(ExportError::Kind::WriteFailed, file.errorString());
}

} // namespace

void write(const QString &path, const QByteArray &bytes)
{
    if (bytes.isEmpty())
        throw ExportError(ExportError::Kind::EmptyDocument);
    const QFileInfo target(path);
    const QFileInfo folder(target.absolutePath());
    if (!folder.isDir())
        throw ExportError(ExportError::Kind::WriteFailed, QStringLiteral("the folder does not exist"));
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly)) {
        // The system's own answer where it is still there: the superuser passes the
        // permission test above, yet a read-only or special file system refuses him too.
        const int reason = errno;
        if (!folder.isWritable() || reason == EACCES || reason == EPERM || reason == EROFS)
            throw ExportError(ExportError::Kind::FolderNotWritable);
        throw writeFailure(reason, file);
    }
    // Everything reaches the disk before the commit: a commit flushes what is buffered, yet
    // reports success when that flush fails, putting a cut file in the target's place.
    errno = 0;
    bool written = file.write(bytes) == bytes.size();
    if (written) {
        errno = 0;
        written = file.flush();
    }
    if (!written) {
        const ExportError failure = writeFailure(errno, file);
        file.cancelWriting();
        throw failure;
    }
    errno = 0;
    if (!file.commit()) {
        const int reason = errno;
        if (!folder.isWritable())
            throw ExportError(ExportError::Kind::FolderNotWritable);
        throw writeFailure(reason, file);
    }
}

QCoro::Task<void> writeInBackground(QString path, QByteArray bytes)
{
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, path, bytes] {
        try {
            write(path, bytes);
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    co_await future;
    // Finished by now: this only hands over the worker's exception, if it had one.
    future.waitForFinished();
}

QCoro::Task<QByteArray> makeInBackground(std::function<QByteArray()> make)
{
    auto promise = std::make_shared<QPromise<QByteArray>>();
    QFuture<QByteArray> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, make = std::move(make)] {
        try {
            promise->addResult(make());
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    co_await future;
    // Finished by now: result() hands over the bytes, or the worker's exception.
    QByteArray bytes = future.result();
    co_return bytes;
}

} // namespace ExportFile
