// SPDX-License-Identifier: MIT
#pragma once

#include "SimplexNoise.h"

#include <QImage>
#include <QSizeF>

#include <array>
#include <cstdint>

/// @brief What one aurora frame draws: fourteen noise-shaped bands rising from the bottom
/// edge in four blurred layers, a breathing glow and a faint grain.
///
/// Everything here is a pure function of its arguments and the immutable noise tables, so
/// frames can be drawn on any thread.
namespace AuroraPainter {

/// The three noise fields that shape and colour the bands.
struct Fields
{
    SimplexNoise noise1{42};
    SimplexNoise noise2{137};
    SimplexNoise noise3{256};

    /// The process-wide fields (immutable, built once).
    static const Fields &shared();
};

/// One frame's inputs.
struct Frame
{
    QSizeF size;              ///< canvas size in points
    float time = 0.0f;        ///< animation time, already scaled; 0 under reduce motion
    double level = 0.08;      ///< smoothed level
    double scale = 1.0;       ///< pixels per point the colours are drawn at
    double pixelScale = 0.0;  ///< pixels per point of the finished image and its grain; 0: `scale`
    double hueRotation = 0.0; ///< degrees the finished colours are turned by
    double extraBlur = 0.0;   ///< points of blur over the finished frame
    double topFade = 0.0;     ///< points over which the finished frame fades in from its top edge
    double bottomFade = 0.0;  ///< points over which it fades out towards its bottom edge
};

/// Hue of a band with base @p base and hue argument @p x at time @p t, in 0…1, never in
/// the yellow-green range (0.2, 0.44).
[[nodiscard]] double bandHue(const Fields &fields, double base, float x, float t);

/// The hue rule alone: wraps @p v into 0…1 and moves (0.2, 0.44) to 0.48.
[[nodiscard]] double foldHue(double v);

/// Number of segments of a band path for a canvas @p width points wide.
[[nodiscard]] int pointCount(double width);

/// Height of band @p band (1…14) above the bottom edge at point @p i, as a fraction of
/// the canvas height.
[[nodiscard]] double bandLift(const Fields &fields, int band, int i, int n, float t, double level);

/// Smoothstep fade that pulls the bands down to the bottom edge within 1 % of each side.
[[nodiscard]] double edgeFade(double u);

/// Opacity of the core layer at @p level.
[[nodiscard]] inline double coreOpacity(double level) { return 0.3 + 0.5 * level; }

/// The 128 × 48 grain bytes, row-major.
[[nodiscard]] std::array<std::uint8_t, 128 * 48> makeGrainBytes();
/// The process-wide grain texture, built once; a null image when it could not be made.
[[nodiscard]] const QImage &grainTexture();

/// Draws the grain tiled from the top-left corner over @p target (already scaled so that
/// one unit is a point) for a canvas of @p size; nothing for an empty canvas or texture.
/// @return the number of tiles drawn.
int drawGrain(class QPainter &painter, QSizeF size);
/// Draws the same grain as drawGrain (tiles, nearest texture pixel, opacity 0.06, overlay
/// blend) over a premultiplied ARGB @p image of @p pixelScale pixels per point, working
/// on its pixels directly: several times faster than the painter, for whole frames.
void applyGrain(QImage &image, double pixelScale);

/// Draws one whole frame: the bands and the glow at `scale` pixels per point, scaled up
/// to `pixelScale` when that is finer, the grain over them at that finer resolution, then
/// the extra blur, the hue rotation and the top fade over the whole.
/// @return a premultiplied ARGB image of size × pixelScale (else size × scale) pixels.
[[nodiscard]] QImage render(const Fields &fields, const Frame &frame);

/// Blurs a premultiplied ARGB image in place with a Gaussian of standard deviation
/// @p sigma pixels (three box passes); pixels outside count as transparent.
void gaussianBlur(QImage &image, double sigma);

/// Turns the colours of a premultiplied ARGB image by @p degrees (the usual hue-rotation
/// colour matrix).
void rotateHue(QImage &image, double degrees);

/// Fades a premultiplied ARGB image in from its top edge: row y keeps smoothstep(y / @p pixels)
/// of its colour and opacity, so the grain's veil ends without a visible edge. Rows from
/// @p pixels down are left as they are.
void fadeTopEdge(QImage &image, double pixels);
/// The same towards the bottom edge: the last row keeps nothing, so a band cut off there
/// ends softly.
void fadeBottomEdge(QImage &image, double pixels);

} // namespace AuroraPainter
