// SPDX-License-Identifier: MIT
#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class Sleeper;

/// @brief The entrance of one step row of a reasoning chain, phase by phase.
///
/// The first time a step is shown in a run of the program its row fades in and its icon
/// pops in; a thinking phrase stands in for the label for a delay that depends on the
/// step's kind; then the label is revealed (a verdict or suggestion icon bursts), 0.2 s
/// later the detail starts streaming, and 0.2 s after the stream has finished the
/// citation pills fade in. A listening step shows everything with the fade-in. A step
/// seen before in the run starts complete and streams nothing.
///
/// The row's QML binds to the phases and animates them; the row calls `appear()` when it
/// is built and `finishDetailStream()` when its detail has streamed. `hasDetail` says
/// whether there is a detail with words to stream: a detail without words, like any
/// detail under reduce motion, is complete the moment it shows, and no stream starts.
class StepEntrance : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString stepId READ stepId WRITE setStepId NOTIFY inputsChanged)
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY inputsChanged)
    Q_PROPERTY(bool hasDetail READ hasDetail WRITE setHasDetail NOTIFY inputsChanged)
    Q_PROPERTY(bool hasCitations READ hasCitations WRITE setHasCitations NOTIFY inputsChanged)
    /// The row plays its entrance: its first showing in the run. A step seen before, built
    /// again (a card scrolled back into view, the other window's panel), takes its phases at
    /// once and animates nothing.
    Q_PROPERTY(bool entering READ entering NOTIFY enteringChanged)
    Q_PROPERTY(bool stepAppeared READ stepAppeared NOTIFY phaseChanged)
    Q_PROPERTY(bool iconAppeared READ iconAppeared NOTIFY phaseChanged)
    Q_PROPERTY(bool shouldStream READ shouldStream NOTIFY phaseChanged)
    Q_PROPERTY(bool labelRevealed READ labelRevealed NOTIFY phaseChanged)
    Q_PROPERTY(bool showDetail READ showDetail NOTIFY phaseChanged)
    Q_PROPERTY(bool detailStreamComplete READ detailStreamComplete NOTIFY phaseChanged)
    Q_PROPERTY(bool showCitations READ showCitations NOTIFY phaseChanged)
    Q_PROPERTY(bool iconBurst READ iconBurst NOTIFY phaseChanged)
    Q_PROPERTY(double iconPopScale READ iconPopScale NOTIFY phaseChanged)
public:
    explicit StepEntrance(QObject *parent = nullptr);

    [[nodiscard]] QString stepId() const { return m_stepId; }
    void setStepId(const QString &id);
    [[nodiscard]] QString kind() const { return m_kind; }
    void setKind(const QString &kind);
    [[nodiscard]] bool hasDetail() const { return m_hasDetail; }
    void setHasDetail(bool has);
    [[nodiscard]] bool hasCitations() const { return m_hasCitations; }
    void setHasCitations(bool has);

    [[nodiscard]] bool entering() const { return m_entering; }
    [[nodiscard]] bool stepAppeared() const { return m_stepAppeared; }
    [[nodiscard]] bool iconAppeared() const { return m_iconAppeared; }
    [[nodiscard]] bool shouldStream() const { return m_shouldStream; }
    [[nodiscard]] bool labelRevealed() const { return m_labelRevealed; }
    [[nodiscard]] bool showDetail() const { return m_showDetail; }
    [[nodiscard]] bool detailStreamComplete() const { return m_detailStreamComplete; }
    [[nodiscard]] bool showCitations() const { return m_showCitations; }
    [[nodiscard]] bool iconBurst() const { return m_iconBurst; }
    [[nodiscard]] double iconPopScale() const { return m_iconPopScale; }

    /// The row is on screen: plays the entrance, or shows the step complete at once.
    Q_INVOKABLE void appear();
    /// The detail has streamed to its end.
    Q_INVOKABLE void finishDetailStream();

Q_SIGNALS:
    void inputsChanged();
    void enteringChanged();
    void phaseChanged();

private:
    static QCoro::Task<void> play(QPointer<StepEntrance> self, Sleeper *sleeper);
    static QCoro::Task<void> popBack(QPointer<StepEntrance> self, Sleeper *sleeper);
    static QCoro::Task<void> endBurst(QPointer<StepEntrance> self, Sleeper *sleeper);
    static QCoro::Task<void> showCitationsLater(QPointer<StepEntrance> self, Sleeper *sleeper);
    void completeAll();
    void setDetailStreamComplete();
    template<typename T>
    void set(T &field, T value);

    QString m_stepId;
    QString m_kind;
    bool m_hasDetail = false;
    bool m_hasCitations = false;
    bool m_entering = false;
    bool m_stepAppeared = false;
    bool m_iconAppeared = false;
    bool m_shouldStream = false;
    bool m_labelRevealed = false;
    bool m_showDetail = false;
    bool m_detailStreamComplete = false;
    bool m_showCitations = false;
    bool m_iconBurst = false;
    double m_iconPopScale = 1.0;
};
