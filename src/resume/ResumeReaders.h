// SPDX-License-Identifier: MIT
#pragma once

#include "resume/ResumeLimits.h"

#include <QByteArray>
#include <QProcess>
#include <QString>

#include <chrono>
#include <optional>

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
/// How a text file's bytes are to be decoded.
enum class TextEncoding {
    byteOrderMark, ///< UTF-8, UTF-16 or UTF-32 as the mark says
    utf16Le,       ///< UTF-16 without a mark, as its zero bytes show
    utf16Be,
    utf8,
    legacy, ///< a single-byte encoding, the likeliest of those résumés come in
};
/// @return how @p data decodes as text; nullopt when it is no text (more than a few stray
/// control characters).
[[nodiscard]] std::optional<TextEncoding> textEncodingOf(const QByteArray &data);
/// Byte-order mark, else UTF-16 by its zero bytes, else UTF-8, else the likeliest legacy
/// encoding. Stray control characters are dropped, half surrogate pairs replaced.
[[nodiscard]] QString readPlainText(const QByteArray &data, const ResumeLimits &limits);

/// @brief Marks the reading that runs on this thread, from construction to destruction: its
/// time limit starts now. A scope inside another one on the same thread changes nothing.
class ReadingScope
{
public:
    /// @param asked the abandonment count when the reading was asked for (abandonCount()),
    /// when that was before this thread began it; the count now when not given.
    explicit ReadingScope(const ResumeLimits &limits, std::optional<quint64> asked = std::nullopt);
    ~ReadingScope();
    ReadingScope(const ReadingScope &) = delete;
    ReadingScope &operator=(const ReadingScope &) = delete;

private:
    bool m_outermost = false;
};

/// @return how many times readings were abandoned so far.
[[nodiscard]] quint64 abandonCount();

/// @brief The check the readers make in their loops (cheap enough for every XML token).
/// @throws CVExtractionError::tooLarge once the reading on this thread has run past its time
/// limit, CVExtractionError::unreadable once readings were abandoned.
void checkStillWanted();
/// @return the time the reading on this thread has left; the whole limit outside a reading.
[[nodiscard]] std::chrono::milliseconds timeLeft(const ResumeLimits &limits);

/// @throws CVExtractionError::tooLarge when @p text is longer than the limit.
void checkTextLength(const QString &text, const ResumeLimits &limits);
/// @throws CVExtractionError::tooLarge for a text longer than the limit.
[[noreturn]] void throwTextTooLong(const ResumeLimits &limits);

/// Readies @p process to run a reading program of ours or the system's: a clean environment,
/// no input, and bounds it keeps even should we be gone (@p memoryBytes of address space, the
/// processor time of @p timeLimit and a second, ending with the thread that started it).
void boundProcess(QProcess &process, qint64 memoryBytes, std::chrono::milliseconds timeLimit);
/// Whether a reading program's error output says an allocation was refused: its own words,
/// a library's, the loader's and the C library's, under an address-space limit.
[[nodiscard]] bool saysOutOfMemory(const QByteArray &errors);

} // namespace ResumeReaders
