// SPDX-License-Identifier: MIT
#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <optional>

class Candidate;
class TeamMember;

/// @brief The brief a recruiter hands to a colleague with a candidate: profile, assessment,
/// interview results, recent history and notes, built from the records alone (no model).
/// Pure: the current time, the user's zone and the interface language are given.
namespace HandoffSummaryBuilder {

/// Events of the history listed one by one (the most recent ones).
inline constexpr int kListedEvents = 5;

struct HandoffBrief
{
    QString profileSection;
    std::optional<QString> assessmentSection; ///< only with match details and a match score
    std::optional<QString> interviewSection;  ///< only when the latest interview is analysed
    QString timelineSection;
    std::optional<QString> notesSection;      ///< only when there are notes of either kind
    QString fullText;                         ///< the titled sections, as stored on the timeline
};

/// @return whole days from the candidate's arrival to @p now on the clocks of @p zone.
[[nodiscard]] qint64 daysInPipeline(const Candidate &candidate, const QDateTime &now, const QTimeZone &zone);

[[nodiscard]] QString profileSection(const Candidate &candidate, const QDateTime &now, const QTimeZone &zone);
[[nodiscard]] std::optional<QString> assessmentSection(const Candidate &candidate);
[[nodiscard]] std::optional<QString> interviewSection(const Candidate &candidate);
/// The number of events, then the last few oldest first, each with its time relative to
/// @p now in @p language (an interface language code).
[[nodiscard]] QString timelineSection(const Candidate &candidate, const QDateTime &now, const QString &language);
[[nodiscard]] std::optional<QString> notesSection(const Candidate &candidate, const std::optional<QString> &handoffNotes);

/// @brief The brief of @p candidate with the notes the user typed for the hand-off (none
/// when the field is empty).
[[nodiscard]] HandoffBrief build(const Candidate &candidate, const std::optional<QString> &handoffNotes,
                                 const QDateTime &now, const QTimeZone &zone, const QString &language);

/// @return the title of the hand-off's timeline event: "Assigned to …" for a first
/// assignment, "Handed off from … to …" otherwise (even to the same member).
[[nodiscard]] QString handoffEventTitle(const TeamMember *previousAssignee, const TeamMember &newAssignee);

} // namespace HandoffSummaryBuilder
