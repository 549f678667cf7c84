// SPDX-License-Identifier: MIT
#pragma once

#include "model/InsightKinds.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>
#include <utility>

class Clock;

/// @brief The minutes and the seconds (0–59) of a transcript time in milliseconds, cut
/// toward zero; a time that is not finite, negative or out of range gives 0:00.
[[nodiscard]] std::pair<qint64, int> transcriptMinutesSeconds(double timeMs);
/// @return "M:SS" for a transcript time ("2:05" for 125,400 ms).
[[nodiscard]] QString transcriptStamp(double timeMs);

/// @brief The memory of one live session, shared by the pipeline and its model layer.
///
/// Everything runs on the main thread's event loop, so a check and the update that
/// follows it (the gates and their reservations below) are one step that no other task
/// can come between.
class SessionState
{
public:
    /// The answer of a gate: whether the work may go on, and "ok", "capReached" or "cooldown".
    struct Gate
    {
        bool allowed = false;
        QString reason;
    };
    struct Segment
    {
        QString speaker;
        QString text;
        double timeMs = 0;
    };

    static constexpr qsizetype kMaxRecentChars = 2000;
    static constexpr qsizetype kRecentCutThreshold = 2500;
    static constexpr int kMaxResumeMatch = 6;
    static constexpr int kMaxFollowUp = 4;
    static constexpr double kFollowUpCooldownSec = 30.0;

    explicit SessionState(const Clock &clock);

    /// Records one segment in the full list and the rolling transcript; the rolling
    /// transcript is cut to its last 2000 characters when it grows past 2500.
    void addSegment(const QString &speaker, const QString &text, double timeMs);
    /// @return every segment as "[speaker @ M:SS]: text" lines joined by line feeds.
    [[nodiscard]] QString fullTranscript() const;
    [[nodiscard]] const QString &recentTranscript() const { return m_recentTranscript; }
    [[nodiscard]] const QList<Segment> &allSegments() const { return m_allSegments; }

    /// Whether another résumé match may be produced (6 at most).
    [[nodiscard]] Gate resumeMatchGate() const;
    /// Whether a follow-up may be generated now (4 at most, 30 s apart).
    [[nodiscard]] Gate followUpGate() const;

    /// @brief The résumé-match gate and a reservation in one step: a claim check that passes
    /// holds a slot until releaseResumeMatch(), so checks in flight together can never
    /// produce more than the cap.
    Gate reserveResumeMatch();
    void releaseResumeMatch();
    /// @brief The follow-up gate, a reservation and the cooldown's start in one step: two
    /// tasks can never both pass the cooldown, and generations in flight can never
    /// produce more than the cap.
    Gate beginFollowUp();
    void endFollowUp();

    /// Counts one produced insight of @p type (the caps count these).
    void recordInsight(InsightType type);
    [[nodiscard]] int insightCount(InsightType type) const { return m_insightCounts.value(type, 0); }

    /// @return whether @p key (a lower-cased normalised claim) was new; it is taken either way.
    bool takeClaimForVerification(const QString &key);
    void addDiscussedTopic(const QString &topic) { m_topicsDiscussed.insert(topic); }
    void addSuggestedFollowUpTopic(const QString &topic) { m_suggestedFollowUpTopics.insert(topic); }
    [[nodiscard]] const QSet<QString> &analyzedClaims() const { return m_analyzedClaims; }
    [[nodiscard]] const QSet<QString> &topicsDiscussed() const { return m_topicsDiscussed; }
    [[nodiscard]] const QSet<QString> &suggestedFollowUpTopics() const { return m_suggestedFollowUpTopics; }

private:
    [[nodiscard]] bool followUpCooling() const;

    const Clock &m_clock;
    QSet<QString> m_analyzedClaims;
    QSet<QString> m_topicsDiscussed;
    QSet<QString> m_suggestedFollowUpTopics;
    QHash<InsightType, int> m_insightCounts;
    QList<Segment> m_allSegments;
    QString m_recentTranscript;
    std::optional<qint64> m_lastFollowUpMs; ///< none: the distant past
    int m_resumeMatchInFlight = 0;
    int m_followUpInFlight = 0;
};
