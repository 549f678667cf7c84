// SPDX-License-Identifier: MIT
#include "model/LiveQueryModel.h"

#include <algorithm>

LiveQueryModel::LiveQueryModel(ModelContext &context, const EntityDescription &entity, Predicate predicate,
                               LessThan lessThan, QObject *parent)
    : QAbstractListModel(parent)
    , m_context(&context)
    , m_entity(&entity)
    , m_predicate(std::move(predicate))
    , m_lessThan(std::move(lessThan))
{
    for (PersistentModel *record : context.registeredModels(entity)) {
        if (keeps(*record))
            m_rows.append(record);
    }
    std::stable_sort(m_rows.begin(), m_rows.end(), [this](const PersistentModel *a, const PersistentModel *b) { return before(a, b); });
    connect(&context, &ModelContext::didChange, this, &LiveQueryModel::apply);
}

int LiveQueryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant LiveQueryModel::data(const QModelIndex &index, int role) const
{
    Q_ASSERT(checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid));
    PersistentModel *record = m_rows.value(index.row());
    if (!record)
        return {};
    switch (role) {
    case RecordRole: return QVariant::fromValue(static_cast<QObject *>(record));
    case IdRole: return record->persistentModelID().toString();
    default: return {};
    }
}

QHash<int, QByteArray> LiveQueryModel::roleNames() const
{
    return {{RecordRole, QByteArrayLiteral("record")}, {IdRole, QByteArrayLiteral("persistentId")}};
}

bool LiveQueryModel::keeps(const PersistentModel &record) const
{
    return !record.isDeleted() && (!m_predicate || m_predicate(record));
}

bool LiveQueryModel::before(const PersistentModel *a, const PersistentModel *b) const
{
    if (m_lessThan) {
        if (m_lessThan(*a, *b))
            return true;
        if (m_lessThan(*b, *a))
            return false;
    }
    return a->persistentModelID().rowId < b->persistentModelID().rowId;
}

int LiveQueryModel::insertionRow(const PersistentModel *record) const
{
    const auto it = std::lower_bound(m_rows.cbegin(), m_rows.cend(), record,
                                     [this](const PersistentModel *a, const PersistentModel *b) { return before(a, b); });
    return static_cast<int>(it - m_rows.cbegin());
}

void LiveQueryModel::apply(const ChangeSet &changes)
{
    if (!changes.touches(m_entity) || !m_context)
        return;
    const int countBefore = count();
    const QSet<qint64> deleted = changes.deletedIds(m_entity);
    const QSet<qint64> updated = changes.updatedIds(m_entity);

    // Removals: deleted records, and changed records the predicate no longer keeps.
    for (int row = count() - 1; row >= 0; --row) {
        PersistentModel *record = m_rows.at(row);
        const qint64 id = record->persistentModelID().rowId;
        if (deleted.contains(id) || record->isDeleted() || (updated.contains(id) && !keeps(*record))) {
            beginRemoveRows({}, row, row);
            m_rows.removeAt(row);
            endRemoveRows();
        }
    }

    // Moves and changes of records that stay.
    QSet<qint64> present;
    for (PersistentModel *record : std::as_const(m_rows))
        present.insert(record->persistentModelID().rowId);
    for (const qint64 id : updated) {
        if (!present.contains(id))
            continue;
        int from = -1;
        for (int row = 0; row < count(); ++row) {
            if (m_rows.at(row)->persistentModelID().rowId == id) {
                from = row;
                break;
            }
        }
        PersistentModel *record = m_rows.at(from);
        const bool inOrder = (from == 0 || !before(record, m_rows.at(from - 1)))
            && (from == count() - 1 || !before(m_rows.at(from + 1), record));
        if (!inOrder) {
            m_rows.removeAt(from);
            const int to = insertionRow(record);
            m_rows.insert(from, record);
            // Qt counts the destination before the move: one more when moving down.
            beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
            m_rows.move(from, to);
            endMoveRows();
            from = to;
        }
        const QModelIndex changed = index(from);
        Q_EMIT dataChanged(changed, changed, {RecordRole});
    }

    // Insertions: new records, and changed records the predicate now keeps.
    QList<qint64> candidates = changes.insertedIds(m_entity).values();
    for (const qint64 id : updated) {
        if (!present.contains(id))
            candidates.append(id);
    }
    std::sort(candidates.begin(), candidates.end());
    for (const qint64 id : std::as_const(candidates)) {
        PersistentModel *record = m_context->model(PersistentIdentifier{m_entity, id});
        if (!record || !keeps(*record) || m_rows.contains(record))
            continue;
        const int row = insertionRow(record);
        beginInsertRows({}, row, row);
        m_rows.insert(row, record);
        endInsertRows();
    }
    if (count() != countBefore)
        Q_EMIT countChanged();
}
