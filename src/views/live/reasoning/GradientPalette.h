// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QImage>
#include <QString>

#include <array>


/// @brief The soft multi-colour gradients of the live reasoning display: fixed palettes,
/// the colour of one point of a 3×3 mesh, and the mesh itself, still or moving.
namespace GradientPalette {

struct Rgb
{
    double r, g, b;
};
using Palette = std::array<Rgb, 6>;

/// Verdict confirmed: green shades.
extern const Palette kConfirmed;
/// Verdict mismatch: red and coral shades.
extern const Palette kMismatch;
/// Keywords without a palette of their own: lavender, pink, periwinkle, peach.
extern const Palette kKeyword;
/// Whole gradient texts without a palette of their own: teal shades.
extern const Palette kSiri;
/// Verdict icon of an uncertain insight or one without a verdict.
extern const Palette kNeutralIcon;
/// Suggestion icon.
extern const Palette kSuggestionIcon;

/// The palette named @p name ("confirmed", "mismatch", "keyword", "siri", "neutralIcon",
/// "suggestionIcon"), or @p fallback for any other name (an empty one included).
[[nodiscard]] const Palette &named(const QString &name, const Palette &fallback);

/// The contrast ratio of two opaque colours (1 to 21): the lighter's relative luminance
/// plus 0.05 over the darker's.
[[nodiscard]] double contrastRatio(const QColor &a, const QColor &b);

/// @p palette made readable as text on @p background: each colour that shows with less
/// than @p minimumRatio of contrast is darkened (on a light background) or lightened (on a
/// dark one) just enough, its hue kept; the others stay as they are.
[[nodiscard]] Palette readableOn(const Palette &palette, const QColor &background, double minimumRatio);

/// Where a text's gradient starts: a number from 0 up to 60, stable within a run.
[[nodiscard]] double textPhase(const QString &text);

/// The colour of mesh point index @p i for phase @p t: a mix of two neighbouring entries.
[[nodiscard]] QColor color(int i, const Palette &palette, double t);

/// The mesh drawn into a small image of @p size (to be stretched smoothly over the area
/// it fills). Still: the colours of phase @p phase on the regular grid. Moving: for
/// @p seconds of the clock plus @p phase, the edge midpoints slide and the centre wanders
/// within ±0.2 and every colour drifts.
[[nodiscard]] QImage mesh(const Palette &palette, double phase, QSize size);
[[nodiscard]] QImage movingMesh(const Palette &palette, double seconds, double phase, QSize size);

} // namespace GradientPalette
