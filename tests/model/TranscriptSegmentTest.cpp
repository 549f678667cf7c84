// SPDX-License-Identifier: MIT
#include "StoreFixture.h"

#include <vector>

namespace {

using TranscriptSegmentRecord = StoreFixture;

// Only one text is passed in, so the equal getters show that a new segment seeds both its original
// and its display text from it.
TEST_F(TranscriptSegmentRecord, NewSegmentCopiesItsTextAndStartsUntranslated)
{
    Interview *i = newInterview();
    TranscriptSegment *s = newSegment(i, 1500, 2500, QStringLiteral("Hello there"));
    EXPECT_EQ(s->originalText(), QStringLiteral("Hello there"));
    EXPECT_EQ(s->displayText(), QStringLiteral("Hello there"));
    EXPECT_EQ(s->translationStatusRaw(), QStringLiteral("none"));
    EXPECT_FALSE(s->isEdited());
    EXPECT_FALSE(s->editedAt());
    EXPECT_TRUE(s->isFinal());
    EXPECT_EQ(s->resolvedDisplayText(), QStringLiteral("Hello there"));
    s->setTranslationStatus(TranscriptTranslationStatus::Failed);
    EXPECT_EQ(s->translationStatusRaw(), QStringLiteral("failed"));
    s->setTranslationStatus(TranscriptTranslationStatus::Translated);
    EXPECT_EQ(s->translationStatusRaw(), QStringLiteral("translated"));
    // The raw setter takes a string outside the known values without complaint, and the typed
    // getter matches case exactly, so a capital T must not read as Translated.
    s->setTranslationStatusRaw(QStringLiteral("Translated"));
    EXPECT_NE(s->translationStatus(), TranscriptTranslationStatus::Translated);
}

TEST_F(TranscriptSegmentRecord, ResolvedTexts)
{
    struct Case
    {
        const char *original;
        const char *display;
        const char *resolvedOriginal;
        const char *resolvedDisplay;
    };
    // Text made only of whitespace counts as missing. Display falls back to original, and original
    // to the segment's own text: three spaces over "orig" give "orig", while two blanks give
    // "text". The last row keeps its outer spaces, so trimming decides blankness but never alters
    // the result.
    const Case cases[] = {
        {"orig", "   ", "orig", "orig"},
        {"", "", "text", "text"},
        {" \n", "\t", "text", "text"},
        {"orig", " word ", "orig", " word "},
    };
    Interview *i = newInterview();
    // One segment serves all rows. That works because each row overwrites both fields before
    // reading them.
    TranscriptSegment *s = newSegment(i, 0, std::nullopt, QStringLiteral("text"));
    for (const Case &c : cases) {
        s->setOriginalText(QString::fromUtf8(c.original));
        s->setDisplayText(QString::fromUtf8(c.display));
        EXPECT_EQ(s->resolvedOriginalText(), QString::fromUtf8(c.resolvedOriginal)) << c.original;
        EXPECT_EQ(s->resolvedDisplayText(), QString::fromUtf8(c.resolvedDisplay)) << c.display;
    }
}

TEST_F(TranscriptSegmentRecord, OptionalValuesSurviveReopenAsAbsentOrPresent)
{
    Interview *i = newInterview();
    TranscriptSegment *s = newSegment(i, 12.5, 14.25);
    s->setConfidence(0.0);
    s->setEditedAt(time.now());
    s->setExternalId(QStringLiteral("seg-1"));
    // Null and empty QStrings compare equal, so the check after reopening accepts either form.
    s->setDisplayText(QString());
    // This segment gets no end time, confidence or external id, giving the absent half of the
    // comparison.
    newSegment(i, 20);
    reopen();
    // Fetching again makes the compared values come from the reopened store, not from the objects
    // set above.
    const auto segments = context().fetch<Interview>().first()->segments();
    ASSERT_EQ(segments.size(), 2);
    EXPECT_DOUBLE_EQ(segments.at(0)->startTime(), 12.5);
    EXPECT_EQ(segments.at(0)->endTime(), 14.25);
    EXPECT_EQ(segments.at(0)->confidence(), 0.0) << "zero is a value, not absence";
    EXPECT_EQ(segments.at(0)->editedAt(), time.now());
    EXPECT_EQ(segments.at(0)->displayText(), QString());
    EXPECT_FALSE(segments.at(1)->endTime());
    EXPECT_FALSE(segments.at(1)->confidence());
    EXPECT_FALSE(segments.at(1)->externalId());
}

TEST_F(TranscriptSegmentRecord, RepeatedAndChangingShortTextsReadBackAsStored)
{
    // Speakers taking turns among more voices than the reader keeps at hand, language codes
    // absent, empty or set, and texts on both sides of the length the reader shares.
    const QString speakers[] = {QStringLiteral("system"), QStringLiteral("microphone"), QStringLiteral("s2"),
                                QStringLiteral("s3"),     QStringLiteral("s4"),         QStringLiteral("s5")};
    // An absent code and an empty one are different optionals, so the later comparison fails if
    // storage merges them.
    const std::optional<QString> languages[] = {std::nullopt, QString(QLatin1String("")), QStringLiteral("en"),
                                                QStringLiteral("ru")};
    // Characters and bytes differ in the last two texts: sixteen U+00E9 take 32 bytes in UTF-8,
    // the same as 32 letters a.
    const QString texts[] = {QString(31, QLatin1Char('a')), QString(32, QLatin1Char('a')), QString(33, QLatin1Char('a')),
                             QStringLiteral("Привет, мир"), QString(16, QChar(0x00E9))};
    struct Stored
    {
        QString speaker;
        std::optional<QString> language;
        QString text;
    };
    std::vector<Stored> stored;
    Interview *first = newInterview(QStringLiteral("Ada"));
    Interview *second = newInterview(QStringLiteral("Grace"));
    for (int n = 0; n < 40; ++n) {
        // The three indexes move at different rates, so values repeat and change in varied
        // combinations. For n = 7 they are 51 % 6 = 3, 3 % 4 = 3 and 49 % 5 = 4, giving "s3", "ru"
        // and the accented text.
        const Stored value{speakers[(n * n + n / 3) % 6], languages[(n / 2) % 4], texts[(n * 7) % 5]};
        // Even n goes to first and odd n to second, so neighbouring rows belong to different
        // interviews. The start time n rises within each.
        TranscriptSegment *s = newSegment(n % 2 ? second : first, n, std::nullopt, value.text);
        s->setSpeakerId(value.speaker);
        s->setSourceLanguageCode(value.language);
        stored.push_back(value);
    }
    reopen();
    const QList<Interview *> interviews = context().fetch<Interview>();
    ASSERT_EQ(interviews.size(), 2);
    for (int owner = 0; owner < 2; ++owner) {
        const QList<TranscriptSegment *> segments = interviews.at(owner)->segments();
        ASSERT_EQ(segments.size(), 20);
        for (int k = 0; k < 20; ++k) {
            // This undoes the split by parity: owner 1 at k = 3 is n = 7. It needs interviews and
            // segments to come back in the order they were created.
            const Stored &want = stored[std::size_t(2 * k + owner)];
            const TranscriptSegment *got = segments.at(k);
            EXPECT_EQ(got->speakerId(), want.speaker) << owner << ' ' << k;
            EXPECT_EQ(got->sourceLanguageCode(), want.language) << owner << ' ' << k;
            EXPECT_EQ(got->text(), want.text) << owner << ' ' << k;
            EXPECT_EQ(got->originalText(), want.text) << owner << ' ' << k;
        }
    }
}

} // namespace
