// SPDX-License-Identifier: MIT
#include "StepEntrance.h"

#include "Motion.h"
#include "ReasoningRules.h"
#include "RevealRegistry.h"
#include "RevealWait.h"

#include <QUuid>

using namespace ReasoningRules;

StepEntrance::StepEntrance(QObject *parent)
    : QObject(parent)
{
}

template<typename T>
void StepEntrance::set(T &field, T value)
{
    if (field == value)
        return;
    field = value;
    Q_EMIT phaseChanged();
}

void StepEntrance::setStepId(const QString &id)
{
    if (m_stepId == id)
        return;
    m_stepId = id;
    Q_EMIT inputsChanged();
}

void StepEntrance::setKind(const QString &kind)
{
    if (m_kind == kind)
        return;
    m_kind = kind;
    Q_EMIT inputsChanged();
}

void StepEntrance::setHasDetail(bool has)
{
    if (m_hasDetail == has)
        return;
    m_hasDetail = has;
    Q_EMIT inputsChanged();
}

void StepEntrance::setHasCitations(bool has)
{
    if (m_hasCitations == has)
        return;
    m_hasCitations = has;
    Q_EMIT inputsChanged();
}

void StepEntrance::completeAll()
{
    m_stepAppeared = m_iconAppeared = m_labelRevealed = m_showDetail = true;
    m_detailStreamComplete = m_showCitations = true;
    Q_EMIT phaseChanged();
}

void StepEntrance::appear()
{
    const QUuid id = QUuid::fromString(m_stepId);
    if (RevealRegistry::steps().contains(id)) {
        completeAll();
        return;
    }
    RevealRegistry::steps().insert(id);
    // Said before the phases move, so that the row's animations are on when they do.
    m_entering = true;
    Q_EMIT enteringChanged();
    m_shouldStream = true;
    m_stepAppeared = true;
    m_iconAppeared = true;
    if (kindFromName(m_kind) == AgentStepKind::Listening) {
        completeAll();
        return;
    }
    Q_EMIT phaseChanged();
    play(QPointer<StepEntrance>(this), RevealWait::sleeper());
}

void StepEntrance::finishDetailStream()
{
    setDetailStreamComplete();
}

void StepEntrance::setDetailStreamComplete()
{
    if (m_detailStreamComplete)
        return;
    set(m_detailStreamComplete, true);
    if (m_hasCitations)
        showCitationsLater(QPointer<StepEntrance>(this), RevealWait::sleeper());
}

QCoro::Task<void> StepEntrance::play(QPointer<StepEntrance> self, Sleeper *sleeper)
{
    const AgentStepKind kind = kindFromName(self->m_kind);
    co_await RevealWait::wait(sleeper, labelDelay(kind));
    if (!self)
        co_return;
    self->set(self->m_labelRevealed, true);
    if (isConclusion(kind)) {
        self->set(self->m_iconBurst, true);
        self->set(self->m_iconPopScale, 1.2);
        popBack(self, sleeper);
        endBurst(self, sleeper);
    }
    co_await RevealWait::wait(sleeper, kDetailAfterLabel);
    if (!self)
        co_return;
    // A detail with nothing to stream (none, no words, or reduce motion) is complete the
    // moment it shows: the row never starts a stream that would end inside the binding
    // that started it.
    if (!self->m_hasDetail || Motion::instance().reduceMotion()) {
        const bool streamedBefore = self->m_detailStreamComplete;
        self->m_showDetail = true;
        self->m_detailStreamComplete = true;
        Q_EMIT self->phaseChanged();
        if (!self)
            co_return;
        if (!streamedBefore && self->m_hasCitations)
            showCitationsLater(self, sleeper);
        if (!self->m_hasDetail && self->m_hasCitations)
            self->set(self->m_showCitations, true);
        co_return;
    }
    self->set(self->m_showDetail, true);
}

QCoro::Task<void> StepEntrance::popBack(QPointer<StepEntrance> self, Sleeper *sleeper)
{
    co_await RevealWait::wait(sleeper, kIconPopBack);
    if (self)
        self->set(self->m_iconPopScale, 1.0);
}

QCoro::Task<void> StepEntrance::endBurst(QPointer<StepEntrance> self, Sleeper *sleeper)
{
    co_await RevealWait::wait(sleeper, kIconBurst);
    if (self)
        self->set(self->m_iconBurst, false);
}

QCoro::Task<void> StepEntrance::showCitationsLater(QPointer<StepEntrance> self, Sleeper *sleeper)
{
    co_await RevealWait::wait(sleeper, kCitationsAfterDetail);
    if (self)
        self->set(self->m_showCitations, true);
}
