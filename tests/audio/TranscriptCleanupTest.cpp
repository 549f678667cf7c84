// SPDX-License-Identifier: MIT
#include "audio/TranscriptCleanup.h"

#include <gtest/gtest.h>

using namespace TranscriptCleanup;

namespace {

// In these samples punctuation and runs of blanks shrink to one blank between words, with none at
// either end, while digits and accented or Cyrillic letters stay. Text made of punctuation alone
// ends up empty; comparing with QString() accepts that, since Qt treats null and empty strings as
// equal.
TEST(TranscriptCleanup, NormalisingKeepsLowerCaseWordsOfAnyScript)
{
    EXPECT_EQ(normalizeTranscript(QStringLiteral("  Hello,   WORLD!! 42 ")), QStringLiteral("hello world 42"));
    EXPECT_EQ(normalizeTranscript(QStringLiteral("Привет — мир…")), QStringLiteral("привет мир"));
    EXPECT_EQ(normalizeTranscript(QStringLiteral("café")), QStringLiteral("café"));
    EXPECT_EQ(normalizeTranscript(QStringLiteral("?! ...")), QString());
}

// trimOverlap looks for an end of the previous text that the new text starts with, ignoring case,
// and returns what follows it. Here the 38 repeated characters go and the blanks after them too,
// leaving "in March."; a pure repeat leaves nothing.
TEST(TranscriptCleanup, OverlapOf24To140CharactersIsTrimmed)
{
    const QString previous = QStringLiteral("We talked about the plan. Then we shipped the new billing system");
    const QString repeated = QStringLiteral("then we SHIPPED the new billing system"); // 38 characters
    ASSERT_EQ(repeated.size(), 38);
    EXPECT_EQ(trimOverlap(repeated + QStringLiteral("  in March."), previous), QStringLiteral("in March."));
    EXPECT_EQ(trimOverlap(repeated, previous), QString());

    // 23 repeated characters are kept.
    const QString shortPrev = QStringLiteral("Something else. abcdefghij klmnopqrstuv");
    EXPECT_EQ(trimOverlap(QStringLiteral("bcdefghij klmnopqrstuv next words"), shortPrev),
              QStringLiteral("bcdefghij klmnopqrstuv next words"));
    // Equal but for letter case: nothing new.
    EXPECT_EQ(trimOverlap(QStringLiteral(" hello THERE "), QStringLiteral("Hello there")), QString());
    // No previous text, or a short one: the text stands, trimmed.
    EXPECT_EQ(trimOverlap(QStringLiteral("  new  "), QString()), QStringLiteral("new"));
    EXPECT_EQ(trimOverlap(QStringLiteral("new text here"), QStringLiteral("short")), QStringLiteral("new text here"));
    // The search starts at 140 characters: a 150-character repeat keeps its first 10.
    const QString longRun = QString(150, QLatin1Char('a'));
    EXPECT_EQ(trimOverlap(longRun + QStringLiteral(" tail"), QStringLiteral("x ") + longRun), QString(10, QLatin1Char('a')) + QStringLiteral(" tail"));
    // Characters are user-perceived: an emoji overlap is not split.
    const QString emoji = QStringLiteral("👍🏽");
    // Twenty-three letters plus one emoji are exactly the minimum of 24, although the string holds
    // 27 UTF-16 units, because the emoji with its skin tone takes four.
    const QString prevE = QStringLiteral("start ") + QString(23, QLatin1Char('b')) + emoji;
    EXPECT_EQ(trimOverlap(QString(23, QLatin1Char('b')) + emoji + QStringLiteral(" more"), prevE), QStringLiteral("more"));
}

TEST(TranscriptCleanup, SuppressionRules)
{
    struct Case
    {
        QString text;
        std::optional<double> confidence;
        // Given in normalised form: "Hello, there!" is a duplicate of "hello there".
        QString lastNormalized;
        // Empty when the text is to be kept.
        std::optional<QString> reason;
    };
    const QString echo = QStringLiteral("Do NOT translate; keep punctuation, and filler words!");
    const QString thirtyWithFive = QStringLiteral("a1b2c ........................"); // 30 characters, 5 letters or digits
    ASSERT_EQ(thirtyWithFive.size(), 30);
    // The duplicate rule applies even at 0.9 confidence. The echo is dropped at 0.5 and without a
    // confidence, but kept at 0.97. The low-confidence rules need a value: thirtyWithFive is
    // dropped at 0.29, kept at 0.3 and kept when there is none. The long sentence stays even at
    // 0.1.
    const Case cases[] = {
        {QStringLiteral("Hello, there!"), 0.9, QStringLiteral("hello there"), QStringLiteral("duplicate_chunk")},
        {QStringLiteral("Hello, there!"), 0.9, QString(), std::nullopt},
        {echo, 0.5, QString(), QStringLiteral("instruction_echo")},
        {echo, std::nullopt, QString(), QStringLiteral("instruction_echo")},
        {echo, 0.97, QString(), std::nullopt},
        {QStringLiteral("Previous transcript context: yes"), 0.96, QString(), std::nullopt},
        {QStringLiteral("ok"), 0.15, QString(), QStringLiteral("low_conf_short")},
        {QStringLiteral("ok"), 0.25, QString(), QStringLiteral("low_conf_noise")},
        {QStringLiteral("okay"), 0.25, QString(), std::nullopt},
        {thirtyWithFive, 0.29, QString(), QStringLiteral("low_conf_noise")},
        {thirtyWithFive, 0.3, QString(), std::nullopt},
        {thirtyWithFive, std::nullopt, QString(), std::nullopt},
        {QStringLiteral("..."), std::nullopt, QString(), std::nullopt},
        {QStringLiteral("A sentence long enough to pass"), 0.1, QString(), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(suppressionReason(c.text, c.confidence, c.lastNormalized), c.reason);
    }
    // Empty text counts as noise, but text without a single letter or digit is not an instruction
    // echo.
    EXPECT_TRUE(isLikelyNoise(QString()));
    EXPECT_FALSE(isInstructionEcho(QStringLiteral("...")));
}

} // namespace
