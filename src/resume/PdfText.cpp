// SPDX-License-Identifier: MIT
#include "platform/core/SharedLibrary.h"
#include "resume/CVExtractionError.h"
#include "resume/PdfTextModule.h"
#include "resume/ResumeReaders.h"
#include "Utilities/Localization.h"

#include <QLibrary>
#include <QStringList>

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

/// The module's reading function, opened on the first PDF (once per process, from any
/// thread); nullptr with @p why set when the module cannot be opened.
VelqPdfReadPages readPages(QString *why)
{
    struct Loaded
    {
        VelqPdfReadPages function = nullptr;
        QString error;
    };
    static const Loaded loaded = [] {
        Loaded result;
        // Kept open for the rest of the process.
        static QLibrary module(SharedLibrary::modulePath(QStringLiteral("pdf")));
        std::vector<QFunctionPointer> found;
        result.error = SharedLibrary::resolveAll(module, {VELQ_PDF_READ_PAGES}, found);
        if (result.error.isEmpty())
            result.function = reinterpret_cast<VelqPdfReadPages>(found.front());
        return result;
    }();
    *why = loaded.error;
    return loaded.function;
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
    QString why;
    const VelqPdfReadPages readPages = pdftext::readPages(&why);
    if (!readPages)
        throw CVExtractionError::unreadable(
            localizeText(QStringLiteral("PDF files cannot be read here: %1"), QStringLiteral("PDF-файлы здесь прочитать нельзя: %1"))
                .arg(why));

    pdftext::Pages pages{limits, {}, 0, false, {}};
    const int outcome = readPages(data.constData(), static_cast<size_t>(data.size()), limits.maxPdfPages,
                                  &pdftext::Pages::take, &pages);
    switch (outcome) {
    case VelqPdfRead:
        break;
    case VelqPdfNoText:
        throw CVExtractionError::noText();
    case VelqPdfTooManyPages:
        throw CVExtractionError::tooLarge(
            localizeText(QStringLiteral("more than %1 pages"), QStringLiteral("больше %1 страниц")).arg(limits.maxPdfPages));
    case VelqPdfStopped:
        if (pages.stopped)
            std::rethrow_exception(pages.stopped);
        if (pages.tooLong)
            throwTextTooLong(limits);
        break;
    default:
        throw CVExtractionError::unreadable(
            localizeText(QStringLiteral("the PDF could not be read"), QStringLiteral("не удалось прочитать PDF")));
    }
    return pages.texts.join(QLatin1Char('\n'));
}

} // namespace ResumeReaders
