// SPDX-License-Identifier: MIT
#include "live/SessionState.h"

#include "Utilities/Clock.h"
#include "Utilities/Graphemes.h"

#include <cmath>

// Formats transcript times and holds one session's transcript, insight counts and follow-up
// timing. addSegment() feeds the full list and the rolling text, and both use the same line
// format. Caps count insights noted by recordInsight(); reserveResumeMatch() and beginFollowUp()
// also count work in flight, and each success must be paired with releaseResumeMatch() or
// endFollowUp(), or its slot stays taken.
std::pair<qint64, int> transcriptMinutesSeconds(double timeMs)
{
    // Times beyond about 292 million years fit no integer; such a stamp means nothing anyway.
    if (!std::isfinite(timeMs) || timeMs < 0 || timeMs / 1000.0 >= 9.0e18)
        return {0, 0};
    const auto seconds = static_cast<qint64>(timeMs / 1000.0);
    return {seconds / 60, static_cast<int>(seconds % 60)};
}

QString transcriptStamp(double timeMs)
{
    const auto [minutes, seconds] = transcriptMinutesSeconds(timeMs);
    // Minutes are not folded into hours: 3,725,000 ms gives "62:05".
    return QString::number(minutes) + QLatin1Char(':') + QStringLiteral("%1").arg(seconds, 2, 10, QLatin1Char('0'));
}

namespace {

QString transcriptLine(const QString &speaker, const QString &text, double timeMs)
{
    return QLatin1Char('[') + speaker + QStringLiteral(" @ ") + transcriptStamp(timeMs) + QStringLiteral("]: ") + text;
}

} // namespace

SessionState::SessionState(const Clock &clock)
    : m_clock(clock)
{
}

void SessionState::addSegment(const QString &speaker, const QString &text, double timeMs)
{
    // The full list is never cut; only the rolling text below is. Cutting from above 2500 down to
    // 2000 leaves room for about 500 more characters, so not every segment causes a cut. The kept
    // text may begin in the middle of a line.
    m_allSegments.append({speaker, text, timeMs});
    m_recentTranscript += transcriptLine(speaker, text, timeMs) + QLatin1Char('\n');
    // Counting clusters walks the text; a text of at most 2500 UTF-16 units cannot hold
    // more than 2500 clusters, so the walk is needed only past that.
    if (m_recentTranscript.size() > kRecentCutThreshold && Graphemes::count(m_recentTranscript) > kRecentCutThreshold)
        m_recentTranscript = Graphemes::suffix(m_recentTranscript, kMaxRecentChars);
}

QString SessionState::fullTranscript() const
{
    QStringList lines;
    lines.reserve(m_allSegments.size());
    for (const Segment &s : m_allSegments)
        lines << transcriptLine(s.speaker, s.text, s.timeMs);
    return lines.join(QLatin1Char('\n'));
}

SessionState::Gate SessionState::resumeMatchGate() const
{
    // Counts recorded insights only. With 4 recorded and 2 in flight this still answers "ok",
    // while reserveResumeMatch() refuses.
    if (insightCount(InsightType::ResumeMatch) < kMaxResumeMatch)
        return {true, QStringLiteral("ok")};
    return {false, QStringLiteral("capReached")};
}

bool SessionState::followUpCooling() const
{
    if (!m_lastFollowUpMs)
        return false;
    // At exactly 30 s the comparison fails and the cooldown is over.
    const double elapsedSec = static_cast<double>(m_clock.monotonicMs() - *m_lastFollowUpMs) / 1000.0;
    return elapsedSec < kFollowUpCooldownSec;
}

SessionState::Gate SessionState::followUpGate() const
{
    if (insightCount(InsightType::FollowUp) >= kMaxFollowUp)
        return {false, QStringLiteral("capReached")};
    if (followUpCooling())
        return {false, QStringLiteral("cooldown")};
    return {true, QStringLiteral("ok")};
}

SessionState::Gate SessionState::reserveResumeMatch()
{
    if (insightCount(InsightType::ResumeMatch) + m_resumeMatchInFlight >= kMaxResumeMatch)
        return {false, QStringLiteral("capReached")};
    ++m_resumeMatchInFlight;
    return {true, QStringLiteral("ok")};
}

void SessionState::releaseResumeMatch()
{
    // The guard keeps a surplus release from driving the count below zero, which would let later
    // reservations exceed the cap.
    if (m_resumeMatchInFlight > 0)
        --m_resumeMatchInFlight;
}

SessionState::Gate SessionState::beginFollowUp()
{
    if (insightCount(InsightType::FollowUp) + m_followUpInFlight >= kMaxFollowUp)
        return {false, QStringLiteral("capReached")};
    if (followUpCooling())
        return {false, QStringLiteral("cooldown")};
    ++m_followUpInFlight;
    // The cooldown runs from the start of a generation, and endFollowUp() leaves it alone, so one
    // that produces nothing still uses up its 30 s.
    m_lastFollowUpMs = m_clock.monotonicMs();
    return {true, QStringLiteral("ok")};
}

void SessionState::endFollowUp()
{
    if (m_followUpInFlight > 0)
        --m_followUpInFlight;
}

void SessionState::recordInsight(InsightType type)
{
    ++m_insightCounts[type];
}

bool SessionState::takeClaimForVerification(const QString &key)
{
    // Keys are compared exactly, so the caller must normalise them the same way each time.
    if (m_analyzedClaims.contains(key))
        return false;
    m_analyzedClaims.insert(key);
    return true;
}
