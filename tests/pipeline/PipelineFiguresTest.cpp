// SPDX-License-Identifier: MIT
// The figures row, the funnel and the sort orders of a role's page, as pure values: the
// figures as goldens, the funnel's fractions, floor and placeholders, and every order as a
// table (stable, case-blind, in the interface language's collation).
#include "PipelineFigures.h"
#include "PipelineSort.h"
#include "TextPicker.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <limits>

namespace PipelineFiguresTestFile {

using Tone = PipelineFigures::Tone;
using S = PipelineStatus;

PipelineEntry scored(std::optional<qint64> score, S status = S::New)
{
    return {score, status};
}

struct FiguresCase
{
    const char *name;
    QList<PipelineEntry> entries;
    qint64 count;
    QString average;
    Tone averageTone;
    qint64 inPipeline;
    QString top;
    Tone topTone;
};

const QString kDash = QStringLiteral("\u2014");

class Figures : public ::testing::TestWithParam<FiguresCase>
{
};

TEST_P(Figures, MatchTheGolden)
{
    const FiguresCase &c = GetParam();
    const PipelineFigures f = PipelineFigures::of(c.entries);
    EXPECT_EQ(f.candidateCount, c.count);
    EXPECT_EQ(f.averageText(), c.average);
    EXPECT_EQ(f.averageTone(), c.averageTone);
    EXPECT_EQ(f.inPipelineCount, c.inPipeline);
    EXPECT_EQ(f.topText(), c.top);
    EXPECT_EQ(f.topTone(), c.topTone);
}

INSTANTIATE_TEST_SUITE_P(
    Pipeline, Figures,
    ::testing::Values(
        FiguresCase{"NoCandidates", {}, 0, kDash, Tone::Orange, 0, kDash, Tone::Orange},
        FiguresCase{"NoneScored",
                    {scored({}), scored({}, S::Offered), scored({}, S::Screening)},
                    3, QStringLiteral("0%"), Tone::Orange, 2, kDash, Tone::Orange},
        FiguresCase{"SixtyFourAndSixtyFive", {scored(64), scored(65)}, 2, QStringLiteral("64%"), Tone::Orange, 2,
                    QStringLiteral("65%"), Tone::Orange},
        // The unscored third is ignored by the average, not counted as 0.
        FiguresCase{"NinetyFortyAndUnscored", {scored(90), scored(40), scored({})}, 3, QStringLiteral("65%"),
                    Tone::Green, 3, QStringLiteral("90%"), Tone::Teal},
        FiguresCase{"TopOfSeventyFour", {scored(74)}, 1, QStringLiteral("74%"), Tone::Green, 1, QStringLiteral("74%"),
                    Tone::Orange},
        FiguresCase{"TopOfSeventyFive", {scored(75, S::Rejected)}, 1, QStringLiteral("75%"), Tone::Green, 0,
                    QStringLiteral("75%"), Tone::Teal},
        FiguresCase{"OneScoreOfZero", {scored(0)}, 1, QStringLiteral("0%"), Tone::Orange, 1, kDash, Tone::Orange},
        // Integer division truncates: 80 and 81 average 80.
        FiguresCase{"Truncates", {scored(80), scored(81)}, 2, QStringLiteral("80%"), Tone::Green, 2,
                    QStringLiteral("81%"), Tone::Teal},
        // A status the store does not know is still in play; offered and rejected are not.
        FiguresCase{"InPipeline",
                    {{50, S::New}, {50, S::Screening}, {50, S::Interviewed}, {50, S::Offered}, {50, S::Rejected},
                     {50, std::nullopt}},
                    6, QStringLiteral("50%"), Tone::Orange, 4, QStringLiteral("50%"), Tone::Orange},
        // Synced scores out of any range neither overflow nor wrap.
        FiguresCase{"HugeScores",
                    {scored(std::numeric_limits<qint64>::max()), scored(std::numeric_limits<qint64>::max())}, 2,
                    QString::number(std::numeric_limits<qint64>::max()) + QLatin1Char('%'), Tone::Green, 2,
                    QString::number(std::numeric_limits<qint64>::max()) + QLatin1Char('%'), Tone::Teal}),
    [](const ::testing::TestParamInfo<FiguresCase> &info) { return std::string(info.param.name); });

// --- the funnel ------------------------------------------------------------------------------

std::array<qint64, 5> counts(const std::array<PipelineFunnel::Row, 5> &rows)
{
    std::array<qint64, 5> out{};
    for (size_t i = 0; i < rows.size(); ++i)
        out[i] = rows[i].count;
    return out;
}

TEST(PipelineFunnel, EmptyGivesFivePlaceholderRowsWithoutDividingByZero)
{
    const auto rows = PipelineFunnel::rows({});
    const S order[] = {S::New, S::Screening, S::Interviewed, S::Offered, S::Rejected};
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].status, order[i]);
        EXPECT_EQ(rows[i].count, 0);
        EXPECT_EQ(rows[i].fraction, 0.0);
        // A faint placeholder, 15 % of the track, the same for every empty status.
        EXPECT_DOUBLE_EQ(PipelineFunnel::barWidth(rows[i].count, rows[i].fraction, 200), 30);
    }
}

TEST(PipelineFunnel, CountsEachCandidateOnceUnderItsStatusRelativeToTheLargest)
{
    QList<PipelineEntry> entries;
    for (int i = 0; i < 4; ++i)
        entries.append(scored({}, S::Screening));
    entries.append(scored({}, S::Rejected));
    entries.append(scored({}, S::New));
    entries.append(scored({}, S::New));
    entries.append(PipelineEntry{std::nullopt, std::nullopt}); // counted nowhere
    const auto rows = PipelineFunnel::rows(entries);
    EXPECT_EQ(counts(rows), (std::array<qint64, 5>{2, 4, 0, 0, 1}));
    EXPECT_DOUBLE_EQ(rows[0].fraction, 0.5);
    EXPECT_DOUBLE_EQ(rows[1].fraction, 1.0);
    EXPECT_DOUBLE_EQ(rows[4].fraction, 0.25);
    EXPECT_DOUBLE_EQ(PipelineFunnel::barWidth(rows[1].count, rows[1].fraction, 240), 240);
    EXPECT_DOUBLE_EQ(PipelineFunnel::barWidth(rows[0].count, rows[0].fraction, 240), 120);
    EXPECT_DOUBLE_EQ(PipelineFunnel::barWidth(rows[2].count, rows[2].fraction, 240), 36);
}

TEST(PipelineFunnel, AStatusWithOneOfTwoHundredStillShowsTheEightPointFloor)
{
    QList<PipelineEntry> entries(200, scored({}, S::Interviewed));
    entries.append(scored({}, S::Offered));
    const auto rows = PipelineFunnel::rows(entries);
    EXPECT_EQ(counts(rows), (std::array<qint64, 5>{0, 0, 200, 1, 0}));
    EXPECT_DOUBLE_EQ(rows[3].fraction, 1.0 / 200);
    EXPECT_DOUBLE_EQ(PipelineFunnel::barWidth(rows[3].count, rows[3].fraction, 300), 8);
    // Exactly 8 and just over.
    EXPECT_DOUBLE_EQ(PipelineFunnel::barWidth(1, 0.04, 200), 8);
    EXPECT_DOUBLE_EQ(PipelineFunnel::barWidth(1, 0.05, 200), 10);
}

TEST(PipelineFunnel, TiedLargestStatusesBothFillTheTrack)
{
    const auto rows = PipelineFunnel::rows({scored({}, S::New), scored({}, S::Offered), scored({}, S::Screening),
                                           scored({}, S::Offered), scored({}, S::New)});
    EXPECT_EQ(rows[0].fraction, 1.0);
    EXPECT_EQ(rows[3].fraction, 1.0);
    EXPECT_EQ(rows[1].fraction, 0.5);
}

// --- sort orders -------------------------------------------------------------------------------

using Order = PipelineSort::Order;

QDateTime day(int d)
{
    return QDateTime(QDate(2026, 3, d), QTime(9, 0), Qt::UTC);
}

struct SortCase
{
    const char *name;
    const char *language;
    Order order;
    QList<PipelineSort::Key> keys;
    QList<int> expected;
};

class Sorts : public ::testing::TestWithParam<SortCase>
{
protected:
    void TearDown() override { TextPicker::instance().setLanguage(QStringLiteral("en")); }
};

TEST_P(Sorts, OrderTheCandidates)
{
    const SortCase &c = GetParam();
    TextPicker::instance().setLanguage(QString::fromLatin1(c.language));
    EXPECT_EQ(PipelineSort::sorted(c.keys, c.order, PipelineSort::nameCollator()), c.expected);
}

PipelineSort::Key key(std::optional<qint64> score, const QString &name = QStringLiteral("x"), int added = 1)
{
    return {score, name, day(added)};
}

QList<PipelineSort::Key> names(std::initializer_list<const char *> list)
{
    QList<PipelineSort::Key> out;
    for (const char *n : list)
        out.append(key({}, QString::fromUtf8(n)));
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Pipeline, Sorts,
    ::testing::Values(
        // 80, none and 0: a missing score is -1 from high to low and 999 from low to high.
        SortCase{"HighToLowPutsNoneAfterZero", "en", Order::ScoreDesc, {key(80), key({}), key(0)}, {0, 2, 1}},
        SortCase{"LowToHighPutsNoneLast", "en", Order::ScoreAsc, {key(80), key({}), key(0)}, {2, 0, 1}},
        SortCase{"EqualScoresKeepStoredOrderHighToLow", "en", Order::ScoreDesc,
                 {key(70, "a"), key(90), key(70, "b"), key({}), key(70, "c"), key({})}, {1, 0, 2, 4, 3, 5}},
        SortCase{"EqualScoresKeepStoredOrderLowToHigh", "en", Order::ScoreAsc,
                 {key(70, "a"), key({}), key(70, "b"), key(10), key({})}, {3, 0, 2, 1, 4}},
        SortCase{"NewestFirstKeepsEqualDatesInStoredOrder", "en", Order::Newest,
                 {key({}, "a", 2), key({}, "b", 5), key({}, "c", 2), key({}, "d", 9)}, {3, 1, 0, 2}},
        SortCase{"NamesIgnoreCase", "en", Order::NameAsc, names({"Bob", "alice", "Carol", "bob"}), {1, 0, 3, 2}},
        // In code-point order "Ё" comes before "А" and small letters after "Я".
        SortCase{"CyrillicInRussian", "ru", Order::NameAsc,
                 names({"Яна Петрова", "ёлкин Илья", "Андрей Смирнов", "елена Ким", "Борис"}), {2, 4, 3, 1, 0}},
        SortCase{"EmptyList", "en", Order::NameAsc, {}, {}}),
    [](const ::testing::TestParamInfo<SortCase> &info) { return std::string(info.param.name); });

TEST(PipelineSortTitles, FollowTheInterfaceLanguage)
{
    TextPicker::instance().setLanguage(QStringLiteral("ru"));
    EXPECT_EQ(PipelineSort::title(Order::ScoreDesc), QStringLiteral("Оценка (от высокой к низкой)"));
    EXPECT_EQ(PipelineSort::title(Order::NameAsc), QStringLiteral("Имя (А → Я)"));
    TextPicker::instance().setLanguage(QStringLiteral("en"));
    EXPECT_EQ(PipelineSort::title(Order::ScoreAsc), QStringLiteral("Score (Low → High)"));
    EXPECT_EQ(PipelineSort::title(Order::Newest), QStringLiteral("Newest First"));
}

} // namespace PipelineFiguresTestFile
