// SPDX-License-Identifier: MIT
#include "ai/WordTokenizer.h"

#include "Utilities/Graphemes.h"

namespace WordTokenizer {

namespace {

bool isWordCharacter(const QString &text, qsizetype start)
{
    char32_t first = text.at(start).unicode();
    if (QChar::isHighSurrogate(first) && start + 1 < text.size() && text.at(start + 1).isLowSurrogate())
        first = QChar::surrogateToUcs4(text.at(start), text.at(start + 1));
    return first == U'#' || first == U'+' || QChar::isLetterOrNumber(first);
}

} // namespace

QStringList tokenizeWords(const QString &text)
{
    QStringList words;
    qsizetype wordStart = -1;
    qsizetype start = 0;
    for (const qsizetype end : Graphemes::clusterEnds(text)) {
        if (isWordCharacter(text, start)) {
            if (wordStart < 0)
                wordStart = start;
        } else if (wordStart >= 0) {
            words.append(text.mid(wordStart, start - wordStart));
            wordStart = -1;
        }
        start = end;
    }
    if (wordStart >= 0)
        words.append(text.mid(wordStart));
    return words;
}

} // namespace WordTokenizer
