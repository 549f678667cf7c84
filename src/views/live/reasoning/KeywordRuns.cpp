// SPDX-License-Identifier: MIT
#include "KeywordRuns.h"

#include "Utilities/Graphemes.h"

#include <algorithm>

namespace KeywordRuns {

namespace {

/// The first occurrence of @p keyword at or after @p from that begins and ends on a
/// cluster boundary, or -1.
qsizetype findWhole(const QString &text, const QString &keyword, qsizetype from, const QList<qsizetype> &bounds)
{
    // A rejected hit moves the search on by one unit, not by the keyword's length, so an
    // occurrence overlapping the rejected one is still tried.
    for (qsizetype at = text.indexOf(keyword, from, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(keyword, at + 1, Qt::CaseInsensitive)) {
        // Binary search needs the bounds in ascending order, which split() provides.
        const bool startsWhole = std::binary_search(bounds.begin(), bounds.end(), at);
        const bool endsWhole = std::binary_search(bounds.begin(), bounds.end(), at + keyword.size());
        if (startsWhole && endsWhole)
            return at;
    }
    return -1;
}

} // namespace

QList<Run> split(const QString &text, const QStringList &keywords)
{
    QList<Run> runs;
    if (text.isEmpty())
        return runs;
    const bool anyKeyword = std::any_of(keywords.begin(), keywords.end(), [](const QString &k) { return !k.isEmpty(); });
    if (!anyKeyword) {
        runs.append({0, text.size(), false});
        return runs;
    }
    QList<qsizetype> bounds = Graphemes::clusterEnds(text);
    // The cluster ends lack the start of the text; without the 0 a keyword at the very beginning
    // would be rejected.
    bounds.prepend(0);
    qsizetype position = 0;
    while (position < text.size()) {
        qsizetype bestStart = -1;
        qsizetype bestLength = 0;
        for (const QString &keyword : keywords) {
            if (keyword.isEmpty())
                continue;
            const qsizetype at = findWhole(text, keyword, position, bounds);
            // The strict comparison keeps the keyword listed first on a tie: "a" before "ab" in
            // the text "ab" gives a keyword run "a", then a plain "b".
            if (at >= 0 && (bestStart < 0 || at < bestStart)) {
                bestStart = at;
                bestLength = keyword.size();
            }
        }
        if (bestStart < 0) {
            runs.append({position, text.size() - position, false});
            break;
        }
        if (bestStart > position)
            runs.append({position, bestStart - position, false});
        // "Use Qt now" with the keyword "qt" gives {0, 4, false}, {4, 2, true}, {6, 4, false}.
        runs.append({bestStart, bestLength, true});
        // Empty keywords were skipped, so this advances by at least one unit and the loop ends.
        position = bestStart + bestLength;
    }
    return runs;
}

} // namespace KeywordRuns
