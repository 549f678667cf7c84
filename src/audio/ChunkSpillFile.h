// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QFuture>
#include <QString>
#include <QThreadPool>

#include <memory>
#include <optional>

/// @brief A private temporary file that keeps queued audio off the heap while uploads lag.
///
/// Appends and reads run one at a time, in the order they were asked for, on a thread of
/// their own; the caller gets a future and never waits on the disk. The file (owner-only,
/// 0600) lives in a folder of its own (0700) under the given parent, made on the first
/// append and removed with everything in it by discard() and by the destructor.
class ChunkSpillFile
{
public:
    /// Where one appended block lies in the file.
    struct Location
    {
        qint64 offset = 0;
        qint64 size = 0;
    };

    /// @param parentFolder where the private folder is made; the system's temporary folder
    /// when empty.
    explicit ChunkSpillFile(QString parentFolder = {});
    /// Finishes the queued appends and reads (small, sequential) and removes the folder.
    ~ChunkSpillFile();
    ChunkSpillFile(const ChunkSpillFile &) = delete;
    ChunkSpillFile &operator=(const ChunkSpillFile &) = delete;

    /// @brief Appends @p data at the end of the file.
    /// @return its location, or nullopt when the folder or file could not be made or written.
    [[nodiscard]] QFuture<std::optional<Location>> append(QByteArray data);
    /// @return the block at @p where, or nullopt when it cannot be read whole.
    [[nodiscard]] QFuture<std::optional<QByteArray>> read(Location where);
    /// Removes the file and its folder once the work queued before has run; the next append
    /// makes new ones. Locations handed out before are void afterwards.
    void discard();

    /// The folder in use, empty when there is none.
    [[nodiscard]] QString folderPath() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
    QThreadPool m_pool;
};
