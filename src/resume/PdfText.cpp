// SPDX-License-Identifier: MIT
#include "resume/CVExtractionError.h"
#include "resume/ResumeReaders.h"
#include "Utilities/Localization.h"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include <memory>
#include <mutex>

namespace ResumeReaders {

namespace pdftext {

/// Poppler reports damaged files on stderr; a hostile file could fill the log, and the
/// caller gets the outcome anyway.
void silencePoppler()
{
    static std::once_flag once;
    std::call_once(once, [] { poppler::set_debug_error_function([](const std::string &, void *) {}, nullptr); });
}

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

} // namespace pdftext

QString readPdf(const QByteArray &data, const ResumeLimits &limits)
{
    pdftext::silencePoppler();
    std::unique_ptr<poppler::document> document(
        poppler::document::load_from_raw_data(data.constData(), static_cast<int>(data.size())));
    // An unopenable file and one whose password we do not have both hold no text we can give.
    if (!document || document->is_locked())
        throw CVExtractionError::noText();
    const int pages = document->pages();
    if (pages > limits.maxPdfPages)
        throw CVExtractionError::tooLarge(
            localizeText(QStringLiteral("more than %1 pages"), QStringLiteral("больше %1 страниц")).arg(limits.maxPdfPages));

    QStringList texts;
    qsizetype length = 0;
    for (int index = 0; index < pages; ++index) {
        const std::unique_ptr<poppler::page> page(document->create_page(index));
        if (!page)
            continue;
        const poppler::byte_array utf8 = page->text(poppler::rectf(), poppler::page::non_raw_non_physical_layout).to_utf8();
        QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
        // A page break inside the text layer is no text of its own.
        text.remove(QLatin1Char('\f'));
        while (!text.isEmpty() && text.back().isSpace())
            text.chop(1);
        if (text.trimmed().isEmpty())
            continue;
        length += text.size() + 1;
        if (length > limits.maxTextLength)
            throwTextTooLong(limits);
        texts.append(pdftext::expandLigatures(text));
    }
    return texts.join(QLatin1Char('\n'));
}

} // namespace ResumeReaders
