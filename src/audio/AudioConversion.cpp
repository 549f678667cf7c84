// SPDX-License-Identifier: MIT
#include "audio/AudioConversion.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <vector>

namespace AudioConversion {

namespace {

// Turns captured sample bytes into 16-bit mono and measures input levels. The downmix functions
// take interleaved bytes and pcmSamples takes one plane per channel; their float paths average in
// float and finish in pcm16Data, while their 16-bit paths average in integers. resampleTo24k
// checks the rate and works out the output length, then resampleLinear averages channels and
// interpolates in one pass. Nothing is kept between calls, so interpolation does not reach across
// two chunks.
qint16 readInt16(const char *p)
{
    return qFromLittleEndian<qint16>(p);
}

// Goes through the byte-order helper because p need not be aligned for a float.
float readFloat(const char *p)
{
    return qFromLittleEndian<float>(p);
}

// The index counts samples, not bytes, and out must already be sized to hold it.
void writeInt16(QByteArray &out, qsizetype index, qint16 value)
{
    qToLittleEndian<qint16>(value, out.data() + index * 2);
}

// The count must be above 0, so both callers return early on empty input. An RMS of 0.1 gives 0.3,
// and anything from one third upward gives 1.
float level(float sumOfSquares, qsizetype count)
{
    const float rms = std::sqrt(sumOfSquares / static_cast<float>(count));
    return std::min(3.0f * rms, 1.0f);
}

} // namespace

QByteArray pcm16Data(std::span<const float> samples)
{
    QByteArray out(qsizetype(samples.size()) * 2, Qt::Uninitialized);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const float x = samples[i];
        // "Not below 1" also catches NaN, which becomes full scale.
        const float c = !(x < 1.0f) ? 1.0f : std::max(x, -1.0f);
        // The cast drops the fraction: 0.5 gives 16383.5 and so 16383. The lowest result is
        // -32767, because -1 is scaled by 32767 too.
        writeInt16(out, qsizetype(i), static_cast<qint16>(c * 32767.0f));
    }
    return out;
}

std::optional<QByteArray> downmixFloatToMono(const QByteArray &bytes, int channels)
{
    if (bytes.size() < 4 || channels < 1)
        return std::nullopt;
    // Both divisions round down, so a trailing partial sample or frame is dropped: 20 bytes of
    // stereo are 5 floats, hence 2 frames.
    const qsizetype frames = (bytes.size() / 4) / channels;
    if (frames < 1)
        return std::nullopt;
    std::vector<float> mono(static_cast<std::size_t>(frames));
    const char *p = bytes.constData();
    for (qsizetype i = 0; i < frames; ++i) {
        float sum = 0;
        for (int c = 0; c < channels; ++c)
            sum += readFloat(p + (i * channels + c) * 4);
        mono[std::size_t(i)] = sum / static_cast<float>(channels);
    }
    return pcm16Data(mono);
}

std::optional<QByteArray> downmixInt16ToMono(const QByteArray &bytes, int channels)
{
    if (bytes.size() < 2 || channels < 1)
        return std::nullopt;
    const qsizetype frames = (bytes.size() / 2) / channels;
    if (frames < 1)
        return std::nullopt;
    // Mono input comes back as it is, including an odd trailing byte.
    if (channels == 1)
        return bytes;
    QByteArray out(frames * 2, Qt::Uninitialized);
    const char *p = bytes.constData();
    for (qsizetype i = 0; i < frames; ++i) {
        qint32 sum = 0;
        for (int c = 0; c < channels; ++c)
            sum += readInt16(p + (i * channels + c) * 2);
        // Integer division truncates toward zero, so a stereo frame of -3 and 0 becomes -1.
        writeInt16(out, i, static_cast<qint16>(sum / channels));
    }
    return out;
}

std::optional<QByteArray> pcmSamples(const SoundBuffer &buffer, int channels, bool isFloat, int bitsPerChannel)
{
    // Limits the loops to planes that exist; a channel count below 1 is treated as 1.
    const qsizetype n = std::min<qsizetype>(buffer.planes.size(), std::max(channels, 1));
    if (n < 1)
        return std::nullopt;
    const int sampleBytes = (!isFloat && bitsPerChannel == 16) ? 2 : (isFloat && bitsPerChannel == 32) ? 4 : 0;
    if (sampleBytes == 0)
        return std::nullopt;
    // A plane without data contributes nothing, but still counts in the divisor.
    qsizetype smallest = -1;
    // The shortest plane with data sets the length, which keeps the reads below inside each plane.
    // Planes of 960 and 0 bytes at 16 bits give 480 frames, each half the first plane's value.
    for (qsizetype b = 0; b < n; ++b) {
        const qsizetype size = buffer.planes[b].size();
        if (size > 0)
            smallest = smallest < 0 ? size : std::min(smallest, size);
    }
    const qsizetype frames = smallest < 0 ? 0 : smallest / sampleBytes;
    if (frames <= 0)
        return std::nullopt;

    if (sampleBytes == 2) {
        QByteArray out(frames * 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < frames; ++i) {
            qint32 sum = 0;
            for (qsizetype b = 0; b < n; ++b) {
                const QByteArray &plane = buffer.planes[b];
                if (!plane.isEmpty())
                    sum += readInt16(plane.constData() + i * 2);
            }
            writeInt16(out, i, static_cast<qint16>(sum / static_cast<qint32>(n)));
        }
        return out;
    }
    std::vector<float> mono(static_cast<std::size_t>(frames));
    for (qsizetype i = 0; i < frames; ++i) {
        float sum = 0;
        for (qsizetype b = 0; b < n; ++b) {
            const QByteArray &plane = buffer.planes[b];
            if (!plane.isEmpty())
                sum += readFloat(plane.constData() + i * 4);
        }
        mono[std::size_t(i)] = sum / static_cast<float>(n);
    }
    return pcm16Data(mono);
}

std::optional<QByteArray> resampleTo24k(const QByteArray &bytes, double sourceRate, int channels)
{
    // The negated comparison refuses a NaN rate as well as zero and negative ones.
    if (channels < 1 || !(sourceRate > 0) || !std::isfinite(sourceRate))
        return std::nullopt;
    const qsizetype inputFrames = bytes.size() / (qsizetype(channels) * 2);
    const double ratio = kTargetRate / sourceRate;
    // 480 frames at 48,000 Hz have ratio 0.5 and give 240. A single frame gives 0.5, truncated to
    // 0, and so nullopt.
    const double outputFrames = std::trunc(ratio * static_cast<double>(inputFrames));
    if (outputFrames < 1)
        return std::nullopt;
    return resampleLinear(ratio, bytes, static_cast<qsizetype>(outputFrames), inputFrames, channels);
}

// Expects a ratio and channel count above 0, which resampleTo24k has checked before it calls.
QByteArray resampleLinear(double ratio, const QByteArray &samples, qsizetype outputFrames, qsizetype inputFrames,
                          int channels)
{
    const qsizetype sampleCount = samples.size() / 2;
    const char *p = samples.constData();
    // Averages in float, so the fraction survives until the final cast. Samples past the end of
    // the data add 0 but still count in the divisor.
    auto frameMean = [&](qsizetype frame) {
        float sum = 0;
        for (int c = 0; c < channels; ++c) {
            const qsizetype index = frame * channels + c;
            if (index < sampleCount)
                sum += static_cast<float>(readInt16(p + index * 2));
        }
        return sum / static_cast<float>(channels);
    };

    QByteArray out(outputFrames * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < outputFrames; ++i) {
        // At 16,000 Hz the ratio is 1.5, so output 1 reads position 0.667: k is 0, f is 0.667, and
        // neighbours 0 and 300 give 200.
        const double pos = static_cast<double>(i) / ratio;
        const auto k = static_cast<qsizetype>(pos);
        float v = 0;
        if (k < inputFrames) {
            const float a = frameMean(k);
            // The last input frame has no successor, so its value is held.
            const float b = k + 1 < inputFrames ? frameMean(k + 1) : a;
            const auto f = static_cast<float>(pos - static_cast<double>(k));
            v = a + (b - a) * f;
            // Converting a float outside the qint16 range is undefined, so the value is limited
            // before the cast.
            if (v >= 32767.0f)
                v = 32767.0f;
            else if (v < -32768.0f)
                v = -32768.0f;
        }
        writeInt16(out, i, static_cast<qint16>(v));
    }
    return out;
}

int wholeOutputBufferFrames(int sampleRate, double seconds)
{
    const int preferred = std::max(1, int(std::lround(double(sampleRate) * seconds)));
    // A rate of 0 would make step 0, and step is a divisor below.
    if (sampleRate <= 0)
        return preferred;
    // The smallest whole-output length is rate / gcd(rate, 24000) frames.
    const int step = sampleRate / std::gcd(sampleRate, int(kTargetRate));
    if (step > sampleRate)
        return preferred;
    // At 44,100 Hz the gcd is 300 and step is 147. For 0.064 s, preferred is 2822, which is 19.2
    // steps, so the result is 19 * 147 = 2793 frames, or exactly 1520 after conversion.
    const int multiples = std::max(1, int(std::lround(double(preferred) / double(step))));
    return multiples * step;
}

float levelOfPcm16(const QByteArray &bytes)
{
    const qsizetype n = bytes.size() / 2;
    if (bytes.size() < 2)
        return 0;
    float sum = 0;
    const char *p = bytes.constData();
    for (qsizetype i = 0; i < n; ++i) {
        // Dividing by 32768 maps the whole 16-bit range into [-1, 1), so -32768 becomes exactly
        // -1.
        const float s = static_cast<float>(readInt16(p + i * 2)) / 32768.0f;
        sum += s * s;
    }
    return level(sum, n);
}

float levelOfFloat(std::span<const float> samples)
{
    if (samples.empty())
        return 0;
    float sum = 0;
    for (const float s : samples)
        sum += s * s;
    return level(sum, qsizetype(samples.size()));
}

} // namespace AudioConversion
