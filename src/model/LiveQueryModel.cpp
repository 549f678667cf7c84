// SPDX-License-Identifier: MIT
#include "model/LiveQueryModel.h"

#include <algorithm>

LiveQueryModel::LiveQueryModel(ModelContext &context, const EntityDescription &entity, Predicate predicate,
                               LessThan lessThan, QObject *parent, const QList<PersistentModel *> *among,
                               SortKey sortKey)
    : QAbstractListModel(parent)
    , m_context(&context)
    , m_entity(&entity)
    , m_predicate(std::move(predicate))
    , m_lessThan(std::move(lessThan))
    , m_sortKey(std::move(sortKey))
{
    // Each record is read once here: its sort key comes with its evaluation.
    const QList<PersistentModel *> candidates = among ? *among : context.registeredModels(entity);
    std::vector<qint64> keys;
    if (m_sortKey)
        keys.reserve(std::size_t(candidates.size()));
    for (PersistentModel *record : candidates) {
        qint64 key = 0;
        if (&record->entity() == &entity && evaluate(*record, &key)) {
            m_rows.append(record);
            if (m_sortKey)
                keys.push_back(key);
        }
    }
    const std::vector<int> order = sortedPositions(m_rows, keys);
    QList<PersistentModel *> sorted;
    sorted.reserve(m_rows.size());
    for (const int row : order) {
        sorted.append(m_rows.at(row));
        if (m_sortKey)
            m_rowKeys.push_back(keys[std::size_t(row)]);
    }
    m_rows = std::move(sorted);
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

bool LiveQueryModel::evaluate(const PersistentModel &record, qint64 *key)
{
    const qint64 id = record.persistentModelID().rowId;
    if (record.isDeleted()) {
        m_reads.forget(id);
        m_keys.remove(id);
        return false;
    }
    bool kept = true;
    QList<PersistentIdentifier> reads;
    {
        PersistentModel::ReadScope scope(&record);
        kept = !m_predicate || m_predicate(record);
        // The records its place depends on: those its sort key reads or, without a key,
        // those a comparison of the record with itself reads (a comparator reads the same
        // values of both sides).
        if (m_sortKey) {
            const qint64 k = m_sortKey(record);
            // While the model is made, indexRows() notes the keys with the rows afterwards.
            if (m_indexed)
                noteKey(id, kept, k);
            if (key)
                *key = k;
        } else if (m_lessThan) {
            (void)m_lessThan(record, record);
        }
        reads = ReadDependencies::readIn(scope);
    }
    m_reads.note(id, std::move(reads));
    return kept;
}

void LiveQueryModel::noteKey(qint64 rowId, bool kept, qint64 key)
{
    if (!kept) {
        m_keys.remove(rowId);
        return;
    }
    const auto known = m_keys.find(rowId);
    if (known == m_keys.end()) {
        m_keys.insert(rowId, key);
    } else if (*known != key) {
        *known = key;
        m_keyMoved = true;
    }
}

void LiveQueryModel::indexRows()
{
    // Made on the first change, not with the model: a workspace's lists are made again at
    // each switch of organization and shown before anything changes.
    if (m_indexed)
        return;
    m_indexed = true;
    m_present.reserve(m_rows.size());
    if (m_sortKey)
        m_keys.reserve(m_rows.size());
    for (qsizetype row = 0; row < m_rows.size(); ++row) {
        const qint64 id = m_rows.at(row)->persistentModelID().rowId;
        m_present.insert(id);
        if (m_sortKey)
            m_keys.insert(id, m_rowKeys[std::size_t(row)]);
    }
    m_rowKeys = {};
}

bool LiveQueryModel::before(const PersistentModel *a, const PersistentModel *b) const
{
    if (m_sortKey) {
        const qint64 ka = keyOf(a);
        const qint64 kb = keyOf(b);
        if (ka != kb)
            return ka < kb;
    } else if (m_lessThan) {
        if (m_lessThan(*a, *b))
            return true;
        if (m_lessThan(*b, *a))
            return false;
    }
    return a->persistentModelID().rowId < b->persistentModelID().rowId;
}

qint64 LiveQueryModel::keyOf(const PersistentModel *record) const
{
    // Every row and every record about to be a row has been evaluated; the key is read
    // from the record only for one that has not.
    const auto known = m_keys.constFind(record->persistentModelID().rowId);
    return known != m_keys.cend() ? *known : m_sortKey(*record);
}

std::vector<int> LiveQueryModel::sortedPositions(const QList<PersistentModel *> &records, std::vector<qint64> keys) const
{
    std::vector<int> order(static_cast<std::size_t>(records.size()));
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    if (!m_sortKey) {
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return before(records.at(a), records.at(b)); });
        return order;
    }
    // Each record read once, in its own order; the sort then runs over the numbers alone.
    if (keys.size() != order.size()) {
        keys.clear();
        keys.reserve(order.size());
        for (const PersistentModel *record : records)
            keys.push_back(keyOf(record));
    }
    struct Place
    {
        qint64 key;
        qint64 rowId;
        int position;
    };
    std::vector<Place> places;
    places.reserve(order.size());
    for (int i = 0; i < static_cast<int>(order.size()); ++i)
        places.push_back({keys[static_cast<std::size_t>(i)], records.at(i)->persistentModelID().rowId, i});
    std::sort(places.begin(), places.end(), [](const Place &a, const Place &b) {
        return a.key != b.key ? a.key < b.key : a.rowId < b.rowId;
    });
    for (std::size_t i = 0; i < places.size(); ++i)
        order[i] = places[i].position;
    return order;
}

int LiveQueryModel::insertionRow(const PersistentModel *record) const
{
    const auto it = std::lower_bound(m_rows.cbegin(), m_rows.cend(), record,
                                     [this](const PersistentModel *a, const PersistentModel *b) { return before(a, b); });
    return static_cast<int>(it - m_rows.cbegin());
}

namespace {

/// Counts over slots with one update and one prefix count in O(log n) each (a Fenwick tree).
class SlotCounts
{
public:
    /// @p occupied: the slots counted at first.
    explicit SlotCounts(const std::vector<int> &occupied)
        : m_tree(occupied.size() + 1, 0)
    {
        // Built in one pass: each node hands its sum on to its parent.
        for (std::size_t i = 1; i < m_tree.size(); ++i) {
            m_tree[i] += occupied[i - 1];
            const std::size_t parent = i + (i & (~i + 1));
            if (parent < m_tree.size())
                m_tree[parent] += m_tree[i];
        }
    }
    void add(std::size_t slot, int delta)
    {
        for (std::size_t i = slot + 1; i < m_tree.size(); i += i & (~i + 1))
            m_tree[i] += delta;
    }
    /// @return how many slots before @p slot are occupied.
    [[nodiscard]] int before(std::size_t slot) const
    {
        int sum = 0;
        for (std::size_t i = slot; i > 0; i -= i & (~i + 1))
            sum += m_tree[i];
        return sum;
    }

private:
    std::vector<int> m_tree;
};

} // namespace

void LiveQueryModel::restoreOrder()
{
    const auto less = [this](const PersistentModel *a, const PersistentModel *b) { return before(a, b); };
    if (std::is_sorted(m_rows.cbegin(), m_rows.cend(), less))
        return;
    const int n = count();
    const auto at = [](auto &v, int i) -> auto & { return v[static_cast<std::size_t>(i)]; };

    // Each row's rank in the sort order, and the row of each rank.
    const std::vector<int> rowOfRank = sortedPositions(m_rows);
    std::vector<int> ranks(static_cast<std::size_t>(n));
    for (int rank = 0; rank < n; ++rank)
        at(ranks, at(rowOfRank, rank)) = rank;

    // The rows that stay where they are: a longest run of rows already in order among
    // themselves (a longest increasing subsequence of their ranks). Every other row moves.
    std::vector<int> tailRanks;   // smallest last rank of an ordered run of each length
    std::vector<int> tailRows;    // the row that ends that run
    std::vector<int> previous(static_cast<std::size_t>(n), -1);
    for (int row = 0; row < n; ++row) {
        const int rank = at(ranks, row);
        const auto pos = static_cast<std::size_t>(std::lower_bound(tailRanks.begin(), tailRanks.end(), rank) - tailRanks.begin());
        if (pos == tailRanks.size()) {
            tailRanks.push_back(rank);
            tailRows.push_back(row);
        } else {
            tailRanks[pos] = rank;
            tailRows[pos] = row;
        }
        at(previous, row) = pos > 0 ? tailRows[pos - 1] : -1;
    }
    std::vector<bool> stays(static_cast<std::size_t>(n), false);
    for (int row = tailRows.empty() ? -1 : tailRows.back(); row >= 0; row = at(previous, row))
        stays[static_cast<std::size_t>(at(ranks, row))] = true;

    // In rank order, each moving row goes right after the row that comes before it in the
    // sort order, which is already in place: the rows in place stay in order throughout.
    // So the moving rows after a row that stays (or before them all) form a chain behind it,
    // in rank order. Every row has a slot where it stands now; each row that stays has the
    // slots of its chain right behind its own, and the chain before them all comes first.
    // A row's index at any time is the number of occupied slots before its slot.
    std::vector<int> anchorOf(static_cast<std::size_t>(n), -1); // per moving rank: the rank it follows in its chain's head, -1 for the first chain
    std::vector<int> chainLength(static_cast<std::size_t>(n), 0); // per rank that stays
    int firstChain = 0;
    for (int rank = 0, lastStaying = -1; rank < n; ++rank) {
        if (stays[static_cast<std::size_t>(rank)]) {
            lastStaying = rank;
            continue;
        }
        at(anchorOf, rank) = lastStaying;
        if (lastStaying < 0)
            ++firstChain;
        else
            ++at(chainLength, lastStaying);
    }
    std::vector<int> slotOfRow(static_cast<std::size_t>(n));
    std::vector<int> occupied(static_cast<std::size_t>(firstChain), 0);
    occupied.reserve(static_cast<std::size_t>(2 * n));
    for (int row = 0; row < n; ++row) {
        at(slotOfRow, row) = static_cast<int>(occupied.size());
        occupied.push_back(1);
        const int rank = at(ranks, row);
        if (stays[static_cast<std::size_t>(rank)])
            occupied.insert(occupied.end(), static_cast<std::size_t>(at(chainLength, rank)), 0);
    }
    SlotCounts slots(occupied);

    for (int r = 0; r < n; ++r) {
        if (stays[static_cast<std::size_t>(r)])
            continue;
        const int row = at(rowOfRank, r); // its row before any move: it has not moved yet
        const auto fromSlot = static_cast<std::size_t>(at(slotOfRow, row));
        const int anchor = at(anchorOf, r);
        // The slot behind the rank before it: the head's own slot plus the place in the chain.
        const auto toSlot = anchor < 0 ? static_cast<std::size_t>(r)
                                       : static_cast<std::size_t>(at(slotOfRow, at(rowOfRank, anchor)) + (r - anchor));
        const int from = slots.before(fromSlot);
        slots.add(fromSlot, -1);
        const int to = slots.before(toSlot);
        slots.add(toSlot, 1);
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
    indexRows();
    const QSet<qint64> deleted = changes.deletedIds(m_entity);
    const QSet<qint64> updated = changes.updatedIds(m_entity);
    const QSet<qint64> inserted = changes.insertedIds(m_entity);

    // The records of the class to look at again: those that changed, and those whose last
    // evaluation read a record that changed.
    QSet<qint64> recheck = updated;
    recheck.unite(inserted);
    m_reads.addReadersOfChanged(changes, recheck);
    for (const qint64 id : deleted) {
        recheck.remove(id);
        m_reads.forget(id);
        m_keys.remove(id);
    }
    if (recheck.isEmpty() && deleted.isEmpty())
        return;

    const int countBefore = count();
    m_keyMoved = false;
    QHash<qint64, bool> keptNow;
    keptNow.reserve(recheck.size());
    QSet<qint64> going;
    for (const qint64 id : deleted) {
        if (m_present.contains(id))
            going.insert(id);
    }
    for (const qint64 id : std::as_const(recheck)) {
        PersistentModel *record = m_context->model(PersistentIdentifier{m_entity, id});
        const bool kept = record && evaluate(*record);
        keptNow.insert(id, kept);
        if (!kept && m_present.contains(id))
            going.insert(id);
    }

    // Removals: deleted records, and records the predicate no longer keeps; each run of
    // neighbouring rows in one step, from the end so that the rows before keep their places.
    std::vector<bool> goes(static_cast<std::size_t>(count()), false);
    bool anyGoes = false;
    for (int row = 0; row < count(); ++row) {
        const PersistentModel *record = m_rows.at(row);
        if (record->isDeleted() || (!going.isEmpty() && going.contains(record->persistentModelID().rowId))) {
            goes[static_cast<std::size_t>(row)] = true;
            anyGoes = true;
            if (record->isDeleted()) {
                m_reads.forget(record->persistentModelID().rowId);
                m_keys.remove(record->persistentModelID().rowId);
            }
        }
    }
    for (int last = count() - 1; anyGoes && last >= 0; --last) {
        if (!goes[static_cast<std::size_t>(last)])
            continue;
        int first = last;
        while (first > 0 && goes[static_cast<std::size_t>(first - 1)])
            --first;
        beginRemoveRows({}, first, last);
        for (int row = first; row <= last; ++row)
            m_present.remove(m_rows.at(row)->persistentModelID().rowId);
        m_rows.remove(first, last - first + 1);
        endRemoveRows();
        last = first;
    }

    // Moves of records whose place changed, then changes of the records that themselves
    // changed and stay.
    // With a sort key, rows keep their order unless a key changed.
    if (!m_sortKey || m_keyMoved)
        restoreOrder();
    // A row announced as inserted was already a row when the query was made in the same
    // turn: it may have changed since as well.
    QSet<qint64> announced;
    for (const QSet<qint64> *ids : {&updated, &inserted}) {
        for (const qint64 id : *ids) {
            if (keptNow.value(id) && m_present.contains(id))
                announced.insert(id);
        }
    }
    for (int row = 0; !announced.isEmpty() && row < count(); ++row) {
        if (!announced.contains(m_rows.at(row)->persistentModelID().rowId))
            continue;
        int last = row;
        while (last + 1 < count() && announced.contains(m_rows.at(last + 1)->persistentModelID().rowId))
            ++last;
        Q_EMIT dataChanged(index(row), index(last), {RecordRole});
        for (int r = row; r <= last; ++r)
            announced.remove(m_rows.at(r)->persistentModelID().rowId);
        row = last;
    }

    // Insertions: new records, and records the predicate now keeps, in the sort order; the
    // ones that go between the same two rows in one step.
    QList<PersistentModel *> arriving;
    for (auto it = keptNow.cbegin(); it != keptNow.cend(); ++it) {
        if (!it.value() || m_present.contains(it.key()))
            continue;
        if (PersistentModel *record = m_context->model(PersistentIdentifier{m_entity, it.key()}))
            arriving.append(record);
    }
    std::sort(arriving.begin(), arriving.end(),
              [this](const PersistentModel *a, const PersistentModel *b) { return before(a, b); });
    for (qsizetype next = 0; next < arriving.size();) {
        const int row = insertionRow(arriving.at(next));
        qsizetype end = next + 1;
        while (end < arriving.size() && (row == count() || before(arriving.at(end), m_rows.at(row))))
            ++end;
        beginInsertRows({}, row, row + static_cast<int>(end - next) - 1);
        m_rows.insert(row, end - next, nullptr);
        std::copy(arriving.cbegin() + next, arriving.cbegin() + end, m_rows.begin() + row);
        for (qsizetype i = next; i < end; ++i)
            m_present.insert(arriving.at(i)->persistentModelID().rowId);
        endInsertRows();
        next = end;
    }
    if (count() != countBefore)
        Q_EMIT countChanged();
}
