// SPDX-License-Identifier: MIT
#pragma once

#include "resume/ResumeLimits.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

struct zip;

namespace ResumeReaders {

/// @brief A zip archive read from memory, for the office formats. Entries are only ever read
/// into memory by their exact name; nothing is written anywhere, and no name inside the
/// archive is ever taken as a path on disk.
///
/// Opening refuses an archive with more entries, or more declared uncompressed bytes, than
/// the limits allow; reading an entry stops as soon as what it really inflates to passes the
/// limits, whatever the archive declares. All failures are CVExtractionError.
class ZipArchive
{
public:
    ZipArchive(QByteArray data, const ResumeLimits &limits);
    ~ZipArchive();
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    [[nodiscard]] bool contains(const QString &name) const { return m_index.contains(name); }
    /// @return the entry's bytes, or nullopt when there is no entry of that name.
    [[nodiscard]] std::optional<QByteArray> read(const QString &name);

    /// @return @p target (a relationship's target, relative to the folder @p baseFolder or,
    /// with a leading "/", to the archive's root) as an entry name; nullopt when it leaves
    /// the archive's root, names a scheme or is empty.
    [[nodiscard]] static std::optional<QString> resolve(const QString &baseFolder, const QString &target);

private:
    void indexEntries();

    QByteArray m_data;
    ResumeLimits m_limits;
    zip *m_zip = nullptr;
    QHash<QString, quint64> m_index;
    qint64 m_bytesRead = 0;
};

} // namespace ResumeReaders
