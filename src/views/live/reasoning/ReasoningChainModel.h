// SPDX-License-Identifier: MIT
#pragma once

#include "model/AgentStep.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class ReasoningChainModel;
class Sleeper;

/// @brief The rows of a reasoning chain for a list view: the steps that are out, in order.
class ReasoningChainRows : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        StepIdRole = Qt::UserRole + 1,
        KindRole,
        LabelRole,
        DetailRole,
        HasDetailRole,
        KeywordsRole,
        ReasoningRole,
        CitationsRole,
        StepStateRole,
        IsFirstRole,
        IsLastRole,
        StepVisibleRole,
    };
    Q_ENUM(Role)

    explicit ReasoningChainRows(ReasoningChainModel &chain);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

private:
    friend class ReasoningChainModel;
    ReasoningChainModel &m_chain;
};

/// @brief The reasoning chain of one insight: which of its steps are out, the state of
/// each, which are folded, and when the verdict may show.
///
/// The first time a chain appears in a run of the program it reveals its steps one by
/// one: after a short lead-in each step is added, followed by a pause that depends on the
/// step's kind; the verdict is released shortly after the first verdict or suggestion
/// step (or when the last step is out, if there is none). A chain that appears again
/// later in the run (same first step) is complete at once. Once every step is out, the
/// minor steps (listening, cross-referencing) fold behind an expand control, except in
/// a live chain.
///
/// `rows` lists the steps that are out, in order; a row's `stepVisible` says whether it
/// is folded. Steps are given as they are (an `AgentStepChain`, as a card's content hands
/// them over) or as the stored JSON of `AgentStep` (a list of objects); a list that does
/// not read is shown as no steps.
class ReasoningChainModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *rows READ rows CONSTANT)
    Q_PROPERTY(QVariant steps READ stepsValue WRITE setStepsValue NOTIFY stepsChanged)
    Q_PROPERTY(bool isLive READ isLive WRITE setLive NOTIFY isLiveChanged)
    Q_PROPERTY(int stepCount READ stepCount NOTIFY stepsChanged)
    Q_PROPERTY(int hiddenStepCount READ hiddenStepCount NOTIFY stepsChanged)
    Q_PROPERTY(int visibleCount READ visibleCount NOTIFY progressChanged)
    Q_PROPERTY(bool chainComplete READ chainComplete NOTIFY progressChanged)
    Q_PROPERTY(bool verdictReleased READ verdictReleased NOTIFY progressChanged)
    Q_PROPERTY(bool expanded READ expanded WRITE setExpanded NOTIFY progressChanged)
    Q_PROPERTY(bool showsExpandControl READ showsExpandControl NOTIFY progressChanged)
    /// The expand control is shown, or will be as soon as the chain stops being live: every
    /// step is out, some would fold, and the chain is not expanded. A view makes the control
    /// ahead, hidden, while the chain is live, so that the chain's turn to an older card's
    /// (in the frame that shows a newer card coming in) only has to show it.
    Q_PROPERTY(bool wantsExpandControl READ wantsExpandControl NOTIFY progressChanged)
    Q_PROPERTY(bool showsCollapseControl READ showsCollapseControl NOTIFY progressChanged)
    Q_PROPERTY(QString expandText READ expandText NOTIFY expandTextChanged)
    Q_PROPERTY(QString collapseText READ collapseText NOTIFY textsChanged)
public:
    explicit ReasoningChainModel(QObject *parent = nullptr);

    /// The steps that are out, as a list model (ReasoningChainRows).
    [[nodiscard]] QObject *rows() const { return m_rows; }
    /// Number of steps that are out.
    [[nodiscard]] int rowCount() const { return std::min(m_visibleCount, stepCount()); }

    [[nodiscard]] QVariantList steps() const;
    void setStepsVariant(const QVariantList &steps);
    [[nodiscard]] QVariant stepsValue() const { return steps(); }
    /// The steps as an AgentStepChain, taken as they are, or as a list of stored JSON objects.
    void setStepsValue(const QVariant &steps);
    /// Sets the chain. Before it first appears, a chain already revealed in this run
    /// starts complete, so that it never flashes empty.
    void setSteps(const QList<AgentStep> &steps);
    [[nodiscard]] const QList<AgentStep> &stepList() const { return m_steps; }

    [[nodiscard]] bool isLive() const { return m_live; }
    void setLive(bool live);
    [[nodiscard]] int stepCount() const { return int(m_steps.size()); }
    [[nodiscard]] int hiddenStepCount() const;
    [[nodiscard]] int visibleCount() const { return m_visibleCount; }
    [[nodiscard]] bool chainComplete() const { return m_complete; }
    [[nodiscard]] bool verdictReleased() const { return m_verdictReleased; }
    [[nodiscard]] bool expanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    [[nodiscard]] bool showsExpandControl() const;
    [[nodiscard]] bool wantsExpandControl() const;
    [[nodiscard]] bool showsCollapseControl() const;
    [[nodiscard]] QString expandText() const;
    [[nodiscard]] QString collapseText() const;

    /// "complete", "active" or "pending" for the step at @p index.
    [[nodiscard]] QString stepState(int index) const;
    /// Whether the step at @p index is shown (not folded).
    [[nodiscard]] bool isStepVisible(int index) const;

    /// The chain is on screen: plays its reveal, or shows itself complete at once.
    Q_INVOKABLE void appear();

Q_SIGNALS:
    void stepsChanged();
    void isLiveChanged();
    void progressChanged();
    void textsChanged();
    void expandTextChanged();
    /// The reveal has added a step.
    void stepRevealed();
    /// The verdict may be shown (once per appearance).
    void verdictRevealed();

private:
    friend class ReasoningChainRows;
    static QCoro::Task<void> reveal(QPointer<ReasoningChainModel> self, Sleeper *sleeper, QList<AgentStepKind> kinds);
    static QCoro::Task<void> releaseVerdictLater(QPointer<ReasoningChainModel> self, Sleeper *sleeper);
    void showAll();
    void growTo(int count);
    void releaseVerdict();
    void refreshRows();

    /// What a row's view was last told of its state and fold.
    struct RowLook
    {
        QString state;
        bool visible = true;
    };

    ReasoningChainRows *m_rows;
    QList<AgentStep> m_steps;
    QList<RowLook> m_reported;
    bool m_live = false;
    bool m_appeared = false;
    int m_visibleCount = 0;
    bool m_complete = false;
    bool m_expanded = false;
    bool m_verdictReleased = false;
};
