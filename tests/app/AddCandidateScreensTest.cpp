// SPDX-License-Identifier: MIT
// The add-candidate sheet on screen, offscreen, driven with the mouse, the keys and real
// drops; every state is saved as PNG in English and Russian.
#include "AddCandidateSheet.h"
#include "AddCandidateFixture.h"
#include "QmlSmoke.h"
#include "ShellScreenDriver.h"

#include "Motion.h"

#include <QMimeData>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;
using AddCandidateTest::AddCandidateFixture;
using ShellTest::InterfaceLanguage;
using ShellTest::ScreenDriver;
using TestSupport::waitUntil;

namespace {

// Puts the sheet's QML on top of a real AddCandidateSheet and plays whole sessions on it, once in
// each language. The fixture lends the sheet, the store, the model's scripted answers and a clock
// that moves only when told to. load() builds the QML and the driver, which finds items, clicks
// and takes pictures; the other helpers scroll, type and drop through that driver, so load() has
// to come first. Each session checks the screen and the view model side by side and ends by
// looking for QML warnings.
const QUrl kSheet(QStringLiteral("qrc:/VELQ/AddCandidate/AddCandidateSheetView.qml"));

class AddCandidateScreens : public AddCandidateFixture, public ::testing::WithParamInterface<QString>
{
protected:
    // The base fixture is set up first. Motion is a process-wide instance and ScopedLanguage::set
    // is a static call, so both outlast the test object and TearDown() has to put them back.
    void SetUp() override
    {
        AddCandidateFixture::SetUp();
        Motion::instance().setReduceMotion(true);
        language = std::make_unique<InterfaceLanguage>(GetParam());
        LiveTest::ScopedLanguage::set(GetParam());
    }
    // Undoes SetUp() in reverse. The driver was built from *smoke and the QML holds a pointer to
    // the sheet, so the driver goes first, then the QML, and the fixture that lends the sheet
    // comes last.
    void TearDown() override
    {
        screen.reset();
        smoke.reset();
        language.reset();
        LiveTest::ScopedLanguage::set(QStringLiteral("en"));
        Motion::instance().setReduceMotion(false);
        AddCandidateFixture::TearDown();
    }
    // Returns the root object, which the tests check for null before going on. The driver is
    // created whether or not loading succeeded. The QML receives only a pointer to @p vm, so the
    // sheet must stay alive as long as smoke does.
    QObject *load(AddCandidateSheet &vm)
    {
        smoke = std::make_unique<TestSupport::QmlSmoke>();
        QObject *root = smoke->load(kSheet, {{QStringLiteral("viewModel"), QVariant::fromValue(&vm)}});
        screen = std::make_unique<ScreenDriver>(*smoke);
        return root;
    }
    /// Scrolls the form until @p name is in view, as the wheel would.
    void reveal(const QString &name)
    {
        // A missing item, or a form without a scroll area, makes this return without a word; the
        // caller's own lookup or click has to report it.
        QQuickItem *item = screen->item(name);
        QQuickItem *scroll = screen->item(QStringLiteral("sheetScroll"));
        if (!item || !scroll)
            return;
        // There are two levels here: the scroll view's contentItem is the flickable, and the
        // flickable's own contentItem is the moving surface that holds the form. The contentY
        // check confirms that the first level really is a flickable.
        auto *flickable = scroll->property("contentItem").value<QQuickItem *>();
        if (!flickable || !flickable->property("contentY").isValid())
            return;
        auto *content = flickable->property("contentItem").value<QQuickItem *>();
        // An item that is not part of the scrolled surface cannot be brought into view by
        // scrolling, so the position is left as it is.
        if (!item->isAncestorOf(content) && !content->isAncestorOf(item))
            return;
        // Measured against the moving surface and not the window, so the result does not depend on
        // how far the form is already scrolled.
        const qreal y = item->mapToItem(content, QPointF(0, 0)).y();
        // The furthest the form can scroll, and 0 when it fits. With content 900 high in a view of
        // 600 this is 300: an item at y 500 asks for 476 and gets 300, one at y 10 asks for -14
        // and gets 0. The 24 leaves a little room above the item.
        const qreal most = qMax<qreal>(0, flickable->property("contentHeight").toReal() - flickable->height());
        flickable->setProperty("contentY", qBound<qreal>(0, y - 24, most));
        screen->settle();
    }
    // The result is the driver's, and callers have to check it, because reveal() does not report
    // failure.
    bool click(const QString &name)
    {
        reveal(name);
        return screen->click(name);
    }
    // A failed ASSERT leaves only this helper; the test that called it carries on.
    void typeInto(const QString &name, const QString &text)
    {
        reveal(name);
        QQuickItem *field = screen->item(name);
        ASSERT_NE(field, nullptr) << qPrintable(name);
        // Some fields are wrappers that expose the real text input as "input", others are the
        // input themselves. A property that does not exist converts to a null pointer, which
        // selects the field itself.
        QQuickItem *box = field->property("input").value<QQuickItem *>();
        if (!box)
            box = field;
        // The click gives the input keyboard focus. That is needed because typeText() sends its
        // keys to the window, which passes them to whatever item has the focus.
        const QPointF centre = box->mapToScene(QPointF(box->width() / 2, box->height() / 2));
        QTest::mouseClick(screen->window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        typeText(text);
    }
    void typeText(const QString &text)
    {
        // toLatin1() gives 0 for a character outside Latin-1, so only Latin text can be typed this
        // way, in the Russian run as well.
        for (const QChar c : text)
            QTest::keyClick(screen->window(), c.toLatin1());
        screen->settle();
    }
    // Settles after the press, so that a following key or check meets the state this one led to.
    void key(Qt::Key k)
    {
        QTest::keyClick(screen->window(), k);
        screen->settle();
    }
    /// Drags @p file over the drop zone and drops it there, as a file manager would.
    void dropFile(const QString &file)
    {
        reveal(QStringLiteral("dropZone"));
        QQuickItem *zone = screen->item(QStringLiteral("dropZone"));
        ASSERT_NE(zone, nullptr);
        // The window takes positions in scene coordinates, so the zone has to be scrolled into
        // view before its centre is computed.
        const QPoint at = zone->mapToScene(QPointF(zone->width() / 2, zone->height() / 2)).toPoint();
        // The events keep only a pointer to this object. sendEvent() delivers before it returns,
        // so a local that lives to the end of the function is enough.
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(file)});
        // Enter, move and drop must come in this order: Qt Quick hands a drop to the areas that
        // accepted the drag before it.
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(screen->window(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(screen->window(), &move);
        screen->settle();
        // Checked between the move and the drop, the only moment when a file hangs over the zone.
        EXPECT_TRUE(sheet->isDropTargeted());
        shoot(QStringLiteral("add-candidate-drop-targeted"));
        QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(screen->window(), &drop);
        screen->settle();
    }
    void shoot(const QString &name) { screen->shoot(name, GetParam()); }
    void expectNoWarnings()
    {
        // The verdict rests on what screenWarnings() returns, while the message prints the full
        // list from smoke->warnings(); the two need not be the same.
        EXPECT_TRUE(ShellTest::screenWarnings(*smoke).isEmpty()) << qPrintable(smoke->warnings().join('\n'));
    }
    bool ru() const { return GetParam() == QLatin1String("ru"); }
    /// Presses Tab until @p item has the keyboard focus, going round the sheet at most twice.
    bool tabTo(QQuickItem *item)
    {
        // The bound of 60 presses ends the loop when the item can never take focus. An item that
        // already has it costs no key press, and a null item gives false.
        for (int i = 0; i < 60 && item && !item->hasActiveFocus(); ++i)
            key(Qt::Key_Tab);
        return item && item->hasActiveFocus();
    }

    // Members are destroyed from the last to the first, so even without TearDown() the driver
    // would go before the QML and the QML before the language.
    std::unique_ptr<InterfaceLanguage> language;
    std::unique_ptr<TestSupport::QmlSmoke> smoke;
    std::unique_ptr<ScreenDriver> screen;
};

} // namespace

// One sheet goes through four stages: an unreadable file, an analysis that never answers, the same
// resume analysed, and the save. Each stage starts from what the previous one left behind, so the
// request and signal counts below add up across them.
TEST_P(AddCandidateScreens, DropAResumeWatchItAnalysedScoredAndTypedInThenAddTheCandidate)
{
    JobPosting *backend = role(QStringLiteral("Backend Engineer"));
    bool holdSummary = true;
    // The callback captures holdSummary by reference and reads it at every request. Turning it to
    // false later lets the next analysis through without installing another callback.
    summaryAnswer = [&](const QString &) {
        return holdSummary ? FakeReply::hang() : FakeOpenAI::chatReply(AddCandidateTest::summaryReply());
    };
    AddCandidateSheet &vm = openSheet(backend);
    ASSERT_NE(load(vm), nullptr) << qPrintable(smoke->warnings().join('\n'));
    EXPECT_EQ(screen->text(QStringLiteral("sheetSubtitle")), QStringLiteral("Backend Engineer"));
    EXPECT_FALSE(screen->shows(QStringLiteral("roleSection"))) << "a sheet opened for a role";
    EXPECT_FALSE(screen->shows(QStringLiteral("errorLine")));
    QQuickItem *add = screen->item(QStringLiteral("addButton"));
    ASSERT_NE(add, nullptr);
    // With nothing entered yet the button is drawn dimmed, at an opacity of 0.4.
    EXPECT_DOUBLE_EQ(add->opacity(), 0.4);
    EXPECT_EQ(screen->text(QStringLiteral("dropHint")),
              ru() ? QStringLiteral("PDF, DOCX, DOC, ODT, RTF или текст · или нажмите, чтобы выбрать файл")
                   : QStringLiteral("PDF, DOCX, DOC, ODT, RTF, or text · or click to browse"));
    shoot(QStringLiteral("add-candidate-fresh"));

    // A PDF that a broken download left without its beginning: it cannot be read, and says so.
    {
        QFile source(fixture("resume-en.pdf"));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        const QString damaged = dir.filePath(QStringLiteral("damaged.pdf"));
        QFile out(damaged);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Dropping the first 2048 bytes removes the header a PDF begins with, while the name still
        // ends in .pdf.
        out.write(source.readAll().mid(2048));
        // Closing writes out what is still buffered, so the sheet reads the complete damaged file.
        out.close();
        // Watching starts before the drop, so a quick finish cannot be missed. The spy ends with
        // this block; the next stages count from zero with their own.
        QSignalSpy read(&vm, &AddCandidateSheet::processingFinished);
        dropFile(damaged);
        ASSERT_TRUE(waitUntil([&] { return read.count() == 1; }));
        screen->settle();
        ASSERT_TRUE(screen->shows(QStringLiteral("errorLine")));
        EXPECT_EQ(screen->text(QStringLiteral("errorText")), ru() ? QStringLiteral("Не удалось извлечь текст из файла.")
                                                                   : QStringLiteral("Could not extract text from the file."));
        // The failure comes before any model request, which is also why the next stage can wait
        // for the count to reach exactly 1.
        EXPECT_EQ(summaryRequests, 0) << "nothing was sent to the model";
        shoot(QStringLiteral("add-candidate-damaged-pdf"));
    }

    // A slow analysis: the busy row, the spinner in the button; then the time-out.
    dropFile(writeResume(QStringLiteral("Grace Hopper\ngrace@navy.mil\n+1 555 123 4567\ngithub.com/grace/cobol")));
    // Waits until the request has really gone out. Moving the clock earlier could pass the moment
    // before there was anything to time out.
    ASSERT_TRUE(waitUntil([&] { return vm.isExtracting() && summaryRequests == 1; }));
    screen->settle();
    EXPECT_TRUE(screen->shows(QStringLiteral("analyzingRow")));
    EXPECT_TRUE(screen->shows(QStringLiteral("addProgress")));
    EXPECT_FALSE(screen->shows(QStringLiteral("dropZone")));
    shoot(QStringLiteral("add-candidate-busy"));
    QSignalSpy finished(&vm, &AddCandidateSheet::processingFinished);
    // The reply hangs for good, so only the clock can end the analysis. Advancing the fixture's
    // time by 25 seconds brings the time-out without a real wait.
    time.advance(25s);
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    screen->settle();
    ASSERT_TRUE(screen->shows(QStringLiteral("errorLine")));
    EXPECT_EQ(screen->text(QStringLiteral("errorText")), ru() ? QStringLiteral("Анализ резюме: время ожидания истекло. Попробуйте снова.")
                                                               : QStringLiteral("CV analysis timed out. Please try again."));
    EXPECT_TRUE(screen->shows(QStringLiteral("dropZone")));
    shoot(QStringLiteral("add-candidate-time-out"));

    // Again, answered: the card, the fill under way, then the score.
    holdSummary = false;
    dropFile(writeResume(QStringLiteral("Grace Hopper\ngrace@navy.mil\n+1 555 123 4567\ngithub.com/grace/cobol")));
    // The spy still holds the signal from the time-out, so this second analysis brings it to 2.
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 2; }));
    // The form is filled letter by letter on the fixture's clock, which makes the halfway state
    // repeatable: after 850 ms the name stands at "Grace H", 7 of the 12 characters of "Grace
    // Hopper".
    time.advance(850ms); // the name half typed
    screen->settle();
    EXPECT_TRUE(screen->shows(QStringLiteral("resumeCard")));
    EXPECT_TRUE(screen->shows(QStringLiteral("nameField")));
    EXPECT_EQ(vm.candidateName(), QStringLiteral("Grace H"));
    reveal(QStringLiteral("nameField"));
    shoot(QStringLiteral("add-candidate-mid-fill"));
    // Runs the rest of the fill, so the fields checked below hold their final text.
    finishFill(vm);
    // Both conditions are needed: a match must be there and no scoring may still be running.
    ASSERT_TRUE(waitUntil([&] { return vm.hasMatch() && !vm.isScoring(); }));
    screen->settle();
    // The resume text mentions github.com/grace/cobol, but the field ends with the profile
    // address, without the repository.
    EXPECT_EQ(vm.portfolio(), QStringLiteral("github.com/grace"));
    reveal(QStringLiteral("matchRow"));
    ASSERT_NE(screen->item(QStringLiteral("matchRing")), nullptr);
    EXPECT_EQ(screen->item(QStringLiteral("matchRing"))->property("score").toInt(), 82);
    EXPECT_FALSE(screen->text(QStringLiteral("matchRecommendation")).isEmpty());
    reveal(QStringLiteral("resumeCard"));
    shoot(QStringLiteral("add-candidate-card-match"));

    QSignalSpy dismissed(&vm, &AddCandidateSheet::dismissRequested);
    ASSERT_TRUE(screen->click(QStringLiteral("addButton")));
    ASSERT_EQ(dismissed.count(), 1);
    // Read back from the store and not from the sheet, so this shows what was saved: one record,
    // with the name from the form and the same 82 the ring displayed.
    const QList<Candidate *> stored = context().fetch<Candidate>();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first()->name(), QStringLiteral("Grace Hopper"));
    EXPECT_EQ(stored.first()->matchScore(), 82);
    expectNoWarnings();
}

// The sheet is opened without a role, so a name alone must not be enough to save. The session goes
// from the hint to the search it points at, then leaves without storing anything.
TEST_P(AddCandidateScreens, ANameWithoutARoleWaitsForOneAndTheHintLeadsToTheRoleSearch)
{
    AddCandidateSheet &vm = openSheet();
    QObject *root = load(vm);
    ASSERT_NE(root, nullptr) << qPrintable(smoke->warnings().join('\n'));
    // The role section says a role is wanted; the aurora falls from the sheet's top unless
    // transparency is reduced.
    QQuickItem *roleTitle = screen->item(QStringLiteral("roleSectionTitle"));
    ASSERT_NE(roleTitle, nullptr);
    EXPECT_EQ(roleTitle->property("note").toString(), ru() ? QStringLiteral("обязательно") : QStringLiteral("required"));
    EXPECT_TRUE(screen->shows(QStringLiteral("addCandidateTopAurora")));
    // TearDown() restores reduced motion but not this setting, so it is switched back a few lines
    // below. The check in between is an EXPECT, which does not leave the test, so the switch back
    // is reached.
    Motion::instance().setReduceTransparency(true);
    screen->settle();
    EXPECT_FALSE(screen->shows(QStringLiteral("addCandidateTopAurora")));
    Motion::instance().setReduceTransparency(false);
    screen->settle();
    shoot(QStringLiteral("add-candidate-role-required"));
    // The name field is used only after this toggle has been pressed; no resume was dropped that
    // would fill it.
    ASSERT_TRUE(click(QStringLiteral("manualToggle")));
    typeInto(QStringLiteral("nameField"), QStringLiteral("Ada"));
    EXPECT_EQ(vm.candidateName(), QStringLiteral("Ada"));
    ASSERT_TRUE(screen->shows(QStringLiteral("roleHint")));
    EXPECT_FALSE(screen->item(QStringLiteral("roleHintText"))->property("truncated").toBool()) << "read whole";
    EXPECT_TRUE(screen->shows(QStringLiteral("newRoleButton"))) << "the workspace has no role yet";
    key(Qt::Key_Return);
    EXPECT_EQ(context().fetch<Candidate>().size(), 0) << "Return with the button disabled does nothing";
    shoot(QStringLiteral("add-candidate-needs-role"));
    QSignalSpy asked(&vm, &AddCandidateSheet::newRoleRequested);
    ASSERT_TRUE(screen->click(QStringLiteral("newRoleButton")));
    EXPECT_EQ(asked.count(), 1);

    // A role arrives; the hint points at the search, where the keyboard picks it.
    role(QStringLiteral("Backend Engineer"));
    screen->settle();
    ASSERT_TRUE(screen->click(QStringLiteral("roleHintText")));
    QQuickItem *roleField = screen->item(QStringLiteral("roleSearchField"));
    ASSERT_NE(roleField, nullptr);
    EXPECT_TRUE(roleField->property("input").value<QQuickItem *>()->hasActiveFocus());
    // No click or Tab comes in between, so the text reaches the search only if the click on the
    // hint moved the focus there.
    typeText(QStringLiteral("back"));
    ASSERT_TRUE(screen->shows(QStringLiteral("roleResults")));
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    EXPECT_EQ(screen->text(QStringLiteral("roleChipTitle")), QStringLiteral("Backend Engineer"));
    EXPECT_FALSE(screen->shows(QStringLiteral("roleHint")));
    // A typed name and a picked role are enough; no resume and no contact details were given.
    EXPECT_TRUE(vm.canSave());

    // With no list open, Escape closes the sheet and stores nothing.
    QSignalSpy closing(root, SIGNAL(closeRequested()));
    // The spy names closeRequested() as a string because root is known here only as a QObject,
    // with no C++ signal to point at.
    key(Qt::Key_Escape);
    EXPECT_EQ(closing.count(), 1);
    EXPECT_EQ(context().fetch<Candidate>().size(), 0);
    expectNoWarnings();
}

// Everything after loading is done with keys. The two backend roles differ in age and the two
// candidates in update time, so the row a key press lands on is known in advance.
TEST_P(AddCandidateScreens, AKeyboardOnlyWalkThroughRoleCandidateAndLinks)
{
    JobPosting *backend = role(QStringLiteral("Backend Engineer"), 2);
    backend->setDepartment(QStringLiteral("Platform"));
    role(QStringLiteral("Backend Lead"), 1);
    JobPosting *data = role(QStringLiteral("Data Engineer"));
    // Both candidates belong to the data role, not to the backend role picked below, because the
    // search leaves out candidates of the selected role.
    Candidate *ada = candidate(QStringLiteral("Ada Lovelace"), data);
    ada->setExtractedRole(QStringLiteral("Analyst"));
    ada->setMatchScore(87);
    ada->setEmail(QStringLiteral("ada@example.com"));
    candidate(QStringLiteral("Adam Smith"), data)->setExtractedRole(QStringLiteral("Economist"));
    ada->setUpdatedAt(time.now().addSecs(60)); // the most recently updated: listed first
    AddCandidateSheet &vm = openSheet();
    ASSERT_NE(load(vm), nullptr) << qPrintable(smoke->warnings().join('\n'));

    // Tab to the role search and type: the list opens; Down enters it, Escape closes it.
    QQuickItem *roleField = screen->item(QStringLiteral("roleSearchField"));
    ASSERT_NE(roleField, nullptr);
    QQuickItem *roleInput = roleField->property("input").value<QQuickItem *>();
    // The limit of ten presses turns an unreachable field into a failed assertion instead of an
    // endless loop.
    for (int i = 0; i < 10 && !roleInput->hasActiveFocus(); ++i)
        key(Qt::Key_Tab);
    ASSERT_TRUE(roleInput->hasActiveFocus());
    typeText(QStringLiteral("backend"));
    ASSERT_TRUE(screen->shows(QStringLiteral("roleResults")));
    key(Qt::Key_Down);
    EXPECT_EQ(vm.postingResults()->highlightedRow(), 0);
    shoot(QStringLiteral("add-candidate-role-list"));
    key(Qt::Key_Escape);
    EXPECT_FALSE(screen->shows(QStringLiteral("roleResults"))) << "Escape closes the list, not the sheet";
    EXPECT_EQ(vm.postingSearch(), QStringLiteral("backend"));
    // Any edit opens the list again. The blank at the end does not narrow it, because the search
    // ignores blanks around the text.
    typeText(QStringLiteral(" "));
    ASSERT_TRUE(screen->shows(QStringLiteral("roleResults")));
    // The newer role comes first: one Down reaches Backend Lead in row 0, the second reaches
    // Backend Engineer in row 1.
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    EXPECT_EQ(vm.selectedPosting(), backend) << "the older of the two, second in the list";
    EXPECT_EQ(screen->text(QStringLiteral("roleChipTitle")), QStringLiteral("Backend Engineer"));
    EXPECT_EQ(screen->text(QStringLiteral("sheetSubtitle")), QStringLiteral("Backend Engineer"));
    shoot(QStringLiteral("add-candidate-picked-role"));

    // The candidate search, by keyboard too.
    QQuickItem *existingField = screen->item(QStringLiteral("existingSearchField"));
    ASSERT_NE(existingField, nullptr);
    QQuickItem *existingInput = existingField->property("input").value<QQuickItem *>();
    for (int i = 0; i < 10 && !existingInput->hasActiveFocus(); ++i)
        key(Qt::Key_Tab);
    ASSERT_TRUE(existingInput->hasActiveFocus());
    typeText(QStringLiteral("ada"));
    ASSERT_TRUE(screen->shows(QStringLiteral("existingResults")));
    // "ada" also begins "Adam", so both candidates are listed. Ada was updated 60 seconds later,
    // so a single Down followed by Return picks her.
    EXPECT_EQ(vm.existingResults()->count(), 2);
    shoot(QStringLiteral("add-candidate-existing-results"));
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    EXPECT_EQ(vm.selectedExisting(), ada);
    ASSERT_TRUE(screen->shows(QStringLiteral("existingCard")));
    EXPECT_EQ(screen->text(QStringLiteral("existingName")), QStringLiteral("Ada Lovelace"));
    EXPECT_EQ(screen->text(QStringLiteral("addButtonLabel")), ru() ? QStringLiteral("Привязать к роли")
                                                                   : QStringLiteral("Link to Role"));
    shoot(QStringLiteral("add-candidate-selected-card"));
    QQuickItem *clearExisting = screen->item(QStringLiteral("clearExisting"));
    ASSERT_NE(clearExisting, nullptr);
    ASSERT_TRUE(tabTo(clearExisting));
    key(Qt::Key_Space);
    EXPECT_FALSE(vm.hasExisting());
    EXPECT_EQ(vm.selectedPosting(), backend) << "clearing the candidate keeps the role";

    // Links: typed, Return adds a chip; a refused scheme stays in the field with its reason.
    QQuickItem *linkField = screen->item(QStringLiteral("profileLinkField"));
    ASSERT_NE(linkField, nullptr);
    // This field is itself the text input, without an inner "input" property, so its own focus is
    // tested.
    for (int i = 0; i < 12 && !linkField->hasActiveFocus(); ++i)
        key(Qt::Key_Tab);
    ASSERT_TRUE(linkField->hasActiveFocus());
    // Return empties the field and leaves the focus in it, so the links can be typed one after
    // another without going back.
    typeText(QStringLiteral("linkedin.com/in/ada"));
    key(Qt::Key_Return);
    typeText(QStringLiteral("github.com/ada"));
    key(Qt::Key_Return);
    typeText(QStringLiteral("www.ada.dev"));
    key(Qt::Key_Return);
    typeText(QStringLiteral("file:///etc/passwd"));
    key(Qt::Key_Return);
    // Four links were entered and three kept; the file address is the one refused.
    EXPECT_EQ(vm.profileURLs().size(), 3);
    EXPECT_TRUE(screen->shows(QStringLiteral("profileLinkError")));
    EXPECT_EQ(vm.profileURLInput(), QStringLiteral("file:///etc/passwd"));
    reveal(QStringLiteral("profileLinkChips"));
    shoot(QStringLiteral("add-candidate-link-chips"));

    // The refused text is cleared, Ada picked again, and the add button pressed, all by keys.
    QTest::keyClick(screen->window(), Qt::Key_A, Qt::ControlModifier);
    // Ctrl+A before this selected the whole text, so one Backspace removes it. That press went
    // through QTest directly because key() sends no modifiers.
    key(Qt::Key_Backspace);
    EXPECT_TRUE(vm.profileURLInput().isEmpty());
    ASSERT_TRUE(tabTo(existingInput));
    typeText(QStringLiteral("ada"));
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    ASSERT_EQ(vm.selectedExisting(), ada);
    ASSERT_TRUE(tabTo(screen->item(QStringLiteral("addButton"))));
    QSignalSpy dismissed(&vm, &AddCandidateSheet::dismissRequested);
    key(Qt::Key_Return);
    EXPECT_EQ(dismissed.count(), 1);
    // Saving with an existing candidate moves that record: Ada began in the data role and now
    // belongs to the backend role.
    EXPECT_EQ(ada->jobPosting(), backend);
    expectNoWarnings();
}

// Each test runs once per language, and the language code becomes the last part of its name, so
// one run can be selected by it.
INSTANTIATE_TEST_SUITE_P(Languages, AddCandidateScreens, ::testing::Values(QStringLiteral("en"), QStringLiteral("ru")),
                         [](const auto &info) { return info.param.toStdString(); });
