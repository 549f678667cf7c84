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
    for (int i = 0; i < int(wanted.size()); ++i) {
        const Key key = keyOf(wanted.at(i));
        if (i < int(rows.size()) && keyOf(rows.at(i)) == key)
            continue;
        int from = -1;
        for (int j = i + 1; j < int(rows.size()); ++j) {
            if (keyOf(rows.at(j)) == key) {
                from = j;
                break;
            }
        }
        if (from > i)
            move(from, i);
        else
            insert(i, wanted.at(i));
    }
    // Only a key that stood twice among the old rows leaves one behind.
    while (rows.size() > wanted.size())
        remove(int(rows.size()) - 1);
}

} // namespace RowUpdates
