// SPDX-License-Identifier: MIT
#pragma once

#include "model/RawEnum.h"

#include <QList>
#include <QString>

#include <optional>

/// The file formats one interview can be exported in, in the order the export sheet offers
/// them; stored and compared by their raw texts.
enum class ExportFormat { Json, Csv, Markdown, Pdf };

template<>
struct EnumTraits<ExportFormat>
{
    static constexpr std::array<EnumCase<ExportFormat>, 4> cases{{
        {ExportFormat::Json, "json"},
        {ExportFormat::Csv, "csv"},
        {ExportFormat::Markdown, "markdown"},
        {ExportFormat::Pdf, "pdf"},
    }};
};

namespace ExportFormats {

/// @return json, csv, markdown, pdf.
[[nodiscard]] QList<ExportFormat> all();
/// @return the format whose raw text is exactly @p raw ("markdown"; not "md" or "PDF").
[[nodiscard]] std::optional<ExportFormat> fromRaw(const QString &raw);
/// @return the picker's label, the same in every language: "JSON", "CSV", "Markdown", "PDF".
[[nodiscard]] QString label(ExportFormat format);
/// @return the file name extension without its dot: "json", "csv", "md", "pdf".
[[nodiscard]] QString fileExtension(ExportFormat format);
/// @return the save panel's one filter for the format, e.g. "JSON (*.json)". Markdown is
/// offered as plain text ("Plain text (*.md *.txt)"), in the interface's language.
[[nodiscard]] QString nameFilter(ExportFormat format);

/// The longest file name a Linux file system takes, in bytes.
inline constexpr qsizetype kMaxFileNameBytes = 255;

/// @brief The file name the save panel proposes: the organization's name, the candidate's
/// name and the title, each left out when absent or empty (none gives "interview"), joined
/// by " - "; every "/" becomes "-", every ":" becomes " -" and a NUL character "-"; line
/// breaks and other control characters become spaces, marks that change the text's direction
/// are left out, and leading dots go (nothing left gives "interview"); then "." and the
/// extension. A name longer than kMaxFileNameBytes in UTF-8 is
/// cut before the extension, never inside a character.
[[nodiscard]] QString suggestedFileName(const std::optional<QString> &organizationName,
                                        const std::optional<QString> &candidateName, const std::optional<QString> &title,
                                        ExportFormat format);

} // namespace ExportFormats
