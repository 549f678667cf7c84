// SPDX-License-Identifier: MIT
#pragma once

#include "ai/LanguageDetector.h"

/// @brief Language recognition by CLD2 (Compact Language Detector 2) over plain text.
///
/// Gives CLD2's best guess even when it is unsure, as a recogniser asked for the dominant
/// language does; gives nothing when CLD2 finds no language at all.
class Cld2LanguageDetector final : public LanguageDetector
{
public:
    [[nodiscard]] std::optional<QString> dominantLanguage(const QString &text) const override;
};
