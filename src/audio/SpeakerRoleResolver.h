// SPDX-License-Identifier: MIT
#pragma once

#include "model/AudioMode.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <span>

/// @brief Who spoke a transcript segment.
enum class SpeakerSemanticRole {
    Interviewer,
    Candidate,
    Unknown,
};

/// @return "interviewer", "candidate" or "unknown".
[[nodiscard]] QString speakerSemanticRoleRawValue(SpeakerSemanticRole role);
/// @return the role named exactly by @p raw, or nullopt.
[[nodiscard]] std::optional<SpeakerSemanticRole> speakerSemanticRoleFromRawValue(const QString &raw);

/// @brief The decision about one segment's speaker.
struct SpeakerRoleResolution
{
    SpeakerSemanticRole role = SpeakerSemanticRole::Unknown;
    /// "interviewer" or "candidate" for those roles, otherwise the speaker id given.
    QString speakerId;
    double confidence = 0;
    /// The reason tags joined with "," (no blanks), or one fixed tag.
    QString reason;
};

/// @brief Decides per segment whether the interviewer or the candidate spoke.
///
/// A small rule engine without any model call: fixed rules on the speaker id first, then
/// a score for each side from name mentions, question marks and two tables of English and
/// Russian cue phrases, then a tie rule that alternates turns. Segments must be resolved
/// one at a time in the order they are handled; the object has no lock.
class SpeakerRoleResolver
{
public:
    /// Sets the two speakers' names (blank or absent disables that name's rule) and starts
    /// a fresh turn history.
    void configure(const std::optional<QString> &interviewerName, const std::optional<QString> &candidateName);

    /// Decides one segment. @p mode is the session's mode (microphone when it has none).
    SpeakerRoleResolution resolve(const QString &speakerId, const QString &text, AudioMode mode);

    /// @return whether the normalised @p text mentions the normalised @p name.
    [[nodiscard]] static bool textMentionsName(const QString &name, const QString &text);
    /// @return how many phrases of @p cues occur in the normalised @p text.
    [[nodiscard]] static int countCues(const QString &text, std::span<const QString> cues);
    /// @return @p text trimmed, lower-cased, with line feeds and tabs as blanks and "ё" as
    /// "е"; empty when nothing but whitespace was given.
    [[nodiscard]] static QString normalize(const QString &text);

    /// The interviewer's cue phrases.
    [[nodiscard]] static std::span<const QString> interviewerCues();
    /// The candidate's cue phrases (several carry leading or trailing blanks).
    [[nodiscard]] static std::span<const QString> candidateCues();

    [[nodiscard]] SpeakerSemanticRole lastResolvedRole() const { return m_lastResolvedRole; }
    [[nodiscard]] bool namesCollision() const { return m_namesCollision; }

private:
    std::optional<QString> m_interviewerNameNormalized;
    std::optional<QString> m_candidateNameNormalized;
    bool m_namesCollision = false;
    SpeakerSemanticRole m_lastResolvedRole = SpeakerSemanticRole::Unknown;
};
