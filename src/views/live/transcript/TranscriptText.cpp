// SPDX-License-Identifier: MIT
#include "TranscriptText.h"

#include "Utilities/Graphemes.h"
#include "Utilities/Localization.h"

#include <cmath>
#include <optional>

namespace TranscriptText {

namespace {

/// Units between which there is always a cluster boundary: Latin below the combining
/// diacritics, Greek, Cyrillic without its combining marks, general punctuation.
bool standsAlone(char16_t u)
{
    return u < 0x0300 || (u >= 0x0370 && u < 0x0483) || (u >= 0x048A && u < 0x0530) || (u >= 0x2010 && u < 0x2028);
}

/// Answers "is this offset between two user-perceived characters?", asking ICU only
/// for texts where the plain rule cannot tell, and then once per text.
class Boundaries
{
public:
    explicit Boundaries(const QString &text)
        : m_text(text)
    {
    }
    bool at(qsizetype pos)
    {
        if (pos <= 0 || pos >= m_text.size())
            return true;
        const char16_t before = m_text.at(pos - 1).unicode();
        const char16_t after = m_text.at(pos).unicode();
        if (standsAlone(before) && standsAlone(after))
            return !(before == u'\r' && after == u'\n');
        if (!m_ends)
            m_ends = Graphemes::clusterEnds(m_text);
        return std::binary_search(m_ends->cbegin(), m_ends->cend(), pos);
    }

private:
    const QString &m_text;
    std::optional<QList<qsizetype>> m_ends;
};

/// Calls @p found for each occurrence until it returns false.
template<typename Found>
void scan(const QString &text, const QString &needle, Found found)
{
    if (needle.isEmpty() || needle.size() > text.size())
        return;
    Boundaries boundaries(text);
    qsizetype from = 0;
    while (from <= text.size() - needle.size()) {
        const qsizetype at = text.indexOf(needle, from, Qt::CaseInsensitive);
        if (at < 0)
            return;
        // Qt folds case one code point at a time, so an occurrence is as long as the needle.
        const qsizetype end = at + needle.size();
        if (boundaries.at(at) && boundaries.at(end)) {
            if (!found(Match{at, needle.size()}))
                return;
            from = end;
        } else {
            from = at + 1;
        }
    }
}

} // namespace

QList<Match> matches(const QString &text, const QString &needle)
{
    QList<Match> out;
    scan(text, needle, [&](const Match &m) {
        out.append(m);
        return true;
    });
    return out;
}

bool contains(const QString &text, const QString &needle)
{
    if (needle.isEmpty())
        return true;
    bool any = false;
    scan(text, needle, [&](const Match &) {
        any = true;
        return false;
    });
    return any;
}

QString formattedTime(double milliseconds)
{
    const double seconds = std::trunc(milliseconds / 1000.0);
    // Beyond what a qint64 holds the time is nonsense anyway; show it as the start.
    const qint64 whole = (std::isfinite(seconds) && seconds > 0 && seconds < 9.0e15) ? static_cast<qint64>(seconds) : 0;
    return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

Side sideOf(const QString &speakerId)
{
    if (speakerId == QLatin1String("microphone") || speakerId == QLatin1String("interviewer"))
        return Side::Interviewer;
    if (speakerId == QLatin1String("system") || speakerId == QLatin1String("candidate"))
        return Side::Candidate;
    return Side::Other;
}

QString sideName(Side side)
{
    switch (side) {
    case Side::Interviewer: return QStringLiteral("interviewer");
    case Side::Candidate: return QStringLiteral("candidate");
    case Side::Other: break;
    }
    return QStringLiteral("other");
}

QString lowConfidenceTooltip(double confidence)
{
    const double percent = std::trunc(confidence * 100.0);
    const qint64 whole = std::isfinite(percent) ? static_cast<qint64>(percent) : 0;
    return localizeText(QStringLiteral("Low confidence"), QStringLiteral("Низкая уверенность")) + QStringLiteral(": ")
        + QString::number(whole) + QLatin1Char('%');
}

} // namespace TranscriptText
