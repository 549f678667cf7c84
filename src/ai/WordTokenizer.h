// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace WordTokenizer {

/// @brief Splits @p text into words: maximal runs of user-perceived characters that are
/// letters or numbers (judged on each character's first code point) or are "#" or "+", so
/// that "c++" and "c#" stay whole. Every other character separates words; empty pieces are
/// dropped. Letter case is kept: callers lower-case first.
[[nodiscard]] QStringList tokenizeWords(const QString &text);
/// The words of tokenizeWords() as views into @p text, for callers that only look at them.
[[nodiscard]] QList<QStringView> wordViews(QStringView text);

} // namespace WordTokenizer
