// SPDX-License-Identifier: MIT
#include "export/ExportFormat.h"

#include "Utilities/Graphemes.h"
#include "Utilities/Localization.h"

#include <QStringList>

namespace ExportFormats {

namespace {

/// The characters that change the direction text is shown in (marks, embeddings, overrides,
/// isolates).
bool isDirectionMark(QChar c)
{
    const char16_t u = c.unicode();
    return u == 0x061C || u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}

} // namespace

QList<ExportFormat> all()
{
    return allCases<ExportFormat>();
}

std::optional<ExportFormat> fromRaw(const QString &raw)
{
    return fromRawValue<ExportFormat>(raw);
}

QString label(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Json: return QStringLiteral("JSON");
    case ExportFormat::Csv: return QStringLiteral("CSV");
    case ExportFormat::Markdown: return QStringLiteral("Markdown");
    case ExportFormat::Pdf: return QStringLiteral("PDF");
    }
    return {};
}

QString fileExtension(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Json: return QStringLiteral("json");
    case ExportFormat::Csv: return QStringLiteral("csv");
    case ExportFormat::Markdown: return QStringLiteral("md");
    case ExportFormat::Pdf: return QStringLiteral("pdf");
    }
    return {};
}

QString nameFilter(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Json: return QStringLiteral("JSON (*.json)");
    case ExportFormat::Csv: return QStringLiteral("CSV (*.csv)");
    case ExportFormat::Markdown:
        return localizeText(QStringLiteral("Plain text"), QStringLiteral("Обычный текст")) + QStringLiteral(" (*.md *.txt)");
    case ExportFormat::Pdf: return QStringLiteral("PDF (*.pdf)");
    }
    return {};
}

QString suggestedFileName(const std::optional<QString> &organizationName, const std::optional<QString> &candidateName,
                          const std::optional<QString> &title, ExportFormat format)
{
    QStringList parts;
    for (const auto &part : {organizationName, candidateName, title}) {
        if (part && !part->isEmpty())
            parts.append(*part);
    }
    if (parts.isEmpty())
        parts.append(QStringLiteral("interview"));
    QString joined = parts.join(QStringLiteral(" - "));
    joined.replace(QLatin1Char('/'), QLatin1Char('-'));
    joined.replace(QLatin1Char(':'), QStringLiteral(" -"));
    joined.replace(QChar(u'\0'), QLatin1Char('-'));
    // Names come from mail and résumés: a line break or control character would split the name
    // in a file list, and a direction mark makes "exe.pdf" read as "fdp.exe".
    QString stem;
    stem.reserve(joined.size());
    for (const QChar c : std::as_const(joined)) {
        if (isDirectionMark(c))
            continue;
        const bool breaks = c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line
                            || c.category() == QChar::Separator_Paragraph;
        stem.append(breaks ? QLatin1Char(' ') : c);
    }
    // A leading dot would hide the file.
    qsizetype dots = 0;
    while (dots < stem.size() && stem.at(dots) == QLatin1Char('.'))
        ++dots;
    stem.remove(0, dots);
    if (stem.isEmpty())
        stem = QStringLiteral("interview");
    const QString suffix = QLatin1Char('.') + fileExtension(format);
    const qsizetype room = kMaxFileNameBytes - suffix.toUtf8().size();
    if (stem.toUtf8().size() > room) {
        // The longest run of whole characters that fits.
        qsizetype keep = 0;
        qsizetype bytes = 0;
        for (const qsizetype end : Graphemes::clusterEnds(stem)) {
            bytes += QStringView(stem).mid(keep, end - keep).toUtf8().size();
            if (bytes > room)
                break;
            keep = end;
        }
        stem.truncate(keep);
    }
    return stem + suffix;
}

} // namespace ExportFormats
