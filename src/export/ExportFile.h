// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QCoroTask>

#include <functional>
#include <QString>
#include <QUrl>

// Writing an export file where the user chose to save it.
namespace ExportFile {

/// @brief The path of the file a save dialog chose: a file URL's, or the path of a URL with no
/// scheme that names an absolute path (Qt 6.4's own dialog hands a typed name back so).
/// Empty for anything else: a remote or resource URL, or a relative path.
[[nodiscard]] QString chosenPath(const QUrl &chosen);

/// @brief Writes @p bytes to @p path through QSaveFile, replacing a file there only once the
/// whole of it is written: a failure leaves no partial or empty file and keeps an earlier
/// file as it was. Blocking.
/// @throws ExportError: EmptyDocument for no bytes (nothing is written), FolderNotWritable,
/// WriteFailed with the system's reason.
void write(const QString &path, const QByteArray &bytes);

/// @brief write() on a worker thread; the task resumes on the caller's thread, or rethrows
/// the ExportError. For the main thread, which never waits on a file.
QCoro::Task<void> writeInBackground(QString path, QByteArray bytes);

/// @brief Runs @p make (which must touch no record: it works on copies) on a worker thread and
/// hands its bytes back on the caller's thread, or rethrows what it threw.
QCoro::Task<QByteArray> makeInBackground(std::function<QByteArray()> make);

} // namespace ExportFile
