// SPDX-License-Identifier: MIT
#pragma once

#include <QtGlobal>

#include <chrono>

/// @brief The bounds every résumé reader keeps, so that a hostile file can neither exhaust
/// memory or time nor reach anything beyond itself. A file past any bound is refused with
/// CVExtractionError::tooLarge, whose text names the bound that was met. The defaults leave
/// room for any real résumé many times over.
///
/// Memory stays bounded by the byte and text bounds below (what a reader holds is the file,
/// the unpacked parts it reads and the text it builds) and, for the DOC converter, by an
/// address-space limit on its process; PDFs are read in a process of their own under such
/// a limit as well.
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
    /// Attributes (namespace declarations included) of one XML element. Word writes a few
    /// dozen at most; the XML reader's work grows with the square of this count.
    int maxXmlAttributes = 256;
    /// Nesting of RTF groups.
    int maxRtfGroupDepth = 256;
    /// Pages of a PDF.
    int maxPdfPages = 2000;
    /// UTF-16 code units of the text handed back.
    qsizetype maxTextLength = 4 * 1024 * 1024;
    /// Wall time one reading may take, whatever the format; a reading past it is stopped.
    std::chrono::milliseconds timeLimit{20000};
    /// Wall time the DOC converter may run before it is killed.
    std::chrono::milliseconds converterTimeLimit{15000};
    /// Address space the DOC converter's process may take.
    qint64 converterMemoryBytes = 512LL * 1024 * 1024;
    /// Address space the PDF reader's process may take.
    qint64 pdfReaderMemoryBytes = 768LL * 1024 * 1024;
    /// Bytes of output taken from the DOC converter.
    qint64 maxConverterOutputBytes = 16LL * 1024 * 1024;
};
