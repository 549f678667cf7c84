// SPDX-License-Identifier: MIT
#include "ai/Calibration.h"

#include "model/Candidate.h"
#include "model/JobPosting.h"
#include "model/ModelContext.h"
#include "Utilities/Clock.h"
#include "Utilities/LetterCase.h"

#include <QCoreApplication>
#include <QSet>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace Calibration {

namespace {

/// The untranslated names, lower-cased, of the skills a candidate's stored match found.
QSet<QString> shownSkills(const Candidate *candidate)
{
    QSet<QString> shown;
    const std::optional<MatchResult> match = candidate->matchDetails();
    // The set is empty without a stored match, but recalibrate() still counts the candidate in its
    // group's total, as one that shows none of the skills.
    if (!match)
        return shown;
    for (const SkillMatch &m : match->skillMatches) {
        // Lower-casing has to match what recalibrate() does to the role's skills, or the lookup
        // finds nothing. Being a set, it counts a skill once per candidate even when the match
        // lists it twice.
        if (m.found)
            shown.insert(m.sourceName().toLower());
    }
    return shown;
}

} // namespace

// The status passed in only decides whether to recompute. recalibrate() reads each candidate's
// status from its record, so the new status must be set there before this call, or the decision is
// counted under the old one.
void onStatusChange(Candidate *candidate, PipelineStatus status)
{
    if (!candidate || (status != PipelineStatus::Offered && status != PipelineStatus::Rejected))
        return;
    if (JobPosting *posting = candidate->jobPosting())
        posting->setCalibration(recalibrate(posting));
}

// One is added to each count and two to each total, so an empty group gives a share of 1/2 and not
// a division by zero. Two of 3 offered and 1 of 3 rejected give (3/5) / (2/5) = 1.5.
double weightValue(qint64 offeredWith, qint64 offered, qint64 rejectedWith, qint64 rejected)
{
    const double ratio = ((double(offeredWith) + 1) / (double(offered) + 2)) / ((double(rejectedWith) + 1) / (double(rejected) + 2));
    // Written as a negation so that a NaN ends at the floor too.
    if (!(ratio > kWeightFloor))
        return kWeightFloor;
    return std::round(std::min(ratio, kWeightCap) * 100.0) / 100.0;
}

std::optional<CalibrationProfile> recalibrate(const JobPosting *jobPosting)
{
    if (!jobPosting)
        return std::nullopt;
    QStringList skills;
    // Both lists weigh alike. A skill that stands in both, or twice in different case, ends under
    // one key with the same weight.
    for (const QString &skill : jobPosting->mustHaveSkills() + jobPosting->niceToHaveSkills())
        skills.append(skill.toLower());
    if (skills.isEmpty())
        return std::nullopt;

    QList<QSet<QString>> offered;
    QList<QSet<QString>> rejected;
    for (const Candidate *candidate : jobPosting->candidates()) {
        // A deleted candidate may still be in the role's list; its decision does not count.
        if (candidate->isDeleted())
            continue;
        const std::optional<PipelineStatus> status = candidate->status();
        if (status == PipelineStatus::Offered)
            offered.append(shownSkills(candidate));
        else if (status == PipelineStatus::Rejected)
            rejected.append(shownSkills(candidate));
    }

    CalibrationProfile profile;
    profile.offeredCount = offered.size();
    profile.rejectedCount = rejected.size();
    profile.decisionCount = profile.offeredCount + profile.rejectedCount;
    const ModelContext *context = jobPosting->modelContext();
    profile.computedAt = (context ? context->clock() : Clock::system()).now();
    // With 3 offers and 1 rejection the profile goes back with its counts and time but no weights.
    if (profile.decisionCount < kMinimumDecisions)
        return profile;

    const auto showing = [](const QList<QSet<QString>> &group, const QString &skill) {
        return qint64(std::count_if(group.cbegin(), group.cend(), [&](const QSet<QString> &s) { return s.contains(skill); }));
    };
    // A skill that nobody showed gets a weight as well, and group sizes move it: with 3 offers and
    // 2 rejections it is (1/5) / (1/4) = 0.8.
    for (const QString &skill : std::as_const(skills)) {
        SkillWeight weight;
        weight.offeredWith = showing(offered, skill);
        weight.rejectedWith = showing(rejected, skill);
        weight.value = weightValue(weight.offeredWith, profile.offeredCount, weight.rejectedWith, profile.rejectedCount);
        profile.skillWeights.insert(skill, weight);
    }
    return profile;
}

QString weightLabel(double value)
{
    if (value >= 1.5)
        return QCoreApplication::translate("Calibration", "Highly valued");
    if (value >= 1.2)
        return QCoreApplication::translate("Calibration", "Valued");
    if (value < 0.8)
        return QCoreApplication::translate("Calibration", "Less decisive");
    return QCoreApplication::translate("Calibration", "Neutral");
}

QString multiplierText(double value)
{
    if (!std::isfinite(value))
        value = 1.0; // a stored profile is read back from a file: never print "inf"
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
    // A finite number too long for the buffer in fixed notation, such as 1e100, also comes out as
    // "1.0".
    return error == std::errc() ? QString::fromLatin1(buffer, end - buffer) : QStringLiteral("1.0");
}

std::optional<QString> promptSection(const CalibrationProfile &profile)
{
    if (profile.decisionCount < kMinimumDecisions)
        return std::nullopt;
    QList<std::pair<QString, double>> pairs;
    for (auto it = profile.skillWeights.cbegin(); it != profile.skillWeights.cend(); ++it)
        pairs.append({it.key(), it.value().value});
    // High to low; equal weights by name, so that the prompt is the same every time.
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto &a, const auto &b) { return a.second > b.second; });

    QStringList lines;
    for (const auto &[skill, value] : std::as_const(pairs)) {
        // The label is chosen from the unrounded weight: 1.46 prints as "1.5x" but is labelled
        // "Valued", since it is below 1.5.
        lines.append(QStringLiteral("- ") + LetterCase::capitalizedWords(skill) + QStringLiteral(": ") + multiplierText(value)
                     + QStringLiteral("x (") + weightLabel(value) + QLatin1Char(')'));
    }
    return QStringLiteral("Skill Importance Calibration (based on ") + QString::number(profile.decisionCount)
           + QStringLiteral(" historical hiring decisions):\n"
                            "Adjust overallScore to reflect these learned preferences.\n"
                            "Weight > 1.0 = team values this more. Weight < 1.0 = less decisive.\n\n")
           + lines.join(QLatin1Char('\n'));
}

} // namespace Calibration
