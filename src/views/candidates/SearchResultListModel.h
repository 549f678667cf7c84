// SPDX-License-Identifier: MIT
#pragma once

#include "CandidateListModel.h"
#include "ai/CandidateSearchService.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

/// @brief The results of the last search as the candidate list shows them: in the search's
/// order, narrowed by the list's status chip (a result stays only while its candidate is in
/// the workspace with that status), one card each.
///
/// New results, a chip change and a change of the workspace's candidates are applied as row
/// removals, moves and insertions; a result whose text changed under the same candidate is
/// announced as changed.
class SearchResultListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The candidate list screen makes its results")
    /// The results shown (after the chip).
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)

public:
    enum Role {
        IdRole = Qt::UserRole + 1, ///< the candidate's identifier as text
        NameRole,
        RelevanceRole,             ///< 0 to 100
        ReasonRole,
        SourcesRole,               ///< list of section labels
        BandRole,                  ///< Band
    };
    /// The accent bar's score band.
    enum class Band { Strong, Middling, Weak };
    Q_ENUM(Band)

    explicit SearchResultListModel(CandidateListModel &list, QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] int count() const { return int(m_rows.size()); }
    /// The last search's results, in its order, before the chip.
    [[nodiscard]] const QList<CandidateSearchResult> &results() const { return m_results; }
    void setResults(const QList<CandidateSearchResult> &results);
    /// The results shown, in order.
    [[nodiscard]] const QList<CandidateSearchResult> &shown() const { return m_rows; }

    /// 75 and above strong, 50 to 74 middling, below 50 weak.
    [[nodiscard]] static Band bandOf(qint64 relevance);

Q_SIGNALS:
    void countChanged();

private:
    void refresh();

    CandidateListModel &m_list;
    QList<CandidateSearchResult> m_results;
    QList<CandidateSearchResult> m_rows;
};
