// SPDX-License-Identifier: MIT
#include "SearchResultListModel.h"

#include "RowUpdates.h"
#include "model/Candidate.h"

#include <QHash>

SearchResultListModel::SearchResultListModel(CandidateListModel &list, QObject *parent)
    : QAbstractListModel(parent)
    , m_list(list)
{
    // A status change, a deletion or another workspace can take a result off under a chip.
    connect(&m_list, &CandidateListModel::choicesChanged, this, &SearchResultListModel::refresh);
    connect(&m_list, &QAbstractItemModel::rowsInserted, this, &SearchResultListModel::refresh);
    connect(&m_list, &QAbstractItemModel::rowsRemoved, this, &SearchResultListModel::refresh);
    connect(&m_list, &QAbstractItemModel::dataChanged, this, &SearchResultListModel::refresh);
    connect(&m_list, &CandidateListModel::totalCountChanged, this, &SearchResultListModel::refresh);
}

void SearchResultListModel::setResults(const QList<CandidateSearchResult> &results)
{
    m_results = results;
    refresh();
}

SearchResultListModel::Band SearchResultListModel::bandOf(qint64 relevance)
{
    if (relevance >= 75)
        return Band::Strong;
    if (relevance >= 50)
        return Band::Middling;
    return Band::Weak;
}

void SearchResultListModel::refresh()
{
    QList<CandidateSearchResult> wanted;
    const std::optional<PipelineStatus> status = CandidateListModel::statusOf(m_list.statusChip());
    if (!status) {
        wanted = m_results;
    } else {
        // Each result's candidate, looked up once among the workspace's candidates.
        QHash<PersistentIdentifier, Candidate *> byId;
        for (Candidate *c : m_list.candidates())
            byId.insert(c->persistentModelID(), c);
        for (const CandidateSearchResult &r : std::as_const(m_results)) {
            const Candidate *c = byId.value(r.id);
            if (c && c->status() == status)
                wanted.append(r);
        }
    }
    // A result names its candidate once; a repeated one would have no row of its own.
    QSet<PersistentIdentifier> seen;
    wanted.removeIf([&](const CandidateSearchResult &r) {
        if (seen.contains(r.id))
            return true;
        seen.insert(r.id);
        return false;
    });
    const int before = int(m_rows.size());
    RowUpdates::apply(*this, m_rows, wanted, [](const CandidateSearchResult &r) { return r.id; });
    for (int i = 0; i < int(m_rows.size()); ++i) {
        if (!(m_rows.at(i) == wanted.at(i))) {
            m_rows[i] = wanted.at(i);
            Q_EMIT dataChanged(index(i), index(i));
        }
    }
    if (before != int(m_rows.size()))
        Q_EMIT countChanged();
}

int SearchResultListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant SearchResultListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const CandidateSearchResult &r = m_rows.at(index.row());
    switch (role) {
    case IdRole: return r.id.toString();
    case NameRole:
    case Qt::DisplayRole: return r.candidateName;
    case RelevanceRole: return int(r.relevanceScore);
    case ReasonRole: return r.matchReason;
    case SourcesRole: return r.matchedSources;
    case BandRole: return int(bandOf(r.relevanceScore));
    default: return {};
    }
}

QHash<int, QByteArray> SearchResultListModel::roleNames() const
{
    return {
        {IdRole, "recordId"},
        {NameRole, "name"},
        {RelevanceRole, "relevance"},
        {ReasonRole, "reason"},
        {SourcesRole, "sources"},
        {BandRole, "band"},
    };
}
