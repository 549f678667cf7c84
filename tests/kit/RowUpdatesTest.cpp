// SPDX-License-Identifier: MIT
// A list brought to another one row by row: after the steps, the rows are the wanted ones in
// their order, each step is a single removal, upward move or insertion of the list as it
// stands, and rows that stay are never removed and inserted again. Checked over shuffles,
// thinning, additions and repeated keys. A list model brought to another list announces a
// few runs of rows run by run and a larger change as sorts around one removal and one
// insertion; either way its persistent indexes follow their rows, a model tester finds
// nothing wrong, and a list view keeps the delegates it has made.
#include <gtest/gtest.h>

#include "RowUpdates.h"

#include <QAbstractItemModelTester>
#include <QAbstractListModel>
#include <QList>
#include <QPersistentModelIndex>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QSignalSpy>

#include <memory>

#include <algorithm>
#include <map>
#include <numeric>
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

/// Walks the plan from @p rows to @p wanted step by step on a plain list, checking that each
/// step is one removal, upward move or insertion of the list as it stands.
Steps bring(QList<int> rows, const QList<int> &wanted)
{
    using S = RowUpdates::Step;
    Steps s;
    s.rows = rows;
    const RowUpdates::Plan plan = RowUpdates::planOf(rows, wanted, [](int v) { return v; });
    for (const S &step : plan.steps) {
        const int count = step.last - step.first + 1;
        EXPECT_GE(count, 1);
        switch (step.kind) {
        case S::Remove:
            EXPECT_TRUE(step.first >= 0 && step.last < s.rows.size());
            s.rows.remove(step.first, count);
            s.removals += count;
            break;
        case S::Move:
            EXPECT_TRUE(step.to < step.first && step.last < s.rows.size());
            std::rotate(s.rows.begin() + step.to, s.rows.begin() + step.first, s.rows.begin() + step.last + 1);
            s.moves += count;
            break;
        case S::Insert:
            EXPECT_TRUE(step.first >= 0 && step.first <= s.rows.size());
            s.rows.insert(step.first, count, 0);
            std::copy(wanted.begin() + step.first, wanted.begin() + step.last + 1, s.rows.begin() + step.first);
            s.insertions += count;
            break;
        }
    }
    return s;
}

QList<int> range(int n)
{
    QList<int> out;
    for (int i = 0; i < n; ++i)
        out.append(i);
    return out;
}

/// Numbers as a flat list model; each number is its own key.
class NumberList : public QAbstractListModel
{
public:
    explicit NumberList(QList<int> rows)
        : m_rows(std::move(rows))
    {
    }
    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override
    {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || role != Qt::DisplayRole)
            return {};
        return m_rows.at(index.row());
    }
    void bring(const QList<int> &wanted, int fewRuns = RowUpdates::kFewRuns)
    {
        RowUpdates::apply(*this, m_rows, wanted, [](int v) { return v; }, fewRuns);
    }
    [[nodiscard]] const QList<int> &rows() const { return m_rows; }

private:
    QList<int> m_rows;
};

std::vector<int> asVector(const QList<int> &list)
{
    return {list.begin(), list.end()};
}

/// What a model announced while it was brought to another list.
struct Announced
{
    explicit Announced(QAbstractItemModel &model)
        : sorts(&model, &QAbstractItemModel::layoutChanged)
        , removals(&model, &QAbstractItemModel::rowsRemoved)
        , moves(&model, &QAbstractItemModel::rowsMoved)
        , insertions(&model, &QAbstractItemModel::rowsInserted)
        , resets(&model, &QAbstractItemModel::modelReset)
    {
    }
    QSignalSpy sorts;
    QSignalSpy removals;
    QSignalSpy moves;
    QSignalSpy insertions;
    QSignalSpy resets;
};

} // namespace

TEST(RowUpdates, PlansRunsOfRowsAsOneStep)
{
    using S = RowUpdates::Step;
    struct Case
    {
        const char *what;
        QList<int> rows;
        QList<int> wanted;
        QList<S> steps;
    };
    const QList<Case> cases{
        {"nothing changes", {1, 2, 3}, {1, 2, 3}, {}},
        {"one row up", {1, 2, 3, 4, 5}, {4, 1, 2, 3, 5}, {{S::Move, 3, 3, 0}}},
        {"one row down: the rows it passes go up as one", {1, 2, 3, 4, 5}, {2, 3, 4, 1, 5}, {{S::Move, 1, 3, 0}}},
        {"runs go, bottom up", {1, 2, 3, 4, 5, 6}, {1, 4, 6}, {{S::Remove, 4, 4, 0}, {S::Remove, 1, 2, 0}}},
        {"runs come", {1, 2}, {7, 8, 1, 9, 2}, {{S::Insert, 0, 1, 0}, {S::Insert, 3, 3, 0}}},
        {"all go, others come", {1, 2, 3}, {4, 5}, {{S::Remove, 0, 2, 0}, {S::Insert, 0, 1, 0}}},
        {"a repeated key keeps its first row", {7, 7, 8}, {8, 7}, {{S::Remove, 1, 1, 0}, {S::Move, 1, 1, 0}}},
    };
    for (const Case &c : cases) {
        const RowUpdates::Plan plan = RowUpdates::planOf(c.rows, c.wanted, [](int v) { return v; });
        EXPECT_TRUE(plan.steps == c.steps) << c.what;
    }
}

TEST(RowUpdates, AModelComesToTheWantedRowsAndItsPersistentIndexesFollowThem)
{
    QList<int> hundred = range(100);
    QList<int> fifths;
    QList<int> otherFifths;
    for (int v = 0; v < 100; v += 5) {
        fifths.append(v);
        otherFifths.append(v + 1);
    }
    QList<int> reversed(hundred.rbegin(), hundred.rend());
    QList<int> upOne = hundred;
    upOne.move(70, 5);
    QList<int> downOne = hundred;
    downOne.move(5, 70);
    QList<int> runOutRunIn = hundred;
    runOutRunIn.remove(10, 10);
    runOutRunIn.insert(40, 5, 0);
    std::iota(runOutRunIn.begin() + 40, runOutRunIn.begin() + 45, 1000);
    QList<int> mixed = hundred;
    std::shuffle(mixed.begin(), mixed.end(), std::mt19937(7));
    mixed.resize(60);
    for (int extra = 0; extra < 30; ++extra)
        mixed.insert(extra * 2, 2000 + extra);

    struct Case
    {
        const char *what;
        QList<int> rows;
        QList<int> wanted;
        // Announced at the usual number of runs: sorts, removals, moves, insertions.
        int sorts;
        int removals;
        int moves;
        int insertions;
    };
    const QList<Case> cases{
        {"nothing changes", hundred, hundred, 0, 0, 0, 0},
        {"one row up (a status set)", hundred, upOne, 0, 0, 1, 0},
        {"one row down", hundred, downOne, 0, 0, 1, 0},
        {"a run goes, a run comes", hundred, runOutRunIn, 0, 1, 0, 1},
        {"re-sorted", hundred, reversed, 1, 0, 0, 0},
        {"every fifth stays (a chip)", hundred, fifths, 1, 1, 0, 0},
        {"every fifth has its rows back", fifths, hundred, 1, 0, 0, 1},
        {"another chip: all go, others come", fifths, otherFifths, 0, 1, 0, 1},
        {"shuffled, thinned and grown", hundred, mixed, 2, 1, 0, 1},
        {"from empty", {}, hundred, 0, 0, 0, 1},
        {"to empty", hundred, {}, 0, 1, 0, 0},
        {"a repeated key keeps one row", {7, 7, 8}, {8, 7}, 0, 1, 1, 0},
        {"a key wanted twice", {7, 8}, {7, 8, 7}, 0, 0, 0, 1},
    };
    // Each case also run by run only, and as sorts whatever its size.
    for (const int fewRuns : {RowUpdates::kFewRuns, 1 << 30, 0}) {
        for (const Case &c : cases) {
            const std::string what = std::string(c.what) + ", runs " + std::to_string(fewRuns);
            NumberList model(c.rows);
            QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
            QList<QPersistentModelIndex> persistent;
            for (int row = 0; row < model.rowCount(); ++row)
                persistent.append(QPersistentModelIndex(model.index(row)));
            Announced announced(model);
            model.bring(c.wanted, fewRuns);

            EXPECT_EQ(asVector(model.rows()), asVector(c.wanted)) << what;
            EXPECT_EQ(announced.resets.count(), 0) << what;
            // The rows that stay keep their indexes; those that went lose them.
            const RowUpdates::Plan plan = RowUpdates::planOf(c.rows, c.wanted, [](int v) { return v; });
            QList<int> placeOf(c.rows.size(), -1);
            for (int i = 0; i < int(plan.source.size()); ++i) {
                if (plan.source.at(i) >= 0)
                    placeOf[plan.source.at(i)] = i;
            }
            for (int row = 0; row < int(persistent.size()); ++row) {
                EXPECT_EQ(persistent.at(row).isValid() ? persistent.at(row).row() : -1, placeOf.at(row))
                    << what << ", row " << row;
            }
            if (fewRuns == RowUpdates::kFewRuns) {
                EXPECT_EQ(announced.sorts.count(), c.sorts) << what;
                EXPECT_EQ(announced.removals.count(), c.removals) << what;
                EXPECT_EQ(announced.moves.count(), c.moves) << what;
                EXPECT_EQ(announced.insertions.count(), c.insertions) << what;
            } else if (fewRuns == 0) {
                EXPECT_LE(announced.sorts.count(), 2) << what;
                EXPECT_LE(announced.removals.count(), 1) << what;
                EXPECT_EQ(announced.moves.count(), 0) << what;
            } else {
                EXPECT_EQ(announced.sorts.count(), 0) << what;
            }
        }
    }
}

// A list view over a model that is re-sorted keeps the delegates it made and shows the
// rows now at their places; a row moved run by run keeps its own delegate.
TEST(RowUpdates, AListViewKeepsItsDelegatesThroughASort)
{
    NumberList model(range(1000));
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        ListView {
            width: 200; height: 200
            delegate: Text {
                required property int display
                objectName: "row"
                height: 20
                text: display
                textFormat: Text.PlainText
            }
        })",
                      QUrl());
    std::unique_ptr<QObject> object(component.createWithInitialProperties({{QStringLiteral("model"), QVariant::fromValue<QObject *>(&model)}}));
    auto *view = qobject_cast<QQuickItem *>(object.get());
    ASSERT_NE(view, nullptr) << qPrintable(component.errorString());
    QQuickWindow window;
    view->setParentItem(window.contentItem());
    auto *content = view->property("contentItem").value<QQuickItem *>();
    ASSERT_NE(content, nullptr);
    auto rowsMade = [&] {
        QList<QQuickItem *> rows;
        for (QQuickItem *item : content->childItems()) {
            if (item->objectName() == QLatin1String("row") && item->isVisible())
                rows.append(item);
        }
        return rows;
    };
    auto rowsShown = [&] {
        QMetaObject::invokeMethod(view, "forceLayout");
        std::map<double, QQuickItem *> byPlace;
        for (QQuickItem *item : rowsMade()) {
            if (item->y() < 200)
                byPlace[item->y()] = item;
        }
        return byPlace;
    };
    const auto before = rowsShown();
    ASSERT_EQ(before.size(), 10u);
    const int made = int(rowsMade().size());

    QList<int> reversed = model.rows();
    std::reverse(reversed.begin(), reversed.end());
    Announced announced(model);
    model.bring(reversed);
    ASSERT_EQ(announced.sorts.count(), 1);
    const auto after = rowsShown();
    ASSERT_EQ(after.size(), 10u);
    int place = 0;
    for (const auto &[y, item] : after) {
        EXPECT_EQ(item->property("text").toString(), QString::number(999 - place)) << "place " << place;
        EXPECT_EQ(item, before.at(y)) << "place " << place;
        ++place;
    }
    EXPECT_EQ(int(rowsMade().size()), made);

    // The second row moved to the top keeps its delegate.
    QQuickItem *second = std::next(after.begin())->second;
    QList<int> upOne = model.rows();
    upOne.move(1, 0);
    model.bring(upOne);
    ASSERT_EQ(announced.moves.count(), 1);
    const auto moved = rowsShown();
    EXPECT_EQ(moved.begin()->second, second);
    EXPECT_EQ(second->property("text").toString(), QStringLiteral("998"));
}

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
