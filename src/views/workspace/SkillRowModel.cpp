// SPDX-License-Identifier: MIT
#include "SkillRowModel.h"

#include "AnimationClock.h"
#include "ScopedRecordLists.h"
#include "TaskFailure.h"
#include "Utilities/Localization.h"
#include "Utilities/Sleeper.h"
#include "model/Candidate.h"
#include "model/JobPosting.h"

#include <algorithm>
#include <cmath>

SkillRowModel::SkillRowModel(QObject *parent)
    : QObject(parent)
{
}

SkillRowModel::~SkillRowModel()
{
    if (m_hoverToken)
        m_hoverToken->cancel();
    m_lifetime.cancel();
}

void SkillRowModel::setNavigation(WorkspaceNavigation *navigation)
{
    if (navigation == m_navigation)
        return;
    m_navigation = navigation;
    setLists(navigation ? &navigation->lists() : nullptr);
    Q_EMIT navigationChanged();
}

void SkillRowModel::setLists(ScopedRecordLists *lists)
{
    m_lists = lists;
}

void SkillRowModel::setSkill(const QString &skill)
{
    if (skill == m_skill)
        return;
    m_skill = skill;
    Q_EMIT matchChanged();
}

void SkillRowModel::setFound(bool found)
{
    if (found == m_found)
        return;
    m_found = found;
    Q_EMIT matchChanged();
}

void SkillRowModel::setConfidence(double confidence)
{
    if (confidence == m_confidence)
        return;
    m_confidence = confidence;
    Q_EMIT matchChanged();
}

void SkillRowModel::setEvidence(const QString &evidence)
{
    if (evidence == m_evidence)
        return;
    m_evidence = evidence;
    Q_EMIT matchChanged();
}

void SkillRowModel::setCandidateId(const QString &id)
{
    if (id == m_candidateId)
        return;
    m_candidateId = id;
    Q_EMIT candidateIdChanged();
}

double SkillRowModel::barFraction() const
{
    return std::isfinite(m_confidence) ? std::clamp(m_confidence, 0.0, 1.0) : 0.0;
}

QString SkillRowModel::accessibleText() const
{
    const QString state = m_found ? localizeText(QStringLiteral("found"), QStringLiteral("найден"))
                                  : localizeText(QStringLiteral("not found"), QStringLiteral("не найден"));
    return m_skill + QStringLiteral(", ") + state + QStringLiteral(", ") + percentText();
}

QString SkillRowModel::compareText() const
{
    const QString n = QString::number(std::min(m_strongCount, SkillConnections::kShownCandidates) + 1);
    return localizeText(QStringLiteral("Compare ") + n + QStringLiteral(" Candidates"),
                        QStringLiteral("Сравнить ") + n + QStringLiteral(" кандидатов"));
}

Sleeper *SkillRowModel::sleeper() const
{
    return m_sleeper ? m_sleeper : &AnimationClock::shared().sleeper();
}

QList<SkillConnections::Entry> SkillRowModel::strongCandidates() const
{
    if (!m_lists)
        return {};
    // The row's own candidate is left out by its identifier, even when it is not (or no
    // longer) among the workspace's candidates.
    const QList<Candidate *> candidates = m_lists->candidates();
    QList<Candidate *> others;
    others.reserve(candidates.size());
    for (Candidate *c : candidates) {
        if (c->persistentModelID().toString() != m_candidateId)
            others.append(c);
    }
    return SkillConnections::strongCandidates(m_skill, others, std::nullopt);
}

QList<SkillConnections::RequiringPosting> SkillRowModel::requiringPostingList() const
{
    if (!m_lists)
        return {};
    return SkillConnections::requiringPostings(m_skill, m_lists->jobPostings());
}

void SkillRowModel::buildConnections()
{
    const QList<SkillConnections::Entry> strong = strongCandidates();
    m_strongCount = int(strong.size());
    m_strongEntries.clear();
    for (const SkillConnections::Entry &e : strong.mid(0, SkillConnections::kShownCandidates)) {
        m_strongEntries.append(QVariantMap{
            {QStringLiteral("id"), e.id.toString()},
            {QStringLiteral("name"), e.name},
            {QStringLiteral("role"), e.role.value_or(QString())},
            {QStringLiteral("percentText"), SkillConnections::percentText(e.confidence)},
            {QStringLiteral("status"), int(SkillBadgeStatus::of(true, e.confidence))},
            {QStringLiteral("barFraction"), std::clamp(e.confidence, 0.0, 1.0)},
        });
    }
    m_requiringPostings.clear();
    for (const SkillConnections::RequiringPosting &p : requiringPostingList()) {
        m_requiringPostings.append(QVariantMap{
            {QStringLiteral("id"), p.id.toString()},
            {QStringLiteral("title"), p.title},
            {QStringLiteral("mustHave"), p.mustHave},
        });
    }
    Q_EMIT connectionsChanged();
}

void SkillRowModel::setPopoverOpen(bool open)
{
    if (open)
        buildConnections();
    if (open == m_popoverOpen)
        return;
    m_popoverOpen = open;
    Q_EMIT popoverOpenChanged();
}

void SkillRowModel::setHovered(bool hovered)
{
    if (hovered != m_hovered) {
        m_hovered = hovered;
        Q_EMIT hoveredChanged();
    }
    if (m_hoverToken) {
        m_hoverToken->cancel();
        m_hoverToken.reset();
    }
    if (hovered && !m_popoverOpen) {
        m_hoverToken = CancelToken();
        TaskFailure::runDetached(waitThenOpen(QPointer<SkillRowModel>(this), sleeper(), *m_hoverToken));
    }
}

QCoro::Task<void> SkillRowModel::waitThenOpen(QPointer<SkillRowModel> self, Sleeper *sleeper, CancelToken token)
{
    try {
        co_await sleeper->sleep(kHoverWait, token);
    } catch (...) {
        // A wait cut short counts as over; only cancellation stops the opening.
    }
    if (!self || token.isCancelled())
        co_return;
    self->m_hoverToken.reset();
    self->setPopoverOpen(true);
}

void SkillRowModel::openPopover()
{
    if (m_hoverToken) {
        m_hoverToken->cancel();
        m_hoverToken.reset();
    }
    setPopoverOpen(true);
}

void SkillRowModel::dismissPopover()
{
    setPopoverOpen(false);
}

void SkillRowModel::choose(const QString &candidateId)
{
    setPopoverOpen(false);
    TaskFailure::runDetached(waitThenChoose(QPointer<SkillRowModel>(this), sleeper(), m_lifetime, candidateId));
}

void SkillRowModel::compare()
{
    setPopoverOpen(false);
    TaskFailure::runDetached(waitThenCompare(QPointer<SkillRowModel>(this), sleeper(), m_lifetime));
}

QCoro::Task<void> SkillRowModel::waitThenChoose(QPointer<SkillRowModel> self, Sleeper *sleeper, CancelToken token, QString id)
{
    try {
        co_await sleeper->sleep(kChoiceDelay, token);
    } catch (...) {
    }
    if (!self || token.isCancelled())
        co_return;
    Q_EMIT self->candidateChosen(id);
}

QCoro::Task<void> SkillRowModel::waitThenCompare(QPointer<SkillRowModel> self, Sleeper *sleeper, CancelToken token)
{
    try {
        co_await sleeper->sleep(kChoiceDelay, token);
    } catch (...) {
    }
    if (!self || token.isCancelled())
        co_return;
    QStringList ids{self->m_candidateId};
    for (const SkillConnections::Entry &e : self->strongCandidates().mid(0, SkillConnections::kShownCandidates))
        ids.append(e.id.toString());
    Q_EMIT self->comparisonRequested(ids);
}
