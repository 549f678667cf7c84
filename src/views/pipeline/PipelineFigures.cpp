// SPDX-License-Identifier: MIT
#include "PipelineFigures.h"

#include "model/Candidate.h"

#include <algorithm>

namespace {

const QString kDash = QStringLiteral("\u2014");

QString percent(qint64 value)
{
    return QString::number(value) + QLatin1Char('%');
}

} // namespace

PipelineEntry PipelineEntry::of(const Candidate &candidate)
{
    return {candidate.matchScore(), candidate.status()};
}

QList<PipelineEntry> PipelineEntry::of(const QList<Candidate *> &candidates)
{
    QList<PipelineEntry> out;
    out.reserve(candidates.size());
    for (const Candidate *c : candidates)
        out.append(of(*c));
    return out;
}

PipelineFigures PipelineFigures::of(const QList<PipelineEntry> &entries)
{
    PipelineFigures f;
    f.candidateCount = entries.size();
    // Scores come from the store, where sync may have put any number: the sum is kept wide
    // enough that no list of them overflows it.
    __int128 sum = 0;
    qint64 scored = 0;
    std::optional<qint64> top;
    for (const PipelineEntry &e : entries) {
        if (e.status != PipelineStatus::Offered && e.status != PipelineStatus::Rejected)
            ++f.inPipelineCount;
        if (!e.matchScore)
            continue;
        sum += *e.matchScore;
        ++scored;
        top = std::max(top.value_or(*e.matchScore), *e.matchScore);
    }
    // Integer division truncates toward zero, as the figure is defined.
    f.averageMatch = scored > 0 ? qint64(sum / scored) : 0;
    f.topMatch = top.value_or(0);
    return f;
}

QString PipelineFigures::averageText() const
{
    return candidateCount < 1 ? kDash : percent(averageMatch);
}

PipelineFigures::Tone PipelineFigures::averageTone() const
{
    return candidateCount >= 1 && averageMatch >= 65 ? Tone::Green : Tone::Orange;
}

QString PipelineFigures::topText() const
{
    return topMatch < 1 ? kDash : percent(topMatch);
}

PipelineFigures::Tone PipelineFigures::topTone() const
{
    return topMatch >= 75 ? Tone::Teal : Tone::Orange;
}

namespace PipelineFunnel {

std::array<Row, 5> rows(const QList<PipelineEntry> &entries)
{
    std::array<Row, 5> out;
    for (int i = 0; i < 5; ++i)
        out[i].status = EnumTraits<PipelineStatus>::cases[i].value;
    for (const PipelineEntry &e : entries) {
        if (!e.status)
            continue;
        for (Row &r : out) {
            if (r.status == *e.status)
                ++r.count;
        }
    }
    qint64 maxCount = 0;
    for (const Row &r : out)
        maxCount = std::max(maxCount, r.count);
    if (maxCount >= 1) {
        for (Row &r : out)
            r.fraction = double(r.count) / double(maxCount);
    }
    return out;
}

double barWidth(qint64 count, double fraction, double trackWidth)
{
    const double track = std::max(0.0, trackWidth);
    if (count < 1)
        return kPlaceholderShare * track;
    const double width = fraction * track;
    return width <= kMinimumBarWidth ? kMinimumBarWidth : width;
}

} // namespace PipelineFunnel
