// SPDX-License-Identifier: MIT
#include "TestPaths.h"
#include "AuroraPainter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace AuroraPainter;

namespace {

// StillFrameMatchesTheGoldenImage reads this image, and overwrites it when VELQ_UPDATE_GOLDEN is
// set, so the comparison and the update share one path.
QString goldenPath()
{
    return TestSupport::TestPaths::data(QStringLiteral("kit/aurora-t0.png"));
}

// The baseline that the rendering tests copy before changing the fields they are about. The golden
// image pins exactly this frame, so a change to any value here needs the golden image written
// again.
Frame stillFrame()
{
    Frame frame;
    frame.size = QSizeF(320, 200);
    frame.time = 0.0f;
    frame.level = 0.08;
    frame.scale = 1.0;
    return frame;
}

} // namespace

// The three arrays pair up by index: entry k holds the base hue, the x and the expected hue of
// band k + 1. The tolerance is half a unit of the second decimal, so band 1 (base 0.50 at x 10)
// passes between 0.485 and 0.495.
TEST(AuroraPainter, BandHuesAtTimeZero)
{
    const double expected[14] = {0.49, 0.65, 0.52, 0.81, 0.68, 0.61, 0.81, 0.60, 0.73, 0.81, 0.71, 0.85, 0.79, 0.79};
    const double bases[14] = {0.50, 0.62, 0.53, 0.76, 0.72, 0.56, 0.78, 0.55, 0.76, 0.84, 0.68, 0.86, 0.78, 0.72};
    const float xs[14] = {10, 20, 30, 40, 55, 65, 75, 85, 95, 115, 128, 82, 91, 105};
    for (int k = 0; k < 14; ++k)
        EXPECT_NEAR(bandHue(Fields::shared(), bases[k], xs[k], 0.0f), expected[k], 0.005) << "band " << k + 1;
}

// The input is first wrapped into one turn: -0.1 becomes 0.9 and -1.3 becomes 0.7. A wrapped hue
// inside the green gap then moves to 0.48, as 0.3 does, while 0.2 and 0.44 come back unchanged.
TEST(AuroraPainter, HueRuleWrapsAndSkipsGreen)
{
    struct Case
    {
        // The conditional in the 1.25 row is a constant: the input wraps to 0.25, which is above
        // 0.2, so 0.48 is expected.
        double in, out;
    } cases[] = {{0.3, 0.48}, {-0.1, 0.9}, {0.2, 0.2}, {0.44, 0.44}, {1.25, 0.25 > 0.2 ? 0.48 : 0.25}, {0.7, 0.7}, {-1.3, 0.7}};
    for (const Case &c : cases)
        EXPECT_NEAR(foldHue(c.in), c.out, 1e-12) << c.in;
}

TEST(AuroraPainter, PointsFadeAndAmplitudeFollowTheLevel)
{
    // One point per two units of width, rounded down, but at least one: 301 gives 150, and widths
    // 1 and 0 both give 1.
    EXPECT_EQ(pointCount(300), 150);
    EXPECT_EQ(pointCount(301), 150);
    EXPECT_EQ(pointCount(1), 1);
    EXPECT_EQ(pointCount(0), 1);
    // The fade is exactly zero at both ends and already full one hundredth of the way in. The
    // check at 0.99 has a tolerance because its distance to 1 is not exactly 0.01 in floating
    // point.
    EXPECT_EQ(edgeFade(0.0), 0.0);
    EXPECT_EQ(edgeFade(1.0), 0.0);
    EXPECT_EQ(edgeFade(0.01), 1.0);
    EXPECT_EQ(edgeFade(0.5), 1.0);
    EXPECT_NEAR(edgeFade(0.99), 1.0, 1e-9);
    // Halfway into the edge the value lies strictly between the limits, which rules out a plain
    // step from 0 to 1.
    EXPECT_GT(edgeFade(0.005), 0.0);
    EXPECT_LT(edgeFade(0.005), 1.0);

    const Fields &fields = Fields::shared();
    // Index i runs from 0 to n inclusive, so each curve is sampled at 501 points.
    const int n = 500;
    double band1Quiet = 0, band1Loud = 0, tallest = 0;
    int tallestBand = 0;
    for (int band = 1; band <= 14; ++band) {
        // Both ends of a band are pinned to zero, whatever its number, even at a time and level
        // that lift its middle.
        EXPECT_EQ(bandLift(fields, band, 0, n, 3.0f, 0.5), 0.0);
        EXPECT_EQ(bandLift(fields, band, n, n, 3.0f, 0.5), 0.0);
        // Three separate times, so the limits below are tried on a moving curve and not on one
        // lucky frame.
        for (float t : {0.0f, 7.5f, 40.0f}) {
            for (int i = 0; i <= n; ++i) {
                const double loud = bandLift(fields, band, i, n, t, 1.0);
                // Band 1 is measured at levels 0 and 1 over the same points and times, so its two
                // peaks differ by the level alone.
                if (band == 1) {
                    band1Quiet = std::max(band1Quiet, bandLift(fields, band, i, n, t, 0.0));
                    band1Loud = std::max(band1Loud, loud);
                }
                if (loud > tallest) {
                    tallest = loud;
                    tallestBand = band;
                }
            }
        }
    }
    // These are ceilings, not expected peaks: 0.5512 for band 1 at level 0, 0.848 at level 1, and
    // 0.91584 for the tallest of all bands. The 1e-9 only absorbs rounding.
    EXPECT_LE(band1Quiet, 0.52 * 1.06 + 1e-9);
    EXPECT_LE(band1Loud, 0.80 * 1.06 + 1e-9);
    EXPECT_GT(band1Loud, band1Quiet);
    EXPECT_LE(tallest, 0.80 * 1.08 * 1.06 + 1e-9);
    // tallestBand leaves 0 only when some lift is positive, so this fails if every curve is flat,
    // which the ceilings alone would accept.
    EXPECT_GT(tallestBand, 0);
    // A level above 1 is not clamped: the bands keep growing.
    EXPECT_GT(bandLift(fields, 1, n / 2, n, 0.0f, 1.5), bandLift(fields, 1, n / 2, n, 0.0f, 1.0));
    EXPECT_DOUBLE_EQ(coreOpacity(0.0), 0.3);
    EXPECT_DOUBLE_EQ(coreOpacity(1.0), 0.8);
}

TEST(AuroraPainter, GrainTextureBytes)
{
    const auto bytes = makeGrainBytes();
    // Each byte is ((noise(0.7c, 0.7r) + 1) / 2 × 255) truncated, from the seed-777 field.
    const SimplexNoise grain(777);
    // The four corners and two inner points. The bytes lie row by row, 128 to a row, so {0, 47} is
    // byte 6016 and {127, 47} is the last one, 6143.
    for (const auto &[c, r] : {std::pair{0, 0}, {127, 0}, {0, 47}, {64, 23}, {127, 47}, {5, 40}}) {
        const float v = ((grain.noise(c * 0.7f, r * 0.7f) + 1.0f) * 0.5f) * 255.0f;
        // Noise of 0 gives 127.5 and so byte 127. The clamp comes before the cast because
        // converting an out-of-range float to an integer type is undefined.
        EXPECT_EQ(bytes[r * 128 + c], static_cast<std::uint8_t>(std::clamp(std::trunc(v), 0.0f, 255.0f)));
    }
    // The whole texture, pinned: any change to the noise or the byte rule shows here.
    const QByteArray raw(reinterpret_cast<const char *>(bytes.data()), int(bytes.size()));
    EXPECT_EQ(QCryptographicHash::hash(raw, QCryptographicHash::Sha256).toHex().toStdString(),
              std::string("7745b3fd4110e988f110ded8db56b6e14789a29d8c838045e8467cdcf36f07c4"));
    const QImage &texture = grainTexture();
    ASSERT_FALSE(texture.isNull());
    EXPECT_EQ(texture.size(), QSize(128, 48));
    EXPECT_EQ(texture.format(), QImage::Format_Grayscale8);
    // Compared through constScanLine row by row, so the check does not depend on how the image
    // lays out its rows in memory.
    for (int r = 0; r < 48; ++r)
        ASSERT_EQ(std::memcmp(texture.constScanLine(r), bytes.data() + r * 128, 128), 0) << r;
}

TEST(AuroraPainter, GrainTilesFromTheTopLeftAndLeavesThePainterAsItWas)
{
    QImage canvas(480, 620, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    // An opacity other than the default of 1, so that a reset to the default would not pass for a
    // restored painter.
    painter.setOpacity(0.7);
    // The result is the number of tiles, each 64 by 24 points, half the texture's size each way.
    // Partial tiles count: 480 / 64 = 7.5 needs 8 columns and 620 / 24 = 25.8 needs 26 rows. One
    // point beyond a tile in both directions makes 2 by 2.
    EXPECT_EQ(drawGrain(painter, QSizeF(480, 620)), 8 * 26);
    EXPECT_EQ(drawGrain(painter, QSizeF(65, 25)), 2 * 2);
    EXPECT_EQ(drawGrain(painter, QSizeF(64, 24)), 1);
    // With either side zero there is nothing to cover, and the count is 0.
    EXPECT_EQ(drawGrain(painter, QSizeF(0, 620)), 0);
    EXPECT_EQ(drawGrain(painter, QSizeF(480, 0)), 0);
    EXPECT_DOUBLE_EQ(painter.opacity(), 0.7);
    EXPECT_EQ(painter.compositionMode(), QPainter::CompositionMode_SourceOver);
}

TEST(AuroraPainter, GrainIsDrawnAtTheFinishedResolution)
{
    // Colours at a third of a pixel per point, the frame finished at one. Above the bands
    // nothing but the grain is drawn, and there the frame must be the grain as drawn at
    // full resolution, not a coarse copy scaled up three times.
    Frame frame = stillFrame();
    frame.size = QSizeF(320, 600);
    frame.level = 0.0;
    frame.scale = 1.0 / 3.0;
    frame.pixelScale = 1.0;
    const QImage image = render(Fields::shared(), frame);
    ASSERT_EQ(image.size(), QSize(320, 600));

    // The reference is the grain alone on a transparent canvas, at one pixel per point and in a
    // size equal to the finished frame, so pixels can be compared at the same coordinates.
    QImage grain(320, 600, QImage::Format_ARGB32_Premultiplied);
    grain.fill(Qt::transparent);
    QPainter painter(&grain);
    drawGrain(painter, frame.size);
    // Painting has to be finished before the pixels are read.
    painter.end();
    int worst = 0;
    // The compared strip is four tile rows of 24 high. The largest difference in any channel is
    // kept.
    for (int y = 0; y < 96; ++y) {
        for (int x = 0; x < 320; ++x) {
            const QRgb a = image.pixel(x, y), b = grain.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
        }
    }
    EXPECT_LE(worst, 1);
    // The grain changes from one pixel to the next.
    int changes = 0;
    // There are 319 neighbouring pairs in the row. If each pixel were merely repeated three times,
    // at most 106 of them could differ, well short of the 160 asked for.
    for (int x = 1; x < 320; ++x)
        changes += image.pixel(x, 10) != image.pixel(x - 1, 10);
    EXPECT_GT(changes, 160);
}

TEST(AuroraPainter, StillFrameMatchesTheGoldenImage)
{
    // Both images are brought to the same 32-bit format without premultiplied alpha, so their scan
    // lines can be read as QRgb and compared channel by channel.
    const QImage frame = render(Fields::shared(), stillFrame()).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(frame.size(), QSize(320, 200));
    // An update run stops here as skipped, not passed, since nothing was compared. A failed save
    // ends the test before that.
    if (qEnvironmentVariableIsSet("VELQ_UPDATE_GOLDEN")) {
        ASSERT_TRUE(frame.save(goldenPath()));
        GTEST_SKIP() << "golden image written";
    }
    QImage golden(goldenPath());
    ASSERT_FALSE(golden.isNull()) << qPrintable(goldenPath());
    golden = golden.convertToFormat(QImage::Format_ARGB32);
    // This must stop the test on a mismatch: the loops below index the golden image with the
    // frame's width and height.
    ASSERT_EQ(golden.size(), frame.size());
    int worst = 0;
    for (int y = 0; y < frame.height(); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(frame.constScanLine(y));
        const auto *b = reinterpret_cast<const QRgb *>(golden.constScanLine(y));
        for (int x = 0; x < frame.width(); ++x) {
            worst = std::max({worst, std::abs(qRed(a[x]) - qRed(b[x])), std::abs(qGreen(a[x]) - qGreen(b[x])),
                              std::abs(qBlue(a[x]) - qBlue(b[x])), std::abs(qAlpha(a[x]) - qAlpha(b[x]))});
        }
    }
    // Small rounding differences are let through: no channel of any pixel may be off by more than
    // 3 of 255.
    EXPECT_LE(worst, 3);
}

TEST(AuroraPainter, StillFramesAreIdenticalAndTimeMovesThePicture)
{
    // Both renders share the same Fields, so equal pictures also show that the first render left
    // nothing behind that changes the second.
    const QImage a = render(Fields::shared(), stillFrame());
    const QImage b = render(Fields::shared(), stillFrame());
    EXPECT_EQ(a, b);
    Frame later = stillFrame();
    later.time = 12.0f;
    EXPECT_NE(render(Fields::shared(), later), a);
    // Louder levels raise the bands: more of the upper half is coloured.
    auto coverage = [](const QImage &image) {
        // Only rows 0 to 99 of the 200 are counted, and a pixel counts as lit above alpha 40 of
        // 255.
        int lit = 0;
        for (int y = 0; y < image.height() / 2; ++y)
            for (int x = 0; x < image.width(); ++x)
                lit += qAlpha(image.pixel(x, y)) > 40;
        return lit;
    };
    Frame loud = stillFrame();
    loud.level = 1.0;
    EXPECT_GT(coverage(render(Fields::shared(), loud)), coverage(a));
}

TEST(AuroraPainter, EmptyCanvasDrawsNothing)
{
    Frame frame = stillFrame();
    frame.size = QSizeF(0, 0);
    // A null image and an image of empty size are both accepted for an empty canvas.
    EXPECT_TRUE(render(Fields::shared(), frame).isNull() || render(Fields::shared(), frame).size().isEmpty());
    // One point wide is the narrowest real canvas, where pointCount falls back to its minimum of
    // 1. It must still give a full image.
    frame.size = QSizeF(1, 40);
    EXPECT_EQ(render(Fields::shared(), frame).size(), QSize(1, 40));
}

TEST(AuroraPainter, HueRotationTurnsColours)
{
    QImage red(4, 4, QImage::Format_ARGB32_Premultiplied);
    red.fill(QColor(255, 0, 0));
    // A third of a turn takes red to green. Only the dominant channel is checked, since the exact
    // result depends on the rotation formula.
    rotateHue(red, 120);
    const QColor turned = red.pixelColor(1, 1);
    EXPECT_GT(turned.green(), turned.red());
    EXPECT_GT(turned.green(), turned.blue());
    QImage same(4, 4, QImage::Format_ARGB32_Premultiplied);
    same.fill(QColor(10, 200, 30, 255));
    // QImage shares its pixels until one copy is written to, so this copy keeps the colours from
    // before the call. A turn of 0 must change no pixel at all, not even by rounding.
    const QImage before = same;
    rotateHue(same, 0);
    EXPECT_EQ(same, before);
}

TEST(AuroraPainter, BlurSpreadsWithoutGainingLight)
{
    // An odd side gives the image a true centre, with 20 pixels on each side of the single white
    // one. The corner is far enough away that it must stay exactly empty.
    QImage image(41, 41, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setPixelColor(20, 20, QColor(255, 255, 255));
    gaussianBlur(image, 3.0);
    EXPECT_LT(qAlpha(image.pixel(20, 20)), 255);
    EXPECT_GT(qAlpha(image.pixel(22, 20)), 0);
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_GE(qAlpha(image.pixel(20, 20)), qAlpha(image.pixel(23, 20)));
}

TEST(AuroraPainter, TopFadeEndsTheGrainVeilWithoutAnEdge)
{
    // The grain leaves a faint veil over the whole frame, even where no colour is: without
    // the fade its top edge shows as a line in a tall container.
    Frame frame = stillFrame();
    frame.size = QSizeF(60, 200);
    // Colours and finished frame get the same resolution, so no scaling blends neighbouring rows.
    frame.pixelScale = frame.scale;
    const QImage plain = render(Fields::shared(), frame);
    frame.topFade = 50;
    const QImage faded = render(Fields::shared(), frame);
    // With scale 1 this is 50 rows. The limit on each step follows from it: where the unfaded row
    // averages 10, a row may exceed the one above by at most 2 × 10 × 1.5 / 50 + 0.5 = 1.1.
    const int fadeRows = int(std::ceil(50 * frame.scale));
    auto rowAlpha = [](const QImage &image, int y) {
        int sum = 0;
        for (int x = 0; x < image.width(); ++x)
            sum += qAlpha(image.pixel(x, y));
        return double(sum) / image.width();
    };
    EXPECT_GT(rowAlpha(plain, 0), 5.0) << "the veil reaches the top edge unfaded";
    EXPECT_EQ(rowAlpha(faded, 0), 0.0);
    // It rises gently: no step between neighbouring rows is larger than the veil spread over the fade.
    for (int y = 1; y < fadeRows; ++y)
        EXPECT_LE(rowAlpha(faded, y) - rowAlpha(faded, y - 1), 2.0 * rowAlpha(plain, y) * 1.5 / fadeRows + 0.5) << y;
    // Below the fade, nothing changes.
    for (int y = fadeRows; y < plain.height(); ++y)
        ASSERT_EQ(plain.copy(0, y, plain.width(), 1), faded.copy(0, y, faded.width(), 1)) << y;
}

TEST(AuroraPainter, BottomFadeLetsABandCutOffAtTheBottomEndSoftly)
{
    // A strip as low as the live status band: its aurora is brightest at the bottom, where
    // the strip ends. Faded, the bottom row is empty and the rows above it rise gently.
    Frame frame = stillFrame();
    frame.size = QSizeF(300, 88);
    frame.level = 0.5;
    frame.pixelScale = frame.scale;
    const QImage plain = render(Fields::shared(), frame);
    frame.bottomFade = 40;
    const QImage faded = render(Fields::shared(), frame);
    auto rowAlpha = [](const QImage &image, int y) {
        int sum = 0;
        for (int x = 0; x < image.width(); ++x)
            sum += qAlpha(image.pixel(x, y));
        return double(sum) / image.width();
    };
    // The last row is 87, and the loop below walks up from it through the 40 faded rows, down to
    // row 48.
    const int last = plain.height() - 1;
    EXPECT_GT(rowAlpha(plain, last), 100.0) << "the band is strongest at the bottom edge";
    EXPECT_EQ(rowAlpha(faded, last), 0.0);
    for (int k = 0; k < 40; ++k) {
        const int y = last - k;
        // The fade may only take alpha away; the half level is slack for rounding.
        EXPECT_LE(rowAlpha(faded, y), rowAlpha(plain, y) + 0.5) << y;
        // The four lowest rows must stay nearly empty: an unfaded average of 100 allows less than
        // 6. A straight ramp over 40 rows would already reach 3 / 40, or 7.5, in the fourth, so
        // the fade has to start more slowly than that.
        if (k < 4) {
            EXPECT_LT(rowAlpha(faded, y), 0.05 * rowAlpha(plain, y) + 1.0) << y;
        }
    }
    // Above the fade, nothing changes.
    for (int y = 0; y < last - 40; ++y)
        ASSERT_EQ(plain.copy(0, y, plain.width(), 1), faded.copy(0, y, faded.width(), 1)) << y;
}
