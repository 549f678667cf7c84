// SPDX-License-Identifier: MIT
#include "Utilities/DebugTrace.h"
#include "audio/AudioCaptureService.h"
#include "audio/AudioConversion.h"

#include <QCoreApplication>
#include <QMutex>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

// This file's own names, apart from those of the other tests compiled with it.
namespace AudioConversionTestFile {

namespace {

QByteArray int16Bytes(const std::vector<qint16> &samples)
{
    QByteArray out(qsizetype(samples.size()) * 2, Qt::Uninitialized);
    for (std::size_t i = 0; i < samples.size(); ++i)
        qToLittleEndian<qint16>(samples[i], out.data() + i * 2);
    return out;
}

QByteArray floatBytes(const std::vector<float> &samples)
{
    QByteArray out(qsizetype(samples.size()) * 4, Qt::Uninitialized);
    for (std::size_t i = 0; i < samples.size(); ++i)
        qToLittleEndian<float>(samples[i], out.data() + i * 4);
    return out;
}

std::vector<qint16> samplesOf(const QByteArray &bytes)
{
    std::vector<qint16> out(std::size_t(bytes.size() / 2));
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = qFromLittleEndian<qint16>(bytes.constData() + i * 2);
    return out;
}

SoundBuffer buffer(double rate, int channels, int bits, bool isFloat, bool nonInterleaved, QList<QByteArray> planes)
{
    SoundBuffer b;
    b.format = SoundFormat{rate, channels, bits, isFloat, nonInterleaved};
    b.planes = std::move(planes);
    return b;
}

// --- the conversion functions ---------------------------------------------------------------

TEST(AudioConversion, FloatTo16BitClampsAndTruncates)
{
    struct Case
    {
        float in;
        qint16 out;
    };
    const Case cases[] = {
        {1.0f, 32767},    {-1.0f, -32767}, {0.5f, 16383},  {2.0f, 32767},
        {-2.0f, -32767},  {0.99999f, 32766}, {-0.5f, -16383}, {0.0f, 0},
        {std::numeric_limits<float>::quiet_NaN(), 32767},
        {std::numeric_limits<float>::infinity(), 32767}, {-std::numeric_limits<float>::infinity(), -32767},
    };
    std::vector<float> in;
    std::vector<qint16> expected;
    for (const Case &c : cases) {
        in.push_back(c.in);
        expected.push_back(c.out);
    }
    EXPECT_EQ(samplesOf(AudioConversion::pcm16Data(in)), expected);
    EXPECT_TRUE(AudioConversion::pcm16Data({}).isEmpty());
}

TEST(AudioConversion, ResamplesLinearlyWithoutAFilter)
{
    // 16 kHz to 24 kHz: the last input frame has no successor and is held.
    const auto out = AudioConversion::resampleTo24k(int16Bytes({0, 1000, -1000, 3000}), 16000, 1);
    ASSERT_TRUE(out);
    EXPECT_EQ(samplesOf(*out), (std::vector<qint16>{0, 666, 333, -1000, 1666, 3000}));

    // 441 frames at 44.1 kHz: 24000/44100 × 441 = 240.00000000000003, truncated.
    const auto cd = AudioConversion::resampleTo24k(int16Bytes(std::vector<qint16>(441, 7)), 44100, 1);
    ASSERT_TRUE(cd);
    EXPECT_EQ(cd->size(), 240 * 2);

    // 48 kHz keeps every second sample.
    std::vector<qint16> ramp(100);
    for (int i = 0; i < 100; ++i)
        ramp[std::size_t(i)] = qint16(i * 300 - 15000);
    const auto halved = samplesOf(*AudioConversion::resampleTo24k(int16Bytes(ramp), 48000, 1));
    ASSERT_EQ(halved.size(), 50u);
    for (std::size_t i = 0; i < halved.size(); ++i)
        EXPECT_EQ(halved[i], ramp[2 * i]);

    // Nothing to give: one frame at 48 kHz, or no frame at all.
    EXPECT_FALSE(AudioConversion::resampleTo24k(int16Bytes({5}), 48000, 1));
    EXPECT_FALSE(AudioConversion::resampleTo24k(QByteArray(), 16000, 1));
}

TEST(AudioConversion, BufferLengthsConvertToWholeFrames)
{
    struct Case
    {
        int rate;
        int frames;
    };
    const Case cases[] = {{48000, 4800}, {44100, 4410}, {16000, 1600}, {22050, 2205}, {24000, 2400}, {96000, 9600},
                          {11025, 1176}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rate);
        const int frames = AudioConversion::wholeOutputBufferFrames(c.rate, 0.1);
        EXPECT_EQ(frames, c.frames);
        // Converted buffer by buffer, such a length loses nothing at the seams.
        const double exact = 24000.0 * frames / c.rate;
        EXPECT_EQ(exact, std::floor(exact));
    }
    // 4410 frames at 44.1 kHz become exactly 2400; 4800 would lose 0.24 of a frame each time.
    EXPECT_EQ(AudioConversion::resampleTo24k(QByteArray(4410 * 2, 0), 44100, 1)->size(), 2400 * 2);
    EXPECT_EQ(AudioConversion::resampleTo24k(QByteArray(4800 * 2, 0), 44100, 1)->size(), 2612 * 2);
}

TEST(AudioConversion, InterpolationSaturatesAndAveragesChannels)
{
    // Two channels: each frame is the mean of its pair before interpolating.
    const QByteArray stereo = int16Bytes({100, 300, -32768, -32768});
    EXPECT_EQ(samplesOf(AudioConversion::resampleLinear(1.0, stereo, 2, 2, 2)), (std::vector<qint16>{200, -32768}));
    // A position past the input gives silence.
    EXPECT_EQ(samplesOf(AudioConversion::resampleLinear(1.0, int16Bytes({9}), 3, 1, 1)),
              (std::vector<qint16>{9, 0, 0}));
}

TEST(AudioConversion, DownmixesInterleavedFrames)
{
    // 16-bit: integer division truncates toward zero; a trailing partial frame is ignored.
    EXPECT_EQ(samplesOf(*AudioConversion::downmixInt16ToMono(int16Bytes({100, 201, -100, -201, 77}), 2)),
              (std::vector<qint16>{150, -150}));
    EXPECT_EQ(AudioConversion::downmixInt16ToMono(int16Bytes({1, 2, 3}), 1), int16Bytes({1, 2, 3}));
    EXPECT_FALSE(AudioConversion::downmixInt16ToMono(int16Bytes({1}), 2));
    EXPECT_FALSE(AudioConversion::downmixInt16ToMono(QByteArray(1, 'x'), 1));

    EXPECT_EQ(samplesOf(*AudioConversion::downmixFloatToMono(floatBytes({0.5f, 0.0f, -1.0f, 3.0f}), 2)),
              (std::vector<qint16>{8191, 32767}));
    EXPECT_FALSE(AudioConversion::downmixFloatToMono(floatBytes({0.5f}), 2));
    EXPECT_FALSE(AudioConversion::downmixFloatToMono(QByteArray(3, 'x'), 1));
}

TEST(AudioConversion, AveragesChannelPlanes)
{
    SoundBuffer ints = buffer(48000, 2, 16, false, true, {int16Bytes({100, -100, 7}), int16Bytes({201, -201})});
    EXPECT_EQ(samplesOf(*AudioConversion::pcmSamples(ints, 2, false, 16)), (std::vector<qint16>{150, -150}));

    // A plane without data adds nothing but still counts in the divisor.
    SoundBuffer floats = buffer(48000, 2, 32, true, true, {floatBytes({0.5f, -0.5f}), QByteArray()});
    EXPECT_EQ(samplesOf(*AudioConversion::pcmSamples(floats, 2, true, 32)), (std::vector<qint16>{8191, -8191}));

    EXPECT_FALSE(AudioConversion::pcmSamples(buffer(48000, 2, 24, false, true, {QByteArray(6, 0)}), 2, false, 24));
    EXPECT_FALSE(AudioConversion::pcmSamples(buffer(48000, 1, 64, true, true, {QByteArray(8, 0)}), 1, true, 64));
    EXPECT_FALSE(AudioConversion::pcmSamples(buffer(48000, 1, 16, false, true, {}), 1, false, 16));
}

TEST(AudioConversion, LevelIsThreeTimesTheRmsCappedAtOne)
{
    std::vector<qint16> alternating;
    for (int i = 0; i < 480; ++i)
        alternating.push_back(i % 2 ? -16384 : 16384);
    EXPECT_EQ(AudioConversion::levelOfPcm16(int16Bytes(alternating)), 1.0f);

    // Summed sample by sample in 32-bit floats: a constant 3277 gives rms 0.1000061 and level
    // 0.3000184 over 64 and 100 samples. (The float sum drifts with the length: exactly one
    // sample gives 0.3000183, 1024 give 0.3000178.)
    for (const std::size_t n : {std::size_t(64), std::size_t(100)}) {
        const float constant = AudioConversion::levelOfPcm16(int16Bytes(std::vector<qint16>(n, 3277)));
        EXPECT_NEAR(constant, 0.3000184f, 5e-8f) << n;
        EXPECT_NEAR(constant / 3.0f, 0.1000061f, 5e-8f) << n;
    }

    EXPECT_EQ(AudioConversion::levelOfPcm16(QByteArray(1, 'x')), 0.0f);
    EXPECT_EQ(AudioConversion::levelOfFloat({}), 0.0f);
    const std::vector<float> quiet(100, 0.1f);
    EXPECT_NEAR(AudioConversion::levelOfFloat(quiet), 0.3f, 1e-6f);
}

// --- the service's per-buffer work ----------------------------------------------------------

/// Feeds buffers straight into the service and keeps what it emits and traces.
class BufferHandling : public ::testing::Test
{
protected:
    void SetUp() override
    {
        service.setOnAudioFrame([this](const CapturedAudioFrame &f) { frames.append(f); });
        service.setOnAudioData([this](const QByteArray &, AudioSource s) { dataSources.append(s); });
        DebugTrace::setSink([this](const QString &line) {
            QMutexLocker lock(&traceMutex);
            trace.append(line);
        });
    }
    void TearDown() override { DebugTrace::setSink({}); }

    /// Lets the queued level updates reach the service.
    float settledLevel()
    {
        QCoreApplication::sendPostedEvents();
        return service.audioLevel();
    }
    qsizetype traceCount(const QString &prefix)
    {
        QMutexLocker lock(&traceMutex);
        return std::count_if(trace.begin(), trace.end(), [&](const QString &l) { return l.startsWith(prefix); });
    }

    AudioCaptureService service;
    QList<CapturedAudioFrame> frames;
    QList<AudioSource> dataSources;
    QMutex traceMutex;
    QStringList trace;
};

TEST_F(BufferHandling, SystemStereoFloatAt48kKeepsEveryOtherFrameMean)
{
    std::vector<float> left(960), right(960);
    for (int i = 0; i < 960; ++i) {
        left[std::size_t(i)] = std::sin(float(i) * 0.01f) * 0.8f;
        right[std::size_t(i)] = float(i % 7) * 0.05f - 0.1f;
    }
    service.handleSystemSampleBuffer(buffer(48000, 2, 32, true, true, {floatBytes(left), floatBytes(right)}),
                                     AudioSource::System);
    ASSERT_EQ(frames.size(), 1);
    const CapturedAudioFrame &f = frames.first();
    EXPECT_EQ(f.source, AudioSource::System);
    EXPECT_EQ(f.roleHint, QStringLiteral("candidate"));
    ASSERT_EQ(f.data.size(), 960);
    const auto out = samplesOf(f.data);
    for (std::size_t i = 0; i < 480; ++i) {
        const float mean = (left[2 * i] + right[2 * i]) / 2.0f;
        ASSERT_EQ(out[i], samplesOf(AudioConversion::pcm16Data(std::vector<float>{mean}))[0]) << i;
    }
    // onAudioData hears every chunk too, before onAudioFrame.
    EXPECT_EQ(dataSources, QList<AudioSource>{AudioSource::System});
    EXPECT_GT(settledLevel(), 0.0f);
}

TEST_F(BufferHandling, SystemInterleavedInt16IsAveragedThenHalved)
{
    service.handleSystemSampleBuffer(buffer(48000, 2, 16, false, false, {int16Bytes({100, 201, -100, -201})}),
                                     AudioSource::System);
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(samplesOf(frames.first().data), (std::vector<qint16>{150}));
}

TEST_F(BufferHandling, MicrophoneBufferOf4800FramesAt48kGives2400Samples)
{
    const std::vector<float> tone(4800, 0.25f);
    service.handleMicrophoneBuffer(buffer(48000, 1, 32, true, true, {floatBytes(tone)}), AudioSource::Microphone);
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(frames.first().source, AudioSource::Microphone);
    // Not started beside the call's audio: a microphone heard alone tells no role.
    EXPECT_EQ(frames.first().roleHint, std::nullopt);
    EXPECT_EQ(frames.first().data.size(), 4800);
    EXPECT_EQ(samplesOf(frames.first().data).front(), 8191);
    EXPECT_NEAR(settledLevel(), 0.75f, 1e-6f);
}

TEST_F(BufferHandling, MicrophoneLevelIsMeasuredBeforeClamping)
{
    // Two channels of 2.0 and 0.0: the mean 1.0 clamps to full scale, the level sees 1.0.
    service.handleMicrophoneBuffer(
        buffer(24000, 2, 32, true, true, {floatBytes(std::vector<float>(10, 2.0f)), floatBytes(std::vector<float>(10, 0.0f))}),
        AudioSource::Microphone);
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(samplesOf(frames.first().data), std::vector<qint16>(10, 32767));
    EXPECT_EQ(settledLevel(), 1.0f);
}

TEST_F(BufferHandling, OneFrameBuffersAreEmittedAtTheirRateOrDropped)
{
    // System audio too short to resample leaves unresampled (2 bytes).
    service.handleSystemSampleBuffer(buffer(48000, 1, 16, false, false, {int16Bytes({1234})}), AudioSource::System);
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(samplesOf(frames.first().data), (std::vector<qint16>{1234}));

    // A one-frame microphone buffer only updates the level.
    service.handleMicrophoneBuffer(buffer(48000, 1, 32, true, true, {floatBytes({0.2f})}), AudioSource::Microphone);
    EXPECT_EQ(frames.size(), 1);
    EXPECT_NEAR(settledLevel(), 0.6f, 1e-6f);

    // An empty microphone buffer changes nothing, not even the level.
    service.handleMicrophoneBuffer(buffer(48000, 1, 32, true, true, {QByteArray()}), AudioSource::Microphone);
    EXPECT_EQ(frames.size(), 1);
    EXPECT_NEAR(settledLevel(), 0.6f, 1e-6f);
}

TEST_F(BufferHandling, UnusableSystemBuffersAreDroppedSilently)
{
    struct Case
    {
        const char *name;
        SoundBuffer buffer;
    };
    SoundBuffer notReady = buffer(48000, 1, 16, false, false, {int16Bytes({1, 2})});
    notReady.dataReady = false;
    SoundBuffer noFormat;
    noFormat.planes = {int16Bytes({1, 2})};
    SoundBuffer encoded = buffer(48000, 1, 16, false, false, {int16Bytes({1, 2})});
    encoded.linearPcm = false;
    const Case cases[] = {
        {"data not ready", notReady},
        {"no format", noFormat},
        {"not linear PCM", encoded},
        {"24-bit integers", buffer(48000, 1, 24, false, false, {QByteArray(6, 1)})},
        {"64-bit floats", buffer(48000, 1, 64, true, false, {QByteArray(16, 1)})},
        {"no data block", buffer(48000, 1, 16, false, false, {})},
        {"empty data block", buffer(48000, 1, 16, false, false, {QByteArray()})},
        {"less than a frame", buffer(48000, 2, 16, false, false, {int16Bytes({1})})},
        {"rate of zero", buffer(0, 1, 16, false, false, {int16Bytes({1, 2})})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service.handleSystemSampleBuffer(c.buffer, AudioSource::System);
        EXPECT_TRUE(frames.isEmpty());
        EXPECT_EQ(settledLevel(), 0.0f);
    }
    // The first linear-PCM buffer composed the first-sample line, whatever its format.
    EXPECT_EQ(traceCount(QStringLiteral("AudioCapture.firstSystemSample format=pcm")), 1);
    EXPECT_EQ(trace.value(0), QStringLiteral("AudioCapture.firstSystemSample format=pcm sampleRate=48000 channels=1 "
                                             "bits=24 float=false nonInterleaved=false"));
}

TEST_F(BufferHandling, FirstBufferLinesAreComposedOncePerStart)
{
    // Microphone input already at 24 kHz leaves as it is and never composes the converted line.
    for (int i = 0; i < 2; ++i)
        service.handleMicrophoneBuffer(buffer(24000, 1, 32, true, true, {floatBytes({0.1f, 0.2f})}),
                                       AudioSource::Microphone);
    ASSERT_EQ(frames.size(), 2);
    EXPECT_EQ(frames.first().data.size(), 4);
    EXPECT_EQ(traceCount(QStringLiteral("AudioCapture.firstMicSample frames=2 inputRate=24000")), 1);
    EXPECT_EQ(traceCount(QStringLiteral("AudioCapture.firstMicSampleConverted")), 0);

    // System input at 24 kHz composes its converted line once.
    for (int i = 0; i < 2; ++i)
        service.handleSystemSampleBuffer(buffer(24000, 1, 16, false, false, {int16Bytes({1, 2, 3})}),
                                         AudioSource::System);
    EXPECT_EQ(traceCount(QStringLiteral("AudioCapture.firstSystemSampleConverted bytes=6")), 1);

    // A stop clears the flags: the next buffers compose their lines again.
    service.stopCapture();
    service.handleMicrophoneBuffer(buffer(48000, 1, 32, true, true, {floatBytes(std::vector<float>(4, 0.1f))}),
                                   AudioSource::Microphone);
    EXPECT_EQ(traceCount(QStringLiteral("AudioCapture.firstMicSample ")), 2);
    EXPECT_EQ(traceCount(QStringLiteral("AudioCapture.firstMicSampleConverted bytes=4")), 1);
}

TEST_F(BufferHandling, LevelsMeasuredBeforeAStopDoNotOutliveIt)
{
    service.handleMicrophoneBuffer(buffer(48000, 1, 32, true, true, {floatBytes(std::vector<float>(4, 0.3f))}),
                                   AudioSource::Microphone);
    service.stopCapture();
    EXPECT_EQ(settledLevel(), 0.0f);
}

} // namespace

} // namespace AudioConversionTestFile
