// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <stdexcept>

/// @brief Why a PDF report could not be made or saved. Its message is the text the export
/// sheet shows, in the interface language; nothing is written when it is thrown.
class PdfReportError : public std::runtime_error
{
public:
    enum class Kind {
        fontMissing, ///< the report's typeface (DejaVu Sans) is not installed
        drawing,     ///< the PDF writer could not start or finish the document
        saving,      ///< the file could not be written; carries the system's reason
    };

    static PdfReportError fontMissing();
    static PdfReportError drawing();
    /// @p reason is the file system's own words (QSaveFile::errorString()).
    static PdfReportError saving(const QString &reason);

    [[nodiscard]] Kind kind() const { return m_kind; }
    /// The text shown to the user.
    [[nodiscard]] QString message() const { return m_message; }

private:
    PdfReportError(Kind kind, const QString &message);
    Kind m_kind;
    QString m_message;
};
