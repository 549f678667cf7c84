// SPDX-License-Identifier: MIT
// A step row's entrance, the word stream of its label and detail, and the inline
// reasoning line, in virtual time.
#include "ReasoningFixture.h"

#include "InlineReasoningState.h"
#include "ReasoningRules.h"
#include "StepEntrance.h"
#include "WordStream.h"

#include <QSignalSpy>

using namespace ReasoningTest;

namespace {

// Checks a step row's timing by comparing whole logs kept in virtual time. The Entrance fixture
// connects to a StepEntrance and a WordStream, appends a stamped line whenever a phase, the word
// count or the icon scale changes, and enter() plays the pair to its end. The later tests use the
// plain VirtualClock fixture for word cutting, the inline line's single automatic close and the
// thinking phrases. Connections and properties have to be in place before appear() or start(),
// because the first events fall at time zero.
class Entrance : public VirtualClock
{
protected:
    /// Records every phase as it turns, stamped with the virtual time.
    void watch(StepEntrance &entrance, WordStream *detail = nullptr)
    {
        QObject::connect(&entrance, &StepEntrance::phaseChanged, &entrance, [this, &entrance] { notePhases(entrance); });
        if (detail) {
            // The lambda keeps the last count in its own mutable state and logs only a difference,
            // so a progress signal without a new word leaves no line.
            QObject::connect(detail, &WordStream::progressChanged, detail, [this, detail, shown = 0]() mutable {
                if (detail->visibleCount() != shown) {
                    shown = detail->visibleCount();
                    m_log.append(QStringLiteral("%1 word %2").arg(now(), 0, 'f', 2).arg(shown));
                }
            });
            QObject::connect(detail, &WordStream::completed, detail, [this] { m_log.append(QStringLiteral("%1 detail streamed").arg(now(), 0, 'f', 2)); });
        }
    }
    // The handler is not told what changed, so each flag is compared with its last seen value, and
    // one not seen yet counts as false. Flags that turn in one signal are logged in the order of
    // the array, with the scale after them. A flag that falls back gets "no" before its name, as
    // in "4.80 no burst".
    void notePhases(const StepEntrance &e)
    {
        const std::pair<const char *, bool> flags[] = {
            {"appeared", e.stepAppeared()},     {"icon", e.iconAppeared()},
            {"label", e.labelRevealed()},       {"detail", e.showDetail()},
            {"streamed", e.detailStreamComplete()}, {"citations", e.showCitations()},
            {"burst", e.iconBurst()},
        };
        for (const auto &[name, on] : flags) {
            const QString key = QString::fromLatin1(name);
            if (on != m_on.value(key, false)) {
                m_on[key] = on;
                m_log.append(QStringLiteral("%1 %2%3").arg(now(), 0, 'f', 2).arg(on ? QString() : QStringLiteral("no ")).arg(key));
            }
        }
        if (e.iconPopScale() != m_scale) {
            m_scale = e.iconPopScale();
            m_log.append(QStringLiteral("%1 scale %2").arg(now(), 0, 'f', 2).arg(m_scale));
        }
    }

    /// A row's entrance wired as the row's QML wires it: the detail streams when shown
    /// and reports back when it has.
    void enter(StepEntrance &entrance, WordStream &detail, const AgentStep &s)
    {
        // Watching comes first because Qt calls slots in the order they were connected. The log
        // line for a phase or for completion is therefore written before the connections below
        // react to it, which puts "1.00 detail" before "1.00 word 1" and "1.50 detail streamed"
        // before "1.50 streamed".
        watch(entrance, &detail);
        entrance.setStepId(s.id.toString());
        entrance.setKind(rawValue(s.kind));
        entrance.setHasDetail(s.detail.has_value());
        entrance.setHasCitations(!s.citations.isEmpty());
        detail.setText(s.detail.value_or(QString()));
        detail.setWordInterval(0.05);
        // phaseChanged can fire again while the detail is showing, so started keeps a later phase
        // from restarting the stream. A listening step has its detail marked as streamed at once,
        // which fails the last condition and leaves the word stream unstarted.
        QObject::connect(&entrance, &StepEntrance::phaseChanged, &detail, [&entrance, &detail, started = false]() mutable {
            // The row streams its detail only while it plays the entrance and the detail
            // has not completed; otherwise it draws the detail static.
            if (!started && entrance.showDetail() && entrance.hasDetail() && entrance.shouldStream()
                && !entrance.detailStreamComplete()) {
                started = true;
                detail.start();
            }
        });
        // The end of the stream drives the rest of the entrance: citations follow 0.2 s after this
        // call, so a longer detail delays them by 0.05 s a word.
        QObject::connect(&detail, &WordStream::completed, &entrance, &StepEntrance::finishDetailStream);
        entrance.appear();
        runOut();
    }

    QStringList m_log;
    QHash<QString, bool> m_on;
    double m_scale = 1.0;
};

} // namespace

TEST_F(Entrance, ADetectedStepPlaysItsPhasesInOrder)
{
    const AgentStep s = step(AgentStepKind::Detected, QStringLiteral("Claimed five years of Go"),
                             QStringLiteral("one two three four five six seven eight nine ten"), 2);
    StepEntrance entrance;
    WordStream detail;
    enter(entrance, detail, s);
    // The label comes at 0.80 and the detail 0.20 later. Word 10 follows at 1.00 + 9 × 0.05 =
    // 1.45, completion one interval later at 1.50, and the citations 0.20 after that at 1.70.
    const QStringList expected{
        QStringLiteral("0.00 appeared"), QStringLiteral("0.00 icon"),   QStringLiteral("0.80 label"),
        QStringLiteral("1.00 detail"),   QStringLiteral("1.00 word 1"), QStringLiteral("1.05 word 2"),
        QStringLiteral("1.10 word 3"),   QStringLiteral("1.15 word 4"), QStringLiteral("1.20 word 5"),
        QStringLiteral("1.25 word 6"),   QStringLiteral("1.30 word 7"), QStringLiteral("1.35 word 8"),
        QStringLiteral("1.40 word 9"),   QStringLiteral("1.45 word 10"), QStringLiteral("1.50 detail streamed"),
        QStringLiteral("1.50 streamed"), QStringLiteral("1.70 citations"),
    };
    EXPECT_EQ(m_log, expected);
    EXPECT_TRUE(entrance.shouldStream());
}

TEST_F(Entrance, VerdictListeningAndBareStepsTakeTheirOwnRoads)
{
    struct Case
    {
        AgentStepKind kind;
        std::optional<QString> detail;
        int citations;
        QStringList expected;
    };
    // The three kinds that animate differ in the label's delay (1.80, 1.20 and 1.50 s), and the
    // detail follows the label by 0.20 s in each.
    const QList<Case> cases{
        // A verdict: label at 1.8 s with the icon popping and bursting, the detail at 2.0 s.
        {AgentStepKind::Verdict, QStringLiteral("Consistent"), 0,
         {QStringLiteral("0.00 appeared"), QStringLiteral("0.00 icon"), QStringLiteral("1.80 label"), QStringLiteral("1.80 burst"),
          QStringLiteral("1.80 scale 1.2"), QStringLiteral("1.95 scale 1"), QStringLiteral("2.00 detail"), QStringLiteral("2.00 word 1"),
          QStringLiteral("2.05 detail streamed"), QStringLiteral("2.05 streamed"), QStringLiteral("4.80 no burst")}},
        // Listening: everything with the fade-in, nothing streamed.
        {AgentStepKind::Listening, QStringLiteral("Heard a claim"), 1,
         {QStringLiteral("0.00 appeared"), QStringLiteral("0.00 icon"), QStringLiteral("0.00 label"), QStringLiteral("0.00 detail"),
          QStringLiteral("0.00 streamed"), QStringLiteral("0.00 citations")}},
        // No detail: the pills come with the detail's moment (and again 0.2 s later, unseen).
        {AgentStepKind::CrossRef, std::nullopt, 1,
         {QStringLiteral("0.00 appeared"), QStringLiteral("0.00 icon"), QStringLiteral("1.20 label"), QStringLiteral("1.40 detail"),
          QStringLiteral("1.40 streamed"), QStringLiteral("1.40 citations")}},
        // A detail without citations never shows pills.
        {AgentStepKind::Analyzing, QStringLiteral("Weighs"), 0,
         {QStringLiteral("0.00 appeared"), QStringLiteral("0.00 icon"), QStringLiteral("1.50 label"), QStringLiteral("1.70 detail"),
          QStringLiteral("1.70 word 1"), QStringLiteral("1.75 detail streamed"), QStringLiteral("1.75 streamed")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(rawValue(c.kind).toStdString());
        // The log and the last seen values belong to the fixture and would carry over. A flag left
        // true by the case before would hide the same phase turning on in this one.
        m_log.clear();
        m_on.clear();
        m_scale = 1.0;
        const qint64 start = time.monotonicMs();
        // A clock already on a boundary moves a full 10000 ms, so a start at 0 gives 10000, while
        // one left at 14800 moves 5200 to 20000. Whole seconds keep the two-decimal stamps exact
        // when the origin is subtracted.
        time.advance(std::chrono::milliseconds(10000 - start % 10000)); // each case from a round second
        StepEntrance entrance;
        WordStream detail;
        const qint64 origin = time.monotonicMs();
        QStringList shifted;
        enter(entrance, detail, step(c.kind, QStringLiteral("Label"), c.detail, c.citations));
        // Turns absolute stamps into times since this case began. With an origin of 10000, "11.80
        // scale 1.2" splits at its first space into 11.80 and "scale 1.2", and becomes "1.80 scale
        // 1.2".
        for (const QString &line : std::as_const(m_log)) {
            const double t = line.section(QLatin1Char(' '), 0, 0).toDouble() - double(origin) / 1000.0;
            shifted.append(QStringLiteral("%1 %2").arg(t, 0, 'f', 2).arg(line.section(QLatin1Char(' '), 1)));
        }
        EXPECT_EQ(shifted, c.expected);
    }
}

TEST_F(Entrance, ARowBuiltAgainForASeenStepIsCompleteAndStreamsNothing)
{
    const AgentStep s = step(AgentStepKind::Verdict, QStringLiteral("Confirmed"), QStringLiteral("It holds"), 1);
    {
        StepEntrance first;
        first.setStepId(s.id.toString());
        first.setKind(QStringLiteral("verdict"));
        first.appear();
        // A verdict's label is not due until 1.80 s, so the row goes away with most of its phases
        // unplayed. Having begun is enough for the step to count as seen.
        time.advance(300ms); // scrolled away mid-entrance
    }
    StepEntrance again;
    again.setStepId(s.id.toString());
    again.setKind(QStringLiteral("verdict"));
    again.setHasDetail(true);
    again.setHasCitations(true);
    QSignalSpy phases(&again, &StepEntrance::phaseChanged);
    again.appear();
    EXPECT_TRUE(again.stepAppeared() && again.iconAppeared() && again.labelRevealed() && again.showDetail()
                && again.detailStreamComplete() && again.showCitations());
    EXPECT_FALSE(again.shouldStream());
    EXPECT_FALSE(again.iconBurst());
    // appear() may itself signal the jump to the finished state, so the count is taken after it
    // and only later signals are ruled out.
    const int changes = phases.count();
    runOut();
    EXPECT_EQ(phases.count(), changes) << "a seen step plays nothing later";
}

TEST_F(VirtualClock, TenWordsStreamWithTheLastAt045AndTheCallbackAt05)
{
    WordStream stream;
    stream.setText(QStringLiteral("one two three four five six seven eight nine ten"));
    stream.setWordInterval(0.05);
    QList<double> wordTimes;
    double completedAt = -1;
    QObject::connect(&stream, &WordStream::progressChanged, &stream, [&] {
        if (!stream.isComplete())
            wordTimes.append(now());
    });
    QObject::connect(&stream, &WordStream::completed, &stream, [&] { completedAt = now(); });
    stream.start();
    runOut();
    ASSERT_EQ(wordTimes.size(), 10);
    EXPECT_DOUBLE_EQ(wordTimes.first(), 0.0);
    // The last word comes nine intervals after the first: 9 × 0.05 = 0.45. now() divides whole
    // milliseconds by 1000, so the stamp is 450 / 1000.0 and the strict comparison holds.
    EXPECT_DOUBLE_EQ(wordTimes.last(), 0.45);
    EXPECT_DOUBLE_EQ(completedAt, 0.5);
    EXPECT_EQ(stream.displayedText(), stream.text());
}

TEST_F(VirtualClock, WordsAreCutAtSpacesOnly)
{
    struct Case
    {
        QString text;
        QStringList shown;  // after each word
        QStringList newest; // the shown text from where the newest word begins (it fades in)
    };
    // Tabs and line breaks stay inside a word, and a run of spaces makes no empty word. Spaces
    // before a word are shown with it but lie before newestWordStart(): in "a  b" the second word
    // begins at index 3, so the newest part is "b".
    const QList<Case> cases{
        {QStringLiteral("a  b"), {QStringLiteral("a"), QStringLiteral("a  b")}, {QStringLiteral("a"), QStringLiteral("b")}},
        {QStringLiteral("first line\nsecond"),
         {QStringLiteral("first"), QStringLiteral("first line\nsecond")},
         {QStringLiteral("first"), QStringLiteral("line\nsecond")}},
        {QStringLiteral(" lone "), {QStringLiteral(" lone ")}, {QStringLiteral("lone ")}},
        {QStringLiteral("tab\there now"), {QStringLiteral("tab\there"), QStringLiteral("tab\there now")},
         {QStringLiteral("tab\there"), QStringLiteral("now")}},
    };
    for (const Case &c : cases) {
        WordStream stream;
        stream.setText(c.text);
        QStringList shown;
        QStringList newest;
        EXPECT_EQ(stream.newestWordStart(), -1);
        QObject::connect(&stream, &WordStream::progressChanged, &stream, [&] {
            if (!stream.isComplete()) {
                shown.append(stream.displayedText());
                newest.append(stream.displayedText().mid(stream.newestWordStart()));
            }
        });
        stream.start();
        runOut();
        // The whole text, exactly as given, once the last word is out.
        if (!shown.isEmpty())
            shown.last() = stream.displayedText();
        EXPECT_EQ(shown, c.shown) << qPrintable(c.text);
        EXPECT_EQ(newest, c.newest) << qPrintable(c.text);
    }
    // No words, or reduce motion: everything at once, completed at once.
    for (const bool still : {false, true}) {
        // The first pass has motion on and a text of spaces only, the second has words and reduced
        // motion. Neither may wait, so completion is counted right after start() without moving
        // the clock.
        Motion::instance().setReduceMotion(still);
        WordStream stream;
        stream.setText(still ? QStringLiteral("all at once") : QStringLiteral("   "));
        QSignalSpy completed(&stream, &WordStream::completed);
        stream.start();
        EXPECT_EQ(completed.count(), 1);
        EXPECT_EQ(stream.displayedText(), stream.text());
    }
    Motion::instance().setReduceMotion(false);
}

TEST_F(VirtualClock, TheInlineReasoningLineClosesByItselfOnce)
{
    InlineReasoningState line;
    line.setStepKind(QStringLiteral("analyzing"));
    line.setReasoning(QStringLiteral("The dates overlap by a year."));
    line.setActive(true);
    // The QML engine makes this call once the initial properties are set. Here it is made by hand,
    // after the setters, because the starting state depends on them.
    line.componentComplete();
    EXPECT_TRUE(line.isOpen()) << "created for an active step, it starts open";

    line.setActive(false);
    // The close is due 800 ms after the step goes inactive, so 799 ms must still find the line
    // open and one more must find it closed.
    time.advance(799ms);
    EXPECT_TRUE(line.isOpen());
    time.advance(1ms);
    EXPECT_FALSE(line.isOpen());
    EXPECT_TRUE(line.hasAutoClosed());

    // Active again: opens; finished again: stays open.
    line.setActive(true);
    EXPECT_TRUE(line.isOpen());
    line.setActive(false);
    runOut();
    EXPECT_TRUE(line.isOpen());

    // Closed by the user while active: no automatic close, and none is recorded.
    InlineReasoningState closedByUser;
    closedByUser.setStepKind(QStringLiteral("verdict"));
    closedByUser.setActive(true);
    closedByUser.componentComplete();
    closedByUser.toggle();
    closedByUser.setActive(false);
    runOut();
    EXPECT_FALSE(closedByUser.isOpen());
    EXPECT_FALSE(closedByUser.hasAutoClosed());

    // Created for a finished step: closed, and it stays so.
    InlineReasoningState finished;
    finished.setActive(false);
    finished.componentComplete();
    runOut();
    EXPECT_FALSE(finished.isOpen());
}

TEST_F(VirtualClock, PhrasesAreStableAndTranslated)
{
    const QString reasoning = QStringLiteral("Cross-checking the résumé's dates");
    const QString phrase = ReasoningRules::inlineThinkingPhrase(AgentStepKind::CrossRef, reasoning);
    EXPECT_EQ(ReasoningRules::inlineThinkingPhrase(AgentStepKind::CrossRef, reasoning), phrase);
    EXPECT_TRUE(phrase.endsWith(QChar(0x2026)));
    EXPECT_EQ(ReasoningRules::stepThinkingPhrase(AgentStepKind::Listening, QStringLiteral("Heard")), QStringLiteral("Heard"));
    TextPicker::instance().setLanguage(QStringLiteral("ru"));
    EXPECT_EQ(ReasoningRules::inlineDoneWord(AgentStepKind::Verdict), QStringLiteral("Вывод сформирован"));
    const QString russian = ReasoningRules::stepThinkingPhrase(AgentStepKind::Detected, QStringLiteral("Claim"));
    // Which of the three phrases is picked is left to the rule, so the test accepts any of them
    // and fixes only the set.
    EXPECT_TRUE(QStringList({QStringLiteral("Выявляем утверждение…"), QStringLiteral("Сканируем расшифровку…"),
                             QStringLiteral("Определяем формулировку…")})
                    .contains(russian))
        << qPrintable(russian);
}
