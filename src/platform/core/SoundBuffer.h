// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QList>

#include <optional>

/// @brief The sample layout of one buffer that the sound server delivered.
struct SoundFormat
{
    double sampleRate = 0;     ///< frames per second
    int channels = 0;          ///< channel count
    int bitsPerChannel = 0;    ///< 16, 32, ...
    bool isFloat = false;      ///< samples are IEEE floats rather than signed integers
    bool nonInterleaved = false; ///< one plane per channel rather than one plane of frames
};

/// @brief One buffer of captured audio as the platform hands it over, before any
/// conversion. Samples are little-endian.
struct SoundBuffer
{
    bool dataReady = true;              ///< false: the buffer carries no usable data yet
    bool linearPcm = true;              ///< false: an encoding other than linear PCM
    std::optional<SoundFormat> format;  ///< none: the buffer came without a format
    /// Interleaved: one plane with every frame. Non-interleaved: one plane per channel;
    /// an empty plane is a channel without data.
    QList<QByteArray> planes;
};
