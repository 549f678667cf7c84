// SPDX-License-Identifier: MIT
// A list brought to another one row by row: after the steps, the rows are the wanted ones in
// their order, each step is a single removal, upward move or insertion of the list as it
// stands, and rows that stay are never removed and inserted again. Checked over shuffles,
// thinning, additions and repeated keys.
#include <gtest/gtest.h>

#include "RowUpdates.h"

#include <QList>
#include <QRandomGenerator>

#include <algorithm>
#include <random>
#include <vector>

namespace RowUpdatesTestFile {
namespace {

struct Steps
{
    QList<int> rows;
    int removals = 0;
    int moves = 0;
    int insertions = 0;
};

Steps bring(QList<int> rows, const QList<int> &wanted)
{
    Steps s;
    s.rows = rows;
    RowUpdates::apply(
        s.rows, wanted, [](int v) { return v; },
        [&](int row) {
            ASSERT_TRUE(row >= 0 && row < s.rows.size());
            s.rows.removeAt(row);
            ++s.removals;
        },
        [&](int from, int to) {
            ASSERT_TRUE(to < from && from < s.rows.size());
            s.rows.move(from, to);
            ++s.moves;
        },
        [&](int row, int value) {
            ASSERT_TRUE(row >= 0 && row <= s.rows.size());
            s.rows.insert(row, value);
            ++s.insertions;
        });
    return s;
}

QList<int> range(int n)
{
    QList<int> out;
    for (int i = 0; i < n; ++i)
        out.append(i);
    return out;
}

} // namespace

TEST(RowUpdates, BringsAnyListToTheWantedOneInPlace)
{
    struct Case
    {
        const char *what;
        QList<int> rows;
        QList<int> wanted;
        int removals;
        int insertions;
    };
    const QList<Case> cases{
        {"nothing changes", {1, 2, 3}, {1, 2, 3}, 0, 0},
        {"reversed", {1, 2, 3, 4}, {4, 3, 2, 1}, 0, 0},
        {"one leaves, one comes", {1, 2, 3}, {3, 9, 1}, 1, 1},
        {"from empty", {}, {5, 6}, 0, 2},
        {"to empty", {5, 6}, {}, 2, 0},
        {"a repeated key keeps one row", {7, 7, 8}, {8, 7}, 1, 0},
        {"a key wanted twice", {7, 8}, {7, 8, 7}, 0, 1},
    };
    for (const Case &c : cases) {
        const Steps s = bring(c.rows, c.wanted);
        // As std::vector: QList's own comparison of two empty lists trips the sanitizer.
        EXPECT_EQ(std::vector<int>(s.rows.begin(), s.rows.end()), std::vector<int>(c.wanted.begin(), c.wanted.end()))
            << c.what;
        EXPECT_EQ(s.removals, c.removals) << c.what;
        EXPECT_EQ(s.insertions, c.insertions) << c.what;
    }
    // Shuffled, thinned and grown lists of a few thousand rows: the rows that stay only move.
    QRandomGenerator random(20241215);
    for (int round = 0; round < 20; ++round) {
        const QList<int> rows = range(int(random.bounded(2000, 3000)));
        QList<int> wanted;
        for (int v : rows) {
            if (random.bounded(10) > 0)
                wanted.append(v);
        }
        for (int extra = 0; extra < int(random.bounded(50)); ++extra)
            wanted.insert(int(random.bounded(int(wanted.size()) + 1)), 100000 + extra);
        std::shuffle(wanted.begin(), wanted.end(), std::mt19937(round));
        const Steps s = bring(rows, wanted);
        ASSERT_EQ(s.rows, wanted) << "round " << round;
        const int stayed = int(std::count_if(wanted.begin(), wanted.end(), [](int v) { return v < 100000; }));
        EXPECT_EQ(s.removals, int(rows.size()) - stayed) << "round " << round;
        EXPECT_EQ(s.insertions, int(wanted.size()) - stayed) << "round " << round;
    }
}

} // namespace RowUpdatesTestFile
