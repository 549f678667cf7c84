// SPDX-License-Identifier: MIT
#pragma once

#include "ai/LanguageDetector.h"

/// @brief Language recognition by CLD2 (Compact Language Detector 2) over plain text.
///
/// Gives CLD2's summary language, or nothing when CLD2 finds too little evidence to name one
/// (short greetings, names, numbers).
class Cld2LanguageDetector final : public LanguageDetector
{
public:
    [[nodiscard]] std::optional<QString> dominantLanguage(const QString &text) const override;
};
