// SPDX-License-Identifier: MIT
#include "export/ExportFormat.h"

#include "Utilities/Graphemes.h"
#include "Utilities/Localization.h"

#include <QStringList>

namespace ExportFormats {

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
    QString stem = parts.join(QStringLiteral(" - "));
    stem.replace(QLatin1Char('/'), QLatin1Char('-'));
    stem.replace(QLatin1Char(':'), QStringLiteral(" -"));
    stem.replace(QChar(u'\0'), QLatin1Char('-'));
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
