// SPDX-License-Identifier: MIT
#pragma once

#include "model/PipelineStatus.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

class Candidate;

/// @brief What the figures row and the funnel read of one candidate of a role.
struct PipelineEntry
{
    std::optional<qint64> matchScore;     ///< absent until the candidate is scored
    std::optional<PipelineStatus> status; ///< absent when the stored text names no status

    [[nodiscard]] static PipelineEntry of(const Candidate &candidate);
    [[nodiscard]] static QList<PipelineEntry> of(const QList<Candidate *> &candidates);
};

/// @brief The four figures at the top of a role's page: how many candidates, their average
/// match, how many are still in play (neither offered nor rejected) and the best match.
///
/// Pure values, recomputed from the candidates in one pass each time they change.
struct PipelineFigures
{
    /// The colour of a figure's symbol.
    enum class Tone { Teal, Green, Orange, Purple };

    qint64 candidateCount = 0;
    /// The mean of the scored candidates' scores, truncated toward zero; 0 when none is scored.
    qint64 averageMatch = 0;
    qint64 inPipelineCount = 0;
    /// The largest score; 0 when none is scored.
    qint64 topMatch = 0;

    [[nodiscard]] static PipelineFigures of(const QList<PipelineEntry> &entries);

    /// "—" without candidates, else the average and "%" ("0%" when none is scored).
    [[nodiscard]] QString averageText() const;
    /// Green from 65 on, else orange (also for "—").
    [[nodiscard]] Tone averageTone() const;
    /// "—" while the best score is below 1, else the score and "%".
    [[nodiscard]] QString topText() const;
    /// Teal from 75 on, else orange (also for "—").
    [[nodiscard]] Tone topTone() const;

    friend bool operator==(const PipelineFigures &, const PipelineFigures &) = default;
};

/// @brief How a role's candidates spread over the five statuses: one row per status in the
/// fixed order, each candidate counted once under its current status.
namespace PipelineFunnel {

/// The narrowest bar a status with candidates shows.
inline constexpr double kMinimumBarWidth = 8;
/// The share of the track an empty status's placeholder takes.
inline constexpr double kPlaceholderShare = 0.15;

struct Row
{
    PipelineStatus status = PipelineStatus::New;
    qint64 count = 0;
    /// The count over the largest count; 0 while no status has a candidate.
    double fraction = 0;

    friend bool operator==(const Row &, const Row &) = default;
};

/// @return the five rows, new to rejected; a candidate whose status is unknown counts nowhere.
[[nodiscard]] std::array<Row, 5> rows(const QList<PipelineEntry> &entries);
/// @return the width of a row's bar in a track @p trackWidth wide: the fraction of the track,
/// never under 8 for a status with candidates; 15 % of the track for an empty status.
[[nodiscard]] double barWidth(qint64 count, double fraction, double trackWidth);

} // namespace PipelineFunnel
