// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

/// @brief Cuts a text into plain runs and keyword runs for highlighting.
namespace KeywordRuns {

/// One run of the text: [start, start + length) in UTF-16 units.
struct Run
{
    qsizetype start = 0;
    qsizetype length = 0;
    bool keyword = false;

    friend bool operator==(const Run &, const Run &) = default;
};

/// The runs of @p text for @p keywords. At each point the earliest occurrence of any
/// keyword wins, and of two starting at the same place the one listed first; matching
/// ignores case (nothing else: no diacritic or width folding, no word boundaries). An
/// occurrence is only taken whole characters at a time: one that would start or end
/// inside a letter with its combining marks (or any other grapheme cluster) is no
/// occurrence. Runs never overlap and together cover the text; no keywords give one
/// plain run, an empty text none.
[[nodiscard]] QList<Run> split(const QString &text, const QStringList &keywords);

} // namespace KeywordRuns
