// SPDX-License-Identifier: MIT
#pragma once

#include "PipelineSort.h"
#include "model/ChangeSet.h"

#include <QAbstractListModel>
#include <QCollator>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QtQml/qqmlregistration.h>

class Candidate;
class JobPosting;
class ModelContext;

/// @brief A role's candidates in the order the page sorts them, one row per candidate.
///
/// Follows the store: each change set that touches candidates or roles is applied as row
/// removals, moves and insertions (never a reset), and a candidate whose values changed
/// announces its row. The rows read the role's candidates as stored, sorted stably by the
/// chosen order, so that equal candidates keep their stored order.
class PipelineCandidateList : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A role's page makes its candidate list")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        RecordRole = Qt::UserRole + 1, ///< the candidate (QObject*)
        RecordIdRole,                  ///< the candidate's identifier as text
        NameRole,
        MatchScoreRole,                ///< the score, -1 while unscored
        HasScoreRole,
        StatusRole,                    ///< the stored status text
        StatusNameRole,                ///< the status's name in the interface language
        SelectedRole,                  ///< picked for the comparison
        CardRole,                      ///< what the candidate card shows: CandidateCardContent::toVariantMap()
    };

    PipelineCandidateList(ModelContext &context, JobPosting *posting, QObject *parent = nullptr);
    ~PipelineCandidateList() override;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] int count() const { return int(m_rows.size()); }
    /// The candidates as the rows show them.
    [[nodiscard]] const QList<Candidate *> &rows() const { return m_rows; }
    /// The role's candidates in their stored order.
    [[nodiscard]] const QList<Candidate *> &stored() const { return m_stored; }
    /// @return the role's candidate whose identifier reads @p id, or null.
    [[nodiscard]] Candidate *candidate(const QString &id) const;

    [[nodiscard]] PipelineSort::Order sortOrder() const { return m_order; }
    void setSortOrder(PipelineSort::Order order);
    /// Marks the rows of the candidates whose row ids are in @p rowIds as picked.
    void setSelection(const QSet<qint64> &rowIds);

Q_SIGNALS:
    void countChanged();
    /// The role's candidates, or a value of one of them, changed.
    void contentChanged();

private:
    void applyChanges(const ChangeSet &changes);
    void languageChanged();
    void readStored();
    void arrange();

    QPointer<ModelContext> m_context;
    QPointer<JobPosting> m_posting;
    QList<Candidate *> m_stored;
    QList<Candidate *> m_rows;
    QSet<qint64> m_selected;
    PipelineSort::Order m_order = PipelineSort::Order::ScoreDesc;
    QCollator m_collator;
};
