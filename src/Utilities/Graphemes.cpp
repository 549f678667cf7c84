// SPDX-License-Identifier: MIT
#include "Utilities/Graphemes.h"

#include <QList>
#include <QTextBoundaryFinder>

namespace Graphemes {

namespace {

bool isRegionalIndicator(char32_t c)
{
    return c >= 0x1F1E6 && c <= 0x1F1FF;
}

/// Code point starting at @p i, or the one ending just before @p i.
char32_t codePointAt(const QString &text, qsizetype i)
{
    if (i + 1 < text.size() && text.at(i).isHighSurrogate() && text.at(i + 1).isLowSurrogate())
        return QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
    return text.at(i).unicode();
}
char32_t codePointBefore(const QString &text, qsizetype i, qsizetype *start)
{
    if (i >= 2 && text.at(i - 1).isLowSurrogate() && text.at(i - 2).isHighSurrogate()) {
        *start = i - 2;
        return QChar::surrogateToUcs4(text.at(i - 2), text.at(i - 1));
    }
    *start = i - 1;
    return text.at(i - 1).unicode();
}

/// A boundary between two regional indicators stands only after an even run of them,
/// so that they pair into flags. Qt's finder loses that pairing after an emoji ZWJ
/// sequence ("👨‍👩‍👧🇷🇺" comes out as three clusters), so it is checked here.
bool splitsAFlag(const QString &text, qsizetype pos)
{
    if (pos <= 0 || pos >= text.size() || !isRegionalIndicator(codePointAt(text, pos)))
        return false;
    int run = 0;
    qsizetype i = pos;
    while (i > 0) {
        qsizetype start = 0;
        if (!isRegionalIndicator(codePointBefore(text, i, &start)))
            break;
        ++run;
        i = start;
    }
    return run % 2 == 1;
}

/// Code-unit offsets at which each cluster ends, in order.
QList<qsizetype> clusterEnds(const QString &text)
{
    QList<qsizetype> ends;
    if (text.isEmpty())
        return ends;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype p = finder.toNextBoundary(); p != -1; p = finder.toNextBoundary()) {
        if (!splitsAFlag(text, p))
            ends.append(p);
    }
    return ends;
}

} // namespace

qsizetype count(const QString &text)
{
    return clusterEnds(text).size();
}

QString prefix(const QString &text, qsizetype n)
{
    if (n <= 0)
        return QString();
    const QList<qsizetype> ends = clusterEnds(text);
    return n >= ends.size() ? text : text.left(ends.at(n - 1));
}

QString suffix(const QString &text, qsizetype n)
{
    if (n <= 0)
        return QString();
    const QList<qsizetype> ends = clusterEnds(text);
    if (n >= ends.size())
        return text;
    return text.mid(ends.at(ends.size() - n - 1));
}

QString truncated(const QString &text, qsizetype max, const QString &ellipsis)
{
    if (max <= 0)
        return QString();
    if (count(text) <= max)
        return text;
    const qsizetype room = max - count(ellipsis);
    if (room <= 0)
        return prefix(ellipsis, max);
    return prefix(text, room) + ellipsis;
}

} // namespace Graphemes
