// SPDX-License-Identifier: MIT
#include "CalibrationCardModel.h"

#include "TextPicker.h"
#include "ai/Calibration.h"
#include "model/Candidate.h"
#include "model/ChangeSet.h"
#include "model/ModelContext.h"
#include "Utilities/Localization.h"

#include <algorithm>

CalibrationCardModel::CalibrationCardModel(JobPosting *jobPosting, QObject *parent)
    : QObject(parent)
{
    connect(&TextPicker::instance(), &TextPicker::languageChanged, this, &CalibrationCardModel::textsChanged);
    setJobPosting(jobPosting);
}

CalibrationCardModel::~CalibrationCardModel() = default;

void CalibrationCardModel::setJobPosting(JobPosting *jobPosting)
{
    if (m_jobPosting == jobPosting && jobPosting)
        return;
    m_jobPosting = jobPosting;
    watchContext();
    refresh();
    Q_EMIT changed();
    Q_EMIT textsChanged();
}

void CalibrationCardModel::watchContext()
{
    disconnect(m_contextConnection);
    if (ModelContext *context = m_jobPosting ? m_jobPosting->modelContext() : nullptr)
        m_contextConnection = connect(context, &ModelContext::didChange, this, &CalibrationCardModel::onStoreChange);
}

void CalibrationCardModel::onStoreChange(const ChangeSet &changes)
{
    // The profile lives on the role; the counted decisions on its candidates.
    if (!changes.touches(&JobPosting::entity()) && !changes.touches(&Candidate::entity()))
        return;
    const bool wasCalibrated = m_calibrated;
    const qint64 wasShown = m_shownDecisions;
    const QList<WeightedSkill> wasBoosted = m_boosted;
    const QList<WeightedSkill> wasReduced = m_reduced;
    const QDateTime wasComputed = computedAt();
    const std::optional<CalibrationProfile> wasProfile = m_profile;
    refresh();
    const bool countsMoved = wasProfile.has_value() != m_profile.has_value()
        || (wasProfile && (wasProfile->decisionCount != m_profile->decisionCount
                           || wasProfile->offeredCount != m_profile->offeredCount
                           || wasProfile->rejectedCount != m_profile->rejectedCount));
    if (wasCalibrated == m_calibrated && wasShown == m_shownDecisions && wasBoosted == m_boosted
        && wasReduced == m_reduced && wasComputed == computedAt() && !countsMoved)
        return;
    Q_EMIT changed();
    Q_EMIT textsChanged();
}

void CalibrationCardModel::refresh()
{
    m_profile.reset();
    m_boosted.clear();
    m_reduced.clear();
    m_calibrated = false;
    m_shownDecisions = 0;
    if (!m_jobPosting || m_jobPosting->isDeleted())
        return;
    m_profile = m_jobPosting->calibration();
    m_calibrated = m_profile && m_profile->decisionCount >= kDecisionsNeeded;
    if (m_calibrated) {
        m_boosted = boostedSkills(*m_profile);
        m_reduced = reducedSkills(*m_profile);
    }
    m_shownDecisions = m_profile ? m_profile->decisionCount : countedDecisions(*m_jobPosting);
}

double CalibrationCardModel::progress() const
{
    if (m_shownDecisions <= 0)
        return 0;
    return std::min(1.0, double(m_shownDecisions) / double(kDecisionsNeeded));
}

QString CalibrationCardModel::progressText() const
{
    return localizeText(QStringLiteral("%1 of %2 decisions needed"), QStringLiteral("Нужно решений: %1 из %2"))
        .arg(QString::number(m_shownDecisions), QString::number(kDecisionsNeeded));
}

QString CalibrationCardModel::countText() const
{
    return QString::number(m_shownDecisions) + QLatin1Char('/') + QString::number(kDecisionsNeeded);
}

QString CalibrationCardModel::summaryText() const
{
    if (!m_profile)
        return {};
    return localizeText(QStringLiteral("Based on %1 decisions (%2 offered, %3 rejected)"),
                        QStringLiteral("На основе %1 решений (%2 офферов, %3 отказов)"))
        .arg(QString::number(m_profile->decisionCount), QString::number(m_profile->offeredCount),
             QString::number(m_profile->rejectedCount));
}

void CalibrationCardModel::recalibrate()
{
    if (!m_jobPosting || m_jobPosting->isDeleted())
        return;
    m_jobPosting->setCalibration(Calibration::recalibrate(m_jobPosting));
}

void CalibrationCardModel::resetCalibration()
{
    if (!m_jobPosting || m_jobPosting->isDeleted())
        return;
    m_jobPosting->setCalibration(std::nullopt);
}

QList<CalibrationCardModel::WeightedSkill> CalibrationCardModel::boostedSkills(const CalibrationProfile &profile)
{
    QList<WeightedSkill> out;
    for (auto it = profile.skillWeights.cbegin(); it != profile.skillWeights.cend(); ++it) {
        if (it.value().value > 1.1)
            out.append({it.key(), it.value().value});
    }
    std::stable_sort(out.begin(), out.end(), [](const WeightedSkill &a, const WeightedSkill &b) { return a.value > b.value; });
    return out;
}

QList<CalibrationCardModel::WeightedSkill> CalibrationCardModel::reducedSkills(const CalibrationProfile &profile)
{
    QList<WeightedSkill> out;
    for (auto it = profile.skillWeights.cbegin(); it != profile.skillWeights.cend(); ++it) {
        if (it.value().value < 0.9)
            out.append({it.key(), it.value().value});
    }
    std::stable_sort(out.begin(), out.end(), [](const WeightedSkill &a, const WeightedSkill &b) { return a.value < b.value; });
    return out;
}

QString CalibrationCardModel::weightText(double value)
{
    return Calibration::multiplierText(value) + QLatin1Char('x');
}

qint64 CalibrationCardModel::countedDecisions(const JobPosting &jobPosting)
{
    qint64 count = 0;
    for (const Candidate *candidate : jobPosting.candidates()) {
        if (candidate->isDeleted())
            continue;
        const std::optional<PipelineStatus> status = candidate->status();
        if (status == PipelineStatus::Offered || status == PipelineStatus::Rejected)
            ++count;
    }
    return count;
}

QVariantList CalibrationCardModel::chips(const QList<WeightedSkill> &skills)
{
    QVariantList out;
    out.reserve(skills.size());
    for (const WeightedSkill &s : skills) {
        out.append(QVariantMap{
            {QStringLiteral("skill"), s.skill},
            {QStringLiteral("value"), s.value},
            {QStringLiteral("weightText"), weightText(s.value)},
        });
    }
    return out;
}
