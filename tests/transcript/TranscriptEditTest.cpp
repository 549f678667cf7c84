// SPDX-License-Identifier: MIT
#include "TranscriptFixture.h"

#include <QClipboard>
#include <QGuiApplication>

using namespace std::chrono_literals;
using Role = TranscriptListModel::Role;
using Mode = TranscriptListModel::DisplayMode;

namespace {

// Tests how transcript rows are edited and copied, from opening the editor to what ends up in the
// store file. SetUp leaves three rows in start order: stored S1, stored S2 and live L1, so the
// tests can name them 0, 1 and 2. The editing tests go through startEditing, setEditedText and
// saveEdit or cancelEditing, look at the list, and then call afterRestart, which drops the model
// and opens the store again. After that call the reference from makeRows dangles, so list checks
// come before it and record checks after.
class TranscriptEdit : public TranscriptFixture
{
protected:
    /// A stored row said in English and shown translated into Russian, and a live row.
    void SetUp() override
    {
        // Runs first because it creates the interview that stored() puts into its rows.
        TranscriptFixture::SetUp();
        TranscriptSegment *row = stored(QStringLiteral("candidate"), 1000, QStringLiteral("I led a team of twelve."),
                                        QStringLiteral("S1"));
        row->setDisplayText(QStringLiteral("Я руководил командой из двенадцати."));
        row->setTranslationStatusRaw(QStringLiteral("translated"));
        row->setDisplayLanguageCode(QStringLiteral("ru"));
        row->setConfidence(0.95);
        stored(QStringLiteral("interviewer"), 2000, QStringLiteral("Why twelve?"), QStringLiteral("S2"));
        reopen();
        // The pointer from the fixture belongs to the context before the reopen, so the interview
        // is fetched again for makeRows() to hand to the model.
        interview = context().fetch<Interview>().first();
        deliver(QStringLiteral("L1"), QStringLiteral("candidate"), 3000, QStringLiteral("It was the budget."));
    }
    // Compares an optional id with a string, so a row without an external id never matches. Gives
    // null when no row has the id.
    TranscriptSegment *record(const QString &externalId)
    {
        for (TranscriptSegment *s : context().fetch<TranscriptSegment>())
            if (s->externalId() == externalId)
                return s;
        return nullptr;
    }
    /// The store file as the next launch reads it, after the automatic save.
    TranscriptSegment *afterRestart(const QString &externalId)
    {
        // The clock is virtual, so the automatic save gets its time only here, and it needs the
        // store still open.
        time.advance(2s);
        // The model was built on context(), so it and its tester go before close() ends that
        // context.
        rows.reset();
        tester.reset();
        close();
        open();
        return record(externalId);
    }
};

} // namespace

TEST_F(TranscriptEdit, CancelWritesNothingAndOnlyStoredRowsOpenTheEditor)
{
    TranscriptListModel &list = makeRows();
    list.startEditing(2);
    EXPECT_EQ(list.editingRow(), -1) << "a live row has no editor";
    EXPECT_FALSE(list.saveEdit());

    list.startEditing(1);
    EXPECT_EQ(list.editingRow(), 1);
    EXPECT_TRUE(at(1, Role::IsEditingRole).toBool());
    EXPECT_EQ(list.editedText(), QStringLiteral("Why twelve?"));
    list.setEditedText(QStringLiteral("Why exactly twelve?"));
    list.cancelEditing();
    EXPECT_EQ(list.editingRow(), -1);
    EXPECT_EQ(list.editedText(), QStringLiteral("Why exactly twelve?")) << "kept until the next edit";
    // Asked before afterRestart() moves the clock: a save in between would leave no pending
    // changes and hide a write made by the cancelled edit.
    EXPECT_FALSE(context().hasChanges());
    TranscriptSegment *row = afterRestart(QStringLiteral("S2"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->text(), QStringLiteral("Why twelve?"));
    EXPECT_FALSE(row->isEdited());
}

TEST_F(TranscriptEdit, AnEditOfTheOriginalWordsRewritesTheRowAndReachesTheFile)
{
    TranscriptListModel &list = makeRows();
    list.startEditing(0);
    EXPECT_EQ(list.editedText(), QStringLiteral("I led a team of twelve."));
    list.setEditedText(QStringLiteral("I led a team of twenty. "));
    // Virtual time stands still until afterRestart(), so the moment read here equals the row's
    // editedAt exactly.
    const QDateTime savedAt = time.now();
    ASSERT_TRUE(list.saveEdit());
    EXPECT_EQ(list.editingRow(), -1);
    EXPECT_EQ(textAt(0), QStringLiteral("I led a team of twenty. "));
    EXPECT_TRUE(at(0, Role::IsEditedRole).toBool());
    EXPECT_TRUE(at(0, Role::HasStatusBadgesRole).toBool());
    // Both modes show the edit now.
    list.setDisplayMode(Mode::Translated);
    EXPECT_EQ(textAt(0), QStringLiteral("I led a team of twenty. "));

    TranscriptSegment *row = afterRestart(QStringLiteral("S1"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->text(), QStringLiteral("I led a team of twenty. "));
    EXPECT_EQ(row->originalText(), QStringLiteral("I led a team of twenty. "));
    EXPECT_EQ(row->displayText(), QStringLiteral("I led a team of twenty. "));
    // The Russian text belonged to the old words. The edit replaces it with the new ones, so the
    // status goes from "translated" back to "none".
    EXPECT_EQ(row->translationStatusRaw(), QStringLiteral("none"));
    EXPECT_TRUE(row->isEdited());
    EXPECT_EQ(row->editedAt(), savedAt);
    EXPECT_EQ(row->externalId(), QStringLiteral("S1"));
    EXPECT_EQ(row->confidence(), 0.95);
    EXPECT_EQ(row->startTime(), 1000.0);
}

TEST_F(TranscriptEdit, AnEditOfTheShownTranslationKeepsTheWordsThatWereSaid)
{
    TranscriptListModel &list = makeRows();
    list.setDisplayMode(Mode::Translated);
    // The editor opens with the text shown at that moment, so the mode has to be chosen before
    // this call.
    list.startEditing(0);
    EXPECT_EQ(list.editedText(), QStringLiteral("Я руководил командой из двенадцати."));
    list.setEditedText(QStringLiteral("Я руководил командой из двенадцати человек."));
    ASSERT_TRUE(list.saveEdit());
    EXPECT_EQ(textAt(0), QStringLiteral("Я руководил командой из двенадцати человек."));
    EXPECT_EQ(at(0, Role::OriginalTextRole).toString(), QStringLiteral("I led a team of twelve."));
    EXPECT_TRUE(at(0, Role::IsEditedRole).toBool());

    // A row shown in translated mode without a translation of its own shows its words:
    // editing it edits them.
    list.startEditing(1);
    list.setEditedText(QStringLiteral("Why twelve people?"));
    ASSERT_TRUE(list.saveEdit());

    TranscriptSegment *translated = afterRestart(QStringLiteral("S1"));
    ASSERT_NE(translated, nullptr);
    EXPECT_EQ(translated->text(), QStringLiteral("I led a team of twelve."));
    EXPECT_EQ(translated->originalText(), QStringLiteral("I led a team of twelve."));
    EXPECT_EQ(translated->displayText(), QStringLiteral("Я руководил командой из двенадцати человек."));
    EXPECT_EQ(translated->translationStatusRaw(), QStringLiteral("translated"));
    EXPECT_TRUE(translated->isEdited());
    EXPECT_TRUE(translated->editedAt().has_value());
    // The store is already open again, so record() is enough for the second row.
    TranscriptSegment *untranslated = record(QStringLiteral("S2"));
    EXPECT_EQ(untranslated->text(), QStringLiteral("Why twelve people?"));
    EXPECT_EQ(untranslated->originalText(), QStringLiteral("Why twelve people?"));
    EXPECT_EQ(untranslated->displayText(), QStringLiteral("Why twelve people?"));
}

TEST_F(TranscriptEdit, AnEmptyEditIsKeptAndASearchThatHidesTheRowClosesItsEditor)
{
    TranscriptListModel &list = makeRows();
    list.startEditing(1);
    list.setEditedText(QString());
    // Empty text is a valid edit and gives true; false is what saveEdit() gives when no editor is
    // open.
    ASSERT_TRUE(list.saveEdit());
    EXPECT_EQ(textAt(1), QString());
    EXPECT_TRUE(at(1, Role::IsEditedRole).toBool());

    list.startEditing(0);
    // Only L1 contains "budget", so S1 leaves the list while its editor is open. Clearing the
    // search later brings back the row with its words unchanged.
    list.setSearchText(QStringLiteral("budget"));
    EXPECT_EQ(list.editingRow(), -1);
    EXPECT_FALSE(list.saveEdit());
    list.setSearchText(QString());
    EXPECT_EQ(record(QStringLiteral("S1"))->text(), QStringLiteral("I led a team of twelve."));

    TranscriptSegment *row = afterRestart(QStringLiteral("S2"));
    // QString treats null and empty as equal, so this holds whichever of the two the store gives
    // back.
    EXPECT_EQ(row->text(), QString());
    EXPECT_EQ(row->displayText(), QString());
    EXPECT_TRUE(row->isEdited());
}

TEST_F(TranscriptEdit, CopyPutsTheShownTextOnTheClipboard)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    TranscriptListModel &list = makeRows();
    list.setDisplayMode(Mode::Translated);
    list.copyText(0);
    EXPECT_EQ(clipboard->text(), QStringLiteral("Я руководил командой из двенадцати."));
    // Row 2 is live and has no translation, so even in translated mode its own words are copied.
    list.copyText(2);
    EXPECT_EQ(clipboard->text(), QStringLiteral("It was the budget."));
}
