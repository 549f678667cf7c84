// SPDX-License-Identifier: MIT
// The insight list: appends, translations and shorter lists change rows in place (never a
// reset); age texts, reference pills and the two copy actions, through the real clipboard.
#include "InsightsFixture.h"

#include "Icons.h"
#include "InsightCardContent.h"
#include "InsightListModel.h"
#include "Theme.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>

using namespace InsightsTest;

namespace {

const QDateTime kStart(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC);

QList<AIInsight> firstInsights(int n)
{
    QList<AIInsight> list;
    for (int k = 0; k < n; ++k)
        list.append(insight(InsightType::FollowUp, QStringLiteral("Insight %1").arg(k), kStart.addSecs(30 * k)));
    return list;
}

bool newest(const InsightListModel &model, int row)
{
    return model.data(model.index(row), InsightListModel::IsNewestRole).toBool();
}

} // namespace

TEST(InsightList, ANewInsightIsOneInsertedRowAndOnlyTheFormerNewestIsTold)
{
    InsightListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QList<AIInsight> list = firstInsights(3);
    model.setInsights(list);
    ASSERT_EQ(model.count(), 3);
    EXPECT_TRUE(newest(model, 2));

    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    list.append(insight(InsightType::Flag, QStringLiteral("Flagged Moment"), kStart.addSecs(200)));
    model.setInsights(list);

    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(removed.count(), 0);
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 3);
    EXPECT_EQ(inserted.at(0).at(2).toInt(), 3);
    ASSERT_EQ(changed.count(), 1) << "only the former newest row changes";
    EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>().row(), 2);
    EXPECT_EQ(changed.at(0).at(2).value<QList<int>>(), QList<int>{InsightListModel::IsNewestRole});
    EXPECT_FALSE(newest(model, 2));
    EXPECT_TRUE(newest(model, 3));
    // Two insights alike in every text: only the last is the newest.
    list.append(list.last());
    list.last().id = QUuid::createUuid();
    model.setInsights(list);
    EXPECT_FALSE(newest(model, 3));
    EXPECT_TRUE(newest(model, 4));
}

TEST(InsightList, ATranslatedInsightChangesItsOwnRowOnlyAndAShorterListTrimsTheEnd)
{
    InsightListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QList<AIInsight> list = firstInsights(4);
    model.setInsights(list);

    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    InsightCardContent *shown = model.data(model.index(1), InsightListModel::CardRole).value<InsightCardContent *>();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->title(), QStringLiteral("Insight 1"));
    EXPECT_EQ(model.card(1), shown) << "one content object per row";
    list[1].title = QStringLiteral("Инсайт 1");
    model.setInsights(list);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>().row(), 1);
    EXPECT_TRUE(changed.at(0).at(2).value<QList<int>>().contains(InsightListModel::CardRole));
    InsightCardContent *translated = model.data(model.index(1), InsightListModel::CardRole).value<InsightCardContent *>();
    ASSERT_NE(translated, nullptr);
    EXPECT_EQ(translated->title(), QStringLiteral("Инсайт 1"));
    EXPECT_EQ(model.card(0)->title(), QStringLiteral("Insight 0"));
    model.setInsights(list);
    EXPECT_EQ(changed.count(), 1) << "the same list changes nothing";
    // The same texts in copies of their own (a list read again from the store) change
    // nothing either.
    QList<AIInsight> copies = list;
    for (AIInsight &i : copies) {
        i.title = QString(i.title.constData(), i.title.size());
        i.body = QString(i.body.constData(), i.body.size());
    }
    model.setInsights(copies);
    EXPECT_EQ(changed.count(), 1) << "equal texts are no change";
    EXPECT_EQ(model.card(1), translated);

    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    changed.clear();
    model.setInsights(list.mid(0, 2));
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.at(0).at(1).toInt(), 2);
    EXPECT_EQ(removed.at(0).at(2).toInt(), 3);
    EXPECT_TRUE(newest(model, 1)) << "the kept last row is the newest again";
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(resets.count(), 0);

    // A new interview's list (other ids) replaces the rows without a reset.
    model.setInsights(firstInsights(1));
    EXPECT_EQ(model.count(), 1);
    EXPECT_EQ(resets.count(), 0);
}

TEST(InsightList, AnOlderCardsAgeCountsFromTheInterviewsStartInSecondsThenMinutes)
{
    const struct
    {
        qint64 seconds;
        const char *text;
    } cases[] = {
        {-5, "0s ago"}, {0, "0s ago"}, {45, "45s ago"}, {59, "59s ago"}, {60, "1m ago"},
        {119, "1m ago"}, {3599, "59m ago"}, {7200, "120m ago"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(InsightListModel::ageText(kStart.addSecs(c.seconds), kStart), QLatin1String(c.text));
    }
    // Part of a second is cut off, not rounded.
    EXPECT_EQ(InsightListModel::ageText(kStart.addMSecs(59999), kStart), QStringLiteral("59s ago"));

    // The rows follow a later start in place.
    InsightListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setInsights(firstInsights(3));
    model.setInterviewStartDate(kStart);
    EXPECT_EQ(model.data(model.index(2), InsightListModel::AgeTextRole).toString(), QStringLiteral("1m ago"));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.setInterviewStartDate(kStart.addSecs(60));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(2).value<QList<int>>(), QList<int>{InsightListModel::AgeTextRole});
    EXPECT_EQ(model.data(model.index(2), InsightListModel::AgeTextRole).toString(), QStringLiteral("0s ago"));
}

TEST(InsightList, OnlyReferencesThatDoNotBeginWithTranscriptGetAPill)
{
    const struct
    {
        QStringList references;
        QStringList pills;
    } cases[] = {
        {{QStringLiteral("Transcript 12:04"), QStringLiteral("Resume — Experience")}, {QStringLiteral("Resume — Experience")}},
        {{QStringLiteral("transcript, lower case")}, {QStringLiteral("transcript, lower case")}},
        {{QStringLiteral("Transcript")}, {}},
        {{QStringLiteral("LinkedIn"), QStringLiteral("Job posting")}, {QStringLiteral("LinkedIn"), QStringLiteral("Job posting")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.references.join(QLatin1Char('|')).toStdString());
        EXPECT_EQ(InsightCardContent::pillReferences(c.references), c.pills);
        InsightListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        AIInsight i = insight(InsightType::Contradiction, QStringLiteral("Claim"), kStart);
        i.references = c.references;
        model.setInsights({i});
        const QList<QObject *> pills = model.card(0)->referencePills();
        EXPECT_EQ(model.card(0)->hasReferencePills(), !c.pills.isEmpty());
        ASSERT_EQ(pills.size(), c.pills.size());
        for (qsizetype k = 0; k < pills.size(); ++k) {
            auto *pill = qobject_cast<InsightPillContent *>(pills.at(k));
            ASSERT_NE(pill, nullptr);
            EXPECT_EQ(pill->source(), c.pills.at(k));
        }
    }
}

// A pill's icon and tint come from its source's wording, and the tint follows the appearance.
TEST(InsightList, APillTakesItsIconAndTintFromItsSource)
{
    Theme &theme = Theme::instance();
    const bool wasDark = theme.dark();
    const struct
    {
        QString source;
        const char *symbol;
        QColor (Theme::*tint)() const;
    } cases[] = {
        {QStringLiteral("Resume — Experience"), "doc.text.fill", &Theme::purple},
        {QStringLiteral("LinkedIn profile"), "person.crop.rectangle.fill", &Theme::blue},
        {QStringLiteral("Job posting"), "briefcase.fill", &Theme::orange},
        {QStringLiteral("transcript, lower case"), "waveform", &Theme::appTeal},
        {QStringLiteral("Reference call"), "doc.fill", &Theme::secondary},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.source.toStdString());
        InsightListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        AIInsight i = insight(InsightType::Contradiction, QStringLiteral("Claim"), kStart);
        i.references = {c.source};
        i.citation = c.source;
        model.setInsights({i});
        const QList<QObject *> references = model.card(0)->referencePills();
        ASSERT_EQ(references.size(), 1);
        for (auto *pill : {qobject_cast<InsightPillContent *>(references.at(0)), model.card(0)->citationPill()}) {
            ASSERT_NE(pill, nullptr);
            EXPECT_EQ(pill->glyph(), Icons::instance().glyph(QString::fromLatin1(c.symbol)));
            EXPECT_FALSE(pill->glyph().isEmpty());
            EXPECT_EQ(pill->tint(), (theme.*c.tint)());
            QSignalSpy recoloured(pill, &InsightPillContent::coloursChanged);
            theme.setDark(!theme.dark());
            EXPECT_EQ(recoloured.count(), 1);
            EXPECT_EQ(pill->tint(), (theme.*c.tint)());
            QColor fill = pill->tint();
            fill.setAlphaF(0.08f);
            EXPECT_EQ(pill->fill(), fill);
            theme.setDark(wasDark);
        }
    }
}

TEST(InsightList, CopyPutsTheTitleAndBodyOrTheQuoteOnTheClipboardExactly)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    ASSERT_NE(clipboard, nullptr);
    AIInsight withQuote = insight(InsightType::Contradiction, QStringLiteral("Team lead claim"), kStart,
                                  QStringLiteral("Says he led the team of  eight.\n"));
    withQuote.highlightedQuote = QStringLiteral("  \u201cI led a team of eight\u201d ");
    const AIInsight emptyBody = insight(InsightType::Flag, QStringLiteral("Flagged Moment"), kStart);
    InsightListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setInsights({withQuote, emptyBody});

    model.copyInsight(0);
    EXPECT_EQ(clipboard->text(), QStringLiteral("Team lead claim\nSays he led the team of  eight.\n"));
    model.copyQuote(0);
    EXPECT_EQ(clipboard->text(), QStringLiteral("  \u201cI led a team of eight\u201d ")) << "unchanged, no marks added";
    model.copyInsight(1);
    EXPECT_EQ(clipboard->text(), QStringLiteral("Flagged Moment\n")) << "an empty body leaves the line feed";
    model.copyQuote(1);
    EXPECT_EQ(clipboard->text(), QStringLiteral("Flagged Moment\n")) << "no quote, nothing copied";
    model.copyInsight(7);
    EXPECT_EQ(clipboard->text(), QStringLiteral("Flagged Moment\n"));
}

TEST(InsightList, OnlyAQuoteWithWordsIsShownAndCopied)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    ASSERT_NE(clipboard, nullptr);
    const struct
    {
        const char *name;
        std::optional<QString> quote;
        bool shown;
    } cases[] = {
        {"absent", std::nullopt, false},
        {"empty", QString(), false},
        {"only spaces", QStringLiteral(" \t\n\u00a0 "), false},
        {"real text", QStringLiteral(" \u201cI led a team of eight\u201d "), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AIInsight i = insight(InsightType::Contradiction, QStringLiteral("Team lead claim"), kStart);
        i.highlightedQuote = c.quote;
        InsightListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.setInsights({i});
        EXPECT_EQ(model.card(0)->hasQuote(), c.shown);
        clipboard->setText(QStringLiteral("before"));
        model.copyQuote(0);
        EXPECT_EQ(clipboard->text(), c.shown ? *c.quote : QStringLiteral("before")) << "only a shown quote is copied";
    }
}
