// SPDX-License-Identifier: MIT
#pragma once

#include "model/PipelineStatus.h"
#include "model/SchedulingContext.h"
#include "model/SchedulingSuggestion.h"

#include <QDateTime>
#include <QList>
#include <QTimeZone>

#include <optional>

class Candidate;
class Interview;
class JobPosting;

/// @brief Interview times to propose: the recruiter's habits learnt from past interviews,
/// how urgent the interview is, the candidate's working day, and the free whole-hour slots
/// of the next ten working days, scored. Everything is local and pure: the current time and
/// the zones are given, nothing is stored.
///
/// Weekdays are numbered 1 Sunday, 2 Monday, …, 7 Saturday; hours are 0 to 23 on the
/// recruiter's clock.
namespace SmartSchedulingService {

using HourRange = SchedulingContext::HourRange;

/// Fewer interview times than this give the default habits.
inline constexpr int kTimesToLearnFrom = 3;
/// Share of the interviews the preferred hours must hold.
inline constexpr double kHourShare = 0.7;
inline constexpr int kMaxSuggestions = 5;
inline constexpr int kDaysLookedAhead = 20;
inline constexpr int kWorkingDaysUsed = 10;
inline constexpr int kShortestSlotMinutes = 15;

/// A time the user is taken, both ends included.
struct BusyInterval
{
    QDateTime start;
    QDateTime end;
};

/// @brief The recruiter's habits from the start times of past interviews (invalid times are
/// left out): the three weekdays used most, the tightest hours that hold 70 % of the
/// interviews, and the interviews per week. Weekdays and hours are read on the clocks of
/// @p recruiterZone, the span of weeks on those of @p userZone.
[[nodiscard]] SchedulingContext buildContext(const QList<QDateTime> &interviewTimes, const QTimeZone &recruiterZone,
                                             const QTimeZone &userZone);
/// buildContext() of the interviews' scheduled times.
[[nodiscard]] SchedulingContext buildContext(const QList<Interview *> &interviews, const QTimeZone &recruiterZone,
                                             const QTimeZone &userZone);

/// What urgency reads of the role.
struct UrgencyPosting
{
    QDateTime createdAt;
    qsizetype activeCandidates = 0; ///< candidates whose status is not "rejected"
};
/// What urgency reads of the candidate.
struct UrgencyCandidate
{
    std::optional<qint64> matchScore;
    std::optional<PipelineStatus> status;
    bool hasInterviews = false;
};

/// @brief How urgent the interview is, 0 to 1: the role's age (0.1 a whole week, at most
/// 0.3), a match above 85 (+0.3), a candidate waiting in screening without interview (+0.2),
/// a role with fewer than three active candidates (+0.2). Days on the clocks of @p zone.
[[nodiscard]] double urgencyScore(const std::optional<UrgencyPosting> &posting,
                                  const std::optional<UrgencyCandidate> &candidate, const QDateTime &now,
                                  const QTimeZone &zone);
[[nodiscard]] double urgencyScore(const JobPosting *posting, const Candidate *candidate, const QDateTime &now,
                                  const QTimeZone &zone);

/// @brief @p hourRange narrowed to the candidate's 9:00 to 18:00 on the recruiter's clock
/// (zone offsets as at @p now, whole hours toward zero); unchanged without a candidate zone
/// or when nothing would be left.
[[nodiscard]] HourRange candidateAdjustedHourRange(HourRange hourRange, const QTimeZone &recruiterZone,
                                                   const std::optional<QTimeZone> &candidateZone, const QDateTime &now);

/// @brief Up to five interview starts, best first: every whole hour of @p hourRange on the
/// next ten working days (Monday to Friday, from tomorrow, at most twenty days ahead) that
/// is later than @p now and meets none of @p busyIntervals, scored by weekday habit, day,
/// urgency and the candidate's zone. An hour the clocks skip starts at the first time after
/// the change; a start two hours share is one slot.
[[nodiscard]] QList<SchedulingSuggestion> suggestSlots(const QList<int> &preferredDays, HourRange hourRange,
                                                       double urgency, const QTimeZone &recruiterZone,
                                                       const std::optional<QTimeZone> &candidateZone,
                                                       const QList<BusyInterval> &busyIntervals, int durationMinutes,
                                                       const QDateTime &now);

} // namespace SmartSchedulingService
