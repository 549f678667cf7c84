// SPDX-License-Identifier: MIT
#pragma once

#include "model/PersistentIdentifier.h"
#include "model/PipelineStatus.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <optional>

class Candidate;
class Interview;
class JobPosting;

/// @brief One event of the week's activity: a candidate added, a candidate whose pipeline
/// status moved on, an interview completed or a role opened, with what the detail card shows
/// of its candidate and role.
struct ActivityItem
{
    /// The symbol's system name ("person.badge.plus").
    QString icon;
    /// The accent's name among the theme's named colours ("teal", "orange", "yellow", "red",
    /// "green", "purple").
    QString accent;
    /// The sentence shown, already in the catalogue's language.
    QString description;
    QDateTime date;
    std::optional<QString> candidateName;
    /// The role read from the résumé, or the interview's title.
    std::optional<QString> candidateRole;
    std::optional<PipelineStatus> candidateStatus;
    std::optional<qint64> matchScore;
    std::optional<QString> postingTitle;
    std::optional<QString> candidateSummary;
    std::optional<PersistentIdentifier> candidateID;
    std::optional<PersistentIdentifier> postingID;

    /// The description, "-", and the date as seconds since 2001-01-01 00:00 UTC in the
    /// shortest decimal form that reads back as the same number, always with a fraction
    /// ("Ada added to Backend-787000000.0", "…-1.5").
    [[nodiscard]] QString id() const;

    friend bool operator==(const ActivityItem &, const ActivityItem &) = default;
};

/// @brief The events of one day group of the feed, latest first.
struct ActivityGroup
{
    /// "today", "yesterday" or "earlier", whatever the interface language.
    QString id;
    /// "Today", "Yesterday" or "Earlier This Week", from the catalogue.
    QString label;
    QList<ActivityItem> items;
};

/// @brief The week's activity of the workspace, derived from its records on a given clock and
/// calendar zone. Nothing is kept between calls: each call reads the records anew.
namespace WeekActivity {

/// At most this many events are shown.
inline constexpr int kLimit = 10;
/// How many calendar days back an event may lie.
inline constexpr int kDays = 7;

/// @brief The ten latest events dated strictly after the same clock time seven days before
/// @p now (in @p zone), latest first. Events are collected in four passes (candidates added,
/// candidates' status moves, interviews completed, roles opened), each in its list's order;
/// events of equal dates keep that order. A candidate gives a status event only when it was
/// updated more than one second after it was added, and never for the status new.
/// @p interviews are the workspace's, archived ones left out by the caller.
[[nodiscard]] QList<ActivityItem> items(const QList<Candidate *> &candidates, const QList<Interview *> &interviews,
                                        const QList<JobPosting *> &postings, const QDateTime &now,
                                        const QTimeZone &zone);

/// @brief @p items (latest first) in day groups: today, yesterday, and earlier (which also
/// holds any event dated after today), each by the calendar of @p zone; empty groups are left
/// out, and repeated sentences of a group are merged (collapseRepeats).
[[nodiscard]] QList<ActivityGroup> groups(const QList<ActivityItem> &items, const QDateTime &now,
                                          const QTimeZone &zone);

/// @brief One event per description, in order of first appearance: the latest of its repeats
/// (the earlier-listed one on equal dates), with " × <count>" appended to its description when
/// it stood more than once.
[[nodiscard]] QList<ActivityItem> collapseRepeats(const QList<ActivityItem> &items);

} // namespace WeekActivity
