// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

class Clock;
struct ExportableInterview;

/// @brief The PDF report of one interview: the analysis, strengths and concerns, the live
/// insights, the transcript and the résumé on US Letter pages, in DejaVu Sans (embedded).
///
/// Both calls read only the export record they are given, so they may run on any thread;
/// a long interview takes a noticeable moment (hundreds of pages), so the export sheet runs
/// them off the main thread. A report that cannot be made is an error, never an empty file.
namespace PdfReport {

/// @return the report's bytes, never empty. The footer of each page shows @p clock's time.
/// @throws PdfReportError when the font is missing or the PDF writer fails.
[[nodiscard]] QByteArray render(const ExportableInterview &interview, const Clock &clock);

/// Renders the report and writes it to @p path through QSaveFile: the file is replaced
/// whole, or left as it was when anything fails. @throws PdfReportError.
void write(const ExportableInterview &interview, const QString &path, const Clock &clock);

/// @return the footer's date line: a medium date and a short time in the local time zone,
/// as every report writes them ("Jan 5, 2026 at 9:05 AM" / "5 янв. 2026 г., 09:05").
[[nodiscard]] QString footerDate(const QDateTime &now, const QString &language);

} // namespace PdfReport
