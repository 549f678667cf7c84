// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

/// @brief Why a transcript segment deserves model work, with its payload.
///
/// Every kind carries the segment's full text as received; a skill mention also carries
/// the skill exactly as the session context lists it.
struct TriggerType
{
    enum class Kind {
        QuantitativeClaim, ///< a number with a unit ("12 engineers", "30%")
        ExperienceClaim,   ///< an employer or tenure statement ("worked at", "joined")
        SkillMention,      ///< a listed skill occurs in the text
        CandidateTurnEnd,  ///< the interviewer spoke: a moment for a follow-up
    };

    Kind kind = Kind::CandidateTurnEnd;
    QString text;
    QString skill; ///< only for SkillMention

    static TriggerType quantitativeClaim(const QString &text) { return {Kind::QuantitativeClaim, text, {}}; }
    static TriggerType experienceClaim(const QString &text) { return {Kind::ExperienceClaim, text, {}}; }
    static TriggerType skillMention(const QString &text, const QString &skill) { return {Kind::SkillMention, text, skill}; }
    static TriggerType candidateTurnEnd(const QString &text) { return {Kind::CandidateTurnEnd, text, {}}; }

    /// @return the name used in counters and trace lines ("quantitativeClaim", …).
    [[nodiscard]] QString name() const;

    friend bool operator==(const TriggerType &, const TriggerType &) = default;
};

/// @brief One reason to run model work for one segment.
struct AnalysisTrigger
{
    TriggerType type;
    QString segmentText; ///< the segment's full text
    QString speakerId;   ///< the resolved speaker id of the segment
    double timeMs = 0;   ///< the segment's start time

    friend bool operator==(const AnalysisTrigger &, const AnalysisTrigger &) = default;
};

/// @brief How a candidate statement was classified, by the model or locally.
struct ClaimClassification
{
    bool isVerifiable = false;
    /// The category word: "quantitative", "experience", "skill", "education", "role" or
    /// whatever else the model said; "general" when it said nothing.
    QString claimType;
    /// The statement in a short normalised form; never empty.
    QString normalizedClaim;

    friend bool operator==(const ClaimClassification &, const ClaimClassification &) = default;
};
