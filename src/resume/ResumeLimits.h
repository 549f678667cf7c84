// SPDX-License-Identifier: MIT
#pragma once

#include <QtGlobal>

#include <chrono>

/// @brief The bounds every résumé reader keeps, so that a hostile file can neither exhaust
/// memory or time nor reach anything beyond itself. A file past any bound is refused with
/// CVExtractionError::tooLarge. The defaults leave room for any real résumé many times over.
struct ResumeLimits
{
    /// Bytes of the file itself.
    qint64 maxFileBytes = 20LL * 1024 * 1024;
    /// Entries of a DOCX or ODT archive.
    qint64 maxArchiveEntries = 2000;
    /// Uncompressed bytes of all the archive's entries together, as the archive declares
    /// them; each entry read is also cut off at this many bytes whatever it declares.
    qint64 maxUncompressedBytes = 64LL * 1024 * 1024;
    /// How many times larger than its compressed form an entry read may grow (beyond 1 MB).
    qint64 maxCompressionRatio = 200;
    /// Nesting of XML elements.
    int maxXmlDepth = 256;
    /// Nesting of RTF groups.
    int maxRtfGroupDepth = 256;
    /// Pages of a PDF.
    int maxPdfPages = 2000;
    /// UTF-16 code units of the text handed back.
    qsizetype maxTextLength = 4 * 1024 * 1024;
    /// Wall time the DOC converter may run before it is killed.
    std::chrono::milliseconds converterTimeLimit{15000};
    /// Bytes of output taken from the DOC converter.
    qint64 maxConverterOutputBytes = 16LL * 1024 * 1024;
};
