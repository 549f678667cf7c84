// SPDX-License-Identifier: MIT
#pragma once

#include "Utilities/Json.h"
#include "sync/WorkspaceSyncSnapshot.h"

#include <QByteArray>
#include <QFuture>
#include <QJsonObject>

/// @brief A snapshot document that cannot be written or read; names the path to the value
/// at fault ("candidates[3].timelineEvents[0].occurredAt").
class SnapshotFormatError : public Json::JsonError
{
public:
    SnapshotFormatError(const QString &path, const QString &reason);
    [[nodiscard]] QString path() const { return m_path; }
    [[nodiscard]] QString reason() const { return m_reason; }

private:
    QString m_path;
    QString m_reason;
};

/// @brief The JSON form of a workspace snapshot.
///
/// Every record type is described once by a table of fields (key, type, presence); writing
/// and reading both walk that table. Required fields must be present and not null;
/// optional ones are left out when they have no value and read as none when absent or null;
/// defaulted ones are always written and read as their default when absent or null. A
/// value of the wrong JSON type fails the whole document. Unknown keys are ignored.
namespace SnapshotCodec {

/// @return the document as an object. @throws SnapshotFormatError for a NaN or infinite number.
[[nodiscard]] QJsonObject toJson(const WorkspaceSyncSnapshot &snapshot);
/// @throws SnapshotFormatError naming the path of the first value at fault.
[[nodiscard]] WorkspaceSyncSnapshot fromJson(const QJsonObject &document);

/// @return compact UTF-8 JSON text. @throws SnapshotFormatError.
[[nodiscard]] QByteArray encode(const WorkspaceSyncSnapshot &snapshot);
/// @throws SnapshotFormatError (also for bytes that are not a JSON object).
[[nodiscard]] WorkspaceSyncSnapshot decode(const QByteArray &json);

/// encode() on a worker thread; co_await the future (QCoroFuture) for the result.
[[nodiscard]] QFuture<QByteArray> encodeInBackground(const WorkspaceSyncSnapshot &snapshot);
/// decode() on a worker thread; co_await the future (QCoroFuture) for the result.
[[nodiscard]] QFuture<WorkspaceSyncSnapshot> decodeInBackground(const QByteArray &json);

} // namespace SnapshotCodec
