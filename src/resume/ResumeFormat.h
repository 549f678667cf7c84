// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>

/// The kinds of file content a résumé can arrive in.
enum class ResumeFormat {
    pdf,
    zipArchive, ///< DOCX or ODT (or another zip file): the archive's entries decide
    rtf,
    doc, ///< an OLE2 compound file, as Word 97 to 2003 write
    plainText,
    unknown,
};

namespace CVExtraction {

/// @return the format @p data's content shows: a PDF header at the start, the zip, RTF or
/// OLE2 signature; a PDF header later within the first kilobyte (as readers accept it),
/// unless the whole is a text without a PDF trailer; else plain text when it carries a
/// Unicode byte-order mark, is UTF-16 by its zero bytes, or holds no more than a few stray
/// control characters.
[[nodiscard]] ResumeFormat detectFormat(const QByteArray &data);

} // namespace CVExtraction
