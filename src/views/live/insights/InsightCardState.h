// SPDX-License-Identifier: MIT
#pragma once

#include "ReasoningChainModel.h"
#include "Utilities/CancelToken.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

/// @brief The reveal state of one insight card: whether it has made its entrance, whether
/// its verdict (real title and badge) is out, and, for an insight with steps, its chain's
/// reveal.
///
/// Both start true for an insight whose card was already shown in this run of the program
/// (the insights' reveal registry), so a card built again (scrolled back, other panel)
/// is drawn complete at once. They follow `insightId`: a card its list reuses for another
/// insight takes that insight's flags. One insight may be on screen in two windows at once
/// (the main window and the floating panel): the verdict released in one card is released
/// in every card of that insight.
///
/// The chain's reveal is kept here, not in the chain's view, so that a card makes that view
/// only once it has a step to show: a new card plays the chain's lead-in with no view at
/// all (see ReasoningChain).
class InsightCardState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString insightId READ insightId WRITE setInsightId NOTIFY insightIdChanged)
    Q_PROPERTY(bool appeared READ appeared NOTIFY appearedChanged)
    Q_PROPERTY(bool verdictRevealed READ verdictRevealed NOTIFY verdictRevealedChanged)
    /// The card's chain (a ReasoningChainModel), from startChain() on; null before and for
    /// an insight without steps.
    Q_PROPERTY(ReasoningChainModel *chain READ chain NOTIFY chainChanged)
    /// Whether the chain has a step out: its view has something to show.
    Q_PROPERTY(bool chainShown READ chainShown NOTIFY chainShownChanged)
    /// The chain is the newest card's: it never folds (handed on to the chain).
    Q_PROPERTY(bool chainLive READ chainLive WRITE setChainLive NOTIFY chainLiveChanged)

public:
    explicit InsightCardState(QObject *parent = nullptr);
    ~InsightCardState() override;

    [[nodiscard]] QString insightId() const { return m_id; }
    /// Seeds both flags from the registry for the insight @p id.
    void setInsightId(const QString &id);
    [[nodiscard]] bool appeared() const { return m_appeared; }
    [[nodiscard]] bool verdictRevealed() const { return m_verdictRevealed; }

    /// The card is on screen: records it and lets it fade in (once).
    Q_INVOKABLE void appear();
    /// The chain released the verdict: records it and shows the real title and badge, here
    /// and in every other card of the same insight.
    Q_INVOKABLE void revealVerdict();

    [[nodiscard]] ReasoningChainModel *chain() const { return m_chain; }
    [[nodiscard]] bool chainShown() const;
    [[nodiscard]] bool chainLive() const { return m_chainLive; }
    void setChainLive(bool live);
    /// The card shows @p steps (an AgentStepChain, or stored JSON) in its chain: a chain of
    /// them is made in place of any earlier one and appears (it plays its reveal, or shows
    /// itself complete at once if it played before in this run). Its verdict, when
    /// released, reveals the card's (revealVerdict()).
    Q_INVOKABLE void startChain(const QVariant &steps);
    /// The card shows no chain (any earlier one goes).
    Q_INVOKABLE void dropChain();

Q_SIGNALS:
    void insightIdChanged();
    void appearedChanged();
    void verdictRevealedChanged();
    void chainChanged();
    void chainShownChanged();
    void chainLiveChanged();
    /// The chain's reveal added a step.
    void chainStepRevealed();

private:
    void showVerdict();
    void setChain(ReasoningChainModel *chain);
    void noteChainProgress();

    QString m_id;
    bool m_appeared = false;
    bool m_verdictRevealed = false;
    ReasoningChainModel *m_chain = nullptr;
    bool m_chainShown = false;
    bool m_chainLive = false;
};

/// @brief The newest card's age label: whole seconds since `since`, ticking every second
/// on the interface's clock ("12s ago", then "1m ago").
///
/// Its text is worked out as soon as `since` is set; it starts ticking in componentComplete()
/// (which QML calls once the properties are set), so that an older card's label (not
/// `running`) never starts.
class LiveElapsedText : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QDateTime since READ since WRITE setSince NOTIFY sinceChanged)
    /// Ticks while true; a former newest card turns it off and its text stands still.
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
    Q_PROPERTY(QString text READ text NOTIFY textChanged)

public:
    explicit LiveElapsedText(QObject *parent = nullptr);
    ~LiveElapsedText() override;

    [[nodiscard]] QDateTime since() const { return m_since; }
    void setSince(const QDateTime &since);
    [[nodiscard]] bool running() const { return m_running; }
    void setRunning(bool running);
    [[nodiscard]] QString text() const { return m_text; }

    /// Reads the clock and recomputes the text.
    void refresh();

    void classBegin() override;
    void componentComplete() override;

Q_SIGNALS:
    void sinceChanged();
    void runningChanged();
    void textChanged();

private:
    /// Recomputes the text as it stands at @p at.
    void refreshAt(const QDateTime &at);
    void restart();
    static QCoro::Task<void> tickLoop(QPointer<LiveElapsedText> self, CancelToken token);

    QDateTime m_since;
    bool m_running = true;
    bool m_settingUp = false;   ///< QML is still setting the properties: no ticking yet
    QString m_text;
    CancelToken m_token;
};
