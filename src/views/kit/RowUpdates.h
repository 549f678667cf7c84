// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractItemModel>
#include <QHash>
#include <QList>

#include <algorithm>
#include <utility>
#include <vector>

/// @brief How a list model turns the rows it shows into a new list in place, so that a view
/// keeps its scroll position, its current row and the delegates of the rows that stay.
namespace RowUpdates {

/// @brief One step of a plan, on the list as the steps before it left it.
struct Step
{
    enum Kind { Remove, Move, Insert };
    Kind kind = Remove;
    /// Remove: the rows first…last go. Move: the rows first…last go up to stand from row
    /// `to` on (`to < first`). Insert: the wanted rows first…last come in at those rows.
    int first = 0;
    int last = 0;
    int to = 0;

    friend bool operator==(const Step &, const Step &) = default;
};

/// @brief The way from a list to the wanted one, in runs of rows.
struct Plan
{
    /// For each wanted row, the row of the list it was (-1: a row that comes in). Each row of
    /// the list is at most one wanted row's; a row that is none's goes.
    QList<int> source;
    /// Removals first (bottom up), then moves and insertions top down. Rows that stay are
    /// never removed and inserted again; a run of rows that stand together in both lists
    /// moves in one step, as a run of rows that go or come does.
    QList<Step> steps;
    int kept = 0;       ///< rows of the list that stay
    int insertRuns = 0; ///< Insert steps
};

/// @brief The plan that brings @p rows to @p wanted. Rows match by key, the first of a key
/// with the first of that key among the wanted ones; a key that stood twice leaves one
/// behind when it is wanted once.
template<class T, class KeyOf>
Plan planOf(const QList<T> &rows, const QList<T> &wanted, KeyOf keyOf)
{
    using Key = std::decay_t<decltype(keyOf(std::declval<const T &>()))>;
    const int n = int(rows.size());
    const int m = int(wanted.size());
    Plan plan;
    plan.source.fill(-1, m);
    // The rows of each key, first first: the first in the hash, each pointing to the next.
    QHash<Key, int> firstOfKey;
    firstOfKey.reserve(n);
    std::vector<int> nextOfKey(std::size_t(n), -1);
    for (int row = n - 1; row >= 0; --row) {
        const Key key = keyOf(rows.at(row));
        auto found = firstOfKey.find(key);
        if (found == firstOfKey.end()) {
            firstOfKey.insert(key, row);
        } else {
            nextOfKey[row] = found.value();
            found.value() = row;
        }
    }
    std::vector<char> stays(std::size_t(n), 0);
    for (int i = 0; i < m; ++i) {
        auto found = firstOfKey.find(keyOf(wanted.at(i)));
        if (found == firstOfKey.end() || found.value() < 0)
            continue;
        const int row = found.value();
        found.value() = nextOfKey.at(row);
        plan.source[i] = row;
        stays[row] = true;
    }
    for (int row = n - 1; row >= 0;) {
        if (stays.at(row)) {
            --row;
            continue;
        }
        int first = row;
        while (first > 0 && !stays.at(first - 1))
            --first;
        plan.steps.append({Step::Remove, first, row, 0});
        row = first - 1;
    }
    // The rows left, by their place now ("kept"). Rows not yet placed stay below the placed
    // ones in their order, so a kept row's place is the count of placed rows plus the
    // unplaced kept rows above it (counted in a Fenwick tree).
    std::vector<int> keptIndex(std::size_t(n), -1);
    for (int row = 0; row < n; ++row) {
        if (stays.at(row))
            keptIndex[row] = plan.kept++;
    }
    const int kept = plan.kept;
    std::vector<int> unplaced(std::size_t(kept) + 1, 0);
    auto add = [&](int k, int delta) {
        for (int x = k + 1; x <= kept; x += x & -x)
            unplaced[x] += delta;
    };
    auto unplacedBefore = [&](int k) {
        int sum = 0;
        for (int x = k; x > 0; x -= x & -x)
            sum += unplaced[x];
        return sum;
    };
    for (int k = 0; k < kept; ++k)
        add(k, 1);
    for (int i = 0; i < m;) {
        if (plan.source.at(i) < 0) {
            int last = i;
            while (last + 1 < m && plan.source.at(last + 1) < 0)
                ++last;
            plan.steps.append({Step::Insert, i, last, 0});
            ++plan.insertRuns;
            i = last + 1;
            continue;
        }
        const int k = keptIndex.at(plan.source.at(i));
        const int from = i + unplacedBefore(k);
        int length = 1;
        if (from > i) {
            // The rows that follow it in both lists go up with it.
            while (i + length < m && plan.source.at(i + length) >= 0
                   && keptIndex.at(plan.source.at(i + length)) == k + length)
                ++length;
            plan.steps.append({Step::Move, from, from + length - 1, i});
        }
        for (int t = 0; t < length; ++t)
            add(k + t, -1);
        i += length;
    }
    return plan;
}

/// Up to this many runs of rows, a model's list changes run by run (every row that stays
/// keeps its delegate, and the view's current row follows its row); beyond it, as a sort.
/// Each run is one change a view takes on its own, at a cost that grows with the runs it
/// already holds; a sort costs a view one new binding of each delegate it has made, about
/// what a few dozen runs cost. A user's own change (a status set, a row added or deleted)
/// takes one or two runs.
inline constexpr int kFewRuns = 16;

namespace Detail {

/// The calls with which a model announces changes of its own rows. QAbstractItemModel keeps
/// them for the model itself; named through this class they reach the model that asked
/// apply() below to change its list on its behalf.
class ModelCalls : public QAbstractItemModel
{
public:
    using QAbstractItemModel::beginInsertRows;
    using QAbstractItemModel::beginMoveRows;
    using QAbstractItemModel::beginRemoveRows;
    using QAbstractItemModel::changePersistentIndexList;
    using QAbstractItemModel::endInsertRows;
    using QAbstractItemModel::endMoveRows;
    using QAbstractItemModel::endRemoveRows;
    using QAbstractItemModel::persistentIndexList;
};

/// Puts @p rows in the order @p order (the row of @p rows each place takes) as one layout
/// change of @p model, which views take as a sort: their delegates stay and show the rows
/// now at their places. Persistent indexes follow their rows. Nothing when the order is the
/// one the rows have.
template<class T>
void reorder(QAbstractItemModel &model, QList<T> &rows, const QList<int> &order)
{
    using M = ModelCalls;
    bool inOrder = true;
    for (int place = 0; place < int(order.size()) && inOrder; ++place)
        inOrder = order.at(place) == place;
    if (inOrder)
        return;
    const QList<QPersistentModelIndex> parents;
    Q_EMIT model.layoutAboutToBeChanged(parents, QAbstractItemModel::VerticalSortHint);
    QList<int> placeOf(order.size());
    QList<T> next;
    next.reserve(rows.size());
    for (int place = 0; place < int(order.size()); ++place) {
        placeOf[order.at(place)] = place;
        next.append(std::move(rows[order.at(place)]));
    }
    rows = std::move(next);
    const QModelIndexList from = (model.*&M::persistentIndexList)();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex &index : from)
        to.append(model.index(placeOf.at(index.row()), index.column(), index.parent()));
    (model.*&M::changePersistentIndexList)(from, to);
    Q_EMIT model.layoutChanged(parents, QAbstractItemModel::VerticalSortHint);
}

} // namespace Detail

/// @brief Brings @p rows, the list @p model shows (a flat list), to @p wanted, announcing
/// each change to the model's views; never a reset. Rows match by key as in planOf(). A
/// change of a few runs of rows goes run by run; a larger one (a re-sort, a filter over
/// thousands of rows) goes as at most two sorts around one removal and one insertion of
/// row ranges: the rows that stay first, in their new order, with the rows that go after
/// them; those go; the new rows come in, at their places when they come in a few runs,
/// else after the others and a second sort puts them in place. Afterwards the keys of
/// @p rows are those of @p wanted, in order; a row whose content changed under an
/// unchanged key is the caller's to announce.
template<class T, class KeyOf>
void apply(QAbstractItemModel &model, QList<T> &rows, const QList<T> &wanted, KeyOf keyOf, int fewRuns = kFewRuns)
{
    using M = Detail::ModelCalls;
    const QModelIndex top;
    const Plan plan = planOf(rows, wanted, keyOf);
    auto insertRun = [&](int first, int last) {
        (model.*&M::beginInsertRows)(top, first, last);
        rows.insert(first, last - first + 1, T());
        std::copy(wanted.begin() + first, wanted.begin() + last + 1, rows.begin() + first);
        (model.*&M::endInsertRows)();
    };
    if (plan.steps.size() <= fewRuns) {
        for (const Step &step : plan.steps) {
            switch (step.kind) {
            case Step::Remove:
                (model.*&M::beginRemoveRows)(top, step.first, step.last);
                rows.remove(step.first, step.last - step.first + 1);
                (model.*&M::endRemoveRows)();
                break;
            case Step::Move:
                (model.*&M::beginMoveRows)(top, step.first, step.last, top, step.to);
                std::rotate(rows.begin() + step.to, rows.begin() + step.first, rows.begin() + step.last + 1);
                (model.*&M::endMoveRows)();
                break;
            case Step::Insert:
                insertRun(step.first, step.last);
                break;
            }
        }
        return;
    }
    const int n = int(rows.size());
    const int m = int(wanted.size());
    // New rows in many runs come in after the others and a second sort places all; then the
    // first only needs to put the rows that go last.
    const bool secondSort = plan.insertRuns > fewRuns;
    std::vector<char> stays(std::size_t(n), 0);
    for (int row : plan.source) {
        if (row >= 0)
            stays[row] = true;
    }
    QList<int> order;
    order.reserve(n);
    if (secondSort) {
        for (int row = 0; row < n; ++row) {
            if (stays.at(row))
                order.append(row);
        }
    } else {
        for (int row : plan.source) {
            if (row >= 0)
                order.append(row);
        }
    }
    for (int row = 0; row < n; ++row) {
        if (!stays.at(row))
            order.append(row);
    }
    Detail::reorder(model, rows, order);
    if (plan.kept < n) {
        (model.*&M::beginRemoveRows)(top, plan.kept, n - 1);
        rows.resize(plan.kept);
        (model.*&M::endRemoveRows)();
    }
    if (!secondSort) {
        for (const Step &step : plan.steps) {
            if (step.kind == Step::Insert)
                insertRun(step.first, step.last);
        }
        return;
    }
    // The rows that stay stand in their old order: a kept row's place is the count of kept
    // rows above it.
    std::vector<int> keptPlace(std::size_t(n), -1);
    for (int row = 0, k = 0; row < n; ++row) {
        if (stays.at(row))
            keptPlace[row] = k++;
    }
    QList<int> rowOfPlace(m);
    (model.*&M::beginInsertRows)(top, plan.kept, m - 1);
    for (int i = 0, added = 0; i < m; ++i) {
        if (plan.source.at(i) >= 0) {
            rowOfPlace[i] = keptPlace.at(plan.source.at(i));
        } else {
            rowOfPlace[i] = plan.kept + added++;
            rows.append(wanted.at(i));
        }
    }
    (model.*&M::endInsertRows)();
    Detail::reorder(model, rows, rowOfPlace);
}

} // namespace RowUpdates
