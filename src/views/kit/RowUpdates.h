// SPDX-License-Identifier: MIT
#pragma once

#include <QHash>
#include <QList>

#include <utility>

/// @brief How a list model turns the rows it shows into a new list in place, so that a view
/// keeps its scroll position, its current row and the delegates of the rows that stay.
namespace RowUpdates {

/// @brief Brings @p rows to @p wanted row by row: rows whose key is not wanted go
/// (`remove(row)`), rows that stay move to their new place (`move(from, to)`, always upwards),
/// new ones come in (`insert(row, value)`), and rows beyond the wanted ones go last. Each
/// callback changes @p rows (the model's own list) by exactly that step between the model's
/// begin… and end… calls. Afterwards the keys of @p rows are those of @p wanted, in order;
/// a row whose content changed under an unchanged key is the caller's to announce.
template<class T, class KeyOf, class Remove, class Move, class Insert>
void apply(const QList<T> &rows, const QList<T> &wanted, KeyOf keyOf, Remove remove, Move move, Insert insert)
{
    using Key = std::decay_t<decltype(keyOf(std::declval<const T &>()))>;
    QHash<Key, bool> wantedKeys;
    wantedKeys.reserve(wanted.size());
    for (const T &value : wanted)
        wantedKeys.insert(keyOf(value), true);
    for (int row = int(rows.size()) - 1; row >= 0; --row) {
        if (!wantedKeys.contains(keyOf(rows.at(row))))
            remove(row);
    }
    // The rows left, by their place now ("kept"): each key's kept rows, first first. Rows not
    // yet placed stay below the placed ones in their order, so a kept row's place is the
    // count of placed rows plus the unplaced kept rows above it (counted in a Fenwick tree).
    const int kept = int(rows.size());
    QHash<Key, QList<int>> keptByKey;
    keptByKey.reserve(kept);
    for (int k = 0; k < kept; ++k)
        keptByKey[keyOf(rows.at(k))].append(k);
    QList<int> unplaced(kept + 1, 0);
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
    for (int i = 0; i < int(wanted.size()); ++i) {
        auto found = keptByKey.find(keyOf(wanted.at(i)));
        if (found == keptByKey.end() || found->isEmpty()) {
            insert(i, wanted.at(i));
            continue;
        }
        const int k = found->takeFirst();
        const int from = i + unplacedBefore(k);
        add(k, -1);
        if (from > i)
            move(from, i);
    }
    // Only a key that stood twice among the old rows leaves one behind.
    while (rows.size() > wanted.size())
        remove(int(rows.size()) - 1);
}

} // namespace RowUpdates
