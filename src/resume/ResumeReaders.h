// SPDX-License-Identifier: MIT
#pragma once

#include "resume/ResumeLimits.h"

#include <QByteArray>
#include <QString>

/// The readers behind CVExtraction::extractText(), one per format. Each takes the whole
/// file, keeps within @p limits and returns the text before the common clean-up; each
/// throws CVExtractionError.
namespace ResumeReaders {

/// Text of every page in reading order, pages without text left out, pages joined by a line
/// feed. A PDF that needs a password gives no text.
[[nodiscard]] QString readPdf(const QByteArray &data, const ResumeLimits &limits);
/// A zip archive: DOCX when it holds a Word document, ODT when it holds an OpenDocument text.
[[nodiscard]] QString readOfficeArchive(const QByteArray &data, const ResumeLimits &limits);
[[nodiscard]] QString readRtf(const QByteArray &data, const ResumeLimits &limits);
/// Word 97 to 2003 through the catdoc converter, run as a child process.
[[nodiscard]] QString readDoc(const QByteArray &data, const ResumeLimits &limits);
/// Byte-order mark, else UTF-8, else the likeliest legacy encoding.
[[nodiscard]] QString readPlainText(const QByteArray &data, const ResumeLimits &limits);

/// @throws CVExtractionError::tooLarge when @p text is longer than the limit.
void checkTextLength(const QString &text, const ResumeLimits &limits);
/// @throws CVExtractionError::tooLarge for a text longer than the limit.
[[noreturn]] void throwTextTooLong(const ResumeLimits &limits);

} // namespace ResumeReaders
