// SPDX-License-Identifier: MIT
#include "audio/ChunkSpillFile.h"

#include "Utilities/Logging.h"
#include "platform/core/TemporaryLeftovers.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QPromise>
#include <QTemporaryDir>

VELQ_LOGGING_CATEGORY(lcChunkSpill, "ChunkSpillFile")

/// Touched only by the pool's one thread, except the folder path (under the mutex).
struct ChunkSpillFile::State
{
    QString parentFolder;
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<QFile> file;
    qint64 end = 0;
    mutable QMutex pathMutex;
    QString path;

    bool ensureOpen()
    {
        if (file)
            return true;
        // Named as ours: what a crash leaves is removed at the next start.
        auto dir = std::make_unique<QTemporaryDir>(TemporaryLeftovers::nameTemplate(QStringLiteral("audio"), parentFolder));
        if (!dir->isValid()) {
            qCCritical(lcChunkSpill, "no private folder for queued audio: %s", qUtf8Printable(dir->errorString()));
            return false;
        }
        // The folder is made owner-only; make sure of it whatever the umask did.
        QFile::setPermissions(dir->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        auto f = std::make_unique<QFile>(dir->filePath(QStringLiteral("chunks.pcm")));
        if (!f->open(QIODevice::ReadWrite | QIODevice::NewOnly | QIODevice::Unbuffered,
                     QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            qCCritical(lcChunkSpill, "cannot make the file for queued audio: %s", qUtf8Printable(f->errorString()));
            return false;
        }
        folder = std::move(dir);
        file = std::move(f);
        end = 0;
        const QMutexLocker lock(&pathMutex);
        path = folder->path();
        return true;
    }

    void close()
    {
        file.reset();
        folder.reset(); // removes the folder and the file
        end = 0;
        const QMutexLocker lock(&pathMutex);
        path.clear();
    }
};

namespace {

/// Runs @p work on @p pool and hands its result over through a future.
template<typename T, typename Work>
QFuture<T> runOn(QThreadPool &pool, Work work)
{
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    pool.start([promise, work]() mutable {
        promise->addResult(work());
        promise->finish();
    });
    return future;
}

} // namespace

ChunkSpillFile::ChunkSpillFile(QString parentFolder)
    : m_state(std::make_shared<State>())
{
    m_state->parentFolder = parentFolder.isEmpty() ? QDir::tempPath() : std::move(parentFolder);
    // One thread: the work runs in the order it was queued.
    m_pool.setMaxThreadCount(1);
    m_pool.setObjectName(QStringLiteral("ChunkSpillFile"));
}

ChunkSpillFile::~ChunkSpillFile()
{
    m_pool.waitForDone();
    m_state->close();
}

QFuture<std::optional<ChunkSpillFile::Location>> ChunkSpillFile::append(QByteArray data)
{
    return runOn<std::optional<Location>>(m_pool, [state = m_state, data]() -> std::optional<Location> {
        if (!state->ensureOpen())
            return std::nullopt;
        if (!state->file->seek(state->end) || state->file->write(data) != data.size()) {
            qCCritical(lcChunkSpill, "cannot write queued audio: %s", qUtf8Printable(state->file->errorString()));
            // A short write leaves bytes past the old end; later appends overwrite them.
            return std::nullopt;
        }
        const Location where{state->end, data.size()};
        state->end += data.size();
        return where;
    });
}

QFuture<std::optional<QByteArray>> ChunkSpillFile::read(Location where)
{
    return runOn<std::optional<QByteArray>>(m_pool, [state = m_state, where]() -> std::optional<QByteArray> {
        if (!state->file || where.offset < 0 || where.size < 0 || where.offset + where.size > state->end
            || !state->file->seek(where.offset))
            return std::nullopt;
        QByteArray data = state->file->read(where.size);
        if (data.size() != where.size) {
            qCCritical(lcChunkSpill, "cannot read queued audio back: %s", qUtf8Printable(state->file->errorString()));
            return std::nullopt;
        }
        return data;
    });
}

void ChunkSpillFile::discard()
{
    m_pool.start([state = m_state] { state->close(); });
}

QString ChunkSpillFile::folderPath() const
{
    const QMutexLocker lock(&m_state->pathMutex);
    return m_state->path;
}
