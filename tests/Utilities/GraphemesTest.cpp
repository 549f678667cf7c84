// SPDX-License-Identifier: MIT
#include "Utilities/Graphemes.h"

#include <gtest/gtest.h>

namespace {

const QString kFamily = QString::fromUtf8("\U0001F468\u200D\U0001F469\u200D\U0001F467"); // 👨‍👩‍👧, one cluster
const QString kFlag = QString::fromUtf8("\U0001F1F7\U0001F1FA");                        // 🇷🇺, one cluster
const QString kThumb = QString::fromUtf8("\U0001F44D\U0001F3FD");                       // 👍🏽, one cluster
const QString kCombining = QString::fromUtf8("e\u0301");                                // é as e + accent

} // namespace

TEST(Graphemes, CountsUserPerceivedCharacters)
{
    EXPECT_EQ(Graphemes::count(QString()), 0);
    EXPECT_EQ(Graphemes::count(QStringLiteral("abc")), 3);
    EXPECT_EQ(Graphemes::count(QString::fromUtf8("Привет")), 6);
    EXPECT_EQ(Graphemes::count(kFamily), 1);
    EXPECT_EQ(Graphemes::count(kFlag), 1);
    EXPECT_EQ(Graphemes::count(kThumb), 1);
    EXPECT_EQ(Graphemes::count(kCombining), 1);
    EXPECT_EQ(Graphemes::count(QStringLiteral("a") + kFamily + kFlag + QStringLiteral("b")), 4);
}

TEST(Graphemes, CutsNeverSplitACluster)
{
    const QString text = QStringLiteral("ok") + kFamily + kFlag + kCombining;
    EXPECT_EQ(Graphemes::prefix(text, 3), QStringLiteral("ok") + kFamily);
    EXPECT_EQ(Graphemes::prefix(text, 0), QString());
    EXPECT_EQ(Graphemes::prefix(text, 99), text);
    EXPECT_EQ(Graphemes::suffix(text, 2), kFlag + kCombining);
    EXPECT_EQ(Graphemes::suffix(text, 99), text);
    EXPECT_EQ(Graphemes::suffix(text, 0), QString());

    // A cut by code units would leave half a surrogate pair; the result must be valid text.
    const QString cut = Graphemes::prefix(kThumb + kThumb, 1);
    EXPECT_EQ(cut, kThumb);
    EXPECT_FALSE(cut.back().isHighSurrogate());
}

TEST(Graphemes, TruncatedCountsTheEllipsis)
{
    const QString ellipsis = QString::fromUtf8("…");
    EXPECT_EQ(Graphemes::truncated(QStringLiteral("abcdef"), 6, ellipsis), QStringLiteral("abcdef"));
    EXPECT_EQ(Graphemes::truncated(QStringLiteral("abcdefg"), 6, ellipsis), QStringLiteral("abcde") + ellipsis);
    EXPECT_EQ(Graphemes::truncated(kFlag + kFlag + kFlag, 2, ellipsis), kFlag + ellipsis);
    EXPECT_EQ(Graphemes::truncated(QStringLiteral("abc"), 0, ellipsis), QString());
}
