// SPDX-License-Identifier: MIT
#pragma once

#include "model/AIInsight.h"
#include "model/PersistentIdentifier.h"
#include "model/PipelineRecommendation.h"
#include "model/ScheduleTiming.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <optional>

class Candidate;
class Interview;
class JobPosting;

/// @brief What the home screen derives from the workspace's records: today's counts, the
/// briefing's signature, the day's sentence, the greeting, the upcoming interviews and the
/// notable insights. Every function reads only its arguments (the time and zone included),
/// so the screen and its tests evaluate them on any clock.
namespace HomeDerived {

/// The five counts of the day over the workspace's records.
struct Counts
{
    int todayInterviews = 0; ///< interviews scheduled on the current local day, any status
    int newCandidates = 0;   ///< candidates in "new"
    int followUps = 0;       ///< candidates in "interviewed"
    int screening = 0;       ///< candidates in "screening"
    int pendingOffers = 0;   ///< candidates in "offered"

    friend bool operator==(const Counts &, const Counts &) = default;
};

/// The interviews the home screen works on: the workspace's interviews without the archived
/// ones, in their order.
[[nodiscard]] QList<Interview *> homeInterviews(const QList<Interview *> &workspaceInterviews);

/// @return the counts of @p interviews and @p candidates; "today" is the calendar day of
/// @p now in @p zone (its midnight counts, the next midnight does not).
[[nodiscard]] Counts countsOf(const QList<Interview *> &interviews, const QList<Candidate *> &candidates,
                              const QDateTime &now, const QTimeZone &zone);

/// "type|candidate|urgency|days|score", the score -1 when there is none.
[[nodiscard]] QString recommendationKey(const PipelineRecommendation &recommendation);
/// The five counts each followed by "|", then the keys of the first eight recommendations
/// joined by ";": "0|2|0|1|0|" without recommendations.
[[nodiscard]] QString briefingSignature(const Counts &counts, const QList<PipelineRecommendation> &recommendations);

/// @brief The day in one sentence, in @p language: one part for each count above zero, in the
/// counts' order, with real plural forms; "all clear" when every count is zero.
[[nodiscard]] QString prioritySummary(const Counts &counts, const QString &language);
/// The trimmed AI text when it keeps a character, else @p summary.
[[nodiscard]] QString briefingText(const std::optional<QString> &aiText, const QString &summary);
/// Whether the briefing card shows at all.
[[nodiscard]] bool briefingCardShown(const Counts &counts, bool generating, const std::optional<QString> &aiText);
/// Whether the strip of today's tiles shows: interviews today, new candidates or follow-ups.
[[nodiscard]] bool priorityStripShown(const Counts &counts);

/// The briefing card's hint, by precedence: offers, follow-ups, new candidates, today's
/// interviews, else the pipeline.
enum class Hint { ReviewOffers, FollowUp, ReviewCandidates, ViewSchedule, ViewPipeline };
[[nodiscard]] Hint hintOf(const Counts &counts);
[[nodiscard]] QString hintTitle(Hint hint, const QString &language);

/// The greeting's phrase by the local hour: 5–11 morning, 12–16 afternoon, else evening.
enum class DayPart { Morning, Afternoon, Evening };
[[nodiscard]] DayPart dayPartOf(int hour);
/// "Good morning, Ada": the phrase and the first word of @p userName; "there" without a
/// signed-in user or a name; the phrase alone for an empty name (or one starting with a space).
[[nodiscard]] QString greeting(int hour, bool signedIn, const std::optional<QString> &userName, const QString &language);

/// "3 active roles" / "1 candidate", with the language's plural forms.
[[nodiscard]] QString activeRolesChip(int count, const QString &language);
[[nodiscard]] QString candidatesChip(int count, const QString &language);
[[nodiscard]] int activeRoleCount(const QList<JobPosting *> &postings);

/// @brief The pending scheduled interviews whose start is at most just under two hours past,
/// soonest first (a stable sort: equal starts keep the given order). No limit into the future.
[[nodiscard]] QList<Interview *> upcomingInterviews(const QList<Interview *> &interviews, const QDateTime &now);
/// The pending interviews two hours or more past their start: the sweep turns them into no-shows.
[[nodiscard]] QList<Interview *> missedInterviews(const QList<Interview *> &interviews, const QDateTime &now);
/// How many upcoming interviews the section shows as rows.
inline constexpr int kUpcomingRows = 5;

/// One insight worth the user's attention, with the interview that holds it.
struct NotableInsight
{
    AIInsight insight;
    QString candidateName;
    PersistentIdentifier interviewID;
};
/// How many notable insights the section shows, and how far back their interviews may have changed.
inline constexpr int kNotableLimit = 5;
inline constexpr int kNotableDays = 14;

/// @brief The notable insights of @p interviews (in their order): those of the interviews
/// updated strictly after 14 calendar days before @p now (in @p zone), most urgent first,
/// then latest first (stable), the first of each name-and-title pair, at most five.
/// @p unknownName stands for a missing, blank or "Unknown" candidate name.
[[nodiscard]] QList<NotableInsight> notableInsights(const QList<Interview *> &interviews, const QDateTime &now,
                                                   const QTimeZone &zone, const QString &unknownName);
/// The text the copy action puts on the clipboard: "name: title\nbody".
[[nodiscard]] QString insightCopyText(const NotableInsight &item);

} // namespace HomeDerived
