// SPDX-License-Identifier: MIT
#include "TranscriptFixture.h"
#include "TranscriptText.h"

#include <QSignalSpy>

using namespace std::chrono_literals;
using Role = TranscriptListModel::Role;
using Mode = TranscriptListModel::DisplayMode;

namespace {

// Tests how the list model joins an interview's stored records and live segments into one list,
// and which signals it sends as they change. Data arrives on two paths: deliver() changes the live
// list and shows in the model at once, while a change in the store is checked only after
// announce() has run the event loop. Search, display mode and holding then decide which of the
// merged rows are shown, and group marks and row numbers refer to the shown rows. Signal spies are
// attached after the model is built, so they count only later changes, and delayed scrolling is
// driven by advancing the virtual clock.
class Transcript : public TranscriptFixture
{
};

/// The (showSpeakerLabel, isLastInGroup) marks of every shown row, as "L-", "LE", "-E", "--".
QStringList groupMarks(const TranscriptListModel &rows)
{
    QStringList out;
    for (int r = 0; r < rows.count(); ++r) {
        const QModelIndex i = rows.index(r);
        // A row alone in its group reads "LE"; a run of three reads "L-", "--", "-E".
        out << QString(rows.data(i, Role::ShowSpeakerLabelRole).toBool() ? QLatin1Char('L') : QLatin1Char('-'))
                + QString(rows.data(i, Role::IsLastInGroupRole).toBool() ? QLatin1Char('E') : QLatin1Char('-'));
    }
    return out;
}

} // namespace

TEST_F(Transcript, StoredAndLiveRowsWithOneExternalIdAreOneRow)
{
    // The rows are inserted with starts 1000, 3000 and 2000, so the order checked below can't come
    // from the order of insertion.
    stored(QStringLiteral("candidate"), 1000, QStringLiteral("stored A"), QStringLiteral("A"));
    stored(QStringLiteral("candidate"), 3000, QStringLiteral("stored, no live id"));
    stored(QStringLiteral("interviewer"), 2000, QStringLiteral("stored C"), QStringLiteral("C"));
    reopen();
    interview = context().fetch<Interview>().first();
    deliver(QStringLiteral("A"), QStringLiteral("candidate"), 1000, QStringLiteral("live A"));
    deliver(QStringLiteral("C"), QStringLiteral("interviewer"), 2000, QStringLiteral("draft of C"), false);
    deliver(QStringLiteral("B"), QStringLiteral("interviewer"), 2000, QStringLiteral("live B, same start as C"));
    deliver(QStringLiteral("E"), QStringLiteral("candidate"), 500, QStringLiteral("late, but early"));
    TranscriptListModel &list = makeRows();

    // A final and a draft live segment with a stored row are listed once, as the stored
    // row; a stored row comes before a live row of the same start; a live segment goes by
    // its start time, not to the end.
    const QString storedOnlyId = static_cast<TranscriptSegment *>(context().fetch<TranscriptSegment>(
        {.predicate = [](const TranscriptSegment &s) { return !s.externalId(); }}).first())->persistentModelID().toString();
    // The starts are 500, 1000, 2000, 2000 and 3000. The row without an external id is listed
    // under its persistent id instead.
    EXPECT_EQ(list.mergedIds(), (QStringList{"E", "A", "C", "B", storedOnlyId}));
    EXPECT_EQ(textAt(1), QStringLiteral("stored A"));
    EXPECT_TRUE(at(1, Role::IsStoredRole).toBool());
    EXPECT_EQ(textAt(2), QStringLiteral("stored C"));

    // The coordinator stores B: the stored row takes over the live row where it stands.
    QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&list, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
    // It carries the external id of the live row, so the model should report a data change and
    // neither an insertion nor a removal; a view then keeps its place.
    stored(QStringLiteral("interviewer"), 2000, QStringLiteral("live B, same start as C"), QStringLiteral("B"));
    // The store announces changes once per turn of the event loop, so without this the model would
    // still show the live row.
    announce();
    EXPECT_EQ(list.mergedIds(), (QStringList{"E", "A", "C", "B", storedOnlyId}));
    EXPECT_TRUE(at(3, Role::IsStoredRole).toBool());
    EXPECT_EQ(inserted.size(), 0);
    EXPECT_EQ(removed.size(), 0);
    EXPECT_GE(changed.size(), 1);

    // A stored row that goes away gives its place back to the live segment.
    TranscriptSegment *a = nullptr;
    // The pointers that stored() returned belong to the context before the reopen, so the record
    // is looked up again.
    for (TranscriptSegment *s : context().fetch<TranscriptSegment>())
        if (s->externalId() == QStringLiteral("A"))
            a = s;
    ASSERT_NE(a, nullptr);
    context().deleteRecord(a);
    announce();
    // Live A starts at 1000 like the stored row did, so the order stays the same.
    EXPECT_EQ(list.mergedIds(), (QStringList{"E", "A", "C", "B", storedOnlyId}));
    EXPECT_EQ(textAt(1), QStringLiteral("live A"));
    EXPECT_FALSE(at(1, Role::IsStoredRole).toBool());
}

TEST_F(Transcript, ConsecutiveRowsOfOneSpeakerFormAGroup)
{
    struct Case
    {
        QStringList speakers;
        QStringList marks;
    };
    const QList<Case> cases{
        {{"candidate", "interviewer", "candidate"}, {"LE", "LE", "LE"}},
        {{"candidate", "candidate", "interviewer"}, {"L-", "-E", "LE"}},
        {{"x", "x", "x", "y"}, {"L-", "--", "-E", "LE"}},
        // Exact comparison: the two ids of one side are different speakers.
        {{"system", "candidate"}, {"LE", "LE"}},
    };
    for (const Case &c : cases) {
        // Each case gets its own live list, and the interview has no stored rows, so the model
        // holds just the speakers of the case. Being declared before the model, the list also
        // outlives it.
        LiveSegmentListModel fresh;
        for (int i = 0; i < c.speakers.size(); ++i)
            fresh.upsert(LiveSegment{QString::number(i), c.speakers.at(i), QStringLiteral("words"), i * 1000.0});
        TranscriptListModel list(context(), interview, &fresh, &time);
        EXPECT_EQ(groupMarks(list), c.marks) << qPrintable(c.speakers.join(','));
    }
}

TEST_F(Transcript, ANewSegmentTouchesOnlyItsNeighbours)
{
    // Speakers alternate, even rows the interviewer and odd rows the candidate, so at first each
    // row is a group of its own.
    for (int i = 0; i < 50; ++i)
        stored(i % 2 ? QStringLiteral("candidate") : QStringLiteral("interviewer"), i * 1000.0, QStringLiteral("row %1").arg(i));
    context().save();
    TranscriptListModel &list = makeRows();
    QSignalSpy resets(&list, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);

    // Row 49 is the candidate's; a new candidate row joins its group.
    deliver(QStringLiteral("N1"), QStringLiteral("candidate"), 60000, QStringLiteral("and more"), false);
    ASSERT_EQ(inserted.size(), 1);
    // rowsInserted carries the parent, the first row and the last row, so argument 1 is the row
    // where the insertion begins.
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 50);
    // Row 49 stops being the last of its group and goes from "LE" to "L-"; no other old row
    // changes.
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>().row(), 49);
    EXPECT_EQ(groupMarks(list).mid(48), (QStringList{"LE", "L-", "-E"}));

    // The draft becomes final: that row alone changes.
    changed.clear();
    // The same id updates the row in place, so nothing is inserted.
    deliver(QStringLiteral("N1"), QStringLiteral("candidate"), 60000, QStringLiteral("and more."), true);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>().row(), 50);
    EXPECT_EQ(textAt(50), QStringLiteral("and more."));

    // One between two rows: inserted there, its two neighbours told.
    changed.clear();
    deliver(QStringLiteral("N2"), QStringLiteral("other"), 10500, QStringLiteral("a third voice"));
    // This spy was not cleared, so it still counts N1; the entry for N2 is at index 1.
    EXPECT_EQ(inserted.size(), 2);
    // 10500 falls between row 10, which starts at 10000, and row 11, which starts at 11000. The
    // new row becomes 11 and the old row 11 moves to 12.
    EXPECT_EQ(inserted.at(1).at(1).toInt(), 11);
    QList<int> touched;
    for (const QList<QVariant> &signal : changed)
        touched << signal.at(0).value<QModelIndex>().row();
    // The test leaves the order of the signals open, so the rows are sorted before they are
    // compared.
    std::sort(touched.begin(), touched.end());
    // Both neighbours are told even though their marks stay "LE": they had other speakers beside
    // them before the insertion too.
    EXPECT_EQ(touched, (QList<int>{10, 12}));
    EXPECT_EQ(resets.size(), 0);
}

TEST(TranscriptSearchMatches, AreWholeCharactersFoundCaseInsensitivelyWithoutOverlap)
{
    using M = TranscriptText::Match;
    struct Case
    {
        QString text;
        QString needle;
        QList<M> expected;
    };
    // A match is a start and a length. In "aaaa" the search goes on behind each match, giving 0
    // and 2 but not 1. In the emoji case the first word with its combining mark takes units 0 to
    // 2, the blank 3, the emoji 4 and 5 and the next blank 6, so "да" begins at 7.
    const QList<Case> cases{
        {"Python and python", "PYTHON", {{0, 6}, {11, 6}}},
        {"Опыт работы: ОПЫТ и опыт", "опыт", {{0, 4}, {13, 4}, {20, 4}}},
        {"Ёлка и ёлка", "ЁЛКА", {{0, 4}, {7, 4}}},
        {"aaaa", "aa", {{0, 2}, {2, 2}}},
        // "e" followed by a combining acute is one character, "é": no "e" inside it.
        {QStringLiteral("cafe\u0301 or cafe"), "cafe", {{9, 4}}},
        {QStringLiteral("cafe\u0301 or cafe"), QStringLiteral("CAFE\u0301"), {{0, 5}}},
        // Offsets count UTF-16 units: the combining mark and the emoji before shift them.
        {QStringLiteral("Йо\u0306 🙂 да ДА"), "да", {{7, 2}, {10, 2}}},
        {"two  spaces", "  ", {{3, 2}}},
        {"nothing here", "zzz", {}},
        {"anything", "", {}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TranscriptText::matches(c.text, c.needle), c.expected) << qPrintable(c.text + " / " + c.needle);
        // An empty needle has no matches, yet every text contains it. That lets an empty search
        // keep all rows without marking anything.
        EXPECT_EQ(TranscriptText::contains(c.text, c.needle), !c.expected.isEmpty() || c.needle.isEmpty());
    }
}

TEST_F(Transcript, SearchNarrowsTheRowsAndMarksTheMatchesInTheShownText)
{
    stored(QStringLiteral("candidate"), 0, QStringLiteral("Я писал на Python"));
    stored(QStringLiteral("interviewer"), 1000, QStringLiteral("Какой python? И сколько лет python"));
    stored(QStringLiteral("candidate"), 2000, QStringLiteral("Пять лет"));
    deliver(QStringLiteral("L"), QStringLiteral("candidate"), 3000, QStringLiteral("Ещё python   и Go"));
    TranscriptListModel &list = makeRows();
    QSignalSpy resets(&list, &QAbstractItemModel::modelReset);

    list.setSearchText(QStringLiteral("PYTHON"));
    EXPECT_EQ(list.count(), 3);
    // count() is what the search leaves, mergedCount() all rows before it: "Пять лет" is hidden
    // but still merged.
    EXPECT_EQ(list.mergedCount(), 4);
    EXPECT_EQ(textAt(1), QStringLiteral("Какой python? И сколько лет python"));
    const QVariantList marks = at(1, Role::HighlightsRole).toList();
    ASSERT_EQ(marks.size(), 2);
    // Offsets count from the start of the shown text: "Какой" and a blank take 0 to 5, so the
    // first match starts at 6.
    EXPECT_EQ(marks.at(0).toMap().value("start").toInt(), 6);
    EXPECT_EQ(marks.at(1).toMap().value("start").toInt(), 28);
    EXPECT_EQ(marks.at(1).toMap().value("length").toInt(), 6);
    // A search can join rows of one speaker that were apart.
    EXPECT_EQ(groupMarks(list), (QStringList{"LE", "LE", "LE"}));

    list.setSearchText(QStringLiteral("лет"));
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(groupMarks(list), (QStringList{"LE", "LE"}));
    // Typed as is: blanks search for blanks.
    list.setSearchText(QStringLiteral("   "));
    // Only the live row has three blanks in a row; the single blanks in the other texts don't
    // match.
    EXPECT_EQ(list.shownIds(), (QStringList{"L"}));
    list.setSearchText(QStringLiteral("Rust"));
    EXPECT_EQ(list.count(), 0);
    // A segment that arrives while searching is shown only when it matches.
    deliver(QStringLiteral("M"), QStringLiteral("candidate"), 4000, QStringLiteral("and Rust"));
    deliver(QStringLiteral("N"), QStringLiteral("candidate"), 5000, QStringLiteral("and C"));
    EXPECT_EQ(list.shownIds(), (QStringList{"M"}));
    list.setSearchText(QString());
    // The four rows from the start plus M and N. N was hidden when it came but was kept in the
    // merged list.
    EXPECT_EQ(list.count(), 6);
    EXPECT_TRUE(at(0, Role::HighlightsRole).toList().isEmpty());
    // Rows came and went with each search as insertions and removals, never as a reset, which
    // would make a view lose its position.
    EXPECT_EQ(resets.size(), 0);
}

TEST_F(Transcript, TheDisplayModeChoosesTheShownTextAndTheSearchFollowsIt)
{
    TranscriptSegment *translated = stored(QStringLiteral("candidate"), 0, QStringLiteral("I led the team"), QStringLiteral("T"));
    translated->setDisplayText(QStringLiteral("Я руководил командой"));
    translated->setTranslationStatusRaw(QStringLiteral("translated"));
    TranscriptSegment *blank = stored(QStringLiteral("candidate"), 1000, QStringLiteral("Twelve people"), QStringLiteral("U"));
    blank->setDisplayText(QStringLiteral("  \n "));
    deliver(QStringLiteral("V"), QStringLiteral("interviewer"), 2000, QStringLiteral("How long?"));
    deliver(QStringLiteral("W"), QStringLiteral("interviewer"), 3000, QStringLiteral("And then?"));
    TranscriptListModel &list = makeRows();
    // Translations of live rows are handed over separately, keyed by segment id. The original mode
    // is on here, so the texts checked next are still English.
    list.setLiveTranslations({{QStringLiteral("V"), QStringLiteral("Как долго?")}});

    EXPECT_EQ(textAt(0), QStringLiteral("I led the team"));
    EXPECT_EQ(textAt(2), QStringLiteral("How long?"));
    list.setDisplayMode(Mode::Translated);
    EXPECT_EQ(textAt(0), QStringLiteral("Я руководил командой"));
    // This role gives the spoken words whatever the mode is.
    EXPECT_EQ(at(0, Role::OriginalTextRole).toString(), QStringLiteral("I led the team"));
    EXPECT_EQ(textAt(1), QStringLiteral("Twelve people")) << "a blank translation shows the original";
    EXPECT_EQ(textAt(2), QStringLiteral("Как долго?"));
    EXPECT_EQ(textAt(3), QStringLiteral("And then?")) << "no translation yet";

    // The stem occurs only in the Russian text of T, so a hit shows that the search reads the
    // shown text and not the original.
    list.setSearchText(QStringLiteral("команд"));
    EXPECT_EQ(list.shownIds(), (QStringList{"T"}));
    // A translation arriving while searching can bring its row in.
    list.setLiveTranslations({{QStringLiteral("V"), QStringLiteral("Как долго?")}, {QStringLiteral("W"), QStringLiteral("А потом с командой?")}});
    EXPECT_EQ(list.shownIds(), (QStringList{"T", "W"}));
    list.setDisplayMode(Mode::Original);
    // The search text is still set, and none of the English originals contains it.
    EXPECT_EQ(list.count(), 0);
}

TEST_F(Transcript, TheNewestRowIsFollowedOnlyWhileTheUserStaysThereAndCanSeeIt)
{
    stored(QStringLiteral("candidate"), 0, QStringLiteral("hello"));
    deliver(QStringLiteral("A"), QStringLiteral("candidate"), 100, QStringLiteral("first"));
    TranscriptListModel &list = makeRows();
    QSignalSpy scrolls(&list, &TranscriptListModel::scrollToRowRequested);
    time.advance(1s);
    EXPECT_EQ(scrolls.size(), 0) << "not on the first display";

    deliver(QStringLiteral("B"), QStringLiteral("interviewer"), 200, QStringLiteral("second"));
    // The follow waits 50 ms: nothing after 49, and the request comes with the next one.
    time.advance(49ms);
    EXPECT_EQ(scrolls.size(), 0);
    time.advance(1ms);
    ASSERT_EQ(scrolls.size(), 1);
    EXPECT_EQ(scrolls.at(0).at(0).toInt(), 2);

    // Two quick arrivals: each pending follow goes to the row that was newest when it began.
    deliver(QStringLiteral("C"), QStringLiteral("candidate"), 300, QStringLiteral("third"));
    time.advance(10ms);
    // Start 150 puts D between A at 100 and B at 200, which moves C from row 3 to row 4.
    deliver(QStringLiteral("D"), QStringLiteral("candidate"), 150, QStringLiteral("late one, placed earlier"));
    // C's follow is due 50 ms after C and D's 50 ms after D, 10 ms later, so both have run by now.
    time.advance(50ms);
    ASSERT_EQ(scrolls.size(), 3);
    // C was at row 3 when this follow began. The row is looked up when the request is sent, so it
    // names the place C has by then.
    EXPECT_EQ(scrolls.at(1).at(0).toInt(), 4);
    EXPECT_EQ(scrolls.at(2).at(0).toInt(), 4) << "C is still the newest row";

    // A change that keeps the count (a draft's text) does not scroll.
    deliver(QStringLiteral("C"), QStringLiteral("candidate"), 300, QStringLiteral("third, corrected"));
    // Twice the follow delay, so a scroll that was wrongly started would have shown up.
    time.advance(100ms);
    EXPECT_EQ(scrolls.size(), 3);

    // Scrolled away: nothing moves; back at the bottom: following again.
    list.setFollowsNewest(false);
    deliver(QStringLiteral("E"), QStringLiteral("candidate"), 400, QStringLiteral("fourth"));
    time.advance(100ms);
    EXPECT_EQ(scrolls.size(), 3);
    // Following again does not make up for E: the number of requests is still 3 below.
    list.setFollowsNewest(true);

    // A search that hides the newest row: nothing moves.
    list.setSearchText(QStringLiteral("third"));
    // "fifth" does not match the search, so the newest row is hidden and there is nothing to
    // scroll to.
    deliver(QStringLiteral("F"), QStringLiteral("candidate"), 500, QStringLiteral("fifth"));
    time.advance(100ms);
    EXPECT_EQ(scrolls.size(), 3);
    deliver(QStringLiteral("G"), QStringLiteral("candidate"), 600, QStringLiteral("a third time"));
    time.advance(100ms);
    ASSERT_EQ(scrolls.size(), 4);
    // Requests use shown row numbers: the search leaves C at row 0 and G at row 1, though the
    // merged list is longer.
    EXPECT_EQ(scrolls.at(3).at(0).toInt(), 1);
}

TEST_F(Transcript, RowsThatComeWhileTheViewIsOutOfSightWaitAndThenTakeTheirPlaces)
{
    stored(QStringLiteral("candidate"), 0, QStringLiteral("stored first"));
    deliver(QStringLiteral("A"), QStringLiteral("candidate"), 1000, QStringLiteral("shown draft"), false);
    context().save();
    TranscriptListModel &list = makeRows();
    QSignalSpy resets(&list, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);
    QSignalSpy counts(&list, &TranscriptListModel::countChanged);
    QSignalSpy scrolls(&list, &TranscriptListModel::scrollToRowRequested);
    QSignalSpy jumps(&list, &TranscriptListModel::jumpToRowRequested);

    // While rows are held, new ones join the merged list but not the shown one.
    list.setHoldsNewRows(true);
    // New rows wait, wherever they fall; the rows already shown still change in place, and
    // the stored row written from a shown live one takes its place without leaving.
    deliver(QStringLiteral("B"), QStringLiteral("interviewer"), 2000, QStringLiteral("held"));
    deliver(QStringLiteral("C"), QStringLiteral("interviewer"), 500, QStringLiteral("held, placed early"));
    // A held row still takes updates; its corrected text is what appears once the rows are let in.
    deliver(QStringLiteral("B"), QStringLiteral("interviewer"), 2000, QStringLiteral("held, corrected"));
    deliver(QStringLiteral("A"), QStringLiteral("candidate"), 1000, QStringLiteral("shown, final"));
    // The external id ties this record to the live row A that is already shown, so it counts as a
    // change of that row and not as a new one to hold.
    stored(QStringLiteral("candidate"), 1000, QStringLiteral("shown, final"), QStringLiteral("A"));
    announce();
    time.advance(100ms);
    EXPECT_EQ(list.mergedCount(), 4);
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(textAt(1), QStringLiteral("shown, final"));
    EXPECT_TRUE(at(1, Role::IsStoredRole).toBool());
    // Held row C, the interviewer's at 500, lies between these two candidate rows, but marks look
    // only at shown rows, so the two form one group.
    EXPECT_EQ(groupMarks(list), (QStringList{"L-", "-E"}));
    EXPECT_EQ(inserted.size(), 0);
    EXPECT_EQ(counts.size(), 0);
    EXPECT_EQ(scrolls.size(), 0) << "nothing to follow in a list nobody sees";

    // Let in: each in its place, its neighbours' group marks told, the list asked to go to
    // the newest at once.
    list.setHoldsNewRows(false);
    EXPECT_EQ(list.shownIds(), list.mergedIds());
    // By start the rows are now 0, 500, 1000 and 2000, so C goes to row 1 and B to row 3. Speakers
    // alternate again, which makes each row its own group.
    EXPECT_EQ(textAt(1), QStringLiteral("held, placed early"));
    EXPECT_EQ(textAt(3), QStringLiteral("held, corrected"));
    EXPECT_EQ(groupMarks(list), (QStringList{"LE", "LE", "LE", "LE"}));
    // The two held rows go to separate places and so need two insertions, while the count is
    // announced once for both.
    EXPECT_EQ(inserted.size(), 2);
    EXPECT_EQ(counts.size(), 1);
    // The clock has not moved since the rows were let in, so the jump comes at once, unlike the
    // delayed scroll.
    ASSERT_EQ(jumps.size(), 1);
    EXPECT_EQ(jumps.at(0).at(0).toInt(), 3);
    EXPECT_EQ(resets.size(), 0);

    // A list the user scrolled away from is not moved; one with nothing held is not either.
    list.setFollowsNewest(false);
    list.setHoldsNewRows(true);
    deliver(QStringLiteral("D"), QStringLiteral("candidate"), 3000, QStringLiteral("later"));
    list.setHoldsNewRows(false);
    EXPECT_EQ(list.count(), 5);
    list.setFollowsNewest(true);
    list.setHoldsNewRows(true);
    list.setHoldsNewRows(false);
    // Still only the jump from before: D came in while following was off, and the second hold had
    // no row to let in.
    EXPECT_EQ(jumps.size(), 1);
}

TEST_F(Transcript, RowsShowTimeConfidenceAndBadges)
{
    struct Case
    {
        double start;
        std::optional<double> confidence;
        bool isFinal;
        QString time;
        QString tooltip;
        bool badges;
    };
    // Starts are in milliseconds and cut down to whole seconds, so 999 gives "0:00". Minutes don't
    // turn into hours: 3725000 is 3725 seconds, shown as "62:05". A negative or NaN start counts
    // as zero. Confidence 0.5 is reported as low and 0.7 is not.
    const QList<Case> cases{
        {65400, 0.9, true, "1:05", "", false},
        {3725000, 0.7, true, "62:05", "", false},
        {-20, 0.45, true, "0:00", "Low confidence: 45%", true},
        {999, std::nullopt, false, "0:00", "", true},
        {std::numeric_limits<double>::quiet_NaN(), 0.5, true, "0:00", "Low confidence: 50%", true},
    };
    for (int i = 0; i < cases.size(); ++i) {
        const Case &c = cases.at(i);
        LiveSegmentListModel one;
        one.upsert(LiveSegment{QStringLiteral("X"), QStringLiteral("candidate"), QStringLiteral("t"), c.start, std::nullopt,
                               c.confidence, c.isFinal});
        TranscriptListModel list(context(), interview, &one, &time);
        const QModelIndex row = list.index(0);
        EXPECT_EQ(list.data(row, Role::TimeTextRole).toString(), c.time) << i;
        // The English wording relies on the fixture setting the language to "en".
        EXPECT_EQ(list.data(row, Role::ConfidenceTextRole).toString(), c.tooltip) << i;
        EXPECT_EQ(list.data(row, Role::LowConfidenceRole).toBool(), !c.tooltip.isEmpty()) << i;
        // Low confidence is enough for a badge, and so is a draft: the fourth case has no
        // confidence at all but is not final.
        EXPECT_EQ(list.data(row, Role::HasStatusBadgesRole).toBool(), c.badges) << i;
        EXPECT_FALSE(list.data(row, Role::IsEditedRole).toBool());
    }
    EXPECT_EQ(TranscriptText::sideOf(QStringLiteral("microphone")), TranscriptText::Side::Interviewer);
    EXPECT_EQ(TranscriptText::sideOf(QStringLiteral("system")), TranscriptText::Side::Candidate);
    // Ids are compared with their case, so a capital letter makes this neither of the two sides.
    EXPECT_EQ(TranscriptText::sideOf(QStringLiteral("Candidate")), TranscriptText::Side::Other);
}

namespace {

/// The transcript segments the store has read into memory.
qsizetype segmentsInMemory(const ModelContext &context)
{
    // Counts direct QObject children, which relies on the context being the parent of each record
    // it has read.
    return context.findChildren<TranscriptSegment *>(Qt::FindDirectChildrenOnly).size();
}

} // namespace

TEST_F(Transcript, OpeningATranscriptReadsOnlyItsOwnSegmentsAndStillSeesOthersJoinIt)
{
    stored(QStringLiteral("system"), 1000, QStringLiteral("I led the platform team."));
    stored(QStringLiteral("microphone"), 2000, QStringLiteral("For how long?"));
    Interview *other = newInterview(QStringLiteral("Bob"));
    for (int i = 0; i < 400; ++i)
        newSegment(other, i * 1000.0, i * 1000.0 + 900, QStringLiteral("Another interview's words."));
    // Identifiers outlast the reopen while the pointers do not, so both interviews are found again
    // through them.
    const PersistentIdentifier mine = interview->persistentModelID();
    const PersistentIdentifier theirs = other->persistentModelID();
    reopen();
    interview = static_cast<Interview *>(context().model(mine));
    ASSERT_NE(interview, nullptr);
    // The starting point for the counts below: loading the interview alone must not read its
    // segments.
    ASSERT_EQ(segmentsInMemory(context()), 0);

    TranscriptListModel &rows = makeRows();
    EXPECT_EQ(rows.count(), 2);
    EXPECT_EQ(segmentsInMemory(context()), 2) << "the other interview's segments stay in the file";

    // Changes of other interviews' segments still reach the open transcript.
    other = static_cast<Interview *>(context().model(theirs));
    TranscriptSegment *elsewhere = newSegment(other, 5000, 5900, QStringLiteral("Said in the other interview."));
    // The new segment is announced too, but it belongs to the other interview, so the model leaves
    // it out.
    announce();
    EXPECT_EQ(rows.count(), 2);
    // Only the link to the interview changes. The model has to notice that a record it did not
    // list now belongs to it; start 5000 puts the row last.
    elsewhere->setInterview(interview);
    announce();
    ASSERT_EQ(rows.count(), 3);
    EXPECT_EQ(textAt(2), QStringLiteral("Said in the other interview."));
    elsewhere->setInterview(other);
    announce();
    EXPECT_EQ(rows.count(), 2);
    // The two own segments and the one that moved. Loading the other interview and moving a
    // segment in and out read none of its 400 from the file.
    EXPECT_EQ(segmentsInMemory(context()), 3);
}
