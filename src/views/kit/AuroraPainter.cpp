// SPDX-License-Identifier: MIT
// velq: no-unity (compiled optimised in every build, see src/CMakeLists.txt)
#include "AuroraPainter.h"

#include <QColor>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <vector>

namespace AuroraPainter {

namespace {

// The outline comes from liftUnits(), which multiplies time by speed and adds offset to both noise
// coordinates, so that bands sharing a field do not move alike. The colour comes from bandHue(),
// which takes hueBase and hueX.
struct Band
{
    int field;   // 1, 2 or 3
    double f;    // amplitude factor
    float speed;
    float offset;
    double hueBase;
    float hueX;
};

// Bands 1…14.
constexpr Band kBands[14] = {
    {1, 1.00, 1.00f, 0.0f, 0.50, 10.0f},   {2, 0.82, 1.45f, 40.0f, 0.62, 20.0f},
    {3, 0.68, 1.85f, 80.0f, 0.53, 30.0f},  {1, 0.75, 0.70f, 120.0f, 0.76, 40.0f},
    {2, 0.90, 1.20f, 160.0f, 0.72, 55.0f}, {3, 0.72, 0.85f, 200.0f, 0.56, 65.0f},
    {1, 0.78, 1.60f, 240.0f, 0.78, 75.0f}, {3, 0.88, 0.95f, 480.0f, 0.55, 85.0f},
    {1, 0.80, 1.30f, 520.0f, 0.76, 95.0f}, {2, 1.05, 0.45f, 400.0f, 0.84, 115.0f},
    {3, 0.95, 0.55f, 440.0f, 0.68, 128.0f}, {3, 1.08, 0.60f, 280.0f, 0.86, 82.0f},
    {1, 0.95, 0.90f, 320.0f, 0.78, 91.0f}, {2, 0.85, 1.10f, 360.0f, 0.72, 105.0f},
};

// One colour of a shading: saturation, brightness, opacity (negative: clear), location
// (negative: spaced evenly).
struct Stop
{
    // The hue is absent because it is worked out per band and frame; shading() joins the two.
    double s, b, a, at;
};

// One band's fill: gradient line from p·w to q·w at 0.75·h, or a flat colour.
struct Shade
{
    // The band number counts from 1, so it is lowered by one to index paths and hues. When p and q
    // are both 0 the first stop is used as the flat colour.
    int band;
    double p, q;
    std::vector<Stop> stops;
};

// shading() compares these markers with == before opacity is clamped, so a stop must hold the
// constant itself. Being negative, they cannot collide with a real opacity or location.
constexpr double kClear = -4.0;
constexpr double kEven = -1.0;
// Opacity placeholder for band 4, whose colours follow the level.
constexpr double kP025 = -2.0;
constexpr double kP = -3.0;

// The blur is in points and is twice the Gaussian's standard deviation: render() halves it. The
// core layer is put on the frame on its own, at its own resolution and opacity.
struct Layer
{
    double blur;
    bool core;
    std::vector<Shade> shades;
};

// The order of the entries matters to render(). It takes the resolution of all the soft layers
// from entry 2, which has the smallest blur of the three and so needs the finest detail. The core
// layer must come last, since reaching it ends the soft painter and puts the soft stack on the
// frame.
const std::vector<Layer> &layers()
{
    static const std::vector<Layer> table = {
        {34, false,
         {{10, 0, 1, {{0.45, 0.88, 0.30, 0}, {0.52, 0.92, 0.48, 0.35}, {0.48, 0.90, 0.28, 0.65}, {0, 0, kClear, 0.85}}},
          {11, 0, 1, {{0, 0, kClear, 0.15}, {0.48, 0.90, 0.28, 0.35}, {0.55, 0.94, 0.45, 0.65}, {0.45, 0.88, 0.30, 1}}}}},
        {28, false,
         {{12, 0, 1, {{0.42, 0.88, 0.32, 0}, {0.50, 0.92, 0.48, 0.4}, {0.45, 0.86, 0.28, 0.75}, {0, 0, kClear, 1}}},
          {13, 0.2, 0.85, {{0, 0, kClear, kEven}, {0.40, 0.85, 0.32, kEven}, {0.48, 0.90, 0.42, kEven}}},
          {14, 0.4, 1, {{0, 0, kClear, kEven}, {0.38, 0.88, 0.28, kEven}, {0.45, 0.92, 0.38, kEven}}}}},
        {20, false,
         {{1, 0, 0.7, {{0.90, 0.92, 0.65, kEven}, {0.75, 0.65, 0.30, kEven}, {0.55, 0.35, 0.05, kEven}}},
          {2, 0, 1, {{0.80, 0.70, 0.05, 0}, {0.88, 0.88, 0.55, 0.35}, {0.88, 0.88, 0.55, 0.65}, {0.80, 0.70, 0.05, 1}}},
          {3, 0, 0.55, {{0.85, 0.85, 0.50, kEven}, {0.65, 0.55, 0.18, kEven}, {0, 0, kClear, kEven}}},
          {4, 0.35, 1, {{0, 0, kClear, kEven}, {0.85, 0.78, kP025, kEven}, {0.90, 0.88, kP, kEven}}},
          {5, 0.3, 1, {{0, 0, kClear, kEven}, {0.88, 0.85, 0.45, kEven}, {0.90, 0.92, 0.60, kEven}}},
          {6, 0.25, 1, {{0, 0, kClear, 0}, {0.85, 0.88, 0.40, 0.45}, {0.88, 0.90, 0.55, 0.8}, {0.82, 0.78, 0.30, 1}}},
          {7, 0.5, 1, {{0, 0, kClear, kEven}, {0.82, 0.80, 0.30, kEven}, {0.88, 0.88, 0.50, kEven}}},
          {8, 0, 1, {{0.82, 0.80, 0.30, 0}, {0.88, 0.88, 0.45, 0.45}, {0.85, 0.82, 0.30, 0.75}, {0, 0, kClear, 1}}},
          {9, 0, 1, {{0, 0, kClear, 0}, {0.85, 0.82, 0.30, 0.3}, {0.90, 0.90, 0.45, 0.6}, {0.82, 0.78, 0.25, 1}}}}},
        {7, true,
         {{1, 0, 0, {{0.85, 0.90, 0.28, 0}}},
          {2, 0, 0, {{0.80, 0.85, 0.22, 0}}},
          {3, 0, 0, {{0.75, 0.80, 0.18, 0}}},
          {5, 0, 0, {{0.82, 0.88, 0.22, 0}}},
          {6, 0, 0, {{0.78, 0.85, 0.18, 0}}},
          {8, 0, 0, {{0.80, 0.85, 0.18, 0}}},
          {9, 0, 0, {{0.82, 0.88, 0.16, 0}}}}},
    };
    return table;
}

const SimplexNoise &field(const Fields &fields, int which)
{
    switch (which) {
    case 1:
        return fields.noise1;
    case 2:
        return fields.noise2;
    default:
        return fields.noise3;
    }
}

// Hue and opacity are clamped because QColor rejects components outside 0 to 1; saturation and
// brightness come straight from the table and must already lie in that range.
QColor hsb(double hue, double s, double b, double a)
{
    return QColor::fromHsvF(static_cast<float>(std::clamp(hue, 0.0, 1.0)), static_cast<float>(s),
                            static_cast<float>(b), static_cast<float>(std::clamp(a, 0.0, 1.0)));
}

// Smoothstep: 0, 0.5 and 1 map to themselves and the slope is flat at both ends. The argument must
// be in 0 to 1, so edgeFade() clamps before calling.
double smooth(double v)
{
    return v * v * (3.0 - 2.0 * v);
}

QBrush shading(const Shade &shade, double hue, double level, double w, double h)
{
    // This runs from 0.25 at level 0 to 0.70 at level 1; the stop marked kP025 takes a quarter of
    // it, 0.0625 to 0.175.
    const double p = 0.25 + 0.45 * level;
    auto colourOf = [&](const Stop &stop) {
        // Qt interpolates gradient colours premultiplied by default, so a fade to transparent
        // black loses opacity without turning dark on the way.
        if (stop.a == kClear)
            return QColor(Qt::transparent);
        double a = stop.a;
        if (a == kP025)
            a = p * 0.25;
        else if (a == kP)
            a = p;
        return hsb(hue, stop.s, stop.b, a);
    };
    if (shade.p == 0 && shade.q == 0)
        return QBrush(colourOf(shade.stops.front()));
    QLinearGradient g(QPointF(shade.p * w, 0.75 * h), QPointF(shade.q * w, 0.75 * h));
    const auto count = static_cast<int>(shade.stops.size());
    for (int k = 0; k < count; ++k) {
        const Stop &stop = shade.stops[k];
        // Three even stops land at 0, 0.5 and 1. The division needs at least two stops in an
        // evenly spaced list.
        const double at = stop.at == kEven ? double(k) / double(count - 1) : stop.at;
        g.setColorAt(at, colourOf(stop));
    }
    return QBrush(g);
}

// Box sizes whose three passes approximate a Gaussian of standard deviation sigma.
std::array<int, 3> boxRadii(double sigma)
{
    // For sigma 1.5 the ideal width is the root of 10, about 3.16, so the candidate widths are 3
    // and 5. The count m comes out at 2.81, rounded to 3: all three passes use width 3, radius 1.
    const double ideal = std::sqrt(12.0 * sigma * sigma / 3.0 + 1.0);
    int wl = static_cast<int>(std::floor(ideal));
    // A box must have an odd width to be centred on its pixel; an even one would shift the
    // picture.
    if (wl % 2 == 0)
        --wl;
    const int wu = wl + 2;
    // The number of passes that take the smaller width, chosen so that the summed variance of the
    // three boxes comes closest to sigma squared.
    const double mIdeal = (12.0 * sigma * sigma - 3.0 * wl * wl - 4.0 * 3.0 * wl - 3.0 * 3.0) / (-4.0 * wl - 4.0);
    const int m = static_cast<int>(std::lround(mIdeal));
    std::array<int, 3> radii{};
    for (int k = 0; k < 3; ++k)
        radii[k] = ((k < m ? wl : wu) - 1) / 2;
    return radii;
}

// One box pass along a line of `count` pixels; outside is transparent.
void boxLine(const quint32 *in, int inStride, quint32 *out, int outStride, int count, int r)
{
    const int width = 2 * r + 1;
    // Multiplying by a 16-bit reciprocal instead of dividing keeps the inner loop cheap.
    const quint32 inverse = (1u << 16) / quint32(width);
    // Running sums of the four channels. Each is at most 255 times the width, so its product with
    // the reciprocal stays within 255 * 65536 and fits 32 bits even with the rounding half added.
    // All channels are scaled alike, so a colour that does not exceed its alpha still does not
    // afterwards.
    quint32 sum[4] = {0, 0, 0, 0};
    auto add = [&](quint32 px) {
        sum[0] += px & 0xff;
        sum[1] += (px >> 8) & 0xff;
        sum[2] += (px >> 16) & 0xff;
        sum[3] += px >> 24;
    };
    auto remove = [&](quint32 px) {
        sum[0] -= px & 0xff;
        sum[1] -= (px >> 8) & 0xff;
        sum[2] -= (px >> 16) & 0xff;
        sum[3] -= px >> 24;
    };
    // Fills the window for pixel 0, whose left half lies outside the line; the minimum covers
    // lines shorter than the radius.
    for (int k = 0; k <= std::min(r, count - 1); ++k)
        add(in[k * inStride]);
    for (int x = 0; x < count; ++x) {
        quint32 v = 0;
        for (int c = 0; c < 4; ++c)
            v |= std::min<quint32>(255u, (sum[c] * inverse + 0x8000u) >> 16) << (8 * c);
        out[x * outStride] = v;
        // The window slides by one: for r = 1 at x = 4, pixel 6 enters and pixel 3 leaves. The
        // divisor stays the full width near the ends, which is why edges fade towards transparent.
        // The leaving pixel is read after its place in the output was written, so input and output
        // must be separate buffers.
        const int enter = x + r + 1;
        const int leave = x - r;
        if (enter < count)
            add(in[enter * inStride]);
        if (leave >= 0)
            remove(in[leave * inStride]);
    }
}

// One box pass down every column at once, row by row, so that memory is read in order.
void boxColumns(const quint32 *in, int inStride, quint32 *out, int outStride, int w, int h, int r,
                std::vector<quint32> &sums)
{
    // Works as boxLine() does, but keeps four sums for every column and moves all the windows down
    // together. The caller provides at least 4 * w sums; only that many are cleared and used,
    // whatever a wider image left behind them.
    const quint32 inverse = (1u << 16) / quint32(2 * r + 1);
    std::fill_n(sums.begin(), std::size_t(w) * 4, 0u);
    auto addRow = [&](const quint32 *row, bool add) {
        quint32 *s = sums.data();
        for (int x = 0; x < w; ++x, s += 4) {
            const quint32 px = row[x];
            if (add) {
                s[0] += px & 0xff;
                s[1] += (px >> 8) & 0xff;
                s[2] += (px >> 16) & 0xff;
                s[3] += px >> 24;
            } else {
                s[0] -= px & 0xff;
                s[1] -= (px >> 8) & 0xff;
                s[2] -= (px >> 16) & 0xff;
                s[3] -= px >> 24;
            }
        }
    };
    for (int k = 0; k <= std::min(r, h - 1); ++k)
        addRow(in + std::size_t(k) * inStride, true);
    for (int y = 0; y < h; ++y) {
        quint32 *row = out + std::size_t(y) * outStride;
        const quint32 *s = sums.data();
        for (int x = 0; x < w; ++x, s += 4) {
            quint32 v = 0;
            for (int c = 0; c < 4; ++c)
                v |= std::min<quint32>(255u, (s[c] * inverse + 0x8000u) >> 16) << (8 * c);
            row[x] = v;
        }
        if (y + r + 1 < h)
            addRow(in + std::size_t(y + r + 1) * inStride, true);
        if (y - r >= 0)
            addRow(in + std::size_t(y - r) * inStride, false);
    }
}

// Blurred layers are drawn at a resolution where their blur is about this many pixels:
// finer detail would be blurred away anyway.
constexpr double kBlurPixels = 1.5;

// Gives pixels per point: a sigma of 10 points allows 0.15, so a layer 400 points wide needs 60
// pixels. It never exceeds the frame's own scale, which is also the answer for a layer without
// blur.
double layerScale(double frameScale, double sigmaPoints)
{
    return sigmaPoints > 0 ? std::min(frameScale, kBlurPixels / sigmaPoints) : frameScale;
}

QImage blankLayer(QSizeF size, double scale)
{
    // Sizes round up so that a partial pixel at the right or bottom is still covered, and stay at
    // least 1 so that a painter can open the image. The fill is required, as a new QImage holds
    // undefined pixels.
    QImage layer(std::max(1, int(std::ceil(size.width() * scale))), std::max(1, int(std::ceil(size.height() * scale))),
                 QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    return layer;
}

// Draws a layer drawn at `scale` pixels per point over the frame (drawn at frameScale).
void composite(QPainter &frame, const QImage &layer, double scale, double frameScale, double opacity)
{
    // The target size follows from the layer's own pixels, not from the frame's size. A layer 405
    // points wide at 0.15 has 61 pixels, standing for about 406.7 points; squeezing it into 405
    // would shift its content against the other layers.
    const double factor = frameScale / scale;
    frame.setOpacity(std::clamp(opacity, 0.0, 1.0));
    frame.setRenderHint(QPainter::SmoothPixmapTransform, true);
    frame.drawImage(QRectF(0, 0, layer.width() * factor, layer.height() * factor), layer);
}

} // namespace

const Fields &Fields::shared()
{
    static const Fields fields;
    return fields;
}

// Wraps the hue into 0 to 1, adding 1 because fmod keeps the sign: -0.1 becomes 0.9. Hues strictly
// between 0.2 and 0.44 are replaced by 0.48, so 1.3 wraps to 0.3 and ends at 0.48.
double foldHue(double v)
{
    v = std::fmod(v, 1.0);
    if (v < 0)
        v += 1.0;
    if (v > 0.2 && v < 0.44)
        v = 0.48;
    return v;
}

// Two noise fields, read at different speeds, push the base hue around. For noise within -1 to 1
// the shift is at most 0.11, so a base of 0.62 stays between 0.51 and 0.73 before folding.
// render() passes a fixed x for each band, which gives a band one hue per frame.
double bandHue(const Fields &fields, double base, float x, float t)
{
    const double m2 = fields.noise2.noise(x, t * 0.04f);
    const double m3 = fields.noise3.noise(x + 100.0f, t * 0.09f);
    return foldHue((base + m2 * 0.08) + m3 * 0.03);
}

int pointCount(double width)
{
    // One outline segment for every two points of width: 401 gives 200. A width below 2, infinite
    // or not a number gives 1, since liftUnits() divides by this count; the cap keeps the
    // conversion to int in range.
    const double raw = width * 0.5;
    int n = raw >= 1.0 && std::isfinite(raw) ? static_cast<int>(std::min(raw, 1.0e6)) : 0;
    return std::max(n, 1);
}

// Is 0 at both ends, 0.5 at u = 0.005 and 1 from 0.01 to 0.99, so each band meets the bottom edge
// at the left and right sides.
double edgeFade(double u)
{
    return smooth(std::clamp(u / 0.01, 0.0, 1.0)) * smooth(std::clamp((1.0 - u) / 0.01, 0.0, 1.0));
}

namespace {

// Lift above the bottom edge in units of the band amplitude A (s / 1.35 × e).
double liftUnits(const SimplexNoise &n, const Band &band, int i, int count, float t)
{
    const double u = double(i) / double(count);
    const auto U = static_cast<float>(u);
    const float T = t * band.speed;
    const float o = band.offset;
    // Three samples of one field, from broad to fine across the width. The added constants take
    // them from different places in the field, so the fine ripple does not simply repeat the broad
    // swell.
    const float a = n.noise(U * 1.2f + o, T * 0.25f + o);
    const float b = n.noise((U * 2.8f + o) + 10.0f, (T * 0.18f + o) + 5.0f);
    const float c = n.noise((U * 5.5f + o) + 20.0f, (T * 0.35f + o) + 10.0f);
    const float a2 = (a + 1.0f) * 0.5f;
    const float b2 = (b + 1.0f) * 0.5f;
    // The broad wave carries most of the height, the middle one 0.35 and the ripple 0.08. With all
    // three samples at 0 this is 0.5 + 0.175 = 0.675, and dividing by 1.35 gives a lift of 0.5.
    const double s = double(c) * 0.08 + (double(b2) * 0.35 + double(a2));
    return (s / 1.35) * edgeFade(u);
}

} // namespace

// The lift of one outline point as a share of the frame's height, with bands counted from 1.
// render() repeats the same amplitude formula multiplied by the height, so a change to one must be
// made in both.
double bandLift(const Fields &fields, int band, int i, int n, float t, double level)
{
    const Band &b = kBands[band - 1];
    const double a0 = 0.52 + (0.8 - 0.52) * level;
    return a0 * b.f * liftUnits(field(fields, b.field), b, i, n, t);
}

std::array<std::uint8_t, 128 * 48> makeGrainBytes()
{
    const SimplexNoise grain(777);
    std::array<std::uint8_t, 128 * 48> bytes{};
    for (int r = 0; r < 48; ++r) {
        for (int c = 0; c < 128; ++c) {
            // Noise of -1, 0 and 1 becomes 0, 127 and 255 after truncation; the clamp keeps the
            // conversion to a byte in range should the noise overshoot.
            const float v = ((grain.noise(float(c) * 0.7f, float(r) * 0.7f) + 1.0f) * 0.5f) * 255.0f;
            const float clamped = std::clamp(std::trunc(v), 0.0f, 255.0f);
            bytes[r * 128 + c] = static_cast<std::uint8_t>(clamped);
        }
    }
    return bytes;
}

const QImage &grainTexture()
{
    static const QImage texture = [] {
        const auto bytes = makeGrainBytes();
        QImage image(128, 48, QImage::Format_Grayscale8);
        // A failed allocation leaves a null texture, which drawGrain() and applyGrain() both take
        // as a reason to draw nothing.
        if (image.isNull())
            return QImage();
        for (int r = 0; r < 48; ++r)
            std::copy_n(bytes.begin() + r * 128, 128, image.scanLine(r));
        return image;
    }();
    return texture;
}

namespace {
// The grain in the painter's own pixel format, converted once rather than at every tile.
const QImage &drawableGrain()
{
    static const QImage drawable = grainTexture().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return drawable;
}
} // namespace

int drawGrain(QPainter &painter, QSizeF size)
{
    const QImage &texture = drawableGrain();
    // The negated comparisons also turn away sizes that are not numbers, which would pass a test
    // for being at or below zero.
    if (texture.isNull() || !(size.width() > 0) || !(size.height() > 0))
        return 0;
    // A tile covers 64 by 24 points, so an area of 100 by 30 takes four. Tiles at the right and
    // bottom may reach past the area: the loops test only where a tile starts, and nothing here
    // clips the rest.
    const double tileW = texture.width() / 2.0;
    const double tileH = texture.height() / 2.0;
    int tiles = 0;
    painter.save();
    painter.setOpacity(0.06);
    painter.setCompositionMode(QPainter::CompositionMode_Overlay);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (double y = 0; y < size.height(); y += tileH) {
        for (double x = 0; x < size.width(); x += tileW) {
            painter.drawImage(QRectF(x, y, tileW, tileH), texture);
            ++tiles;
        }
    }
    painter.restore();
    return tiles;
}

void applyGrain(QImage &image, double pixelScale)
{
    const QImage &texture = grainTexture();
    if (texture.isNull() || image.isNull() || !(pixelScale > 0))
        return;
    Q_ASSERT(image.format() == QImage::Format_ARGB32_Premultiplied);
    // Texture pixel for each pixel, as the painter picks it without smoothing (exactly so
    // at whole pixel scales): tiles of half the texture's size in points, from the top left.
    const double tileW = texture.width() / 2.0;
    const double tileH = texture.height() / 2.0;
    auto texel = [pixelScale](int pixel, double tile, int count) {
        // At scale 2, pixel 130 is point 65, which is 1 into its tile and so texel 2. At scale 1
        // each step skips a texel. The clamp catches a quotient that rounds up to the texture's
        // size.
        const double within = std::fmod(pixel / pixelScale, tile);
        return std::clamp(int(within / tile * count), 0, count - 1);
    };
    std::vector<int> columns(std::size_t(image.width()));
    for (int x = 0; x < image.width(); ++x)
        columns[std::size_t(x)] = texel(x, tileW, texture.width());
    // The overlay blend of the opaque grey texture value s over each premultiplied channel
    // d (alpha da), mixed in at opacity 0.06, rounded as the raster painter rounds it, so
    // that both draw the same picture: 0.06 is applied as 15 / 256 of full coverage, that
    // is 14 / 255, and each division by 255 is rounded on its own.
    constexpr int kCoverage = (255 * 15) >> 8;
    auto divide255 = [](int x) { return (x + (x >> 8) + 0x80) >> 8; };
    for (int y = 0; y < image.height(); ++y) {
        const uchar *grain = texture.constScanLine(texel(y, tileH, texture.height()));
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int s = grain[columns[std::size_t(x)]];
            const QRgb d = line[x];
            const int da = int(d >> 24);
            // The share of the grey that shows where the pixel is not opaque. A wholly clear pixel
            // thus receives grain too, and ends with an alpha of 14.
            const int rest = s * (255 - da);
            auto channel = [&](int v) {
                // Overlay darkens below half of full value and lightens above it. The channel is
                // premultiplied, so half is measured against the pixel's alpha rather than 255.
                // For s = 200, v = 100 and an opaque pixel the blend is 157, and mixing 14 parts
                // of it with 241 of the old value gives 103.
                const int over = 2 * v < da ? divide255(2 * s * v + rest) : divide255(255 * da - 2 * (da - v) * (255 - s) + rest);
                return divide255(over * kCoverage + v * (255 - kCoverage));
            };
            line[x] = (uint(divide255(255 * kCoverage + da * (255 - kCoverage))) << 24)
                | (uint(channel(int((d >> 16) & 0xff))) << 16) | (uint(channel(int((d >> 8) & 0xff))) << 8)
                | uint(channel(int(d & 0xff)));
        }
    }
}

void gaussianBlur(QImage &image, double sigma)
{
    // Also leaves the image alone when sigma is not a number.
    if (!(sigma >= 0.5) || image.isNull())
        return;
    Q_ASSERT(image.format() == QImage::Format_ARGB32_Premultiplied);
    const int w = image.width();
    const int h = image.height();
    // The rows' pass goes into a scratch picture, the columns' pass back into the image. A
    // frame blurs several layers fifteen or thirty times a second: the scratch and the
    // columns' sums are kept by each drawing thread and only grow, rather than being taken
    // from the system and cleared for every blur (the rows' pass writes every scratch pixel,
    // and the columns' pass clears its sums itself).
    thread_local std::vector<quint32> scratch;
    thread_local std::vector<quint32> sums;
    // The scratch may be larger than this image; its rows are packed at w pixels each, whatever
    // size it grew to earlier.
    if (scratch.size() < std::size_t(w) * std::size_t(h))
        scratch.resize(std::size_t(w) * std::size_t(h));
    if (sums.size() < std::size_t(w) * 4)
        sums.resize(std::size_t(w) * 4);
    auto *pixels = reinterpret_cast<quint32 *>(image.bits());
    const int stride = int(image.bytesPerLine() / 4);
    for (const int r : boxRadii(sigma)) {
        // A radius of 0 is a box of one pixel, which changes nothing. The smallest sigma let
        // through, 0.5, gives three of these.
        if (r <= 0)
            continue;
        for (int y = 0; y < h; ++y)
            boxLine(pixels + y * stride, 1, scratch.data() + std::size_t(y) * w, 1, w, r);
        boxColumns(scratch.data(), w, pixels, stride, w, h, r, sums);
    }
}

namespace {

/// Keeps smoothstep(@p u) of row @p y's colour and opacity.
void fadeRow(QImage &image, int y, double u)
{
    // A weight of 0 to 256, where 256 leaves the row untouched and 0 clears it. All four channels
    // are scaled alike, as premultiplied colour must shrink with its alpha. The argument must be
    // in 0 to 1.
    const auto keep = uint(std::lround(u * u * (3.0 - 2.0 * u) * 256.0));
    auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
        const QRgb px = line[x];
        line[x] = qRgba(int((uint(qRed(px)) * keep) >> 8), int((uint(qGreen(px)) * keep) >> 8),
                        int((uint(qBlue(px)) * keep) >> 8), int((uint(qAlpha(px)) * keep) >> 8));
    }
}

} // namespace

void fadeBottomEdge(QImage &image, double pixels)
{
    if (!(pixels >= 1.0) || image.isNull())
        return;
    Q_ASSERT(image.format() == QImage::Format_ARGB32_Premultiplied);
    // With 10 pixels, the lowest row is cleared, the sixth from the bottom keeps half, and the
    // eleventh is untouched. An image shorter than the fade gets only the first part of the ramp.
    const int rows = std::min(image.height(), int(std::ceil(pixels)));
    for (int k = 0; k < rows; ++k)
        fadeRow(image, image.height() - 1 - k, std::clamp(double(k) / pixels, 0.0, 1.0));
}

void fadeTopEdge(QImage &image, double pixels)
{
    if (!(pixels >= 1.0) || image.isNull())
        return;
    Q_ASSERT(image.format() == QImage::Format_ARGB32_Premultiplied);
    // The mirror of fadeBottomEdge(): row 0 is cleared and the ramp rises downwards.
    const int rows = std::min(image.height(), int(std::ceil(pixels)));
    for (int y = 0; y < rows; ++y)
        fadeRow(image, y, std::clamp(double(y) / pixels, 0.0, 1.0));
}

void rotateHue(QImage &image, double degrees)
{
    if (degrees == 0.0 || image.isNull())
        return;
    const double rad = degrees * M_PI / 180.0;
    const double a = std::cos(rad);
    const double b = std::sin(rad);
    // Each row of the matrix sums to 1 at any angle, so greys keep their value while colours turn.
    // The mapping is linear, so it can work on premultiplied channels without dividing by alpha
    // first.
    const double m[3][3] = {
        {0.213 + 0.787 * a - 0.213 * b, 0.715 - 0.715 * a - 0.715 * b, 0.072 - 0.072 * a + 0.928 * b},
        {0.213 - 0.213 * a + 0.143 * b, 0.715 + 0.285 * a + 0.140 * b, 0.072 - 0.072 * a - 0.283 * b},
        {0.213 - 0.213 * a - 0.787 * b, 0.715 - 0.715 * a + 0.715 * b, 0.072 + 0.928 * a + 0.072 * b},
    };
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb px = line[x];
            const int alpha = qAlpha(px);
            if (alpha == 0)
                continue;
            const double in[3] = {double(qRed(px)), double(qGreen(px)), double(qBlue(px))};
            int out[3];
            for (int k = 0; k < 3; ++k) {
                const double v = m[k][0] * in[0] + m[k][1] * in[1] + m[k][2] * in[2];
                // A strong colour can turn to a value below 0 or above its alpha; the clamp keeps
                // the pixel valid as premultiplied.
                out[k] = std::clamp(int(std::lround(v)), 0, alpha);
            }
            line[x] = qRgba(out[0], out[1], out[2], alpha);
        }
    }
}

// Geometry is worked out in points, and each picture's scale turns it into pixels. The soft bands
// go down first, then the core bands, the glow and the grain; blur, hue rotation and edge fades
// then work on the finished picture. An empty size returns before any painter is opened.
QImage render(const Fields &fields, const Frame &frame)
{
    const double w = frame.size.width();
    const double h = frame.size.height();
    const QSize pixels(std::max(0, int(std::ceil(w * frame.scale))), std::max(0, int(std::ceil(h * frame.scale))));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (pixels.isEmpty())
        return image;

    const double level = frame.level;
    const float t = frame.time;
    double hues[14];
    for (int k = 0; k < 14; ++k)
        hues[k] = bandHue(fields, kBands[k].hueBase, kBands[k].hueX, t);

    // Band outlines, shared by the layers that fill a band twice.
    const int n = pointCount(w);
    // The amplitude in points: 52 % of the height at level 0, 80 % at level 1, then multiplied by
    // the band's own factor.
    const double a0 = 0.52 * h + (0.8 * h - 0.52 * h) * level;
    QPainterPath paths[14];
    for (int k = 0; k < 14; ++k) {
        const Band &band = kBands[k];
        const SimplexNoise &noise = field(fields, band.field);
        const double amplitude = a0 * band.f;
        QPainterPath &path = paths[k];
        // The outline starts and ends on the bottom edge, so closing it fills everything under the
        // curve. Lifts are negated because y grows downwards, and the loop includes i = n so that
        // the last point reaches the right side exactly.
        path.moveTo(0, h);
        for (int i = 0; i <= n; ++i) {
            const double u = double(i) / double(n);
            path.lineTo(w * u, h + amplitude * -liftUnits(noise, band, i, n, t));
        }
        path.lineTo(w, h);
        path.closeSubpath();
        path.setFillRule(Qt::WindingFill);
    }

    // The three wide-blurred layers are drawn and blurred at a low resolution, stacked
    // there, and scaled up onto the frame once; the core layer keeps its finer detail.
    QPainter frameP(&image);
    // At 0.15 pixels per point the three blurs come to 2.55, 2.1 and 1.5 pixels, small enough for
    // cheap box passes. Sharing one resolution lets the layers be stacked pixel on pixel.
    const double softScale = layerScale(frame.scale, layers()[2].blur * 0.5);
    QImage soft = blankLayer(frame.size, softScale);
    {
        QPainter softP(&soft);
        for (const Layer &layer : layers()) {
            const double sigma = layer.blur * 0.5;
            const double scale = layer.core ? layerScale(frame.scale, sigma) : softScale;
            QImage content = blankLayer(frame.size, scale);
            {
                // The inner block ends this painter before gaussianBlur() rewrites the pixels it
                // draws on.
                QPainter p(&content);
                p.setRenderHint(QPainter::Antialiasing);
                p.scale(scale, scale);
                // Bands brighten one another where they overlap within a layer; whole layers are
                // then laid over each other in the ordinary way.
                p.setCompositionMode(QPainter::CompositionMode_Screen);
                p.setPen(Qt::NoPen);
                for (const Shade &shade : layer.shades)
                    p.fillPath(paths[shade.band - 1], shading(shade, hues[shade.band - 1], level, w, h));
            }
            gaussianBlur(content, sigma * scale);
            if (layer.core) {
                // Painting on the soft stack must be finished before it is drawn as an image.
                softP.end();
                composite(frameP, soft, softScale, frame.scale, 1.0);
                composite(frameP, content, scale, frame.scale, coreOpacity(level));
            } else {
                softP.drawImage(0, 0, content);
            }
        }
    }

    // The glow.
    if (w > 0 && h > 0) {
        const double m = fields.noise1.noise(t * 0.12f, 0.0f);
        const double cx = w * (m * 0.1 + 0.35);
        // The glow's centre rises from 78 % of the height at level 0 to 55 % at level 1, measured
        // from the top.
        const double cy = 0.78 * h - (0.78 * h + (-0.55 * h)) * level;
        const double rx = 0.15 * w;
        const double ry = 0.14 * h;
        const double sigma = 16 * 0.5;
        const double scale = layerScale(frame.scale, sigma);
        QImage glow = blankLayer(frame.size, scale);
        {
            QPainter p(&glow);
            p.setRenderHint(QPainter::Antialiasing);
            p.scale(scale, scale);
            // The gradient is round with the longer half-axis as its radius, while the ellipse
            // cuts it along the shorter one. There it has not yet reached clear, and the blur
            // softens the cut.
            QRadialGradient g(QPointF(cx, cy), std::max(rx, ry));
            g.setColorAt(0.0, QColor::fromRgbF(1, 1, 1, 0.7f));
            g.setColorAt(0.5, QColor::fromRgbF(0.5f, 0.9f, 1.0f, 0.35f));
            g.setColorAt(1.0, Qt::transparent);
            p.setPen(Qt::NoPen);
            p.setBrush(g);
            p.drawEllipse(QRectF(cx - rx, cy - ry, 2 * rx, 2 * ry));
        }
        gaussianBlur(glow, sigma * scale);
        // The sine makes the glow breathe: its opacity swings between 0.06 and 0.14 at level 0,
        // and between 0.28 and 0.36 at level 1.
        composite(frameP, glow, scale, frame.scale, (0.22 * level + 0.1) + double(std::sin(1.5f * t)) * 0.04);
    }

    // The painter must let go of the image before it is replaced or its pixels are changed
    // directly.
    frameP.end();

    // The grain is fine detail (a texture pixel is half a point): drawn into a coarse
    // frame and scaled up with it, it would show as blotches. The colours are scaled up
    // to the finished resolution first, and the grain drawn over them there.
    const double pixelScale = frame.pixelScale > 0 ? frame.pixelScale : frame.scale;
    if (pixelScale != frame.scale) {
        QImage fine = blankLayer(frame.size, pixelScale);
        QPainter fineP(&fine);
        composite(fineP, image, frame.scale, pixelScale, 1.0);
        fineP.end();
        image = std::move(fine);
    }
    // Grain has to come before the fades: it gives even clear pixels some alpha, and would put a
    // visible edge back on rows already faded out.
    applyGrain(image, pixelScale);

    // The extra blur is halved to a standard deviation as the layers' blurs are, then converted to
    // finished pixels; it softens the grain along with the colours.
    gaussianBlur(image, frame.extraBlur * 0.5 * pixelScale);
    rotateHue(image, frame.hueRotation);
    fadeTopEdge(image, frame.topFade * pixelScale);
    fadeBottomEdge(image, frame.bottomFade * pixelScale);
    return image;
}

} // namespace AuroraPainter
