// SPDX-License-Identifier: MIT
// The live insight panels on screen, offscreen and in virtual time, over a real
// coordinator: the waiting placeholder, a card revealing its reasoning, the list following
// and the jump-to-latest button, the flag sheet by mouse and keys, the card's copy menu, the
// remote panel from detection to meeting card to insights, and the analysing placeholder.
// Every state is saved as PNG in English and Russian.
#include "InsightsFixture.h"

#include "FindItem.h"
#include "InsightsPanelModel.h"
#include "QmlSmoke.h"
#include "ReasoningChainModel.h"
#include "RevealRegistry.h"
#include "TestPaths.h"
#include "Theme.h"
#include "live/MeetingDataService.h"

#include <QAccessible>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalBlocker>
#include <QTest>
#include <QTranslator>

#include <algorithm>
#include <functional>

using namespace InsightsTest;

namespace {

/// The items under @p root that the window draws though nobody sees them: shown, with
/// contents of their own, at no opacity (a text kept only for its size, a closed part
/// faded out), or anything with contents under @p root when @p all.
QStringList drawnUnseen(QQuickItem *root, bool all = false)
{
    QStringList found;
    const std::function<void(QQuickItem *, qreal)> walk = [&](QQuickItem *item, qreal opacity) {
        if (!item->isVisible())
            return;
        opacity *= item->opacity();
        if ((item->flags() & QQuickItem::ItemHasContents) && (all || opacity <= 0.0))
            found << QStringLiteral("%1 '%2' %3").arg(QString::fromLatin1(item->metaObject()->className()),
                                                      item->objectName(), item->property("text").toString());
        for (QQuickItem *child : item->childItems())
            walk(child, opacity);
    };
    walk(root, 1.0);
    return found;
}

struct CardTexts
{
    QString claimTitle, heard, claim, claimDetail, verdict, verdictDetail, followUp, followUpBody, resumeTitle,
        resumeBody, quote, reasoning;
};

CardTexts textsFor(bool russian)
{
    if (russian)
        return {QStringLiteral("Роль в миграции не совпадает"),
                QStringLiteral("Кандидат рассказывает о миграции"),
                QStringLiteral("Утверждает, что руководил миграцией"),
                QStringLiteral("«Я руководил всей миграцией на Kubernetes в 2021 году»"),
                QStringLiteral("Роль не совпадает с резюме"),
                QStringLiteral("По резюме в 2021 году кандидат работал в команде данных"),
                QStringLiteral("Уточните размер команды"),
                QStringLiteral("Спросите, сколько человек было в команде и кто принимал решения."),
                QStringLiteral("Опыт с Postgres подтверждён"),
                QStringLiteral("Пять лет работы с Postgres указаны в резюме."),
                QStringLiteral("«Я пять лет администрировал Postgres»"),
                QStringLiteral("Даты и названия компаний совпадают с резюме.")};
    return {QStringLiteral("Migration role does not match"),
            QStringLiteral("Candidate talks about the migration"),
            QStringLiteral("Claims to have led the migration"),
            QStringLiteral("\u201cI led the whole Kubernetes migration in 2021\u201d"),
            QStringLiteral("Role does not match the résumé"),
            QStringLiteral("In 2021 the résumé places the candidate on the data team"),
            QStringLiteral("Ask about the team's size"),
            QStringLiteral("Ask how many people were on the team and who made the decisions."),
            QStringLiteral("Postgres experience confirmed"),
            QStringLiteral("Five years of Postgres are on the résumé."),
            QStringLiteral("\u201cI ran Postgres for five years\u201d"),
            QStringLiteral("The dates and employers match the résumé.")};
}

AgentStep makeStep(AgentStepKind kind, const QString &label, const QString &detail = QString())
{
    AgentStep s;
    s.kind = kind;
    s.label = label;
    if (!detail.isEmpty())
        s.detail = detail;
    return s;
}

/// The Russian catalogue for one test, with the text picker.
class Language
{
public:
    explicit Language(const QString &code)
    {
        TextPicker::instance().setLanguage(code);
        if (code == QLatin1String("ru") && m_catalogue.load(QStringLiteral(":/i18n/velq_ru.qm")))
            QCoreApplication::installTranslator(&m_catalogue);
    }
    ~Language()
    {
        QCoreApplication::removeTranslator(&m_catalogue);
        TextPicker::instance().setLanguage(QStringLiteral("en"));
    }

private:
    QTranslator m_catalogue;
};

class InsightsScreens : public VirtualClock, public ::testing::WithParamInterface<QString>
{
protected:
    void SetUp() override
    {
        VirtualClock::SetUp();
        driver.install();
        language = std::make_unique<Language>(GetParam());
        texts = textsFor(GetParam() == QLatin1String("ru"));
    }
    void TearDown() override
    {
        smoke.reset();
        QCoreApplication::processEvents();
        language.reset();
        VirtualClock::TearDown();
        driver.uninstall();
    }
    [[nodiscard]] bool russian() const { return GetParam() == QLatin1String("ru"); }

    QQuickItem *load(const QString &kind, int width = 440, int height = 640)
    {
        return loadStage(QStringLiteral("PanelStage.qml"), {{QStringLiteral("kind"), kind},
                                                            {QStringLiteral("width"), width},
                                                            {QStringLiteral("height"), height}});
    }
    QQuickItem *loadStage(const QString &file, QVariantMap properties = {})
    {
        smoke = std::make_unique<TestSupport::QmlSmoke>();
        smoke->engine().addImportPath(QStringLiteral("qrc:/"));
        properties.insert(QStringLiteral("coordinator"), QVariant::fromValue<QObject *>(coordinator.get()));
        QObject *root = smoke->load(QUrl::fromLocalFile(TestSupport::TestPaths::source(QStringLiteral("tests/insights/") + file)),
                                    properties);
        settle();
        expectNoWarnings();
        return qobject_cast<QQuickItem *>(root);
    }
    InsightsPanelModel *panelOf(const QString &name)
    {
        QQuickItem *panel = item(name);
        return panel ? panel->property("panel").value<InsightsPanelModel *>() : nullptr;
    }
    void settle(std::chrono::milliseconds duration = 32ms)
    {
        // A frame first: the list finishes the cards it makes between frames, so that their
        // entrance plays within the time given here and a screenshot shows them settled.
        if (smoke)
            smoke->renderFrames(1);
        play(duration, &driver);
        if (smoke)
            smoke->renderFrames(1);
    }
    /// The visible item named @p name (popups included), or nullptr.
    [[nodiscard]] QQuickItem *item(const QString &name) const
    {
        return smoke && smoke->window() ? TestSupport::findItem(smoke->window()->contentItem(), name) : nullptr;
    }
    [[nodiscard]] bool shows(const QString &name) const
    {
        QQuickItem *i = item(name);
        return i && i->opacity() > 0.99;
    }
    void click(const QString &name, Qt::MouseButton button = Qt::LeftButton)
    {
        QQuickItem *i = item(name);
        ASSERT_NE(i, nullptr) << qPrintable(name);
        const QPointF centre = i->mapToScene(QPointF(i->width() / 2, qMin<qreal>(i->height() / 2, 20)));
        QTest::mouseClick(smoke->window(), button, Qt::NoModifier, centre.toPoint());
        settle();
    }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(smoke->window(), Qt::Key(key), modifiers);
        settle();
    }
    void type(const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(smoke->window(), c.toLatin1());
        settle();
    }
    void shoot(const QString &name)
    {
        smoke->renderFrames(1);
        EXPECT_FALSE(smoke->saveScreenshot(QStringLiteral("insights-%1-%2").arg(name, GetParam())).isEmpty()) << qPrintable(name);
    }
    void expectNoWarnings() { EXPECT_TRUE(smoke->warnings().isEmpty()) << qPrintable(smoke->warnings().join(QLatin1Char('\n'))); }

    AIInsight claimWithSteps()
    {
        AIInsight i = insight(InsightType::Contradiction, texts.claimTitle, time.now());
        i.verdict = InsightVerdict::Mismatch;
        AgentStep claim = makeStep(AgentStepKind::Detected, texts.claim, texts.claimDetail);
        claim.keywords = {QStringLiteral("Kubernetes"), QStringLiteral("2021")};
        i.agentSteps = {makeStep(AgentStepKind::Listening, texts.heard), claim,
                        makeStep(AgentStepKind::Verdict, texts.verdict, texts.verdictDetail)};
        return i;
    }
    AIInsight followUp()
    {
        AIInsight i = insight(InsightType::FollowUp, texts.followUp, time.now(), texts.followUpBody);
        i.citation = QStringLiteral("Transcript 04:12");
        return i;
    }
    AIInsight resumeMatch()
    {
        AIInsight i = insight(InsightType::ResumeMatch, texts.resumeTitle, time.now(), texts.resumeBody);
        i.verdict = InsightVerdict::Confirmed;
        i.highlightedQuote = texts.quote;
        i.reasoning = texts.reasoning;
        i.references = {QStringLiteral("Transcript 05:40"), QStringLiteral("Resume — Experience")};
        i.citation = QStringLiteral("Transcript 05:40");
        return i;
    }
    // The live panel of a microphone interview holding one résumé match: its card, or null.
    QQuickItem *liveWithAResumeMatch()
    {
        startLive(AudioMode::Microphone);
        if (load(QStringLiteral("live")) == nullptr) {
            ADD_FAILURE() << qPrintable(smoke->warnings().join('\n'));
            return nullptr;
        }
        const AIInsight match = resumeMatch();
        coordinator->appendInsight(match);
        settle(1000ms);
        return item(QStringLiteral("insightCard:") + match.id.toString(QUuid::WithoutBraces));
    }

    VirtualAnimationDriver driver{time};
    std::unique_ptr<Language> language;
    std::unique_ptr<TestSupport::QmlSmoke> smoke;
    CardTexts texts;
};

} // namespace

TEST_P(InsightsScreens, TheInsightsPanelRevealsFollowsAndFlags)
{
    startLive(AudioMode::Microphone);
    ASSERT_NE(load(QStringLiteral("live")), nullptr) << qPrintable(smoke->warnings().join('\n'));
    InsightsPanelModel *panel = panelOf(QStringLiteral("insightsPanel"));
    ASSERT_NE(panel, nullptr);

    // Before the first insight: the placeholder only.
    EXPECT_TRUE(shows(QStringLiteral("insightsPlaceholder")));
    EXPECT_EQ(item(QStringLiteral("insightList")), nullptr);
    EXPECT_EQ(item(QStringLiteral("jumpToLatestButton")), nullptr);
    EXPECT_TRUE(shows(QStringLiteral("flagMomentButton")));
    shoot(QStringLiteral("01-waiting"));

    // A claim with reasoning: working title, no badge, until the chain releases the verdict.
    const AIInsight claim = claimWithSteps();
    coordinator->appendInsight(claim);
    // During the chain's lead-in the card has no chain to show and makes none; it keeps the
    // room the chain's padding takes, so that the first step only adds its own row.
    settle(100ms);
    const QString cardName = QStringLiteral("insightCard:") + claim.id.toString(QUuid::WithoutBraces);
    QQuickItem *card = item(cardName);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(TestSupport::findItem(card, QStringLiteral("cardChain"), TestSupport::Among::All), nullptr);
    const qreal beforeChain = card->height();
    settle(1100ms);
    QQuickItem *chain = TestSupport::findItem(card, QStringLiteral("cardChain"));
    ASSERT_NE(chain, nullptr);
    EXPECT_DOUBLE_EQ(card->height() - beforeChain, chain->implicitHeight()) << "the chain adds its rows and nothing more";
    EXPECT_FALSE(shows(QStringLiteral("insightsPlaceholder")));
    EXPECT_TRUE(shows(QStringLiteral("workingTitle")));
    // Text that waits for a result shimmers in the secondary colour, not the primary.
    EXPECT_EQ(item(QStringLiteral("workingTitle"))->property("color").value<QColor>(), Theme::instance().secondary());
    ASSERT_NE(TestSupport::findItem(card, QStringLiteral("verdictBadge")), nullptr);
    EXPECT_LT(TestSupport::findItem(card, QStringLiteral("verdictBadge"))->opacity(), 0.01);
    shoot(QStringLiteral("02-first-card-revealing"));
    settle(8000ms);
    EXPECT_FALSE(shows(QStringLiteral("workingTitle")));
    ASSERT_NE(TestSupport::findItem(card, QStringLiteral("cardTitle")), nullptr);
    EXPECT_EQ(TestSupport::findItem(card, QStringLiteral("cardTitle"))->property("text").toString(), texts.claimTitle);
    EXPECT_GT(TestSupport::findItem(card, QStringLiteral("verdictBadge"))->opacity(), 0.99);
    EXPECT_EQ(TestSupport::findItem(card, QStringLiteral("verdictLabel"))->property("text").toString(),
              russian() ? QStringLiteral("Расхождение") : QStringLiteral("Mismatch"));
    // The card's chain shows the claim's own steps.
    for (const AgentStep &step : claim.agentSteps)
        EXPECT_NE(TestSupport::findItem(card, QStringLiteral("step:") + step.id.toString(QUuid::WithoutBraces)), nullptr);
    shoot(QStringLiteral("03-first-card-verdict"));

    // More cards than fit: the list follows to the newest.
    time.advance(40s);
    coordinator->appendInsight(followUp());
    settle(600ms);
    time.advance(35s);
    const AIInsight match = resumeMatch();
    coordinator->appendInsight(match);
    settle(600ms);
    const AIInsight newest = followUp();
    coordinator->appendInsight(newest);
    settle(1000ms);
    QQuickItem *newestCard = item(QStringLiteral("insightCard:") + newest.id.toString(QUuid::WithoutBraces));
    ASSERT_NE(newestCard, nullptr);
    ASSERT_NE(TestSupport::findItem(newestCard, QStringLiteral("cardContent")), nullptr);
    EXPECT_GT(TestSupport::findItem(newestCard, QStringLiteral("cardContent"))->opacity(), 0.99) << "the newest card has made its entrance";
    auto *list = item(QStringLiteral("insightList"));
    ASSERT_NE(list, nullptr);
    auto atEnd = [&] {
        const qreal end = list->property("originY").toReal() + list->property("contentHeight").toReal() - list->height();
        return list->property("contentY").toReal() >= end - 2;
    };
    EXPECT_GT(list->property("contentHeight").toReal(), list->height()) << "the list overflows";
    EXPECT_TRUE(atEnd());
    EXPECT_TRUE(panel->isAtBottom());
    EXPECT_FALSE(shows(QStringLiteral("jumpToLatestButton")));
    shoot(QStringLiteral("04-list-at-newest"));

    // Scrolled to the top by keyboard: the jump button comes; a new insight still brings the end.
    list->forceActiveFocus();
    key(Qt::Key_Home);
    settle(300ms);
    EXPECT_FALSE(panel->isAtBottom());
    EXPECT_TRUE(shows(QStringLiteral("jumpToLatestButton")));
    shoot(QStringLiteral("05-scrolled-up-jump-button"));
    coordinator->flagCurrentMoment();
    settle(800ms);
    EXPECT_TRUE(atEnd());
    EXPECT_TRUE(panel->isAtBottom());
    settle(300ms);
    EXPECT_FALSE(shows(QStringLiteral("jumpToLatestButton")));

    // Up again, then the jump button by mouse.
    list->forceActiveFocus();
    key(Qt::Key_PageUp);
    settle(300ms);
    ASSERT_TRUE(shows(QStringLiteral("jumpToLatestButton")));
    click(QStringLiteral("jumpToLatestButton"));
    settle(600ms);
    EXPECT_TRUE(atEnd());
    EXPECT_TRUE(panel->isAtBottom());

    // The flag sheet: opened by the button, typed into, cancelled by Escape (the note stays),
    // opened again by its shortcut, flagged by Return.
    click(QStringLiteral("flagMomentButton"));
    ASSERT_TRUE(panel->showFlagSheet());
    settle(300ms);
    type(QStringLiteral("Salary"));
    EXPECT_EQ(panel->flagNote(), QStringLiteral("Salary"));
    shoot(QStringLiteral("06-flag-sheet"));
    key(Qt::Key_Escape);
    settle(300ms);
    EXPECT_FALSE(panel->showFlagSheet());
    EXPECT_EQ(panel->flagNote(), QStringLiteral("Salary"));
    const qsizetype before = coordinator->insights().size();
    key(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    settle(300ms);
    ASSERT_TRUE(panel->showFlagSheet());
    EXPECT_EQ(item(QStringLiteral("flagNoteField"))->property("text").toString(), QStringLiteral("Salary"));
    QTest::keyClick(smoke->window(), Qt::Key_End);
    type(QStringLiteral(" 120k "));
    key(Qt::Key_Return);
    settle(300ms);
    EXPECT_FALSE(panel->showFlagSheet());
    ASSERT_EQ(coordinator->insights().size(), before + 1);
    EXPECT_EQ(coordinator->insights().last().body, QStringLiteral("Salary 120k ")) << "as typed";
    EXPECT_EQ(panel->flagNote(), QString());
    settle(800ms);
    shoot(QStringLiteral("07-flagged"));
    // Cancel by mouse.
    click(QStringLiteral("flagMomentButton"));
    settle(300ms);
    EXPECT_EQ(item(QStringLiteral("flagNoteField"))->property("text").toString(), QString()) << "cleared after a flag";
    click(QStringLiteral("flagCancelButton"));
    settle(300ms);
    EXPECT_FALSE(panel->showFlagSheet());
    EXPECT_EQ(coordinator->insights().size(), before + 1);

    // The card's menu: Copy Quote puts the quote on the clipboard exactly as shown.
    const QString matchName = QStringLiteral("insightCard:") + match.id.toString(QUuid::WithoutBraces);
    list->forceActiveFocus();
    key(Qt::Key_Home);
    settle(300ms);
    for (int k = 0; k < 6 && !item(matchName); ++k) {
        key(Qt::Key_PageDown);
        settle(200ms);
    }
    QQuickItem *matchCard = item(matchName);
    ASSERT_NE(matchCard, nullptr);
    EXPECT_EQ(TestSupport::findItem(matchCard, QStringLiteral("quoteText"))->property("text").toString(), texts.quote);
    click(matchName, Qt::RightButton);
    settle(300ms);
    ASSERT_NE(item(QStringLiteral("copyQuoteItem")), nullptr);
    shoot(QStringLiteral("08-card-menu"));
    click(QStringLiteral("copyQuoteItem"));
    settle(300ms);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), texts.quote);
    click(matchName, Qt::RightButton);
    settle(300ms);
    click(QStringLiteral("copyInsightItem"));
    settle(300ms);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), texts.resumeTitle + QLatin1Char('\n') + texts.resumeBody);
    expectNoWarnings();
}

// A card that gets other content for its insight (a translation comes in) shows it in place,
// chain included, whether the chain was still in its lead-in or out in full: the card stays
// the same item, its chain shows the new steps, and the verdict stays out once it was.
TEST_P(InsightsScreens, ACardWithStepsTakesItsTranslationInPlace)
{
    startLive(AudioMode::Microphone);
    ASSERT_NE(load(QStringLiteral("live")), nullptr) << qPrintable(smoke->warnings().join('\n'));
    const AIInsight claim = claimWithSteps();
    AIInsight translated = claim;
    translated.title = QStringLiteral("« ") + claim.title + QStringLiteral(" »");
    for (AgentStep &step : translated.agentSteps)
        step.label = QStringLiteral("« ") + step.label + QStringLiteral(" »");
    const auto show = [&](const AIInsight &insight) {
        {
            const QSignalBlocker quiet(coordinator.get());
            coordinator->clearInsights();
            coordinator->appendInsight(insight);
        }
        Q_EMIT coordinator->insightsChanged();
    };
    const auto shownSteps = [&](QQuickItem *card) {
        QQuickItem *chainView = TestSupport::findItem(card, QStringLiteral("cardChain"));
        auto *chain = chainView ? chainView->property("chain").value<ReasoningChainModel *>() : nullptr;
        QStringList labels;
        if (chain) {
            for (int i = 0; i < chain->rowCount(); ++i)
                labels.append(chain->stepList().at(i).label);
        }
        return labels;
    };

    // In the lead-in: no chain view yet; the translation's chain plays on.
    coordinator->appendInsight(claim);
    settle(100ms);
    QQuickItem *card = item(QStringLiteral("insightCard:") + claim.id.toString(QUuid::WithoutBraces));
    ASSERT_NE(card, nullptr);
    show(translated);
    settle(100ms);
    EXPECT_EQ(item(QStringLiteral("insightCard:") + claim.id.toString(QUuid::WithoutBraces)), card) << "the card stays";
    settle(8000ms);
    ASSERT_EQ(shownSteps(card).size(), translated.agentSteps.size());
    EXPECT_EQ(shownSteps(card).first(), translated.agentSteps.first().label);
    EXPECT_FALSE(shows(QStringLiteral("workingTitle")));
    EXPECT_EQ(TestSupport::findItem(card, QStringLiteral("cardTitle"))->property("text").toString(), translated.title);

    // Out in full: back to the original words, at once and complete.
    show(claim);
    settle(100ms);
    ASSERT_EQ(shownSteps(card).size(), claim.agentSteps.size());
    EXPECT_EQ(shownSteps(card).last(), claim.agentSteps.last().label);
    EXPECT_FALSE(shows(QStringLiteral("workingTitle")));
    EXPECT_EQ(TestSupport::findItem(card, QStringLiteral("cardTitle"))->property("text").toString(), claim.title);
    shoot(QStringLiteral("10-card-translated-back"));
    expectNoWarnings();
}

// The list reuses the cards that leave its reach. A card taken up for a new insight starts
// over as that insight's card: it makes its entrance, shows its working title until its own
// chain releases its own verdict, and its age ticks; the card it was before rests (its age
// stands still, its chain is gone). A card taken up for an insight seen before is drawn
// complete at once.
TEST_P(InsightsScreens, ACardTheListReusesStartsOverAsItsNewInsightsCard)
{
    startLive(AudioMode::Microphone);
    ASSERT_NE(load(QStringLiteral("live"), 440, 480), nullptr) << qPrintable(smoke->warnings().join('\n'));
    const auto cardOf = [&](const AIInsight &i) { return item(QStringLiteral("insightCard:") + i.id.toString(QUuid::WithoutBraces)); };
    const auto text = [](QQuickItem *card, const QString &name) {
        QQuickItem *i = card ? TestSupport::findItem(card, name, TestSupport::Among::All) : nullptr;
        return i ? i->property("text").toString() : QString();
    };

    // Claims played out in full, then enough follow-ups for the first cards to leave the
    // list's reach.
    QList<AIInsight> earlier;
    QList<QPointer<QQuickItem>> made;
    for (int n = 0; n < 14; ++n) {
        AIInsight next = n < 2 ? claimWithSteps() : followUp();
        next.title += QStringLiteral(" %1").arg(n);
        coordinator->appendInsight(next);
        settle(n < 2 ? 9000ms : 700ms);
        if (QQuickItem *card = cardOf(next))
            made.append(card);
        earlier.append(next);
    }
    // (The list keeps its current card, the first, whatever it shows.)
    EXPECT_EQ(cardOf(earlier.at(1)), nullptr) << "the second card has left the list's reach";

    // A new claim: a card put aside is taken up for it, and starts over.
    const AIInsight claim = claimWithSteps();
    coordinator->appendInsight(claim);
    settle(100ms);
    QQuickItem *card = cardOf(claim);
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(std::any_of(made.cbegin(), made.cend(), [card](const QPointer<QQuickItem> &m) { return m == card; }))
        << "the new insight's card is one the list had made before";
    QQuickItem *content = TestSupport::findItem(card, QStringLiteral("cardContent"), TestSupport::Among::All);
    ASSERT_NE(content, nullptr);
    EXPECT_LT(content->opacity(), 0.99) << "it makes its entrance";
    EXPECT_TRUE(shows(QStringLiteral("workingTitle")));
    EXPECT_LT(TestSupport::findItem(card, QStringLiteral("verdictBadge"), TestSupport::Among::All)->opacity(), 0.01);
    EXPECT_EQ(TestSupport::findItem(card, QStringLiteral("cardChain"), TestSupport::Among::All), nullptr)
        << "no chain left from the insight it showed before";
    settle(400ms);
    EXPECT_GT(content->opacity(), 0.99);
    EXPECT_DOUBLE_EQ(content->y(), 5.0);
    shoot(QStringLiteral("14-reused-card-revealing"));
    settle(8000ms);
    EXPECT_FALSE(shows(QStringLiteral("workingTitle")));
    EXPECT_EQ(text(card, QStringLiteral("cardTitle")), claim.title);
    EXPECT_GT(TestSupport::findItem(card, QStringLiteral("verdictBadge"))->opacity(), 0.99);
    EXPECT_EQ(text(card, QStringLiteral("verdictLabel")), russian() ? QStringLiteral("Расхождение") : QStringLiteral("Mismatch"));
    for (const AgentStep &step : claim.agentSteps)
        EXPECT_NE(TestSupport::findItem(card, QStringLiteral("step:") + step.id.toString(QUuid::WithoutBraces), TestSupport::Among::All), nullptr);
    EXPECT_NE(text(card, QStringLiteral("ageLabel")), QString());
    const QString claimAge = text(card, QStringLiteral("ageLabel"));
    settle(2000ms);
    EXPECT_NE(text(card, QStringLiteral("ageLabel")), claimAge) << "the newest card's age ticks";
    // The cards put aside (those the list keeps for the next insights) rest, and draw
    // nothing: the list only hides them from sight, and a window walks all it draws on
    // every frame.
    int aside = 0;
    for (const QPointer<QQuickItem> &m : std::as_const(made)) {
        if (!m || !m->property("pooled").toBool())
            continue;
        ++aside;
        EXPECT_FALSE(m->property("live").toBool());
        EXPECT_EQ(drawnUnseen(m, true), QStringList());
    }
    EXPECT_GT(aside, 0) << "the list keeps cards aside";
    // Nor does a card at rest draw what cannot be seen (the texts its steps keep only for
    // their size, a closed reasoning).
    EXPECT_EQ(drawnUnseen(card), QStringList());
    shoot(QStringLiteral("15-reused-card-verdict"));

    // Back to the top: the first cards, seen before, come back complete at once.
    QQuickItem *list = item(QStringLiteral("insightList"));
    ASSERT_NE(list, nullptr);
    list->forceActiveFocus();
    key(Qt::Key_Home);
    settle(300ms);
    EXPECT_NEAR(list->property("contentY").toReal(), list->property("originY").toReal(), 1.0)
        << "Home reaches the first card, however far the list has to estimate its way back";
    QQuickItem *second = cardOf(earlier.at(1));
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(shows(QStringLiteral("workingTitle")));
    EXPECT_EQ(text(second, QStringLiteral("cardTitle")), earlier.at(1).title);
    EXPECT_GT(TestSupport::findItem(second, QStringLiteral("cardContent"))->opacity(), 0.99);
    EXPECT_GT(TestSupport::findItem(second, QStringLiteral("verdictBadge"))->opacity(), 0.99);
    QQuickItem *chain = TestSupport::findItem(second, QStringLiteral("cardChain"));
    ASSERT_NE(chain, nullptr) << "a chain played before is shown at once";
    EXPECT_EQ(chain->property("chain").value<ReasoningChainModel *>()->stepList().size(), earlier.at(1).agentSteps.size());
    shoot(QStringLiteral("16-reused-cards-scrolled-back"));
    expectNoWarnings();
}

// A quote, or a claim's detail in a chain, that is there but blank draws no quote bar: the
// card shows its quote block only for a quote with words in it.
TEST_P(InsightsScreens, ABlankQuoteOrClaimDetailDrawsNoQuoteBar)
{
    startLive(AudioMode::Microphone);
    ASSERT_NE(load(QStringLiteral("live"), 440, 1100), nullptr) << qPrintable(smoke->warnings().join('\n'));
    const struct
    {
        const char *name;
        std::optional<QString> text;
        bool shown;
    } cases[] = {
        {"absent", std::nullopt, false},
        {"empty", QString(), false},
        {"spaces", QStringLiteral("  \n\t "), false},
        {"text", texts.quote, true},
    };
    // Each case's card has the block named @p block exactly when the case's text is shown.
    const auto expectBlocks = [this, &cases](const QList<AIInsight> &made, const QString &block) {
        for (qsizetype k = 0; k < made.size(); ++k) {
            SCOPED_TRACE(cases[k].name);
            QQuickItem *card = item(QStringLiteral("insightCard:") + made.at(k).id.toString(QUuid::WithoutBraces));
            ASSERT_NE(card, nullptr);
            EXPECT_EQ(TestSupport::findItem(card, block) != nullptr, cases[k].shown);
        }
    };

    // Cards without steps: the quote row under the body.
    QList<AIInsight> plain;
    for (const auto &c : cases) {
        AIInsight i = resumeMatch();
        i.title = QString::fromUtf8(c.name);
        i.highlightedQuote = c.text;
        i.reasoning.reset();
        i.references.clear();
        i.citation.reset();
        plain.append(i);
        coordinator->appendInsight(i);
        settle(400ms);
    }
    settle(600ms);
    shoot(QStringLiteral("10-blank-quotes"));
    expectBlocks(plain, QStringLiteral("quoteRow"));

    // Cards with steps: the detected claim's detail in its quote form.
    coordinator->clearInsights();
    settle(300ms);
    // The cards the list let go of go now, with their ticking labels, not after this test's clock.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QList<AIInsight> chained;
    for (const auto &c : cases) {
        AIInsight i = insight(InsightType::Contradiction, QString::fromUtf8(c.name), time.now());
        i.verdict = InsightVerdict::Mismatch;
        AgentStep claim = makeStep(AgentStepKind::Detected, texts.claim);
        claim.detail = c.text;
        i.agentSteps = {makeStep(AgentStepKind::Listening, texts.heard), claim,
                        makeStep(AgentStepKind::Verdict, texts.verdict)};
        chained.append(i);
        coordinator->appendInsight(i);
        settle(6000ms);
    }
    settle(4000ms);
    shoot(QStringLiteral("11-blank-claim-details"));
    expectBlocks(chained, QStringLiteral("staticDetail"));
    expectNoWarnings();
}

// The card's plain texts (title, body, quote, reasoning, citation line) are selectable with
// the mouse: a text gets its selection layer when the pointer first comes over the card, and
// a drag across it selects its words, while the text on screen stays the one it shows.
TEST_P(InsightsScreens, ACardsPlainTextsAreSelectedByDraggingOverThem)
{
    QQuickItem *card = liveWithAResumeMatch();
    ASSERT_NE(card, nullptr);

    const struct
    {
        const char *name;
        QString text;
    } texts_[] = {
        {"cardTitle", texts.resumeTitle},
        {"plainBody", texts.resumeBody},
        {"quoteText", texts.quote},
        {"reasoningText", texts.reasoning},
        {"citationLine", QStringLiteral("Transcript 05:40")},
    };
    for (const auto &t : texts_) {
        QQuickItem *text = TestSupport::findItem(card, QString::fromUtf8(t.name));
        ASSERT_NE(text, nullptr) << t.name;
        EXPECT_EQ(text->property("text").toString(), t.text) << t.name;
        EXPECT_EQ(text->property("selectionLayer").value<QObject *>(), nullptr) << t.name << ": no selection layer before the pointer comes";
    }

    // The pointer comes over the card: every plain text can now be selected.
    QTest::mouseMove(smoke->window(), card->mapToScene(QPointF(card->width() / 2, 4)).toPoint());
    settle();
    for (const auto &t : texts_) {
        SCOPED_TRACE(t.name);
        QQuickItem *text = TestSupport::findItem(card, QString::fromUtf8(t.name));
        auto *layer = qobject_cast<QQuickItem *>(text->property("selectionLayer").value<QObject *>());
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->property("text").toString(), t.text);
        EXPECT_EQ(layer->property("selectedText").toString(), QString());

        // A drag from the first glyph to the end of the first line selects from the start.
        const QPoint from = text->mapToScene(QPointF(1, 4)).toPoint();
        const QPoint to = text->mapToScene(QPointF(text->width() - 1, 4)).toPoint();
        QTest::mousePress(smoke->window(), Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(smoke->window(), QPoint((from.x() + to.x()) / 2, from.y()));
        QTest::mouseMove(smoke->window(), to);
        QTest::mouseRelease(smoke->window(), Qt::LeftButton, Qt::NoModifier, to);
        settle();
        const QString selected = layer->property("selectedText").toString();
        EXPECT_GE(selected.size(), 3);
        EXPECT_TRUE(t.text.startsWith(selected)) << qPrintable(selected);
        if (QLatin1String(t.name) == QLatin1String("cardTitle"))
            shoot(QStringLiteral("12-title-selected"));
    }
    expectNoWarnings();
}

// A screen reader reads a card by its title and age, its verdict and its source pills, each
// by its words: the symbols drawn beside them are not read out.
TEST_P(InsightsScreens, AScreenReaderReadsACardsWordsAndNotItsSymbols)
{
    QQuickItem *card = liveWithAResumeMatch();
    ASSERT_NE(card, nullptr);
    QAccessibleInterface *read = QAccessible::queryAccessibleInterface(card);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->role(), QAccessible::ListItem);
    QQuickItem *age = TestSupport::findItem(card, QStringLiteral("ageLabel"));
    ASSERT_NE(age, nullptr);
    EXPECT_EQ(read->text(QAccessible::Name), texts.resumeTitle + QStringLiteral(", ") + age->property("text").toString());

    // Everything read out under the card, by role and name.
    QList<QPair<QAccessible::Role, QString>> heard;
    const std::function<void(QAccessibleInterface *)> walk = [&](QAccessibleInterface *node) {
        for (int k = 0; k < node->childCount(); ++k) {
            QAccessibleInterface *child = node->child(k);
            if (!child)
                continue;
            heard.append({child->role(), child->text(QAccessible::Name)});
            walk(child);
        }
    };
    walk(read);
    QQuickItem *verdict = TestSupport::findItem(card, QStringLiteral("verdictLabel"));
    ASSERT_NE(verdict, nullptr);
    EXPECT_TRUE(heard.contains(qMakePair(QAccessible::StaticText, verdict->property("text").toString())));
    EXPECT_TRUE(heard.contains(qMakePair(QAccessible::Button, QStringLiteral("Resume — Experience"))));
    EXPECT_TRUE(heard.contains(qMakePair(QAccessible::Button, QStringLiteral("Transcript 05:40"))));
    for (const auto &[role, name] : heard) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(name.trimmed().isEmpty()) << "role " << role;
        // The icon font's glyphs lie in the private use area.
        EXPECT_FALSE(std::any_of(name.begin(), name.end(), [](QChar c) { return c.unicode() >= 0xE000 && c.unicode() <= 0xF8FF; }));
    }
    expectNoWarnings();
}

TEST_P(InsightsScreens, AnInsightInTheMainWindowAndTheFloatingPanelRevealsAndRestsAlikeInBoth)
{
    // Either window may make its card first, and the second may come while the first card's
    // reasoning plays: every card ends with the real title and the verdict badge, drawn
    // exactly as a card shown in one window alone.
    startLive(AudioMode::Microphone);
    QQuickItem *stage = loadStage(QStringLiteral("TwoWindowsStage.qml"));
    ASSERT_NE(stage, nullptr) << qPrintable(smoke->warnings().join('\n'));
    QPointer<QQuickWindow> floating = stage->property("floatingWindow").value<QQuickWindow *>();
    ASSERT_NE(floating, nullptr);
    const auto frames = [&] {
        smoke->renderFrames(1);
        if (floating)
            TestSupport::drawFrames(floating);
    };
    // Plays @p steps frames of 16 ms, drawing both windows now and then, or only @p only.
    const auto playFor = [&](int steps, QQuickWindow *only = nullptr) {
        const auto draw = [&] {
            if (only)
                TestSupport::drawFrames(only);
            else
                frames();
        };
        for (int frame = 0; frame < steps; ++frame) {
            play(16ms, &driver);
            if (frame % 8 == 0)
                draw();
        }
        draw();
    };
    struct Case
    {
        const char *what;
        bool floatingFirst;
        int framesBetween; // how long the first card plays before the other window draws
        // The other window's card started the chain while this one was still being made
        // (a list makes a card below its end over several frames): the card's state was set
        // up before that, its chain finds itself already played.
        bool chainStartedElsewhere = false;
    };
    const Case cases[] = {{"the main window's card made first", false, 0},
                          {"the floating panel's card made first", true, 0},
                          {"the floating panel drawn while the main card's reasoning plays", false, 40},
                          {"the main window drawn while the floating card's reasoning plays", true, 90},
                          {"each card made while the other's chain had started", false, 0, true}};
    QList<AIInsight> shown;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A claim and, like the model's suggestion for it, a follow-up whose chain ends in a
        // suggestion.
        AIInsight claim = claimWithSteps();
        if (shown.size() % 2 == 1) {
            claim = followUp();
            claim.agentSteps = {makeStep(AgentStepKind::Listening, texts.heard),
                                makeStep(AgentStepKind::Analyzing, texts.claim, texts.claimDetail),
                                makeStep(AgentStepKind::Suggestion, texts.followUp, texts.followUpBody)};
        }
        if (c.chainStartedElsewhere)
            RevealRegistry::chains().insert(claim.agentSteps.first().id);
        coordinator->appendInsight(claim);
        shown.append(claim);
        // Each window lays out (and makes its card) when it draws its next frame.
        QQuickWindow *first = c.floatingFirst ? floating.data() : smoke->window();
        TestSupport::drawFrames(first);
        playFor(c.framesBetween, first);
        frames();
        playFor(700);
        const QString cardName = QStringLiteral("insightCard:") + claim.id.toString(QUuid::WithoutBraces);
        const std::pair<const char *, QQuickItem *> windows[] = {{"main window", smoke->window()->contentItem()},
                                                                  {"floating panel", floating->contentItem()}};
        for (const auto &[where, content] : windows) {
            SCOPED_TRACE(where);
            QQuickItem *card = TestSupport::findItem(content, cardName);
            ASSERT_NE(card, nullptr);
            EXPECT_EQ(TestSupport::findItem(card, QStringLiteral("workingTitle")), nullptr) << "the working title has given way";
            QQuickItem *title = TestSupport::findItem(card, QStringLiteral("cardTitle"));
            ASSERT_NE(title, nullptr);
            EXPECT_EQ(title->property("text").toString(), claim.title);
            EXPECT_GT(title->opacity(), 0.99);
            if (claim.verdict) {
                QQuickItem *badge = TestSupport::findItem(card, QStringLiteral("verdictBadge"));
                ASSERT_NE(badge, nullptr);
                EXPECT_GT(badge->opacity(), 0.99) << "the verdict is out";
            }
        }
    }
    shoot(QStringLiteral("09-main-window-beside-the-floating-panel"));
    expectNoWarnings();

    // At rest the cards are drawn alike, pixel for pixel, in both windows and in a window
    // that shows the list alone. A last card keeps them from being the newest, whose
    // gradients move with the clock.
    coordinator->appendInsight(followUp());
    frames();
    playFor(100);
    const auto cardImages = [&](QQuickWindow *window) {
        window->contentItem()->forceActiveFocus();
        frames();
        const QImage picture = window->grabWindow();
        QList<QImage> cards;
        for (const AIInsight &insight : std::as_const(shown)) {
            QQuickItem *card = TestSupport::findItem(window->contentItem(), QStringLiteral("insightCard:") + insight.id.toString(QUuid::WithoutBraces));
            if (!card) {
                cards.append(QImage());
                continue;
            }
            // The card's own rectangle, less the background the list draws behind it.
            const QRectF box = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
            const qreal scale = picture.devicePixelRatio();
            cards.append(picture.copy(QRectF(box.topLeft() * scale, box.size() * scale).toAlignedRect()));
        }
        return cards;
    };
    // Tall enough, each window shows every card at once.
    smoke->window()->resize(440, 1800);
    stage->setHeight(1800);
    floating->resize(440, 1800);
    frames();
    playFor(20);
    const QList<QImage> mainCards = cardImages(smoke->window());
    const QList<QImage> floatingCards = cardImages(floating);
    floating->close();
    QCoreApplication::processEvents();
    floating = nullptr;

    ASSERT_NE(load(QStringLiteral("live"), 440, 1800), nullptr) << qPrintable(smoke->warnings().join('\n'));
    playFor(100);
    const QList<QImage> aloneCards = cardImages(smoke->window());
    for (int row = 0; row < int(shown.size()); ++row) {
        SCOPED_TRACE(cases[row].what);
        const QImage alone = aloneCards.at(row);
        ASSERT_FALSE(alone.isNull());
        ASSERT_FALSE(mainCards.at(row).isNull());
        ASSERT_FALSE(floatingCards.at(row).isNull());
        // Alike: of the same size, and at most one pixel in a thousand clearly different
        // (antialiasing may fall a little differently); a second title painted over the
        // first changes thousands.
        const auto same = [&](const QImage &picture, const char *where) {
            const QImage a = picture.convertToFormat(QImage::Format_ARGB32);
            const QImage b = alone.convertToFormat(QImage::Format_ARGB32);
            qsizetype differing = 0;
            if (a.size() == b.size()) {
                for (int y = 0; y < a.height(); ++y) {
                    for (int x = 0; x < a.width(); ++x) {
                        const QRgb p = a.pixel(x, y);
                        const QRgb q = b.pixel(x, y);
                        if (std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))}) > 32)
                            ++differing;
                    }
                }
                if (differing <= qsizetype(a.width()) * a.height() / 1000)
                    return true;
            }
            ADD_FAILURE() << where << ": " << differing << " pixels differ";
            // Kept beside the screenshots, to be looked at.
            QString dir = qEnvironmentVariable("VELQ_SCREENSHOT_DIR");
            if (dir.isEmpty())
                dir = QDir::current().filePath(QStringLiteral("screenshots"));
            const QString base = QDir(dir).filePath(QStringLiteral("insights-09-card%1-%2-%3").arg(row).arg(QLatin1String(where), GetParam()));
            picture.save(base + QStringLiteral("-DIFFERS.png"));
            alone.save(base + QStringLiteral("-ALONE.png"));
            return false;
        };
        EXPECT_TRUE(same(mainCards.at(row), "main")) << "the main window's card differs from the card alone";
        EXPECT_TRUE(same(floatingCards.at(row), "floating")) << "the floating panel's card differs from the card alone";
    }
    expectNoWarnings();
}

TEST_P(InsightsScreens, TheRemotePanelGoesFromDetectionToTheMeetingCardToInsights)
{
    startLive(AudioMode::System);
    ASSERT_NE(load(QStringLiteral("live")), nullptr) << qPrintable(smoke->warnings().join('\n'));
    InsightsPanelModel *panel = panelOf(QStringLiteral("remoteInsightsPanel"));
    ASSERT_NE(panel, nullptr) << "call audio gets the remote meeting panel";

    EXPECT_TRUE(shows(QStringLiteral("detectionState")));
    EXPECT_EQ(item(QStringLiteral("remoteInsightList")), nullptr);
    for (const char *platform : {"zoom", "teams", "meet"})
        EXPECT_NE(item(QStringLiteral("platformCell:") + QLatin1String(platform)), nullptr) << platform;
    shoot(QStringLiteral("remote-01-detecting"));

    // A call with seven people: four names and +3.
    MeetingInfo meeting;
    meeting.platform = MeetingPlatform::Zoom;
    meeting.participantCount = 7;
    meeting.connectionQuality = ConnectionQuality::Fair;
    meeting.participants = {QStringLiteral("Olga Petrova"), QStringLiteral("Ada Byron"), QStringLiteral("Grace Hopper"),
                            QStringLiteral("Alan Turing"), QStringLiteral("Edsger Dijkstra"), QStringLiteral("Barbara Liskov"),
                            QStringLiteral("Ken Thompson")};
    panel->setMeeting(meeting);
    settle(300ms);
    EXPECT_FALSE(shows(QStringLiteral("detectionState")));
    ASSERT_TRUE(shows(QStringLiteral("meetingCard")));
    EXPECT_FALSE(shows(QStringLiteral("insightsHeader")));
    QQuickItem *chips = item(QStringLiteral("participantChips"));
    ASSERT_NE(chips, nullptr);
    QStringList shownNames;
    for (QQuickItem *chip : chips->childItems()) {
        if (chip->objectName() == QLatin1String("participantChip"))
            shownNames << chip->childItems().value(0)->property("text").toString();
    }
    EXPECT_EQ(shownNames, (QStringList{QStringLiteral("Olga Petrova"), QStringLiteral("Ada Byron"),
                                       QStringLiteral("Grace Hopper"), QStringLiteral("Alan Turing"), QStringLiteral("+3")}));
    EXPECT_EQ(item(QStringLiteral("participantsChipValue"))->property("text").toString(), QStringLiteral("7"));
    EXPECT_EQ(item(QStringLiteral("connectionChipValue"))->property("text").toString(),
              russian() ? QStringLiteral("Удовлетворительно") : QStringLiteral("Fair"));
    shoot(QStringLiteral("remote-02-meeting-card"));

    // Insights: the header counts them, the list goes to the newest.
    coordinator->appendInsight(followUp());
    settle(600ms);
    ASSERT_TRUE(shows(QStringLiteral("insightsHeader")));
    EXPECT_EQ(item(QStringLiteral("insightsCount"))->property("text").toString(), QStringLiteral("1"));
    coordinator->appendInsight(resumeMatch());
    settle(600ms);
    coordinator->appendInsight(claimWithSteps());
    settle(10000ms);
    EXPECT_EQ(item(QStringLiteral("insightsCount"))->property("text").toString(), QStringLiteral("3"));
    shoot(QStringLiteral("remote-03-meeting-and-insights"));

    // The meeting lost: cards only. The flag sheet works here too.
    panel->setMeeting(std::nullopt);
    settle(300ms);
    EXPECT_FALSE(shows(QStringLiteral("meetingCard")));
    EXPECT_FALSE(shows(QStringLiteral("insightsHeader")));
    key(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    settle(300ms);
    ASSERT_TRUE(panel->showFlagSheet());
    type(QStringLiteral("Camera off"));
    click(QStringLiteral("flagSubmitButton"));
    settle(600ms);
    EXPECT_EQ(coordinator->insights().last().body, QStringLiteral("Camera off"));
    EXPECT_EQ(panel->count(), 4);
    shoot(QStringLiteral("remote-04-cards-only-flagged"));
    expectNoWarnings();
}

TEST_P(InsightsScreens, TheAnalysingPlaceholderSaysWhatIsBeingPrepared)
{
    ASSERT_NE(load(QStringLiteral("analyzing"), 640, 420), nullptr) << qPrintable(smoke->warnings().join('\n'));
    settle(500ms);
    ASSERT_TRUE(shows(QStringLiteral("analyzingInterviewView")));
    EXPECT_EQ(item(QStringLiteral("analyzingTitle"))->property("text").toString(),
              russian() ? QStringLiteral("Анализируем собеседование…") : QStringLiteral("Analyzing interview…"));
    EXPECT_EQ(item(QStringLiteral("analyzingTitle"))->property("color").value<QColor>(), Theme::instance().secondary());
    QQuickItem *description = item(QStringLiteral("analyzingDescription"));
    ASSERT_NE(description, nullptr);
    EXPECT_LE(description->width(), 320) << "wraps within 320 points";
    shoot(QStringLiteral("analyzing-placeholder"));
    expectNoWarnings();
}

INSTANTIATE_TEST_SUITE_P(Languages, InsightsScreens, ::testing::Values(QStringLiteral("en"), QStringLiteral("ru")),
                         [](const auto &info) { return info.param.toStdString(); });
