// SPDX-License-Identifier: MIT
#include "InsightCardState.h"

#include "AnimationClock.h"
#include "InsightListModel.h"
#include "RevealRegistry.h"
#include "Utilities/Sleeper.h"

#include <QSet>
#include <QUuid>

#include <chrono>

namespace {

/// Every card state alive, for the verdict that one window's card hands to the others.
QSet<InsightCardState *> &liveStates()
{
    static QSet<InsightCardState *> states;
    return states;
}

} // namespace

InsightCardState::InsightCardState(QObject *parent)
    : QObject(parent)
{
    liveStates().insert(this);
}

InsightCardState::~InsightCardState()
{
    liveStates().remove(this);
}

void InsightCardState::setInsightId(const QString &id)
{
    if (id == m_id)
        return;
    m_id = id;
    // Bindings may have read the flags before the identifier came, or for the insight the
    // card showed before its list reused it: they are told, so that a card of an insight
    // already shown (in the other window, say) is drawn complete and not left on its
    // working title, and one of a new insight plays its entrance and reveal.
    const bool seen = RevealRegistry::insights().contains(QUuid::fromString(id));
    if (seen != m_appeared) {
        m_appeared = seen;
        Q_EMIT appearedChanged();
    }
    if (seen != m_verdictRevealed) {
        m_verdictRevealed = seen;
        Q_EMIT verdictRevealedChanged();
    }
    Q_EMIT insightIdChanged();
}

void InsightCardState::appear()
{
    if (m_appeared)
        return;
    RevealRegistry::insights().insert(QUuid::fromString(m_id));
    m_appeared = true;
    Q_EMIT appearedChanged();
}

void InsightCardState::revealVerdict()
{
    RevealRegistry::insights().insert(QUuid::fromString(m_id));
    // The same insight in the other window shows its verdict too, whatever its own chain is
    // doing. A card that reacts may make or destroy other cards: each is looked at through
    // a guard.
    QList<QPointer<InsightCardState>> same;
    for (InsightCardState *state : std::as_const(liveStates())) {
        if (state != this && !m_id.isEmpty() && state->m_id == m_id)
            same.append(state);
    }
    showVerdict();
    for (const QPointer<InsightCardState> &state : std::as_const(same)) {
        if (state)
            state->showVerdict();
    }
}

bool InsightCardState::chainShown() const
{
    return m_chainShown;
}

void InsightCardState::setChainLive(bool live)
{
    if (live == m_chainLive)
        return;
    m_chainLive = live;
    if (m_chain)
        m_chain->setLive(live);
    Q_EMIT chainLiveChanged();
}

void InsightCardState::startChain(const QVariant &steps)
{
    auto *chain = new ReasoningChainModel(this);
    chain->setStepsValue(steps);
    chain->setLive(m_chainLive);
    connect(chain, &ReasoningChainModel::stepRevealed, this, &InsightCardState::chainStepRevealed);
    connect(chain, &ReasoningChainModel::verdictRevealed, this, &InsightCardState::revealVerdict);
    connect(chain, &ReasoningChainModel::progressChanged, this, &InsightCardState::noteChainProgress);
    connect(chain, &ReasoningChainModel::stepsChanged, this, &InsightCardState::noteChainProgress);
    setChain(chain);
    chain->appear();
}

void InsightCardState::dropChain()
{
    setChain(nullptr);
}

void InsightCardState::setChain(ReasoningChainModel *chain)
{
    ReasoningChainModel *old = std::exchange(m_chain, chain);
    if (old) {
        // The view made for it goes with it, in the same turn of the card: it is let go of
        // once the view has.
        old->disconnect(this);
        old->deleteLater();
    }
    Q_EMIT chainChanged();
    noteChainProgress();
}

void InsightCardState::noteChainProgress()
{
    const bool shown = m_chain && m_chain->rowCount() > 0;
    if (shown == m_chainShown)
        return;
    m_chainShown = shown;
    Q_EMIT chainShownChanged();
}

void InsightCardState::showVerdict()
{
    if (m_verdictRevealed)
        return;
    m_verdictRevealed = true;
    Q_EMIT verdictRevealedChanged();
}

// --- the live age label ---------------------------------------------------------------------

LiveElapsedText::LiveElapsedText(QObject *parent)
    : QObject(parent)
{
    // The text is there from the start, for the bindings that read it first.
    refresh();
}

void LiveElapsedText::classBegin()
{
    // The ticking starts once `running` is known.
    m_settingUp = true;
}

void LiveElapsedText::componentComplete()
{
    m_settingUp = false;
    restart();
}

LiveElapsedText::~LiveElapsedText()
{
    m_token.cancel();
}

void LiveElapsedText::setSince(const QDateTime &since)
{
    if (since == m_since)
        return;
    m_since = since;
    Q_EMIT sinceChanged();
    refresh();
}

void LiveElapsedText::setRunning(bool running)
{
    if (running == m_running)
        return;
    m_running = running;
    Q_EMIT runningChanged();
    if (!m_settingUp)
        restart();
}

void LiveElapsedText::refresh()
{
    refreshAt(AnimationClock::shared().now());
}

void LiveElapsedText::refreshAt(const QDateTime &at)
{
    const QString text = InsightListModel::ageText(m_since.isValid() ? m_since.msecsTo(at) / 1000 : 0);
    if (text == m_text)
        return;
    m_text = text;
    Q_EMIT textChanged();
}

void LiveElapsedText::restart()
{
    m_token.cancel();
    m_token = CancelToken();
    if (m_running) {
        refresh();
        tickLoop(QPointer<LiveElapsedText>(this), m_token);
    }
}

QCoro::Task<void> LiveElapsedText::tickLoop(QPointer<LiveElapsedText> self, CancelToken token)
{
    // On the wall clock's whole seconds, with the session's clock: one frame a second for
    // both, in each window.
    AnimationClock &clock = AnimationClock::shared();
    Sleeper *sleeper = &clock.sleeper();
    while (self && !token.isCancelled()) {
        try {
            co_await sleeper->sleep(AnimationClock::untilNextSecond(clock.now()), token);
        } catch (const CancellationError &) {
            co_return;
        }
        if (!self || token.isCancelled())
            co_return;
        self->refreshAt(AnimationClock::wholeSecond(clock.now()));
    }
}
