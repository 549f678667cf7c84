// SPDX-License-Identifier: MIT
#pragma once

#include <QDateTime>
#include <QString>

class Clock;
class Interview;

namespace InterviewExport {

/// @brief The Markdown report of one interview: title, metadata table, résumé, transcript,
/// live insights with their reasoning steps, candidate analysis and a footer with the time
/// of the export (read from @p clock).
///
/// Headings and field names are fixed English texts; labels of statuses, fits, insight kinds,
/// urgencies, verdicts and steps come from the catalogue, dates are medium dates with a short
/// time in the interface's language and the local time zone. Values in the metadata table
/// have "|" (and "\") escaped and line breaks turned into spaces, so that each row keeps its
/// two cells; the title heading stays on one line; every line of a highlighted quote is
/// quoted. Never fails; changes no record.
[[nodiscard]] QString exportInterviewMarkdown(const Interview &interview, const Clock &clock);

/// @return a length in seconds as "7m 05s" below an hour and "1h 02m 05s" from an hour on
/// (whole seconds cut toward zero; a negative length or one that is not a number as 0).
[[nodiscard]] QString formatDuration(double seconds);

/// @return a date as the report writes it: the medium date and a short time, in the local
/// time zone ("Mar 1, 2026 at 9:00 AM" / "1 мар. 2026 г., 09:00").
[[nodiscard]] QString reportDate(const QDateTime &date, const QString &language);

} // namespace InterviewExport
