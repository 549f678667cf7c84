// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class Interview;

namespace InterviewExport {

/// @brief The CSV file of one interview: the transcript, then (when there are any) the live
/// insights, then (when there is one) the candidate analysis, each after an empty line and a
/// "# ..." heading line. Lines end in a line feed, the last one in nothing; headings and column
/// names are fixed English texts; numbers are written in the C locale.
///
/// Every text cell goes through csvCell(). Never fails; changes no record.
[[nodiscard]] QString exportInterviewCSV(const Interview &interview);

/// @brief One text cell as a spreadsheet may safely read it: a text starting with "=", "+",
/// "-", "@", a tab or a carriage return gets a leading "'" (so that it is not run as a
/// formula); then a text holding a comma, a double quote, a line feed or a carriage return
/// is put in double quotes with each inner double quote doubled.
[[nodiscard]] QString csvCell(const QString &text);

} // namespace InterviewExport
