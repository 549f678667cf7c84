// SPDX-License-Identifier: MIT
#pragma once

#include "model/RawEnum.h"

/// The conferencing service of a detected call.
enum class MeetingPlatform { Zoom, Teams, Meet, Unknown };

/// How good a call's connection is.
enum class ConnectionQuality { Excellent, Good, Fair, Poor };

// Ties each platform to the raw text that MeetingInfo::toJson() writes, so changing a text changes
// the stored form. These rows give no display label.
template<>
struct EnumTraits<MeetingPlatform>
{
    static constexpr std::array<EnumCase<MeetingPlatform>, 4> cases{{
        {MeetingPlatform::Zoom, "zoom"},
        {MeetingPlatform::Teams, "teams"},
        {MeetingPlatform::Meet, "meet"},
        {MeetingPlatform::Unknown, "unknown"},
    }};
};

template<>
struct EnumTraits<ConnectionQuality>
{
    // The size is fixed: a fifth row needs a 5 here. QT_TRANSLATE_NOOP only marks a label for
    // translation, so the table holds the untranslated English text.
    static constexpr std::array<EnumCase<ConnectionQuality>, 4> cases{{
        {ConnectionQuality::Excellent, "excellent", QT_TRANSLATE_NOOP("VELQ", "Excellent")},
        {ConnectionQuality::Good, "good", QT_TRANSLATE_NOOP("VELQ", "Good")},
        {ConnectionQuality::Fair, "fair", QT_TRANSLATE_NOOP("VELQ", "Fair")},
        {ConnectionQuality::Poor, "poor", QT_TRANSLATE_NOOP("VELQ", "Poor")},
    }};
};
