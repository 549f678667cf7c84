// SPDX-License-Identifier: MIT
// The PDF text module: poppler behind the one plain-C function of resume/PdfTextModule.h.
// The program opens it the first time it reads a PDF.
#include "resume/PdfTextModule.h"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include <climits>
#include <memory>
#include <mutex>
#include <new>

namespace {

// Poppler builds its global tables (glyph names, encodings, the system's font folders) when
// its first document opens and drops them when its last one closes: without a document kept
// open, every PDF read would build them all again, which costs more than reading a one-page
// résumé. This smallest of PDFs (one empty page) stays open for the life of the module.
// Poppler reads the bytes where they are, so they are a constant.
constexpr char kKeepAlivePdf[] = "%PDF-1.4\n"
                                 "1 0 obj<</Type/Catalog/Pages 2 0 R>> endobj\n"
                                 "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>> endobj\n"
                                 "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 1 1]>> endobj\n"
                                 "xref\n"
                                 "0 4\n"
                                 "0000000000 65535 f \n"
                                 "0000000009 00000 n \n"
                                 "0000000053 00000 n \n"
                                 "0000000103 00000 n \n"
                                 "trailer<</Size 4/Root 1 0 R>>\n"
                                 "startxref\n"
                                 "163\n"
                                 "%%EOF\n";

} // namespace

extern "C" __attribute__((visibility("default"))) int velq_pdf_read_pages(const char *data, size_t size, int maxPages,
                                                                         VelqPdfPageSink sink, void *context)
{
    try {
        // Poppler reports damaged files on stderr; a hostile file could fill the log, and
        // the caller gets the outcome anyway.
        static std::once_flag once;
        std::call_once(once, [] { poppler::set_debug_error_function([](const std::string &, void *) {}, nullptr); });
        static const std::unique_ptr<poppler::document> keepAlive(
            poppler::document::load_from_raw_data(kKeepAlivePdf, int(sizeof kKeepAlivePdf - 1)));
        if (size > size_t(INT_MAX))
            return VelqPdfNoText;
        const std::unique_ptr<poppler::document> document(poppler::document::load_from_raw_data(data, int(size)));
        // An unopenable file and one whose password we do not have both hold no text we can give.
        if (!document || document->is_locked())
            return VelqPdfNoText;
        const int pages = document->pages();
        if (pages > maxPages)
            return VelqPdfTooManyPages;
        for (int index = 0; index < pages; ++index) {
            const std::unique_ptr<poppler::page> page(document->create_page(index));
            if (!page)
                continue;
            const poppler::byte_array utf8 = page->text(poppler::rectf(), poppler::page::non_raw_non_physical_layout).to_utf8();
            if (!sink(context, utf8.data(), utf8.size()))
                return VelqPdfStopped;
        }
        return VelqPdfRead;
    } catch (const std::bad_alloc &) {
        return VelqPdfOutOfMemory;
    } catch (...) {
        return VelqPdfFailed;
    }
}
