// SPDX-License-Identifier: MIT
#include "Utilities/Graphemes.h"

#include <QList>

#include <unicode/ubrk.h>

#include <gtest/gtest.h>

#include <iterator>
#include <random>

namespace {

const QString kFamily = QString::fromUtf8("\U0001F468\u200D\U0001F469\u200D\U0001F467"); // 👨‍👩‍👧, one cluster
const QString kFlag = QString::fromUtf8("\U0001F1F7\U0001F1FA");                        // 🇷🇺, one cluster
const QString kThumb = QString::fromUtf8("\U0001F44D\U0001F3FD");                       // 👍🏽, one cluster
const QString kCombining = QString::fromUtf8("e\u0301");                                // é as e + accent
const QString kKaGrin = QString::fromUtf8("\u0915\U0001F600");                          // क😀, two clusters

/// Cluster ends as ICU's character break iterator gives them, walked over the whole text.
QList<qsizetype> referenceEnds(const QString &text)
{
    UErrorCode status = U_ZERO_ERROR;
    UBreakIterator *it =
        ubrk_open(UBRK_CHARACTER, "", reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()), &status);
    EXPECT_TRUE(U_SUCCESS(status));
    QList<qsizetype> ends;
    for (int32_t p = ubrk_next(it); p != UBRK_DONE; p = ubrk_next(it))
        ends.append(p);
    ubrk_close(it);
    return ends;
}

bool hasLoneSurrogate(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && (i + 1 == text.size() || !text.at(i + 1).isLowSurrogate()))
            return true;
        if (text.at(i).isLowSurrogate() && (i == 0 || !text.at(i - 1).isHighSurrogate()))
            return true;
    }
    return false;
}

} // namespace

TEST(Graphemes, CountsUserPerceivedCharacters)
{
    struct Case
    {
        const char *text;
        qsizetype clusters;
    };
    const Case cases[] = {
        {"", 0},
        {"abc", 3},
        {"Привет", 6},
        {"\r\n", 1},
        // Combining marks beside Latin and Cyrillic letters.
        {"e\u0301", 1},
        {"a\u0301\u0302\u0303b", 2},
        {"\u0438\u0306", 1},     // й as и + breve
        {"\u0435\u0308\u0436", 2}, // ё as е + diaeresis, then ж
        // Indic, Thai and Khmer letters with their vowel signs and marks.
        {"\u0939\u093F\u0902\u0926\u0940", 2},       // हिंदी
        {"\u09AC\u09BE\u0982\u09B2\u09BE", 2},       // বাংলা
        {"\u0BA4\u0BAE\u0BBF\u0BB4\u0BCD", 3},       // தமிழ்
        {"\u0C24\u0C46\u0C32\u0C41\u0C17\u0C41", 3}, // తెలుగు
        {"\u0E17\u0E35\u0E48\u0E19\u0E49\u0E33", 2}, // ที่น้ำ
        {"\u1780\u17BB\u17C6\u1791\u17C5", 2},       // កុំទៅ
        {"\u1112\u1161\u11AB", 1},                   // 한 from its three jamo
        // Those scripts beside emoji and other characters outside the first 65,536.
        {"\u0915\U0001F600", 2},                                           // क😀
        {"\u09AC\U0001F600", 2},                                           // ব😀
        {"\u0BA4\U0001F44D\U0001F3FD", 2},                                 // த👍🏽
        {"\u0C15\U0001F1F7\U0001F1FA", 2},                                 // క🇷🇺
        {"\u0E01\U0001F468\u200D\U0001F469\u200D\U0001F467", 2},           // ก👨‍👩‍👧
        {"\u1780\U0001F600", 2},                                           // ក😀
        {"\u0915\U0001D400", 2},                                           // क𝐀
        {"\u0915\u0301", 1},                                               // क with an acute accent
        {"\u0928\u092E\u0938\u094D\u0924\u0947 \U0001F600 \u0926\u0941", 7}, // नमस्ते 😀 दु
        // Emoji sequences.
        {"\U0001F468\u200D\U0001F469\u200D\U0001F467", 1},                         // ZWJ family
        {"\U0001F469\U0001F3FD\u200D\U0001F4BB", 1},                               // skin tone in a ZWJ sequence
        {"\U0001F44D\U0001F3FD", 1},                                               // skin tone
        {"\U0001F1F7\U0001F1FA\U0001F1FA\U0001F1E6\U0001F1F7", 3},                 // two flags and a lone indicator
        {"\U0001F468\u200D\U0001F469\u200D\U0001F467\U0001F1F7\U0001F1FA", 2},     // a flag right after a family
        {"\U0001F3F3\uFE0F\u200D\U0001F308", 1},                                   // rainbow flag
        {"\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F", 1}, // tag sequence flag
        {"1\uFE0F\u20E3", 1},                                                      // keycap
    };
    for (const Case &c : cases)
        EXPECT_EQ(Graphemes::count(QString::fromUtf8(c.text)), c.clusters) << c.text;

    // A transcript of 907 × "क😀" holds 1,814 characters.
    EXPECT_EQ(Graphemes::count(kKaGrin.repeated(907)), 1814);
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

    // Initials of "क😀", a 120-character name, a 300-character description: whole
    // characters, never half an emoji.
    EXPECT_EQ(Graphemes::prefix(kKaGrin, 2), kKaGrin);
    EXPECT_EQ(Graphemes::prefix(kKaGrin, 1), QString::fromUtf8("\u0915"));
    const QString many = kKaGrin.repeated(400);
    for (const qsizetype n : {1, 2, 3, 120, 300, 799}) {
        const QString head = Graphemes::prefix(many, n);
        const QString tail = Graphemes::suffix(many, n);
        EXPECT_EQ(Graphemes::count(head), n);
        EXPECT_EQ(Graphemes::count(tail), n);
        EXPECT_FALSE(hasLoneSurrogate(head)) << n;
        EXPECT_FALSE(hasLoneSurrogate(tail)) << n;
        EXPECT_TRUE(many.startsWith(head) && many.endsWith(tail));
    }
    const QString capped = Graphemes::truncated(many, 300, QString::fromUtf8("…"));
    EXPECT_EQ(Graphemes::count(capped), 300);
    EXPECT_FALSE(hasLoneSurrogate(capped));
}

TEST(Graphemes, TruncatedCountsTheEllipsis)
{
    const QString ellipsis = QString::fromUtf8("…");
    EXPECT_EQ(Graphemes::truncated(QStringLiteral("abcdef"), 6, ellipsis), QStringLiteral("abcdef"));
    EXPECT_EQ(Graphemes::truncated(QStringLiteral("abcdefg"), 6, ellipsis), QStringLiteral("abcde") + ellipsis);
    EXPECT_EQ(Graphemes::truncated(kFlag + kFlag + kFlag, 2, ellipsis), kFlag + ellipsis);
    EXPECT_EQ(Graphemes::truncated(QStringLiteral("abc"), 0, ellipsis), QString());
    EXPECT_EQ(Graphemes::truncated(QStringLiteral("abc"), 2, QStringLiteral("...")), QStringLiteral(".."));
}

// Latin, Cyrillic, Greek and punctuation are counted without asking ICU, on the ground
// that no two of them ever join. Every pair of units up to U+052F and of general
// punctuation (each text below holds a followed by every b, and every b followed by a)
// is checked against ICU's own answer; so are random mixtures of those with marks,
// joiners, indicators, Hangul jamo, Indic and Thai letters and emoji.
TEST(Graphemes, AgreesWithUnicodesRulesEverywhere)
{
    QList<char16_t> alphabet;
    for (char16_t u = 0; u < 0x0530; ++u)
        alphabet.append(u);
    for (char16_t u = 0x2000; u < 0x2070; ++u)
        alphabet.append(u);
    for (const char16_t a : alphabet) {
        QString text;
        text.reserve(alphabet.size() * 2);
        for (const char16_t b : alphabet)
            text.append(QChar(a)).append(QChar(b));
        ASSERT_EQ(Graphemes::count(text), referenceEnds(text).size()) << "pairs with U+" << std::hex << int(a);
    }

    const char32_t pool[] = {U'a', U'Я', U' ', U'.', U'\r', U'\n', 0x0000, 0x00AD, 0x00A9, 0x0301, 0x0483, 0x200D,
                             0xFE0F, 0x0600, 0x0915, 0x093F, 0x094D, 0x0937, 0x0E01, 0x0E33, 0x1780, 0x17D2, 0x1100,
                             0x1161, 0x11A8, 0xAC00, 0x2026, 0x1F468, 0x1F1F7, 0x1F1FA, 0x1F3FD, 0x1F600, 0xE0067};
    std::mt19937 random(20260105);
    for (int round = 0; round < 3000; ++round) {
        QString text;
        const int length = int(random() % 16);
        for (int k = 0; k < length; ++k)
            text += QString::fromUcs4(&pool[random() % std::size(pool)], 1);
        const QList<qsizetype> ends = referenceEnds(text);
        const auto n = ends.size();
        ASSERT_EQ(Graphemes::count(text), n) << qPrintable(text);
        for (qsizetype m = 1; m <= n; ++m) {
            ASSERT_EQ(Graphemes::prefix(text, m), text.left(ends.at(m - 1))) << qPrintable(text) << " " << m;
            ASSERT_EQ(Graphemes::suffix(text, m), m == n ? text : text.mid(ends.at(n - m - 1))) << qPrintable(text) << " " << m;
        }
    }
}
