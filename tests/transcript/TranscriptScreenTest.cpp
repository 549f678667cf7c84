// SPDX-License-Identifier: MIT
// The transcript panel of a running interview in a real window, driven with the mouse and
// keys: listening, stored and live rows following the newest, a search, and an edit. Every
// step is saved as PNG in English and Russian.
#include "../app/ShellScreenDriver.h"
#include "../model/StoreFixture.h"
#include "Motion.h"
#include "ScopedConfiguration.h"
#include "TranscriptPanelModel.h"
#include "live/InterviewCoordinator.h"

#include <QQuickItem>

using namespace std::chrono_literals;
using ShellTest::InterfaceLanguage;
using ShellTest::ScreenDriver;

namespace {

// Loads the transcript panel's QML in a window and drives it with synthetic keys, mouse events and
// a test clock. Rows reach the panel by two ways: segments inserted in the store context, and live
// segments upserted in the coordinator's live model. After such a change the tests advance the
// clock or process events, let the screen settle, then read the panel's model and the QML items by
// object name. The coordinator and the view state are declared before the QML harness, so they
// outlive the items that point to them.
struct Line
{
    const char *speaker;
    // Also the source of the row's identity: storeRows() builds the external id from it, so two
    // lines must not share a start.
    double start;
    const char *english;
    const char *russian;
    // Five lines have 0.91 or more and one has 0.55, so the stored rows include a clearly less
    // certain one.
    std::optional<double> confidence;
};

// The search step depends on these texts: "team" and the stem "команд" each occur in the first,
// second and fourth lines, once per line. A change of wording here can change the match count
// expected there.
const Line kStored[] = {
    {"microphone", 0, "Thanks for joining. Tell me about your last team.",
     "Спасибо, что пришли. Расскажите о вашей последней команде.", 0.96},
    {"system", 6200, "I led a team of twelve engineers on the billing platform.",
     "Я руководила командой из двенадцати инженеров платформы биллинга.", 0.93},
    {"system", 12800, "We moved invoices to an event log and cut the monthly close from five days to one.",
     "Мы перевели счета на журнал событий и сократили закрытие месяца с пяти дней до одного.", 0.91},
    {"microphone", 21000, "How did you keep the team aligned during the move?",
     "Как вы держали команду в курсе во время переезда?", 0.95},
    {"system", 27500, "Weekly demos, and one design document that everyone could edit.",
     "Еженедельные демо и один проектный документ, который мог править каждый.", 0.55},
    {"microphone", 36000, "What would you do differently?", "Что бы вы сделали иначе?", 0.97},
};

// The parameter is the interface language code. A test must set the interview before it calls
// storeRows(), which links the rows to it.
class TranscriptScreen : public StoreFixture, public ::testing::WithParamInterface<QString>
{
protected:
    // Sends the text to the window, not to an item, so the field that should receive it must
    // already have the keyboard focus.
    void typeText(ScreenDriver &screen, const QString &text)
    {
        for (const QChar c : text) {
            // The character travels in the event's text and the key code stays unknown, so
            // Cyrillic letters are typed the same way as Latin ones.
            QTest::sendKeyEvent(QTest::Press, screen.window(), Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, screen.window(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
        screen.settle();
    }
    // Inserts the six lines with both their English text and their Russian translation, whatever
    // the language of the run. It does not wait for the panel: the caller processes events
    // afterwards.
    void storeRows()
    {
        for (const Line &line : kStored) {
            TranscriptSegment::Fields f;
            f.interview = interview;
            f.speakerId = QString::fromLatin1(line.speaker);
            f.text = QString::fromUtf8(line.english);
            f.startTime = line.start;
            // The starts are at least 6200 apart, so an end 5000 after the start keeps the rows
            // from overlapping.
            f.endTime = line.start + 5000;
            f.confidence = line.confidence;
            // The number is written with up to six significant digits: 36000 gives "S36000", the
            // id that the edit step looks up. A start of 1000000 would turn into "S1e+06".
            f.externalId = QStringLiteral("S%1").arg(line.start);
            auto *row = context().insert(new TranscriptSegment(f));
            // The translation is set beside the original text, not in place of it. The edit step
            // relies on this: the Russian run changes the display text and the English run changes
            // the text.
            row->setDisplayText(QString::fromUtf8(line.russian));
            row->setDisplayLanguageCode(QStringLiteral("ru"));
            row->setTranslationStatusRaw(QStringLiteral("translated"));
        }
    }

    TestSupport::ScopedConfiguration config;
    // Null until the test body creates it.
    Interview *interview = nullptr;
};

} // namespace

// The steps build on one another: the search must bring back the eight rows that the live step
// produced, and the edit needs the unfiltered list to find its bubble.
TEST_P(TranscriptScreen, ALiveTranscriptFollowsSearchesAndIsEdited)
{
    const QString language = GetParam();
    const bool russian = language == QLatin1String("ru");
    // Set before the QML is loaded, so that the panel is built in this language.
    InterfaceLanguage scope(language);
    // The motion setting belongs to one shared instance, so it has to be put back even when an
    // ASSERT leaves the test early; the destructor does that on every return.
    struct StillMotion
    {
        StillMotion() { Motion::instance().setReduceMotion(true); }
        ~StillMotion() { Motion::instance().setReduceMotion(false); }
    } still;

    interview = newInterview(QStringLiteral("Ada"));
    interview->setSpeakerNameSystem(QStringLiteral("Ada Lovelace"));
    interview->setSpeakerNameMicrophone(QStringLiteral("Grace Hopper"));
    context().save();
    // The panel reads the coordinator's live rows, live translations and transcription
    // state, not which interview it runs: the live rows are fed here as transcription
    // feeds them.
    InterviewCoordinator coordinator(InterviewCoordinator::Settings{.clock = &time, .sleeper = &time});
    coordinator.configure(&context());
    // The QML is given this same model, so an upsert here is what the panel sees.
    LiveSegmentListModel &live = *coordinator.liveSegmentModel();
    // The live screens' shared search flag and display mode.
    TranscriptViewState view;

    // Created after the coordinator and the view state, and therefore destroyed before them.
    auto smoke = std::make_unique<TestSupport::QmlSmoke>();
    QObject *root = smoke->load(QUrl(QStringLiteral("qrc:/VELQ/Live/TranscriptPanel.qml")),
                                {{QStringLiteral("interview"), QVariant::fromValue(static_cast<QObject *>(interview))},
                                 {QStringLiteral("coordinator"), QVariant::fromValue(static_cast<QObject *>(&coordinator))},
                                 {QStringLiteral("liveSegments"), QVariant::fromValue(static_cast<QObject *>(&live))},
                                 {QStringLiteral("view"), QVariant::fromValue(&view)},
                                 {QStringLiteral("width"), 520},
                                 {QStringLiteral("height"), 600}});
    // The load's warnings are printed here because without a root object nothing further can run.
    ASSERT_NE(root, nullptr) << qPrintable(smoke->warnings().join(QLatin1Char('\n')));
    // The model is created inside the QML, so the test finds it by object name.
    auto *panel = root->findChild<TranscriptPanelModel *>(QStringLiteral("transcriptPanelModel"));
    ASSERT_NE(panel, nullptr);
    // The test clock takes over the model's waits, which then end when the test advances it, with
    // no real time spent.
    panel->setSleeper(&time);
    ScreenDriver screen(*smoke);

    // Nothing said yet.
    ASSERT_TRUE(screen.shows(QStringLiteral("transcriptPlaceholder")));
    EXPECT_EQ(screen.text(QStringLiteral("placeholderTitle")), russian ? QStringLiteral("Слушаем…") : QStringLiteral("Listening…"));
    // The choice between original and translation is offered in the Russian interface and not in
    // the English one.
    EXPECT_EQ(screen.shows(QStringLiteral("displayModeRow")), russian);
    screen.shoot(QStringLiteral("transcript-01-listening"), language);

    // Stored rows arrive through the store, then live ones: the list follows the newest.
    storeRows();
    // Lets the inserted rows reach the panel before live ones are added.
    QCoreApplication::processEvents();
    live.upsert(LiveSegment{QStringLiteral("L1"), QStringLiteral("system"),
                            QStringLiteral("Probably start the migration with the smallest customers."), 42000, 45000, 0.9, true});
    // Unlike L1, this segment has no end, no confidence and a false last flag: a sentence still
    // being spoken, cut off in the middle.
    live.upsert(LiveSegment{QStringLiteral("L2"), QStringLiteral("system"), QStringLiteral("And keep the old path running for a"),
                            46000, std::nullopt, std::nullopt, false});
    // Moves the test clock on for waits that hold back the update; settling then lets the window
    // catch up.
    time.advance(100ms);
    screen.settle();
    auto *list = qobject_cast<QQuickItem *>(screen.item(QStringLiteral("transcriptList")));
    ASSERT_NE(list, nullptr);
    // Six stored rows and two live ones. The count comes from the model because a list view
    // creates items mainly for the rows near its visible part.
    EXPECT_EQ(panel->rows()->count(), 8);
    // The newest row is in view, whole.
    QQuickItem *newest = screen.item(QStringLiteral("bubble:L2"));
    ASSERT_NE(newest, nullptr);
    // The whole bubble is mapped into the list's coordinates, where the visible box runs from 0 to
    // the list's height. Checking just the top would accept a last row cut off at the bottom.
    const QRectF newestInList = newest->mapRectToItem(list, QRectF(0, 0, newest->width(), newest->height()));
    EXPECT_GE(newestInList.top(), 0);
    EXPECT_LE(newestInList.bottom(), list->height());
    screen.shoot(QStringLiteral("transcript-02-live"), language);

    // The application's search command opens the bar, which takes the keyboard.
    view.setSearching(true);
    // The bar must be open and hold the focus before the keys are sent.
    screen.settle();
    ASSERT_TRUE(screen.shows(QStringLiteral("searchBar")));
    // Upper case against texts in lower case, so the match has to ignore case in both alphabets.
    // The Russian word is a stem that has to match "команде", "командой" and "команду".
    typeText(screen, russian ? QStringLiteral("КОМАНД") : QStringLiteral("TEAM"));
    EXPECT_EQ(panel->searchText(), russian ? QStringLiteral("КОМАНД") : QStringLiteral("TEAM"));
    // Both languages give 3: the matching stored lines contain the word once each, and neither
    // live row contains it.
    EXPECT_EQ(screen.text(QStringLiteral("matchCountText")), russian ? QStringLiteral("3") : QStringLiteral("3"));
    screen.shoot(QStringLiteral("transcript-03-search"), language);

    // Escape closes it and every row is back.
    screen.key(Qt::Key_Escape);
    // The test set this flag itself, so finding it false shows that Escape reached the shared
    // state and did not merely hide the bar.
    EXPECT_FALSE(view.isSearching());
    EXPECT_EQ(panel->searchText(), QString());
    EXPECT_FALSE(screen.shows(QStringLiteral("searchBar")));
    EXPECT_EQ(panel->rows()->count(), 8);

    // Edit the interviewer's last question through the bubble's menu and save it.
    QQuickItem *bubble = screen.item(QStringLiteral("bubble:S36000"));
    ASSERT_NE(bubble, nullptr);
    // A mouse event needs a point in the window, so the bubble's centre is mapped to the scene.
    const QPointF centre = bubble->mapToScene(QPointF(bubble->width() / 2, bubble->height() / 2));
    QTest::mouseClick(screen.window(), Qt::RightButton, Qt::NoModifier, centre.toPoint());
    screen.settle();
    ASSERT_TRUE(screen.click(QStringLiteral("editMenuItem")));
    ASSERT_TRUE(screen.shows(QStringLiteral("bubbleEditor")));
    // Removes the closing question mark, which needs the editor to have the focus and its cursor
    // at the end. "differently?" becomes "differently", and the typed " today?" then completes the
    // sentence.
    screen.key(Qt::Key_Backspace);
    typeText(screen, russian ? QStringLiteral(" сейчас?") : QStringLiteral(" today?"));
    screen.shoot(QStringLiteral("transcript-04-editing"), language);
    ASSERT_TRUE(screen.click(QStringLiteral("saveEditButton")));
    EXPECT_FALSE(screen.shows(QStringLiteral("bubbleEditor")));
    TranscriptSegment *edited = nullptr;
    // Reads the interview's own segments, not the panel's rows, so the checks below show what was
    // stored and not just what is displayed.
    for (TranscriptSegment *s : interview->segments())
        if (s->externalId() == QStringLiteral("S36000"))
            edited = s;
    ASSERT_NE(edited, nullptr);
    EXPECT_TRUE(edited->isEdited());
    if (russian) {
        // The translation was edited; what was said stays.
        EXPECT_EQ(edited->displayText(), QStringLiteral("Что бы вы сделали иначе сейчас?"));
        EXPECT_EQ(edited->text(), QStringLiteral("What would you do differently?"));
    } else {
        EXPECT_EQ(edited->text(), QStringLiteral("What would you do differently today?"));
    }
    ASSERT_TRUE(screen.shows(QStringLiteral("editedBadge")));
    screen.shoot(QStringLiteral("transcript-05-edited"), language);

    // The assertion looks at the filtered list, but a failure prints the harness's full list of
    // warnings.
    EXPECT_TRUE(ShellTest::screenWarnings(*smoke).isEmpty()) << qPrintable(smoke->warnings().join(QLatin1Char('\n')));
}

// Goes through following, leaving the end, staying put and following again. The position left by
// one phase is the start of the next, so the conditions that later phases need are asserted.
TEST_P(TranscriptScreen, ScrollingBackByTheScrollBarStopsTheFollowAndPageDownReachesTheEnd)
{
    const QString language = GetParam();
    InterfaceLanguage scope(language);
    struct StillMotion
    {
        StillMotion() { Motion::instance().setReduceMotion(true); }
        ~StillMotion() { Motion::instance().setReduceMotion(false); }
    } still;

    // A long conversation, its rows of very different heights.
    interview = newInterview(QStringLiteral("Ada"));
    for (int i = 0; i < 160; ++i) {
        TranscriptSegment::Fields f;
        f.interview = interview;
        f.speakerId = QLatin1String(i % 3 == 0 ? "microphone" : "system");
        // The sentence is repeated 1 + (i * 7) % 9 times: once for row 0, eight times for row 1,
        // six for row 2. Nine neighbouring rows take all the lengths from 1 to 9, so a height
        // estimated from a few rows does not fit the others.
        f.text = QStringLiteral("Row %1. ").arg(i) + QStringLiteral("We moved the invoices to an event log. ").repeated(1 + (i * 7) % 9);
        f.startTime = i * 4000.0;
        f.endTime = f.startTime + 3500;
        f.externalId = QStringLiteral("S%1").arg(i);
        context().insert(new TranscriptSegment(f));
    }
    // Here the stored rows exist before the panel is loaded, unlike in the test above, where they
    // arrive in an open panel.
    context().save();
    // The panel reads the coordinator's live rows, live translations and transcription
    // state, not which interview it runs: the live rows are fed here as transcription
    // feeds them.
    InterviewCoordinator coordinator(InterviewCoordinator::Settings{.clock = &time, .sleeper = &time});
    coordinator.configure(&context());
    LiveSegmentListModel &live = *coordinator.liveSegmentModel();

    auto smoke = std::make_unique<TestSupport::QmlSmoke>();
    QObject *root = smoke->load(QUrl(QStringLiteral("qrc:/VELQ/Live/TranscriptPanel.qml")),
                                {{QStringLiteral("interview"), QVariant::fromValue(static_cast<QObject *>(interview))},
                                 {QStringLiteral("coordinator"), QVariant::fromValue(static_cast<QObject *>(&coordinator))},
                                 {QStringLiteral("liveSegments"), QVariant::fromValue(static_cast<QObject *>(&live))},
                                 {QStringLiteral("width"), 520},
                                 {QStringLiteral("height"), 600}});
    ASSERT_NE(root, nullptr) << qPrintable(smoke->warnings().join(QLatin1Char('\n')));
    auto *panel = root->findChild<TranscriptPanelModel *>(QStringLiteral("transcriptPanelModel"));
    ASSERT_NE(panel, nullptr);
    panel->setSleeper(&time);
    ScreenDriver screen(*smoke);
    screen.settle();
    auto *list = qobject_cast<QQuickItem *>(screen.item(QStringLiteral("transcriptList")));
    ASSERT_NE(list, nullptr);
    // The contentY at which the last row and the bottom margin touch the list's lower edge. The
    // origin is included because a list view can move it as it learns the real row heights. With
    // origin 0, margins of 10, content 5000 and height 600 this gives max(-10, 4410) = 4410;
    // content of 300 would give -10, the top position.
    const auto endY = [list] {
        const qreal originY = list->property("originY").toReal();
        return std::max(originY - list->property("topMargin").toReal(),
                        originY + list->property("contentHeight").toReal() + list->property("bottomMargin").toReal()
                            - list->height());
    };
    // Within two pixels of the end counts as the end. The limit is computed anew on each call,
    // since the content height changes.
    const auto atEnd = [&] { return list->property("contentY").toReal() >= endY() - 2; };
    // Whether the row's bubble lies, whole, within the list's box.
    const auto inView = [&](const QString &name) {
        // A row far from the visible part may have no item at all; that means "not in view" and is
        // not a failure.
        QQuickItem *bubble = screen.item(name);
        if (!bubble)
            return false;
        const QRectF box = bubble->mapRectToItem(list, QRectF(0, 0, bubble->width(), bubble->height()));
        return box.top() >= -1 && box.bottom() <= list->height() + 1;
    };
    // Row n starts at 700000 + n * 3000, so the first starts at 703000. The last stored row ends
    // at 159 * 4000 + 3500 = 639500, so each new line is the newest.
    const auto say = [&](int n) {
        live.upsert(LiveSegment{QStringLiteral("L%1").arg(n), QStringLiteral("system"),
                                QStringLiteral("A new line, number %1.").arg(n), 700000.0 + n * 3000, 701000.0 + n * 3000, 0.9, true});
        time.advance(100ms);
        screen.settle();
    };

    // The interview goes on: the list follows the newest row.
    say(1);
    // Asserted because the drag below means something only if the list was following before it.
    ASSERT_TRUE(atEnd());
    ASSERT_TRUE(inView(QStringLiteral("bubble:L1")));

    // The user drags the scroll bar's handle back up, then lets go.
    QQuickItem *bar = nullptr;
    // Searched from the list's parent, since the bar need not be a child of the list, and by class
    // name, which needs no private Qt header.
    for (QQuickItem *candidate : list->parentItem()->findChildren<QQuickItem *>()) {
        if (candidate->inherits("QQuickScrollBar") && candidate->isVisible())
            bar = candidate;
    }
    ASSERT_NE(bar, nullptr);
    // Position and size are fractions of the bar, so their sum times its height is the handle's
    // lower edge. With 0.9 and 0.1 on a bar of 600 that is 600, and the press four pixels higher
    // lands on the handle.
    const qreal handleBottom = (bar->property("position").toReal() + bar->property("size").toReal()) * bar->height();
    const QPoint grab = bar->mapToScene(QPointF(bar->width() / 2, handleBottom - 4)).toPoint();
    QTest::mousePress(screen.window(), Qt::LeftButton, Qt::NoModifier, grab);
    // Ten moves of 20 pixels. The release comes at the point of the last move, so it adds no jump
    // of its own.
    for (int dy = 20; dy <= 200; dy += 20)
        QTest::mouseMove(screen.window(), grab - QPoint(0, dy));
    QTest::mouseRelease(screen.window(), Qt::LeftButton, Qt::NoModifier, grab - QPoint(0, 200));
    screen.settle();
    ASSERT_FALSE(atEnd()) << "the list stays where the drag left it";
    // Taken after settling, as the position that the next two rows must not change.
    const qreal readingAt = list->property("contentY").toReal();

    // New rows arrive while the user reads further up: the list stays where the user put it.
    say(2);
    say(3);
    EXPECT_FALSE(atEnd());
    EXPECT_NEAR(list->property("contentY").toReal(), readingAt, 1.0);
    EXPECT_FALSE(inView(QStringLiteral("bubble:L3")));

    // Page Down, pressed until the list stops moving, reaches the very end.
    list->forceActiveFocus();
    // A press that leaves contentY unchanged ends the loop. The limit of 400 keeps a list that
    // goes on moving from hanging the test; the check after the loop then decides.
    for (int page = 0; page < 400; ++page) {
        const qreal before = list->property("contentY").toReal();
        screen.key(Qt::Key_PageDown);
        if (list->property("contentY").toReal() == before)
            break;
    }
    EXPECT_TRUE(atEnd()) << "contentY " << list->property("contentY").toReal() << ", end " << endY();
    // This bubble was out of view before the paging, so reaching it shows that the rows added
    // meanwhile are part of the end.
    EXPECT_TRUE(inView(QStringLiteral("bubble:L3")));

    // Back at the end, the list follows the newest row again.
    say(4);
    EXPECT_TRUE(atEnd());
    EXPECT_TRUE(inView(QStringLiteral("bubble:L4")));
    EXPECT_TRUE(ShellTest::screenWarnings(*smoke).isEmpty()) << qPrintable(smoke->warnings().join(QLatin1Char('\n')));
}

// The language code becomes the suffix of the test's name, where letters such as "en" and "ru" are
// valid.
INSTANTIATE_TEST_SUITE_P(Languages, TranscriptScreen, ::testing::Values(QStringLiteral("en"), QStringLiteral("ru")),
                         [](const auto &info) { return info.param.toStdString(); });
