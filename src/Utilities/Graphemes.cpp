// SPDX-License-Identifier: MIT
#include "Utilities/Graphemes.h"

#include <unicode/ubrk.h>

#include <memory>

namespace Graphemes {

namespace {

// Clusters follow Unicode's rules for extended grapheme clusters (UAX #29) as ICU's
// character break iterator applies them: Indic conjuncts and vowel signs, Thai and
// Khmer marks, Hangul syllables, emoji modifier and ZWJ sequences, flags, combining marks.
//
// Most text the system counts is Latin or Cyrillic, where almost every code unit is a
// cluster of its own; ICU is asked only about the stretches that need it. Between two
// units of the set below there is always a boundary (carriage return + line feed aside):
// no rule of UAX #29 joins such a pair, and none looks back across it.

/// Units that join no neighbour of their own kind: Latin letters, digits and punctuation
/// below the combining diacritics; Greek; Cyrillic without its combining marks;
/// general punctuation up to the line separator (dashes, quotes, bullets, ellipsis).
bool standsAlone(char16_t u)
{
    return u < 0x0300 || (u >= 0x0370 && u < 0x0483) || (u >= 0x048A && u < 0x0530) || (u >= 0x2010 && u < 0x2028);
}

struct IteratorCloser
{
    void operator()(UBreakIterator *iterator) const { ubrk_close(iterator); }
};
using Iterator = std::unique_ptr<UBreakIterator, IteratorCloser>;

/// The thread's character break iterator, opened once (opening one costs far more than
/// most walks); null when ICU cannot give one.
UBreakIterator *threadIterator()
{
    thread_local const Iterator iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        Iterator opened(ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status));
        return U_SUCCESS(status) ? std::move(opened) : Iterator();
    }();
    return iterator.get();
}

/// Walks the cluster boundaries of a text in one direction, from its start (next) or
/// from its end (previous). Walkers share their thread's ICU iterator, so one walk ends
/// before another on the same thread begins.
class Walker
{
public:
    explicit Walker(const QString &text, bool fromEnd = false)
        : m_text(reinterpret_cast<const char16_t *>(text.utf16()))
        , m_size(text.size())
        , m_pos(fromEnd ? text.size() : 0)
    {
    }

    /// @return the next boundary after the current one, or -1 at the end.
    qsizetype next()
    {
        if (m_pos >= m_size)
            return -1;
        if (m_pos >= m_pieceStart && m_pos < m_pieceEnd) {
            m_pos = m_icu ? inPiece(ubrk_next(m_icu), m_pieceEnd) : nextCodePoint(m_pos);
            return m_pos;
        }
        const qsizetype one = m_pos + 1;
        if (one == m_size || certainBoundary(one))
            return m_pos = one;
        if (m_text[m_pos] == u'\r' && m_text[one] == u'\n')
            return m_pos = one + 1; // nothing joins a line break's end
        qsizetype end = one + 1;
        while (end < m_size && !certainBoundary(end))
            ++end;
        enterPiece(m_pos, end);
        m_pos = m_icu ? inPiece(ubrk_next(m_icu), m_pieceEnd) : nextCodePoint(m_pos);
        return m_pos;
    }

    /// @return the boundary before the current one, or -1 at the start.
    qsizetype previous()
    {
        if (m_pos <= 0)
            return -1;
        if (m_pos > m_pieceStart && m_pos <= m_pieceEnd) {
            m_pos = m_icu ? inPiece(ubrk_previous(m_icu), m_pieceStart) : previousCodePoint(m_pos);
            return m_pos;
        }
        const qsizetype one = m_pos - 1;
        if (one == 0 || certainBoundary(one))
            return m_pos = one;
        if (m_text[one] == u'\n' && m_text[one - 1] == u'\r')
            return m_pos = one - 1; // nothing joins a line break's start
        qsizetype start = one - 1;
        while (start > 0 && !certainBoundary(start))
            --start;
        enterPiece(start, m_pos);
        if (m_icu)
            ubrk_last(m_icu);
        m_pos = m_icu ? inPiece(ubrk_previous(m_icu), m_pieceStart) : previousCodePoint(m_pos);
        return m_pos;
    }

private:
    /// Whether a boundary stands at @p p (0 < p < size) whatever surrounds it.
    bool certainBoundary(qsizetype p) const
    {
        const char16_t before = m_text[p - 1];
        const char16_t after = m_text[p];
        return standsAlone(before) && standsAlone(after) && !(before == u'\r' && after == u'\n');
    }

    /// Hands the stretch [start, end), bounded by certain boundaries, to ICU.
    void enterPiece(qsizetype start, qsizetype end)
    {
        m_pieceStart = start;
        m_pieceEnd = end;
        m_icu = threadIterator();
        if (!m_icu)
            return;
        UErrorCode status = U_ZERO_ERROR;
        ubrk_setText(m_icu, reinterpret_cast<const UChar *>(m_text + start), int32_t(end - start), &status);
        if (U_FAILURE(status))
            m_icu = nullptr;
    }

    /// The text offset of ICU's answer @p offset within the current piece; @p edge when
    /// ICU has no more.
    qsizetype inPiece(int32_t offset, qsizetype edge) const
    {
        return offset == UBRK_DONE ? edge : m_pieceStart + offset;
    }

    // Without ICU, code points: never a split surrogate pair.
    qsizetype nextCodePoint(qsizetype p) const
    {
        const bool pair = p + 1 < m_size && QChar::isHighSurrogate(m_text[p]) && QChar::isLowSurrogate(m_text[p + 1]);
        return p + (pair ? 2 : 1);
    }
    qsizetype previousCodePoint(qsizetype p) const
    {
        const bool pair = p >= 2 && QChar::isLowSurrogate(m_text[p - 1]) && QChar::isHighSurrogate(m_text[p - 2]);
        return p - (pair ? 2 : 1);
    }

    const char16_t *m_text;
    qsizetype m_size;
    qsizetype m_pos;
    qsizetype m_pieceStart = 0;
    qsizetype m_pieceEnd = 0;
    UBreakIterator *m_icu = nullptr;
};

/// Offset at which the @p n th cluster ends (n ≥ 1), or -1 when the text has fewer.
qsizetype endOfCluster(const QString &text, qsizetype n)
{
    Walker walker(text);
    qsizetype at = 0;
    for (qsizetype k = 0; k < n && at >= 0; ++k)
        at = walker.next();
    return at;
}

} // namespace

qsizetype count(const QString &text)
{
    Walker walker(text);
    qsizetype clusters = 0;
    while (walker.next() >= 0)
        ++clusters;
    return clusters;
}

QString prefix(const QString &text, qsizetype n)
{
    if (n <= 0)
        return QString();
    const qsizetype end = endOfCluster(text, n);
    return end < 0 ? text : text.left(end);
}

QString suffix(const QString &text, qsizetype n)
{
    if (n <= 0)
        return QString();
    Walker walker(text, true);
    qsizetype start = text.size();
    for (qsizetype k = 0; k < n && start >= 0; ++k)
        start = walker.previous();
    return start < 0 ? text : text.mid(start);
}

QString truncated(const QString &text, qsizetype max, const QString &ellipsis)
{
    if (max <= 0)
        return QString();
    // It fits when there is no cluster after the first max.
    if (endOfCluster(text, max + 1) < 0)
        return text;
    const qsizetype room = max - count(ellipsis);
    if (room <= 0)
        return prefix(ellipsis, max);
    return text.left(endOfCluster(text, room)) + ellipsis;
}

QList<qsizetype> clusterEnds(const QString &text)
{
    QList<qsizetype> ends;
    Walker walker(text);
    for (qsizetype at = walker.next(); at >= 0; at = walker.next())
        ends.append(at);
    return ends;
}

} // namespace Graphemes
