// SPDX-License-Identifier: MIT
#include "PickerResultsModel.h"

#include <algorithm>

#include "model/PersistentModel.h"

PickerResultsModel::PickerResultsModel(Describe describe, QObject *parent)
    : QAbstractListModel(parent)
    , m_describe(std::move(describe))
{
}

int PickerResultsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

PersistentModel *PickerResultsModel::recordAt(int row) const
{
    return row >= 0 && row < count() ? m_records.at(row).data() : nullptr;
}

QVariant PickerResultsModel::data(const QModelIndex &index, int role) const
{
    Q_ASSERT(checkIndex(index, QAbstractItemModel::CheckIndexOption::IndexIsValid));
    const PersistentModel *record = recordAt(index.row());
    if (!record)
        return {};
    const Row row = m_describe(*record);
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole: return row.title;
    case DetailRole: return row.detail;
    case InitialRole: return row.initial;
    case ScoreRole: return row.score;
    case TrailingRole: return row.trailing;
    default: return {};
    }
}

QHash<int, QByteArray> PickerResultsModel::roleNames() const
{
    return {
        {TitleRole, "title"},
        {DetailRole, "detail"},
        {InitialRole, "initial"},
        {ScoreRole, "score"},
        {TrailingRole, "trailing"},
    };
}

int PickerResultsModel::highlightedRow() const
{
    return m_highlighted ? static_cast<int>(m_records.indexOf(m_highlighted)) : -1;
}

void PickerResultsModel::moveHighlight(int steps)
{
    if (m_records.isEmpty() || steps == 0)
        return;
    const int from = highlightedRow();
    const int last = count() - 1;
    const int to = from < 0 ? (steps > 0 ? 0 : last) : std::clamp(from + steps, 0, last);
    if (to == from)
        return;
    m_highlighted = m_records.at(to);
    Q_EMIT highlightChanged();
}

void PickerResultsModel::setRecords(const QList<PersistentModel *> &records)
{
    const int before = count();
    const int highlightedBefore = highlightedRow();
    if (m_highlighted && !records.contains(m_highlighted.data()))
        m_highlighted = nullptr;
    // Rows whose record is no longer offered go first, from the bottom up.
    for (int row = count() - 1; row >= 0; --row) {
        if (!records.contains(m_records.at(row).data())) {
            beginRemoveRows({}, row, row);
            m_records.removeAt(row);
            endRemoveRows();
        }
    }
    // Then each wanted record is moved to or inserted at its place.
    for (int i = 0; i < records.size(); ++i) {
        PersistentModel *wanted = records.at(i);
        if (i < count() && m_records.at(i) == wanted) {
            const QModelIndex changed = index(i);
            Q_EMIT dataChanged(changed, changed);
            continue;
        }
        int from = -1;
        for (int j = i + 1; j < count(); ++j) {
            if (m_records.at(j) == wanted) {
                from = j;
                break;
            }
        }
        if (from >= 0) {
            beginMoveRows({}, from, from, {}, i);
            m_records.move(from, i);
            endMoveRows();
        } else {
            beginInsertRows({}, i, i);
            m_records.insert(i, QPointer<PersistentModel>(wanted));
            endInsertRows();
        }
    }
    if (count() != before)
        Q_EMIT countChanged();
    if (highlightedRow() != highlightedBefore)
        Q_EMIT highlightChanged();
}
