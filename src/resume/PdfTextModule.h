// SPDX-License-Identifier: MIT
#pragma once

// What the PDF text module (libvelq-pdf.so, beside the program in lib/velq) offers the
// program: the PDF library and the image, colour and cryptography libraries it pulls in
// are loaded the first time a PDF is read, not on every start. Plain C, so that nothing
// but this one function crosses between the two.

#include <stddef.h>

extern "C" {

/// How a reading ended.
enum VelqPdfOutcome {
    VelqPdfRead = 0,         ///< every page was handed over
    VelqPdfNoText = 1,       ///< the file could not be opened, or needs a password
    VelqPdfTooManyPages = 2, ///< more pages than the limit; no page was handed over
    VelqPdfStopped = 3,      ///< the page sink asked to stop
    VelqPdfFailed = 4,       ///< the PDF library failed
    VelqPdfOutOfMemory = 5,  ///< an allocation was refused
};

/// Receives one page's text (UTF-8, not terminated); returns 0 to stop the reading.
typedef int (*VelqPdfPageSink)(void *context, const char *utf8, size_t size);

/// Reads @p size bytes of PDF at @p data and hands each page's text, in order, to @p sink.
typedef int (*VelqPdfReadPages)(const char *data, size_t size, int maxPages, VelqPdfPageSink sink, void *context);

} // extern "C"

/// The module's one exported function, a VelqPdfReadPages.
#define VELQ_PDF_READ_PAGES "velq_pdf_read_pages"
