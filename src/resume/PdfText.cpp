// SPDX-License-Identifier: MIT
#include "platform/core/SharedLibrary.h"
#include "resume/CVExtractionError.h"
#include "resume/PdfTextModule.h"
#include "resume/ResumeReaders.h"
#include "Utilities/Localization.h"

#include "platform/core/TemporaryLeftovers.h"

#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryFile>

#include <algorithm>


namespace ResumeReaders {

namespace pdftext {

/// Typographic ligatures (ﬁ, ﬂ, …) that PDF producers draw as one glyph, as their letters.
QString expandLigatures(QString text)
{
    static const char16_t first = 0xFB00;
    static const char *const letters[] = {"ff", "fi", "fl", "ffi", "ffl", "st", "st"};
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        const char16_t c = text.at(i).unicode();
        if (c >= first && c <= first + 6)
            text.replace(i, 1, QLatin1String(letters[c - first]));
    }
    return text;
}

/// The reading program, from the folder of the program's own modules (lib/velq).
QString readerProgram()
{
    return SharedLibrary::moduleFolder() + QStringLiteral("/velq-pdf-text");
}

// The reading program's own exit statuses beside the module's outcomes.
constexpr int kProgramUsage = 64;
constexpr int kProgramNoModule = 65;
constexpr int kProgramUnreadableFile = 66;

QString cannotBeRead()
{
    return localizeText(QStringLiteral("the PDF could not be read"), QStringLiteral("не удалось прочитать PDF"));
}

CVExtractionError cannotReadHere(const QString &why)
{
    return CVExtractionError::unreadable(
        localizeText(QStringLiteral("PDF files cannot be read here: %1"), QStringLiteral("PDF-файлы здесь прочитать нельзя: %1"))
            .arg(why));
}

CVExtractionError neededTooMuchMemory(const ResumeLimits &limits)
{
    return CVExtractionError::tooLarge(localizeText(QStringLiteral("reading the PDF needs more than %1 MB of memory"),
                                                    QStringLiteral("для чтения PDF нужно больше %1 МБ памяти"))
                                           .arg(limits.pdfReaderMemoryBytes / (1024 * 1024)));
}

/// The pages as they come from the module, stopping as soon as the text passes the limit.
struct Pages
{
    const ResumeLimits &limits;
    QStringList texts;
    qsizetype length = 0;
    bool tooLong = false;
    /// Why the reading was stopped between pages (its time ran out, or it was abandoned).
    std::exception_ptr stopped;

    /// Called for every page, with text or without.
    static int take(void *context, const char *utf8, size_t size)
    {
        auto *pages = static_cast<Pages *>(context);
        try {
            checkStillWanted();
        } catch (...) {
            pages->stopped = std::current_exception();
            return 0;
        }
        QString text = QString::fromUtf8(utf8, static_cast<qsizetype>(size));
        // A page break inside the text layer is no text of its own.
        text.remove(QLatin1Char('\f'));
        while (!text.isEmpty() && text.back().isSpace())
            text.chop(1);
        if (text.trimmed().isEmpty())
            return 1;
        pages->length += text.size() + 1;
        if (pages->length > pages->limits.maxTextLength) {
            pages->tooLong = true;
            return 0;
        }
        pages->texts.append(expandLigatures(text));
        return 1;
    }
};

} // namespace pdftext

QString readPdf(const QByteArray &data, const ResumeLimits &limits)
{
    const QString program = pdftext::readerProgram();
    if (!QFileInfo(program).isExecutable())
        throw pdftext::cannotReadHere(QStringLiteral("%1 is missing").arg(program));

    // The reader reads a private copy: exactly the bytes that were checked, under a name of
    // ours (an absolute path, so it can never be taken for an option), which the next
    // start removes should a crash leave it.
    QTemporaryFile copy(TemporaryLeftovers::nameTemplate(QStringLiteral("resume"), {}, QStringLiteral(".pdf")));
    if (!copy.open() || copy.write(data) != data.size() || !copy.flush())
        throw CVExtractionError::unreadable(pdftext::cannotBeRead());
    const QString copyPath = QFileInfo(copy.fileName()).absoluteFilePath();

    QProcess process;
    boundProcess(process, limits.pdfReaderMemoryBytes, limits.timeLimit);
    process.start(program, {copyPath, QString::number(limits.maxPdfPages)});
    if (!process.waitForStarted(5000))
        throw process.error() == QProcess::FailedToStart ? pdftext::neededTooMuchMemory(limits)
                                                        : CVExtractionError::unreadable(pdftext::cannotBeRead());

    auto stop = [&process] {
        process.kill();
        process.waitForFinished(5000);
    };
    // A page's text in UTF-8 is at most three bytes for each UTF-16 unit it becomes: a page
    // declaring more is past the text limit whatever it holds.
    const qint64 maxPageBytes = qint64(limits.maxTextLength) * 3 + 1024;
    pdftext::Pages pages{limits, {}, 0, false, {}};
    QByteArray output;
    QByteArray errors;
    qsizetype at = 0;
    // Hands over every whole page in the output so far; false once the pages are to stop.
    auto takePages = [&]() -> bool {
        while (true) {
            const qsizetype lineEnd = output.indexOf('\n', at);
            if (lineEnd < 0) {
                if (output.size() - at > 32)
                    throw CVExtractionError::unreadable(pdftext::cannotBeRead());
                break;
            }
            bool number = false;
            const qint64 size = output.mid(at, lineEnd - at).toLongLong(&number);
            if (!number || size < 0)
                throw CVExtractionError::unreadable(pdftext::cannotBeRead());
            if (size > maxPageBytes) {
                pages.tooLong = true;
                return false;
            }
            if (output.size() - (lineEnd + 1) < size)
                break;
            const QByteArray page = output.mid(lineEnd + 1, size);
            at = lineEnd + 1 + size;
            if (!pdftext::Pages::take(&pages, page.constData(), size_t(page.size())))
                return false;
        }
        output.remove(0, at);
        at = 0;
        return true;
    };
    while (process.state() != QProcess::NotRunning) {
        try {
            checkStillWanted();
            process.waitForReadyRead(static_cast<int>(std::clamp<qint64>(timeLeft(limits).count(), 1, 200)));
            output += process.readAllStandardOutput();
            errors = QByteArray(errors + process.readAllStandardError()).right(4096);
            if (!takePages())
                break;
        } catch (...) {
            stop();
            throw;
        }
    }
    if (pages.stopped || pages.tooLong) {
        stop();
        if (pages.stopped)
            std::rethrow_exception(pages.stopped);
        throwTextTooLong(limits);
    }
    output += process.readAllStandardOutput();
    errors = QByteArray(errors + process.readAllStandardError()).right(4096);
    if (!takePages()) {
        if (pages.stopped)
            std::rethrow_exception(pages.stopped);
        throwTextTooLong(limits);
    }
    if (process.exitStatus() != QProcess::NormalExit)
        throw saysOutOfMemory(errors) ? pdftext::neededTooMuchMemory(limits) : CVExtractionError::unreadable(pdftext::cannotBeRead());
    switch (process.exitCode()) {
    case VelqPdfRead:
        break;
    case VelqPdfNoText:
        throw CVExtractionError::noText();
    case VelqPdfTooManyPages:
        throw CVExtractionError::tooLarge(
            localizeText(QStringLiteral("more than %1 pages"), QStringLiteral("больше %1 страниц")).arg(limits.maxPdfPages));
    case VelqPdfOutOfMemory:
        throw pdftext::neededTooMuchMemory(limits);
    case pdftext::kProgramNoModule:
        throw saysOutOfMemory(errors) ? pdftext::neededTooMuchMemory(limits)
                                               : pdftext::cannotReadHere(QString::fromUtf8(errors).trimmed());
    case pdftext::kProgramUsage:
    case pdftext::kProgramUnreadableFile:
    default:
        throw saysOutOfMemory(errors) ? pdftext::neededTooMuchMemory(limits)
                                               : CVExtractionError::unreadable(pdftext::cannotBeRead());
    }
    if (!output.isEmpty())
        throw CVExtractionError::unreadable(pdftext::cannotBeRead());
    return pages.texts.join(QLatin1Char('\n'));
}

} // namespace ResumeReaders
