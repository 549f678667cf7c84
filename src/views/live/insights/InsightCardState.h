// SPDX-License-Identifier: MIT
#pragma once

#include "Utilities/CancelToken.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

/// @brief The reveal state of one insight card: whether it has made its entrance and
/// whether its verdict (real title and badge) is out.
///
/// Both start true for an insight whose card was already shown in this run of the program
/// (the insights' reveal registry), so a card built again (scrolled back, other panel)
/// is drawn complete at once. Set `insightId` once, at construction. One insight may be
/// on screen in two windows at once (the main window and the floating panel): the verdict
/// released in one card is released in every card of that insight.
class InsightCardState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString insightId READ insightId WRITE setInsightId NOTIFY insightIdChanged)
    Q_PROPERTY(bool appeared READ appeared NOTIFY appearedChanged)
    Q_PROPERTY(bool verdictRevealed READ verdictRevealed NOTIFY verdictRevealedChanged)

public:
    explicit InsightCardState(QObject *parent = nullptr);
    ~InsightCardState() override;

    [[nodiscard]] QString insightId() const { return m_id; }
    /// Seeds both flags from the registry the first time it is set.
    void setInsightId(const QString &id);
    [[nodiscard]] bool appeared() const { return m_appeared; }
    [[nodiscard]] bool verdictRevealed() const { return m_verdictRevealed; }

    /// The card is on screen: records it and lets it fade in (once).
    Q_INVOKABLE void appear();
    /// The chain released the verdict: records it and shows the real title and badge, here
    /// and in every other card of the same insight.
    Q_INVOKABLE void revealVerdict();

Q_SIGNALS:
    void insightIdChanged();
    void appearedChanged();
    void verdictRevealedChanged();

private:
    void showVerdict();

    QString m_id;
    bool m_seeded = false;
    bool m_appeared = false;
    bool m_verdictRevealed = false;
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
