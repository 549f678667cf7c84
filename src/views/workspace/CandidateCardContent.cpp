// SPDX-License-Identifier: MIT
#include "CandidateCardContent.h"

#include "model/Candidate.h"
#include "model/JobPosting.h"

#include <QVariantList>

CandidateCardContent CandidateCardContent::of(const Candidate &candidate)
{
    CandidateCardContent c;
    c.name = candidate.name();
    c.role = candidate.extractedRole().value_or(QString());
    if (const JobPosting *posting = candidate.jobPosting()) {
        c.hasPosting = true;
        c.postingTitle = posting->title();
    }
    c.score = candidate.matchScore();
    if (const std::optional<MatchResult> match = candidate.matchDetails()) {
        const QList<SkillMatch> &matches = match->skillMatches;
        for (qsizetype i = 0; i < matches.size() && i < kVisibleSkills; ++i)
            c.badges.append(Badge{matches.at(i).skill, SkillBadgeStatus::of(matches.at(i))});
        if (matches.size() > kVisibleSkills)
            c.moreSkillsText = QLatin1Char('+') + QString::number(matches.size() - kVisibleSkills);
    }
    c.statusRaw = candidate.statusRaw();
    const std::optional<PipelineStatus> status = candidate.status();
    c.statusName = status ? displayName(*status) : c.statusRaw;
    c.statusTone = toneOf(status);
    return c;
}

QString CandidateCardContent::toneOf(std::optional<PipelineStatus> status)
{
    if (!status)
        return QStringLiteral("gray");
    switch (*status) {
    case PipelineStatus::New: return QStringLiteral("teal");
    case PipelineStatus::Screening: return QStringLiteral("orange");
    case PipelineStatus::Interviewed: return QStringLiteral("purple");
    case PipelineStatus::Offered: return QStringLiteral("green");
    case PipelineStatus::Rejected: return QStringLiteral("red");
    }
    return QStringLiteral("gray");
}

QVariantMap CandidateCardContent::toVariantMap() const
{
    QVariantList badgeList;
    badgeList.reserve(badges.size());
    for (const Badge &b : badges)
        badgeList.append(QVariantMap{{QStringLiteral("skill"), b.skill}, {QStringLiteral("status"), int(b.status)}});
    return {
        {QStringLiteral("name"), name},
        {QStringLiteral("role"), role},
        {QStringLiteral("hasPosting"), hasPosting},
        {QStringLiteral("postingTitle"), postingTitle},
        {QStringLiteral("hasScore"), score.has_value()},
        {QStringLiteral("score"), score.value_or(-1)},
        {QStringLiteral("badges"), badgeList},
        {QStringLiteral("moreSkillsText"), moreSkillsText},
        {QStringLiteral("statusRaw"), statusRaw},
        {QStringLiteral("statusName"), statusName},
        {QStringLiteral("statusTone"), statusTone},
    };
}

StatusTones::StatusTones(QObject *parent)
    : QObject(parent)
{
}

QString StatusTones::of(const QString &statusRaw)
{
    return CandidateCardContent::toneOf(fromRawValue<PipelineStatus>(statusRaw));
}
