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

/// @return the format @p data's content shows: a PDF header within the first kilobyte (as
/// readers accept it), the zip, RTF or OLE2 signature, else plain text when it carries a
/// Unicode byte-order mark or holds no binary control characters.
[[nodiscard]] ResumeFormat detectFormat(const QByteArray &data);

} // namespace CVExtraction
