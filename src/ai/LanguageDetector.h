// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <optional>

/// @brief Recognises the dominant language of a text.
class LanguageDetector
{
public:
    virtual ~LanguageDetector() = default;
    /// @return the ISO 639 code of the text's dominant language ("en", "ru", "zh-Hant", …),
    /// or nullopt when none can be told.
    [[nodiscard]] virtual std::optional<QString> dominantLanguage(const QString &text) const = 0;

    /// The process-wide recogniser (CLD2); safe to use from any thread.
    [[nodiscard]] static const LanguageDetector &shared();
};
