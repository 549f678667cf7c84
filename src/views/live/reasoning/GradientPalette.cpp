// SPDX-License-Identifier: MIT
#include "GradientPalette.h"

#include "ReasoningRules.h"

#include <algorithm>
#include <cmath>

namespace GradientPalette {

// Turns a six-colour palette into the colours of nine mesh points and rasterises them into a small
// opaque image. Both the still and the moving mesh get their colours from mixAt and hand them to
// draw; they differ in the time given to each point and in where the middle lines lie. Separately,
// readableOn shifts a palette's colours until they reach a contrast with a background, so its
// result has to be computed before the palette is passed to a mesh. Nothing here keeps state
// between calls.
const Palette kConfirmed{{{0.45, 0.85, 0.55}, {0.55, 0.90, 0.65}, {0.40, 0.78, 0.58},
                          {0.50, 0.88, 0.72}, {0.60, 0.92, 0.60}, {0.42, 0.80, 0.68}}};
const Palette kMismatch{{{1.00, 0.55, 0.55}, {0.95, 0.65, 0.58}, {1.00, 0.48, 0.48},
                         {0.95, 0.58, 0.50}, {1.00, 0.70, 0.60}, {0.92, 0.50, 0.55}}};
const Palette kKeyword{{{0.84, 0.65, 0.97}, {0.97, 0.80, 0.94}, {0.68, 0.73, 1.00},
                        {0.78, 0.58, 0.95}, {1.00, 0.58, 0.62}, {1.00, 0.81, 0.60}}};
const Palette kSiri{{{0.45, 0.82, 0.85}, {0.55, 0.88, 0.92}, {0.38, 0.68, 0.70},
                     {0.50, 0.75, 0.95}, {0.65, 0.90, 0.88}, {0.40, 0.72, 0.82}}};
const Palette kNeutralIcon{{{0.68, 0.73, 1.00}, {0.78, 0.58, 0.95}, {0.84, 0.65, 0.97},
                            {0.55, 0.88, 0.92}, {0.50, 0.75, 0.95}, {0.65, 0.90, 0.88}}};
const Palette kSuggestionIcon{{{0.45, 0.82, 0.85}, {0.55, 0.88, 0.92}, {0.38, 0.68, 0.70},
                               {0.50, 0.75, 0.95}, {0.65, 0.90, 0.88}, {0.40, 0.72, 0.82}}};

// The comparison is exact, case included. The result is a reference, possibly to the fallback
// itself, so the fallback has to outlive its use.
const Palette &named(const QString &name, const Palette &fallback)
{
    if (name == QLatin1String("confirmed"))
        return kConfirmed;
    if (name == QLatin1String("mismatch"))
        return kMismatch;
    if (name == QLatin1String("keyword"))
        return kKeyword;
    if (name == QLatin1String("siri"))
        return kSiri;
    if (name == QLatin1String("neutralIcon"))
        return kNeutralIcon;
    if (name == QLatin1String("suggestionIcon"))
        return kSuggestionIcon;
    return fallback;
}

double textPhase(const QString &text)
{
    // The remainder counts hundredths: 1234 gives 12.34, and the largest, 5999, gives 59.99.
    return double(ReasoningRules::textHash(text) % 6000) / 100.0;
}

namespace {

struct Mix
{
    double r, g, b;
};

// Blends entry i with the next one, wrapping round, so index 5 mixes the last entry with the
// first. The weight swings between 0 and 1 as t grows; 1.2 * i keeps the points out of step.
Mix mixAt(int i, const Palette &palette, double t)
{
    const int n = int(palette.size());
    // Adding n before the second remainder keeps a negative i in range: -1 becomes 5.
    const Rgb &a = palette[size_t(((i % n) + n) % n)];
    const Rgb &b = palette[size_t((((i + 1) % n) + n) % n)];
    const double m = std::sin(0.7 * t + 1.2 * i) * 0.5 + 0.5;
    return {a.r + (b.r - a.r) * m, a.g + (b.g - a.g) * m, a.b + (b.b - a.b) * m};
}

/// Piecewise-linear through (0, 0), (mid, 0.5), (1, 1): where @p x lies on a grid line
/// whose middle point moved to @p mid.
double unwarp(double x, double mid)
{
    if (x <= mid)
        return mid <= 0 ? 0.0 : 0.5 * x / mid;
    // The guards avoid dividing by zero when the middle sits on an edge. With mid 0.7, x = 0.35
    // gives 0.25 and x = 0.85 gives 0.75.
    return mid >= 1 ? 1.0 : 0.5 + 0.5 * (x - mid) / (1.0 - mid);
}

double lerp(double a, double b, double t)
{
    return a + (b - a) * t;
}

/// Draws a 3×3 mesh: @p colours row by row, the middle column's x per row in @p midX
/// (top, middle, bottom) and the middle row's y per column in @p midY (left, centre, right).
QImage draw(const std::array<Mix, 9> &colours, const std::array<double, 3> &midX, const std::array<double, 3> &midY, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    const int w = size.width();
    const int h = size.height();
    for (int py = 0; py < h; ++py) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(py));
        // A side of one pixel samples the centre, as there is no span to divide by.
        const double v = h > 1 ? double(py) / (h - 1) : 0.5;
        for (int px = 0; px < w; ++px) {
            const double u = w > 1 ? double(px) / (w - 1) : 0.5;
            // The middle row's height at this column, then the middle column's place on this row.
            const double rowMid = u <= midX[1] ? lerp(midY[0], midY[1], midX[1] > 0 ? u / midX[1] : 0)
                                               : lerp(midY[1], midY[2], midX[1] < 1 ? (u - midX[1]) / (1 - midX[1]) : 1);
            const double gv = unwarp(v, rowMid);
            // Uses gv, not v, because the middle column bends along the warped rows; the row
            // position has to be settled first.
            const double colMid = gv <= 0.5 ? lerp(midX[0], midX[1], gv * 2) : lerp(midX[1], midX[2], gv * 2 - 1);
            const double gu = unwarp(u, colMid);
            // Picks one of the four cells. At the far edge gu is 1, which gives cell 1 with fx =
            // 1, so the corner indices never go past 8.
            const int cx = gu < 0.5 ? 0 : 1;
            const int cy = gv < 0.5 ? 0 : 1;
            const double fx = gu * 2 - cx;
            const double fy = gv * 2 - cy;
            const Mix &c00 = colours[size_t(cy * 3 + cx)];
            const Mix &c10 = colours[size_t(cy * 3 + cx + 1)];
            const Mix &c01 = colours[size_t((cy + 1) * 3 + cx)];
            const Mix &c11 = colours[size_t((cy + 1) * 3 + cx + 1)];
            auto channel = [&](double Mix::*c) {
                const double top = lerp(c00.*c, c10.*c, fx);
                const double bottom = lerp(c01.*c, c11.*c, fx);
                // Clamping before rounding keeps the value within 0 to 255, as qRgba needs. With
                // alpha at 255, premultiplied and plain colours are the same.
                return int(std::lround(std::clamp(lerp(top, bottom, fy), 0.0, 1.0) * 255));
            };
            line[px] = qRgba(channel(&Mix::r), channel(&Mix::g), channel(&Mix::b), 255);
        }
    }
    return image;
}

} // namespace

QColor color(int i, const Palette &palette, double t)
{
    const Mix m = mixAt(i, palette, t);
    return QColor::fromRgbF(float(m.r), float(m.g), float(m.b), 1.0f);
}

QImage mesh(const Palette &palette, double phase, QSize size)
{
    // Nine points share six indices, so the bottom row reuses 1, 0 and 3.
    static constexpr int kIndices[9] = {0, 1, 2, 3, 4, 5, 1, 0, 3};
    std::array<Mix, 9> colours{};
    for (size_t k = 0; k < 9; ++k)
        colours[k] = mixAt(kIndices[k], palette, phase);
    return draw(colours, {0.5, 0.5, 0.5}, {0.5, 0.5, 0.5}, size);
}

QImage movingMesh(const Palette &palette, double seconds, double phase, QSize size)
{
    static constexpr int kIndices[9] = {0, 1, 2, 3, 4, 5, 1, 0, 3};
    const double s = seconds + phase;
    std::array<Mix, 9> colours{};
    // Each point runs k seconds ahead, so points sharing an index still differ: points 1 and 6
    // both use index 1, but at s + 1 and s + 6.
    for (size_t k = 0; k < 9; ++k)
        colours[k] = mixAt(kIndices[k], palette, s + double(k));
    // The middle lines stay between 0.3 and 0.7, well away from the edges where unwarp would have
    // to fall back on its guards.
    const std::array<double, 3> midX{0.5 + 0.2 * std::sin(0.7 * s + 0.8), 0.5 + 0.2 * std::sin(0.7 * s + 1.3),
                                     0.5 + 0.2 * std::sin(0.7 * s + 2.1)};
    const std::array<double, 3> midY{0.5 + 0.2 * std::cos(0.6 * s + 0.7), 0.5 + 0.2 * std::cos(0.6 * s + 1.1),
                                     0.5 + 0.2 * std::cos(0.6 * s + 1.9)};
    return draw(colours, midX, midY, size);
}

namespace {

// Undoes the sRGB transfer curve, since luminance has to be summed from linear light.
double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double luminance(double r, double g, double b)
{
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

// The order of the arguments doesn't matter. White against black gives 1.05 / 0.05 = 21.
double ratio(double first, double second)
{
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    return ratio(luminance(a.redF(), a.greenF(), a.blueF()), luminance(b.redF(), b.greenF(), b.blueF()));
}

Palette readableOn(const Palette &palette, const QColor &background, double minimumRatio)
{
    const double ground = luminance(background.redF(), background.greenF(), background.blueF());
    // Towards black on a light ground, towards white on a dark one: the side with more room.
    const bool darken = ratio(ground, 0.0) >= ratio(ground, 1.0);
    Palette readable = palette;
    for (Rgb &c : readable) {
        const auto mixed = [&](double k) {
            // k = 0 is the colour itself, 1 is black (or white).
            return darken ? Rgb{c.r * (1 - k), c.g * (1 - k), c.b * (1 - k)}
                          : Rgb{c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k};
        };
        const auto enough = [&](double k) {
            const Rgb m = mixed(k);
            return ratio(luminance(m.r, m.g, m.b), ground) >= minimumRatio;
        };
        if (enough(0))
            continue;
        double low = 0;
        double high = 1;
        // Bisects for the smallest sufficient shift: low always fails, and high passes whenever
        // the minimum can be reached. A colour that starts on the far side of the ground first
        // loses contrast, then gains it, so there is still a single crossing.
        for (int i = 0; i < 24; ++i) {
            const double mid = (low + high) / 2;
            (enough(mid) ? high : low) = mid;
        }
        // Takes high, the passing end. If even black or white falls short, high is still 1 and the
        // colour becomes that extreme.
        c = mixed(high);
    }
    return readable;
}

} // namespace GradientPalette
