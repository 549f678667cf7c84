// SPDX-License-Identifier: MIT
// What a card shows, worked out from its insight: which parts it has, how its body is drawn,
// its badge, working title and colours by kind and verdict, in both interface languages and
// both appearances.
#include "InsightsFixture.h"

#include "InsightCardContent.h"
#include "Theme.h"

#include <QSignalSpy>

using namespace InsightsTest;

namespace {

// A fixed moment in UTC, so the insights do not depend on the clock or time zone of the machine.
const QDateTime kAt(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC);

} // namespace

// A follow-up draws its whole body in the gradient and ignores its keywords. The other kinds
// tested give the gradient to keywords alone, so without keywords their body is plain.
TEST(InsightCardContent, TheBodyIsDrawnByKindAndKeywords)
{
    const struct
    {
        const char *name;
        InsightType type;
        QString body;
        QStringList keywords;
        bool hasSteps;
        bool inGradient;        // drawn in its gradient
        bool highlights;        // only its keywords take the gradient
        // False when the card has steps, which take the body's place, or when the body is empty. A
        // follow-up is the exception: it is shown even with empty text.
        bool shown;
    } cases[] = {
        {"follow-up with keywords: gradient all through", InsightType::FollowUp, QStringLiteral("Ask about it"),
         {QStringLiteral("it")}, false, true, false, true},
        {"follow-up without keywords", InsightType::FollowUp, QStringLiteral("Ask about it"), {}, false, true, false, true},
        {"follow-up with an empty body keeps its gradient block", InsightType::FollowUp, QString(), {}, false, true, false, true},
        {"contradiction with keywords", InsightType::Contradiction, QStringLiteral("Twelve, not eight"),
         {QStringLiteral("eight")}, false, true, true, true},
        {"contradiction without keywords: plain", InsightType::Contradiction, QStringLiteral("Twelve, not eight"), {},
         false, false, true, true},
        {"flag with an empty body: no body", InsightType::Flag, QString(), {}, false, false, true, false},
        {"with steps: no body", InsightType::ResumeMatch, QStringLiteral("Matches"), {}, true, false, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AIInsight i = insight(c.type, QStringLiteral("Title"), kAt, c.body);
        i.keywords = c.keywords;
        // Set in every case, follow-ups included, so the empty palette expected of them shows that
        // they ignore the verdict and not that they lack one.
        i.verdict = InsightVerdict::Mismatch;
        if (c.hasSteps)
            i.agentSteps = {AgentStep()};
        const InsightCardContent card(i);
        EXPECT_EQ(card.bodyInGradient(), c.inGradient);
        EXPECT_EQ(card.showsBody(), c.shown);
        EXPECT_EQ(card.bodyHighlightsKeywords(), c.highlights);
        // A follow-up's gradient is the default one over the whole text.
        EXPECT_EQ(card.bodyKeywords(), c.highlights ? c.keywords : QStringList());
        // For the contradiction with the keyword "eight", the card hands out that keyword and the
        // "mismatch" palette; for a follow-up both are empty although it was given "it".
        EXPECT_EQ(card.bodyPalette(), c.highlights ? QStringLiteral("mismatch") : QString());
        EXPECT_EQ(card.bodyFont().weight(), c.type == InsightType::FollowUp ? QFont::Medium : QFont::Normal);
        EXPECT_EQ(card.steps().size(), c.hasSteps ? 1 : 0);
    }
}

// The badge exists for a verdict alone. An uncertain one has a symbol, label and colour like the
// others but no gradient palette of its own, so its palette name is empty.
TEST(InsightCardContent, TheBadgeAndPaletteFollowTheVerdict)
{
    // The labels are translated, so the language is fixed before any is compared.
    TextPicker::instance().setLanguage(QStringLiteral("en"));
    const struct
    {
        std::optional<InsightVerdict> verdict;
        const char *raw, *palette, *symbol, *label;
        QColor colour;
    } cases[] = {
        {InsightVerdict::Confirmed, "confirmed", "confirmed", "checkmark", "Match", Theme::instance().green()},
        {InsightVerdict::Mismatch, "mismatch", "mismatch", "xmark", "Mismatch", Theme::instance().pink()},
        {InsightVerdict::Uncertain, "uncertain", "", "questionmark", "Check", Theme::instance().orange()},
        {std::nullopt, "", "", "", "", QColor()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.raw);
        AIInsight i = insight(InsightType::Contradiction, QStringLiteral("Title"), kAt);
        i.verdict = c.verdict;
        const InsightCardContent card(i);
        EXPECT_EQ(card.hasVerdict(), c.verdict.has_value());
        EXPECT_EQ(card.verdict(), QLatin1String(c.raw));
        EXPECT_EQ(card.verdictPalette(), QLatin1String(c.palette));
        EXPECT_EQ(card.badgeSymbol(), QLatin1String(c.symbol));
        EXPECT_EQ(card.badgeLabel(), QLatin1String(c.label));
        // Without a verdict there is no badge colour to compare, so that case ends with the empty
        // texts.
        if (c.verdict) {
            // rgb() leaves opacity out, so hue and opacity are checked apart: the ink and the fill
            // share one colour, at 0.8 and 0.08.
            EXPECT_EQ(card.badgeInk().rgb(), c.colour.rgb());
            EXPECT_NEAR(card.badgeInk().alphaF(), 0.8, 0.01);
            EXPECT_EQ(card.badgeFill().rgb(), c.colour.rgb());
            EXPECT_NEAR(card.badgeFill().alphaF(), 0.08, 0.01);
        }
    }
}

// One card is kept through the language and appearance changes, so its getters must give current
// values and not ones stored when it was built.
TEST(InsightCardContent, WorkingTitleAndColoursFollowTheLanguageAndTheAppearance)
{
    const struct
    {
        InsightType type;
        const char *en, *ru;
        // A pointer to the theme's getter and not a colour, because the expected value changes
        // when the appearance does; a stored colour would be right for one of the two at most.
        QColor (Theme::*colour)() const;
    } cases[] = {
        {InsightType::FollowUp, "Analyzing…", "Анализ…", &Theme::appTeal},
        {InsightType::Contradiction, "Checking Claim…", "Проверка утверждения…", &Theme::red},
        {InsightType::ResumeMatch, "Verifying Resume…", "Проверка резюме…", &Theme::purple},
        {InsightType::Flag, "Flagging Moment…", "Отмечаем момент…", &Theme::orange},
    };
    Theme &theme = Theme::instance();
    // The theme is a single shared object, so its appearance is put back at the end for the tests
    // that run after this one.
    const bool wasDark = theme.dark();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.en);
        const InsightCardContent card(insight(c.type, QStringLiteral("Title"), kAt));
        QSignalSpy texts(&card, &InsightCardContent::textsChanged);
        QSignalSpy colours(&card, &InsightCardContent::coloursChanged);

        TextPicker::instance().setLanguage(QStringLiteral("en"));
        EXPECT_EQ(card.workingTitle(), QString::fromUtf8(c.en));
        TextPicker::instance().setLanguage(QStringLiteral("ru"));
        EXPECT_EQ(card.workingTitle(), QString::fromUtf8(c.ru));
        // A lower bound, as the number of signals depends on which language was set before; the
        // switch from English to Russian gives at least one.
        EXPECT_GE(texts.count(), 1) << "the card is told to read its texts again";
        TextPicker::instance().setLanguage(QStringLiteral("en"));

        // Going through both values guarantees a real change whichever appearance was set at the
        // start, so the signal count below cannot be zero just because nothing changed.
        for (const bool dark : {false, true}) {
            theme.setDark(dark);
            EXPECT_EQ(card.typeColor(), (theme.*c.colour)()) << "dark " << dark;
            EXPECT_EQ(card.quoteBarColor().rgb(), (theme.*c.colour)().rgb());
            EXPECT_NEAR(card.quoteBarColor().alphaF(), 0.6, 0.01);
            EXPECT_EQ(card.bodyColor().rgb(), theme.primary().rgb());
            EXPECT_NEAR(card.bodyColor().alphaF(), 0.85, 0.01);
        }
        EXPECT_GE(colours.count(), 1) << "the card is told to read its colours again";
    }
    theme.setDark(wasDark);
}
