// SPDX-License-Identifier: MIT
#pragma once

#include "platform/core/SoundBuffer.h"

#include <QByteArray>

#include <optional>
#include <span>

/// @brief The sample arithmetic that turns captured audio into 16-bit mono at 24 kHz.
///
/// Everything here is exact and deliberately simple: channels are averaged, floats become
/// 16-bit by truncation (never rounding), and the rate changes by linear interpolation
/// without a filter. Transcription and its tests rely on these exact values, so no
/// resampling library stands in for them. All byte data is little-endian.
namespace AudioConversion {

/// The output rate of every converted chunk.
inline constexpr double kTargetRate = 24000.0;

/// @return each sample clamped to [-1, 1] (NaN counts as 1), times 32767, truncated.
[[nodiscard]] QByteArray pcm16Data(std::span<const float> samples);

/// @return the mean of each interleaved 32-bit float frame as 16-bit, or nullopt when
/// @p bytes holds no complete frame.
[[nodiscard]] std::optional<QByteArray> downmixFloatToMono(const QByteArray &bytes, int channels);

/// @return the mean of each interleaved 16-bit frame (integer division), the bytes
/// themselves for one channel, or nullopt when @p bytes holds no complete frame.
[[nodiscard]] std::optional<QByteArray> downmixInt16ToMono(const QByteArray &bytes, int channels);

/// @return the mean of non-interleaved channel planes (16-bit integer or 32-bit float) as
/// 16-bit mono, or nullopt for another sample format or no frames.
[[nodiscard]] std::optional<QByteArray> pcmSamples(const SoundBuffer &buffer, int channels, bool isFloat,
                                                   int bitsPerChannel);

/// @return 16-bit samples resampled to 24 kHz, or nullopt when that gives no frame.
[[nodiscard]] std::optional<QByteArray> resampleTo24k(const QByteArray &bytes, double sourceRate, int channels);

/// @return @p outputFrames linearly interpolated frames (averaged over @p channels) at
/// positions i / @p ratio of the input.
[[nodiscard]] QByteArray resampleLinear(double ratio, const QByteArray &samples, qsizetype outputFrames,
                                        qsizetype inputFrames, int channels);

/// @return the buffer length, in frames at @p sampleRate, closest to @p seconds that
/// converts to a whole number of 24 kHz frames (so that converting buffer by buffer never
/// drops a fraction of a frame at a seam); @p seconds' own length when no such length lies
/// within a second.
[[nodiscard]] int wholeOutputBufferFrames(int sampleRate, double seconds);

/// @return the input level of 16-bit samples: 3 × RMS (of sample / 32768), at most 1;
/// 0 for fewer than one sample.
[[nodiscard]] float levelOfPcm16(const QByteArray &bytes);

/// @return the input level of float samples: 3 × RMS, at most 1; 0 for no samples.
[[nodiscard]] float levelOfFloat(std::span<const float> samples);

} // namespace AudioConversion
