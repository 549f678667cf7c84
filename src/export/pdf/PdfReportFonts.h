// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>
#include <QString>

/// @brief The report's typeface: DejaVu Sans from the installed font files, registered with
/// the font database the first time a report is drawn.
namespace PdfReportFonts {

/// The family every report font belongs to.
inline constexpr auto kFamily = "DejaVu Sans";

/// @return whether the family is available; registers its files on the first call.
[[nodiscard]] bool available();
/// @return whether the family has an oblique face (fonts-dejavu-extra).
[[nodiscard]] bool hasOblique();
/// @return a font of the family at @p points, bold or regular, oblique or upright.
[[nodiscard]] QFont font(qreal points, bool bold, bool oblique = false);

} // namespace PdfReportFonts
