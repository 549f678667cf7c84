// SPDX-License-Identifier: MIT
#include "model/LiveQueryModel.h"

#include <algorithm>

LiveQueryModel::LiveQueryModel(ModelContext &context, const EntityDescription &entity, Predicate predicate,
                               LessThan lessThan, QObject *parent, const QList<PersistentModel *> *among)
    : QAbstractListModel(parent)
    , m_context(&context)
    , m_entity(&entity)
    , m_predicate(std::move(predicate))
    , m_lessThan(std::move(lessThan))
{
    for (PersistentModel *record : among ? *among : context.registeredModels(entity)) {
        if (&record->entity() == &entity && evaluate(*record))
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

bool LiveQueryModel::evaluate(const PersistentModel &record)
{
    const qint64 id = record.persistentModelID().rowId;
    forget(id);
    if (record.isDeleted())
        return false;
    bool kept = true;
    QList<PersistentIdentifier> reads;
    {
        PersistentModel::ReadScope scope(&record);
        kept = !m_predicate || m_predicate(record);
        // A comparator reads the same values of both sides: comparing the record with
        // itself shows which records its place depends on.
        if (m_lessThan)
            (void)m_lessThan(record, record);
        for (const PersistentModel *other : scope.reads()) {
            const PersistentIdentifier otherId = other->persistentModelID();
            if (otherId.isValid())
                reads.append(otherId);
        }
    }
    for (const PersistentIdentifier &other : std::as_const(reads))
        m_readers[other].insert(id);
    if (!reads.isEmpty())
        m_readsOf.insert(id, std::move(reads));
    return kept;
}

void LiveQueryModel::forget(qint64 rowId)
{
    const auto it = m_readsOf.find(rowId);
    if (it == m_readsOf.end())
        return;
    for (const PersistentIdentifier &other : std::as_const(*it)) {
        const auto readers = m_readers.find(other);
        if (readers == m_readers.end())
            continue;
        readers->remove(rowId);
        if (readers->isEmpty())
            m_readers.erase(readers);
    }
    m_readsOf.erase(it);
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

void LiveQueryModel::restoreOrder()
{
    const auto less = [this](const PersistentModel *a, const PersistentModel *b) { return before(a, b); };
    if (std::is_sorted(m_rows.cbegin(), m_rows.cend(), less))
        return;
    QList<PersistentModel *> target = m_rows;
    std::sort(target.begin(), target.end(), less);
    const int n = count();
    QHash<const PersistentModel *, int> rankOf;
    rankOf.reserve(n);
    for (int r = 0; r < n; ++r)
        rankOf.insert(target.at(r), r);

    // The rows that stay where they are: a longest run of rows already in order among
    // themselves (a longest increasing subsequence of their ranks). Every other row moves.
    std::vector<int> ranks(static_cast<std::size_t>(n));
    for (int row = 0; row < n; ++row)
        ranks[static_cast<std::size_t>(row)] = rankOf.value(m_rows.at(row));
    std::vector<int> tailRanks;   // smallest last rank of an ordered run of each length
    std::vector<int> tailRows;    // the row that ends that run
    std::vector<int> previous(static_cast<std::size_t>(n), -1);
    for (int row = 0; row < n; ++row) {
        const int rank = ranks[static_cast<std::size_t>(row)];
        const auto pos = static_cast<std::size_t>(std::lower_bound(tailRanks.begin(), tailRanks.end(), rank) - tailRanks.begin());
        if (pos == tailRanks.size()) {
            tailRanks.push_back(rank);
            tailRows.push_back(row);
        } else {
            tailRanks[pos] = rank;
            tailRows[pos] = row;
        }
        previous[static_cast<std::size_t>(row)] = pos > 0 ? tailRows[pos - 1] : -1;
    }
    std::vector<bool> stays(static_cast<std::size_t>(n), false);
    for (int row = tailRows.empty() ? -1 : tailRows.back(); row >= 0; row = previous[static_cast<std::size_t>(row)])
        stays[static_cast<std::size_t>(ranks[static_cast<std::size_t>(row)])] = true;

    // In rank order, each moving row goes right after the row that comes before it in the
    // sort order, which is already in place: the rows in place stay in order throughout.
    for (int r = 0; r < n; ++r) {
        if (stays[static_cast<std::size_t>(r)])
            continue;
        const int from = static_cast<int>(m_rows.indexOf(target.at(r)));
        int to = 0;
        if (r > 0) {
            const int previousRow = static_cast<int>(m_rows.indexOf(target.at(r - 1)));
            to = previousRow < from ? previousRow + 1 : previousRow;
        }
        if (to == from)
            continue;
        // Qt counts the destination before the move: one more when moving down.
        beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
        m_rows.move(from, to);
        endMoveRows();
    }
}

void LiveQueryModel::apply(const ChangeSet &changes)
{
    if (!m_context)
        return;
    const QSet<qint64> deleted = changes.deletedIds(m_entity);

    // The records of the class to look at again: those that changed, and those whose last
    // evaluation read a record that changed.
    QSet<qint64> recheck = changes.updatedIds(m_entity);
    recheck.unite(changes.insertedIds(m_entity));
    if (!m_readers.isEmpty()) {
        const auto collect = [&](const QHash<const EntityDescription *, QSet<qint64>> &byClass) {
            for (auto it = byClass.cbegin(); it != byClass.cend(); ++it) {
                for (const qint64 id : it.value()) {
                    const auto readers = m_readers.constFind(PersistentIdentifier{it.key(), id});
                    if (readers != m_readers.cend())
                        recheck.unite(*readers);
                }
            }
        };
        collect(changes.inserted);
        collect(changes.updated);
        collect(changes.deleted);
    }
    for (const qint64 id : deleted) {
        recheck.remove(id);
        forget(id);
    }
    if (recheck.isEmpty() && deleted.isEmpty())
        return;

    const int countBefore = count();
    QHash<qint64, bool> keptNow;
    keptNow.reserve(recheck.size());
    for (const qint64 id : std::as_const(recheck)) {
        PersistentModel *record = m_context->model(PersistentIdentifier{m_entity, id});
        keptNow.insert(id, record && evaluate(*record));
    }

    // Removals: deleted records, and records the predicate no longer keeps.
    for (int row = count() - 1; row >= 0; --row) {
        PersistentModel *record = m_rows.at(row);
        const qint64 id = record->persistentModelID().rowId;
        if (deleted.contains(id) || record->isDeleted() || !keptNow.value(id, true)) {
            beginRemoveRows({}, row, row);
            m_rows.removeAt(row);
            endRemoveRows();
            if (record->isDeleted())
                forget(id);
        }
    }

    // Moves of records whose place changed, then changes of the records looked at again.
    restoreOrder();
    QSet<qint64> present;
    present.reserve(count());
    for (int row = 0; row < count(); ++row) {
        const qint64 id = m_rows.at(row)->persistentModelID().rowId;
        present.insert(id);
        if (!recheck.contains(id))
            continue;
        int last = row;
        while (last + 1 < count() && recheck.contains(m_rows.at(last + 1)->persistentModelID().rowId)) {
            ++last;
            present.insert(m_rows.at(last)->persistentModelID().rowId);
        }
        Q_EMIT dataChanged(index(row), index(last), {RecordRole});
        row = last;
    }

    // Insertions: new records, and records the predicate now keeps.
    QList<qint64> arriving;
    for (auto it = keptNow.cbegin(); it != keptNow.cend(); ++it) {
        if (it.value() && !present.contains(it.key()))
            arriving.append(it.key());
    }
    std::sort(arriving.begin(), arriving.end());
    for (const qint64 id : std::as_const(arriving)) {
        PersistentModel *record = m_context->model(PersistentIdentifier{m_entity, id});
        if (!record)
            continue;
        const int row = insertionRow(record);
        beginInsertRows({}, row, row);
        m_rows.insert(row, record);
        endInsertRows();
    }
    if (count() != countBefore)
        Q_EMIT countChanged();
}
