// SPDX-License-Identifier: MIT
// The new-interview and folder sheets on screen, offscreen, driven with the mouse and keys
// against the real coordinator; every state is saved as PNG in English and Russian.
#include "FolderSheetViewModel.h"
#include "NewInterviewFixture.h"
#include "ShellScreenDriver.h"

#include "Motion.h"
#include "model/InterviewFolder.h"
#include "Utilities/Localization.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTranslator>

using namespace std::chrono_literals;
using NewInterviewTest::NewInterviewFixture;
using ShellTest::InterfaceLanguage;
using ShellTest::ScreenDriver;
using TestSupport::waitUntil;

namespace {

const QUrl kSheet(QStringLiteral("qrc:/VELQ/NewInterview/NewInterviewSheet.qml"));
const QUrl kFolderSheet(QStringLiteral("qrc:/VELQ/Workspace/FolderSheet.qml"));

class NewInterviewScreens : public NewInterviewFixture, public ::testing::WithParamInterface<QString>
{
protected:
    void SetUp() override
    {
        NewInterviewFixture::SetUp();
        Motion::instance().setReduceMotion(true);
        language = std::make_unique<InterfaceLanguage>(GetParam());
        LiveTest::ScopedLanguage::set(GetParam());
    }
    void TearDown() override
    {
        screen.reset();
        smoke.reset();
        language.reset();
        LiveTest::ScopedLanguage::set(QStringLiteral("en"));
        Motion::instance().setReduceMotion(false);
        NewInterviewFixture::TearDown();
    }
    QObject *load(const QUrl &url, QObject *viewModel)
    {
        smoke = std::make_unique<TestSupport::QmlSmoke>();
        QObject *root = smoke->load(url, {{QStringLiteral("viewModel"), QVariant::fromValue(viewModel)}});
        screen = std::make_unique<ScreenDriver>(*smoke);
        return root;
    }
    /// Scrolls the sheet's form until @p name is in view, as the wheel would.
    void reveal(const QString &name)
    {
        QQuickItem *item = screen->item(name);
        QQuickItem *scroll = screen->item(QStringLiteral("sheetScroll"));
        if (!item || !scroll)
            return;
        auto *flickable = scroll->property("contentItem").value<QQuickItem *>();
        if (!flickable || !flickable->property("contentY").isValid())
            return;
        auto *content = flickable->property("contentItem").value<QQuickItem *>();
        const qreal y = item->mapToItem(content, QPointF(0, 0)).y();
        const qreal most = qMax<qreal>(0, flickable->property("contentHeight").toReal() - flickable->height());
        flickable->setProperty("contentY", qBound<qreal>(0, y - 24, most));
        screen->settle();
    }
    bool click(const QString &name)
    {
        reveal(name);
        return screen->click(name);
    }
    /// Clicks into the text box of the field @p name and types @p text.
    void typeInto(const QString &name, const QString &text)
    {
        reveal(name);
        QQuickItem *field = screen->item(name);
        ASSERT_NE(field, nullptr) << qPrintable(name);
        QQuickItem *box = field->property("input").value<QQuickItem *>();
        if (!box)
            box = field;
        const QPointF centre = box->mapToScene(QPointF(box->width() / 2, box->height() / 2));
        QTest::mouseClick(screen->window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        for (const QChar c : text)
            QTest::keyClick(screen->window(), c.toLatin1());
        screen->settle();
    }
    void shoot(const QString &name) { screen->shoot(name, GetParam()); }
    void expectNoWarnings() { EXPECT_TRUE(ShellTest::screenWarnings(*smoke).isEmpty()) << qPrintable(smoke->warnings().join('\n')); }
    QString writeResume()
    {
        const QString path = dir.filePath(QStringLiteral("grace.txt"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Grace Hopper\nCompiler pioneer.\n");
        return path;
    }

    std::unique_ptr<InterfaceLanguage> language;
    std::unique_ptr<TestSupport::QmlSmoke> smoke;
    std::unique_ptr<ScreenDriver> screen;
};

} // namespace

TEST_P(NewInterviewScreens, PickACandidateAndStartTheInterview)
{
    startSoundServer();
    JobPosting *role = newRole(QStringLiteral("Backend Engineer"), auth->activeOrganization());
    Candidate *ada = newCandidate(QStringLiteral("Ada Byron"), role);
    ada->setExtractedRole(QStringLiteral("Analyst"));
    ada->setMatchScore(87);
    ada->setExtractedSummary(QStringLiteral("Wrote the first program."));
    ada->setExtractedSkills({QStringLiteral("Mathematics"), QStringLiteral("Engines")});
    NewInterviewViewModel &vm = openSheet();
    ASSERT_NE(load(kSheet, &vm), nullptr) << qPrintable(smoke->warnings().join('\n'));
    shoot(QStringLiteral("new-interview-empty"));

    ASSERT_TRUE(screen->click(QStringLiteral("audioMode_microphone")));
    EXPECT_EQ(vm.audioMode(), AudioMode::Microphone);
    typeInto(QStringLiteral("candidateSearchField"), QStringLiteral("ada"));
    ASSERT_TRUE(screen->shows(QStringLiteral("pickerRow0")));
    shoot(QStringLiteral("new-interview-candidate-search"));
    ASSERT_TRUE(click(QStringLiteral("pickerRow0")));
    EXPECT_EQ(screen->text(QStringLiteral("candidateChipName")), QStringLiteral("Ada Byron"));
    EXPECT_EQ(screen->text(QStringLiteral("roleChipTitle")), QStringLiteral("Backend Engineer"));
    EXPECT_TRUE(screen->shows(QStringLiteral("resumeCard"))) << "the candidate's stored summary";
    shoot(QStringLiteral("new-interview-candidate-picked"));

    QSignalSpy dismissed(&vm, &NewInterviewViewModel::dismissRequested);
    ASSERT_TRUE(click(QStringLiteral("startButton")));
    ASSERT_TRUE(waitUntil([&] { return dismissed.count() == 1; })) << qPrintable(vm.startError());
    EXPECT_TRUE(coordinator->isActive());
    EXPECT_TRUE(coordinator->audioService().isCapturing());
    ASSERT_NE(coordinator->currentInterview(), nullptr);
    EXPECT_EQ(coordinator->currentInterview()->candidate(), ada);
    EXPECT_EQ(coordinator->currentInterview()->jobPosting(), role);
    expectNoWarnings();
}

TEST_P(NewInterviewScreens, AFailedStartShowsItsTextAndRecoveryButton)
{
    startSoundServer(false);
    NewInterviewViewModel &vm = openSheet();
    ASSERT_NE(load(kSheet, &vm), nullptr) << qPrintable(smoke->warnings().join('\n'));
    ASSERT_TRUE(screen->click(QStringLiteral("audioMode_microphone")));
    ASSERT_TRUE(click(QStringLiteral("startButton")));
    ASSERT_TRUE(waitUntil([&] { return !vm.isStarting() && screen->shows(QStringLiteral("errorBanner")); }));
    EXPECT_EQ(screen->text(QStringLiteral("errorText")), coordinator->errorText());
    EXPECT_TRUE(screen->shows(QStringLiteral("microphoneSettingsButton")));
    EXPECT_FALSE(screen->shows(QStringLiteral("relaunchButton")));
    ASSERT_TRUE(screen->click(QStringLiteral("microphoneSettingsButton")));
    EXPECT_FALSE(vm.settingsHint().isEmpty());
    shoot(QStringLiteral("new-interview-start-failed"));
    EXPECT_EQ(stored<Interview>(), 0);
    expectNoWarnings();
}

TEST_P(NewInterviewScreens, ResumeLinksAndManualFields)
{
    services.openai.replyWith(FakeOpenAI::chatReply(NewInterviewTest::summaryReply()).withDelay(120000));
    NewInterviewViewModel &vm = openSheet();
    ASSERT_NE(load(kSheet, &vm), nullptr) << qPrintable(smoke->warnings().join('\n'));

    typeInto(QStringLiteral("profileLinkField"), QStringLiteral("github.com/grace"));
    screen->key(Qt::Key_Return);
    EXPECT_EQ(vm.profileURLs(), QStringList{QStringLiteral("https://github.com/grace")});
    EXPECT_FALSE(vm.isStarting()) << "Return in the link field adds the link and starts nothing";
    typeInto(QStringLiteral("profileLinkField"), QStringLiteral("file:///etc/passwd"));
    screen->key(Qt::Key_Return);
    EXPECT_TRUE(screen->shows(QStringLiteral("profileLinkError")));

    const QString resume = writeResume();
    ASSERT_TRUE(vm.handleCVDrop({QUrl::fromLocalFile(resume)}));
    ASSERT_TRUE(waitUntil([&] { return services.openai.chatRequestCount() == 1 && time.pendingSleeps() > 0; }));
    EXPECT_TRUE(screen->shows(QStringLiteral("analyzingRow")));
    shoot(QStringLiteral("new-interview-analysing"));
    time.advance(25s);
    ASSERT_TRUE(waitUntil([&] { return !vm.isExtracting(); }));
    EXPECT_TRUE(screen->shows(QStringLiteral("dropZone")));
    EXPECT_EQ(screen->text(QStringLiteral("dropHint")),
              GetParam() == QLatin1String("ru") ? QStringLiteral("PDF, DOCX, DOC, ODT, RTF или текст · или нажмите, чтобы выбрать файл")
                                                : QStringLiteral("PDF, DOCX, DOC, ODT, RTF, or text · or click to browse"));
    EXPECT_EQ(screen->text(QStringLiteral("errorText")), vm.startError());
    shoot(QStringLiteral("new-interview-resume-timeout"));

    services.openai.replyWith(NewInterviewTest::summaryReply());
    ASSERT_TRUE(vm.handleCVDrop({QUrl::fromLocalFile(resume)}));
    ASSERT_TRUE(waitUntil([&] { return vm.hasSummary(); }));
    EXPECT_TRUE(screen->shows(QStringLiteral("resumeCard")));
    EXPECT_FALSE(screen->shows(QStringLiteral("errorBanner")));

    // The sheet is 720 points high with the manual fields open: the presenter's window follows.
    smoke->window()->resize(440, 720);
    if (auto *root = qobject_cast<QQuickItem *>(smoke->engine().rootObjects().value(0)))
        root->setHeight(720);
    screen->settle();
    ASSERT_TRUE(click(QStringLiteral("manualToggle")));
    EXPECT_TRUE(vm.showManualFields());
    EXPECT_EQ(vm.candidateName(), QStringLiteral("Grace Hopper"));
    typeInto(QStringLiteral("phoneField"), QStringLiteral("+1 555 0100"));
    EXPECT_EQ(vm.phone(), QStringLiteral("+1 555 0100"));
    shoot(QStringLiteral("new-interview-resume-and-manual-fields"));
    expectNoWarnings();
}

/// The visible item under @p item whose "text" is @p text, or nullptr.
static QQuickItem *chooserItemWithText(QQuickItem *item, const QString &text)
{
    if (!item || !item->isVisible())
        return nullptr;
    if (item->property("text").toString() == text)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = chooserItemWithText(child, text))
            return found;
    }
    return nullptr;
}

TEST_P(NewInterviewScreens, TheResumeIsChosenInTheFileChooserByKeys)
{
    const bool ru = GetParam() == QLatin1String("ru");
    // Qt's own texts in the app's language, as main() loads them.
    struct QtTexts
    {
        explicit QtTexts(bool on)
        {
            if (on)
                translators = Localization::installQtTranslations(QCoreApplication::instance(), QStringLiteral("ru"));
        }
        ~QtTexts()
        {
            for (QTranslator *t : translators) {
                QCoreApplication::removeTranslator(t);
                delete t;
            }
        }
        QList<QTranslator *> translators;
    } qtTexts(ru);
    services.openai.replyWith(NewInterviewTest::summaryReply());
    NewInterviewViewModel &vm = openSheet();
    QObject *root = load(kSheet, &vm);
    ASSERT_NE(root, nullptr) << qPrintable(smoke->warnings().join('\n'));
    const QString resume = writeResume();

    // A click on the drop zone opens the chooser in the user's home.
    ASSERT_TRUE(click(QStringLiteral("dropZone")));
    QObject *chooser = root->findChild<QObject *>(QStringLiteral("cvFileDialog"));
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(waitUntil([&] { return chooser->property("visible").toBool(); }))
        << qPrintable(smoke->warnings().join('\n'));
    screen->settle();
    EXPECT_EQ(chooser->property("currentFolder").toUrl(), QUrl::fromLocalFile(QDir::homePath()));
    QQuickItem *content = screen->window()->contentItem();
    EXPECT_NE(chooserItemWithText(content, ru ? QStringLiteral("Открыть") : QStringLiteral("Open")), nullptr);
    EXPECT_NE(chooserItemWithText(content, ru ? QStringLiteral("Отмена") : QStringLiteral("Cancel")), nullptr);
    shoot(QStringLiteral("new-interview-file-chooser"));
    expectNoWarnings();

    // By keys: Ctrl+L for the path, the résumé's path, Return.
    screen->key(Qt::Key_L, Qt::ControlModifier);
    for (const QChar c : resume)
        QTest::keyClick(screen->window(), c.toLatin1());
    screen->settle();
    shoot(QStringLiteral("new-interview-file-chooser-path"));
    screen->key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !chooser->property("visible").toBool(); }));
    EXPECT_EQ(chooser->property("selectedFile").toUrl(), QUrl::fromLocalFile(resume));
    ASSERT_TRUE(waitUntil([&] { return vm.hasSummary(); })) << qPrintable(vm.startError());
    EXPECT_TRUE(screen->shows(QStringLiteral("resumeCard")));
    expectNoWarnings();
}

TEST_P(NewInterviewScreens, CreateAndRenameAFolder)
{
    FolderSheetViewModel create(*auth, context(), nullptr, &time);
    ASSERT_NE(load(kFolderSheet, &create), nullptr) << qPrintable(smoke->warnings().join('\n'));
    shoot(QStringLiteral("folder-new-empty"));
    // Each icon choice is read out by what it shows, never by its symbol's name.
    const bool ru = GetParam() == QLatin1String("ru");
    for (const auto &[name, expected] : {std::pair{"folderIcon0", ru ? "Папка" : "Folder"},
                                          std::pair{"folderIcon3", ru ? "Звезда" : "Star"},
                                          std::pair{"folderIcon8", ru ? "Люди" : "People"}}) {
        QQuickItem *choice = screen->item(QString::fromLatin1(name));
        ASSERT_NE(choice, nullptr) << name;
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(choice);
        ASSERT_NE(accessible, nullptr) << name;
        EXPECT_EQ(accessible->text(QAccessible::Name), QString::fromUtf8(expected)) << name;
    }
    typeInto(QStringLiteral("folderNameField"), QStringLiteral("Engineering"));
    ASSERT_TRUE(screen->click(QStringLiteral("folderIcon3")));
    ASSERT_TRUE(screen->click(QStringLiteral("folderHue1")));
    EXPECT_EQ(create.selectedIcon(), QStringLiteral("star.fill"));
    EXPECT_DOUBLE_EQ(create.selectedHue(), 0.08);
    shoot(QStringLiteral("folder-new-filled"));
    QSignalSpy created(&create, &FolderSheetViewModel::dismissRequested);
    ASSERT_TRUE(screen->click(QStringLiteral("folderConfirm")));
    ASSERT_EQ(created.count(), 1);
    const QList<InterviewFolder *> folders = context().fetch<InterviewFolder>();
    ASSERT_EQ(folders.size(), 1);
    InterviewFolder *folder = folders.first();
    EXPECT_EQ(folder->name(), QStringLiteral("Engineering"));
    EXPECT_EQ(folder->iconName(), QStringLiteral("star.fill"));
    expectNoWarnings();

    FolderSheetViewModel rename(*auth, context(), folder, &time);
    ASSERT_NE(load(kFolderSheet, &rename), nullptr) << qPrintable(smoke->warnings().join('\n'));
    EXPECT_EQ(screen->text(QStringLiteral("folderNameField")), QStringLiteral("Engineering"));
    screen->key(Qt::Key_End);
    for (const QChar c : QStringLiteral(" 2"))
        QTest::keyClick(screen->window(), c.toLatin1());
    ASSERT_TRUE(screen->click(QStringLiteral("folderHue7")));
    shoot(QStringLiteral("folder-rename"));
    screen->key(Qt::Key_Return);
    EXPECT_EQ(folder->name(), QStringLiteral("Engineering 2"));
    EXPECT_DOUBLE_EQ(folder->colorHue(), 0.74);
    expectNoWarnings();
}

INSTANTIATE_TEST_SUITE_P(Languages, NewInterviewScreens, ::testing::Values(QStringLiteral("en"), QStringLiteral("ru")),
                         [](const auto &info) { return info.param.toStdString(); });

TEST_P(NewInterviewScreens, AfterADropTheNameShowsAndTheStartButtonCoversNoField)
{
    NewInterviewViewModel &vm = openSheet();
    ASSERT_NE(load(kSheet, &vm), nullptr) << qPrintable(smoke->warnings().join('\n'));
    // A small window gives the sheet less than its height: its form scrolls.
    auto *root = qobject_cast<QQuickItem *>(smoke->engine().rootObjects().value(0));
    ASSERT_NE(root, nullptr);
    smoke->window()->resize(440, 520);
    root->setHeight(520);
    screen->settle();

    ASSERT_TRUE(vm.handleCVDrop({QUrl::fromLocalFile(writeResume())}));
    ASSERT_TRUE(waitUntil([&] { return vm.hasSummary() && screen->shows(QStringLiteral("resumeCandidateName")); }));
    screen->settle();
    QQuickItem *scroll = screen->item(QStringLiteral("sheetScroll"));
    ASSERT_NE(scroll, nullptr);
    const QRectF viewport = scroll->mapRectToScene(QRectF(0, 0, scroll->width(), scroll->height()));
    const auto sceneRect = [](QQuickItem *i) { return i->mapRectToScene(QRectF(0, 0, i->width(), i->height())); };

    // Who the interview is for shows in the card, in view, with the manual fields folded.
    EXPECT_FALSE(vm.showManualFields());
    EXPECT_EQ(screen->text(QStringLiteral("resumeCandidateName")), QStringLiteral("Grace Hopper"));
    QQuickItem *name = screen->item(QStringLiteral("resumeCandidateName"));
    EXPECT_TRUE(viewport.contains(sceneRect(name))) << "the name is in view without scrolling";
    shoot(QStringLiteral("new-interview-small-sheet-after-drop"));

    // With every section open, no field, scrolled into view, lies under the Start button.
    ASSERT_TRUE(click(QStringLiteral("manualToggle")));
    screen->settle();
    QQuickItem *start = screen->item(QStringLiteral("startButton"));
    ASSERT_NE(start, nullptr);
    QList<QQuickItem *> fields;
    for (QQuickItem *i : root->findChildren<QQuickItem *>())
        if (i->inherits("QQuickTextField") && i->isVisible())
            fields << i;
    ASSERT_GE(fields.size(), 9);
    auto *flickable = scroll->property("contentItem").value<QQuickItem *>();
    auto *content = flickable->property("contentItem").value<QQuickItem *>();
    const qreal most = qMax<qreal>(0, flickable->property("contentHeight").toReal() - flickable->height());
    for (QQuickItem *field : fields) {
        // Its lowest place in the viewport: the bottom line of the visible form.
        const qreal bottom = field->mapToItem(content, QPointF(0, field->height())).y();
        flickable->setProperty("contentY", qBound<qreal>(0, bottom - flickable->height(), most));
        screen->settle();
        const QRectF shown = sceneRect(field).intersected(viewport);
        EXPECT_FALSE(shown.isEmpty()) << qPrintable(field->property("placeholderText").toString());
        EXPECT_FALSE(shown.intersects(sceneRect(start))) << qPrintable(field->property("placeholderText").toString());
    }
    expectNoWarnings();
}

TEST_P(NewInterviewScreens, ArrowsAndReturnInTheSearchesMoveThroughAndPickResults)
{
    JobPosting *engineer = newRole(QStringLiteral("Backend Engineer"), auth->activeOrganization());
    newRole(QStringLiteral("Backend Lead"), auth->activeOrganization());
    newCandidate(QStringLiteral("Ada Byron"), engineer);
    newCandidate(QStringLiteral("Adam Smith"), engineer);
    NewInterviewViewModel &vm = openSheet();
    ASSERT_NE(load(kSheet, &vm), nullptr) << qPrintable(smoke->warnings().join('\n'));
    QQuickItem *scroll = screen->item(QStringLiteral("sheetScroll"));
    ASSERT_NE(scroll, nullptr);
    auto *flickable = scroll->property("contentItem").value<QQuickItem *>();

    // The role search: from no highlight, Up reaches the last row; Return picks the row.
    typeInto(QStringLiteral("roleSearchField"), QStringLiteral("backend"));
    ASSERT_EQ(vm.postingResults()->count(), 2);
    const qreal scrolled = flickable->property("contentY").toReal();
    screen->key(Qt::Key_Up);
    EXPECT_EQ(vm.postingResults()->highlightedRow(), 1);
    screen->key(Qt::Key_Up);
    screen->key(Qt::Key_Up);
    EXPECT_EQ(vm.postingResults()->highlightedRow(), 0) << "the highlight stops at the first row";
    EXPECT_EQ(flickable->property("contentY").toReal(), scrolled) << "the arrows do not scroll the sheet";
    const QString firstRole = static_cast<JobPosting *>(vm.postingResults()->recordAt(0))->title();
    screen->key(Qt::Key_Return);
    EXPECT_FALSE(vm.isStarting()) << "Return picks the row and starts nothing";
    EXPECT_EQ(screen->text(QStringLiteral("roleChipTitle")), firstRole);

    // The candidate search: Down from no highlight to the first row, on to the last, no further.
    typeInto(QStringLiteral("candidateSearchField"), QStringLiteral("ada"));
    ASSERT_EQ(vm.candidateResults()->count(), 2);
    const qreal scrolledAgain = flickable->property("contentY").toReal();
    screen->key(Qt::Key_Down);
    EXPECT_EQ(vm.candidateResults()->highlightedRow(), 0);
    screen->key(Qt::Key_Down);
    screen->key(Qt::Key_Down);
    EXPECT_EQ(vm.candidateResults()->highlightedRow(), 1) << "the highlight stops at the last row";
    EXPECT_EQ(flickable->property("contentY").toReal(), scrolledAgain) << "the arrows do not scroll the sheet";
    const QString second = static_cast<Candidate *>(vm.candidateResults()->recordAt(1))->name();
    shoot(QStringLiteral("new-interview-candidate-highlighted"));
    screen->key(Qt::Key_Return);
    EXPECT_FALSE(vm.isStarting());
    EXPECT_EQ(screen->text(QStringLiteral("candidateChipName")), second);
    EXPECT_EQ(screen->text(QStringLiteral("roleChipTitle")), firstRole) << "the role picked first stays";
    expectNoWarnings();
}
