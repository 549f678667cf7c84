// SPDX-License-Identifier: MIT
#pragma once

#include "resume/ResumeFormat.h"
#include "resume/ResumeLimits.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QStringList>

/// @brief Turns a résumé file into plain text.
///
/// Accepted types: PDF, DOCX, ODT, RTF, DOC (Word 97 to 2003) and plain text. The type comes
/// from the file's content; its name plays no part in the reading, so a PDF named ".docx"
/// is read as a PDF.
/// Every reader keeps within ResumeLimits and never writes what an archive names to disk.
///
/// The text of every reader ends with the same clean-up: no-break spaces become ordinary
/// spaces and the ends are trimmed; inner line breaks, tabs and repeated spaces stay. An
/// empty result is CVExtractionError::noText.
///
/// Failures are CVExtractionError: unsupportedFormat, noText (also for a PDF whose password
/// is not known, and for a file named as an accepted type whose content is none of them),
/// tooLarge (a limit was passed), unreadable (damaged file, unreadable file, missing DOC
/// converter).
namespace CVExtraction {

/// @brief Reads the résumé at @p path, a regular file (a pipe, device or folder is refused
/// without waiting on it). Blocking work (file, parsing, and for DOC a child process): call
/// it on a worker thread, never on the main thread; it touches no shared state, so several
/// calls may run at once. The whole reading keeps to ResumeLimits::timeLimit.
[[nodiscard]] QString extractText(const QString &path, const ResumeLimits &limits = {});
/// @brief extractText() of bytes already in memory. Blocking, as above.
[[nodiscard]] QString extractTextFromData(const QByteArray &data, const ResumeLimits &limits = {});
/// @brief extractText() on a thread of its own; the task resumes on the caller's thread with
/// the text or rethrows the reader's error. For the main thread. Should the reading be stuck
/// where it cannot check its time (a file system that stopped answering), the task still
/// ends with the time-limit error shortly after the limit (real time, as the reading's own
/// limit), and the reading is left to end on its own.
QCoro::Task<QString> extractTextInBackground(QString path, ResumeLimits limits = {});
/// @brief Stops every reading under way, at its next check (within a page or a few
/// kilobytes): each ends with an error, and a DOC converter it runs is killed.
void abandonReads();
/// @return how many readings of extractTextInBackground() have not ended yet.
[[nodiscard]] int readsInProgress();
/// @brief For the application's way out, after its last event: abandons the readings under
/// way and, should one still run when the process exits, ends the process with @p exitCode
/// without waiting for it or tearing down the libraries it uses.
void abandonReadsAtExit(int exitCode);

/// @return the file-name patterns of the accepted types, for file choosers and drop zones.
[[nodiscard]] QStringList supportedFilePatterns();
/// @return the drop zones' hint line in the interface language.
[[nodiscard]] QString dropHint();

/// @brief The clean-up every reader ends with: no-break spaces to spaces, ends trimmed.
/// @throws CVExtractionError::noText when nothing remains.
[[nodiscard]] QString cleanUp(QString text);

} // namespace CVExtraction
