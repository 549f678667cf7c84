// SPDX-License-Identifier: MIT
#include "ai/WordTokenizer.h"

#include "Utilities/Graphemes.h"

namespace WordTokenizer {

namespace {

bool isWordCharacter(QStringView text, qsizetype start)
{
    char32_t first = text.at(start).unicode();
    if (QChar::isHighSurrogate(first) && start + 1 < text.size() && text.at(start + 1).isLowSurrogate())
        first = QChar::surrogateToUcs4(text.at(start), text.at(start + 1));
    return first == U'#' || first == U'+' || QChar::isLetterOrNumber(first);
}

/// Whether every code unit of @p text is a user-perceived character of its own (Latin,
/// Greek and Cyrillic letters without combining marks, digits, punctuation; a CR LF pair
/// is one character, but both halves separate words alike). Such text needs no boundary
/// analysis.
bool isOneUnitPerCharacter(QStringView text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x300 || (u >= 0x370 && u < 0x483) || (u >= 0x48A && u < 0x530))
            continue;
        return false;
    }
    return true;
}

} // namespace

QList<QStringView> wordViews(QStringView text)
{
    QList<QStringView> words;
    qsizetype wordStart = -1;
    const auto step = [&](qsizetype start) {
        if (isWordCharacter(text, start)) {
            if (wordStart < 0)
                wordStart = start;
        } else if (wordStart >= 0) {
            words.append(text.sliced(wordStart, start - wordStart));
            wordStart = -1;
        }
    };
    if (isOneUnitPerCharacter(text)) {
        for (qsizetype i = 0; i < text.size(); ++i)
            step(i);
    } else {
        qsizetype start = 0;
        for (const qsizetype end : Graphemes::clusterEnds(text.toString())) {
            step(start);
            start = end;
        }
    }
    if (wordStart >= 0)
        words.append(text.sliced(wordStart));
    return words;
}

QStringList tokenizeWords(const QString &text)
{
    QStringList words;
    for (const QStringView word : wordViews(text))
        words.append(word.toString());
    return words;
}

} // namespace WordTokenizer
