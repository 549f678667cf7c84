// SPDX-License-Identifier: MIT
#pragma once

#include "model/RawEnum.h"

/// The state of a transcript segment's translation; stored by its raw text.
enum class TranscriptTranslationStatus { None, Pending, Translated, Failed };

template<>
struct EnumTraits<TranscriptTranslationStatus>
{
    static constexpr std::array<EnumCase<TranscriptTranslationStatus>, 4> cases{{
        {TranscriptTranslationStatus::None, "none"},
        {TranscriptTranslationStatus::Pending, "pending"},
        {TranscriptTranslationStatus::Translated, "translated"},
        {TranscriptTranslationStatus::Failed, "failed"},
    }};
};
