// SPDX-License-Identifier: MIT
// The transcript panel's rows over a 5,000-row interview: what one new live segment costs
// (goal: under 1 ms of model work) and what one search keystroke costs (goal: under 10 ms),
// each with what a view then reads of the rows it shows.
#include "TranscriptListModel.h"
#include "live/LiveSegmentListModel.h"
#include "model/Interview.h"
#include "model/ModelContainer.h"
#include "model/TranscriptSegment.h"
#include "Utilities/Sleeper.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kRows = 5000;
constexpr int kShownRows = 20; ///< what a window's worth of bubbles reads

/// Ends every wait at once: the follow rule's work is measured, not its 50 ms.
class NoWait final : public Sleeper
{
public:
    QCoro::Task<void> sleep(std::chrono::milliseconds, CancelToken) override { co_return; }
};

const char *const kSentences[] = {
    "I led a team of twelve engineers on the billing platform.",
    "We moved invoices to an event log and cut the monthly close from five days to one.",
    "How did you keep the team aligned during the move?",
    "Weekly demos, and one design document that everyone could edit.",
    "What would you do differently next time?",
    "Я руководила командой из двенадцати инженеров платформы биллинга.",
    "Мы перевели счета на журнал событий и сократили закрытие месяца.",
    "Tell me about a time a release went wrong and what you changed afterwards.",
};

/// An interview of kRows stored rows in a store file of its own, with the panel's rows.
struct Transcript
{
    Transcript()
    {
        container = ModelContainer::open(dir.filePath(QStringLiteral("bench.store")));
        ModelContext &context = container->mainContext();
        context.setAutosaveEnabled(false);
        Interview::Fields f;
        f.title = QStringLiteral("Bench");
        f.speakerNameSystem = QStringLiteral("Candidate");
        f.speakerNameMicrophone = QStringLiteral("Interviewer");
        f.speakerNameUnknown = QStringLiteral("Unknown");
        interview = context.insert(new Interview(f));
        for (int i = 0; i < kRows; ++i) {
            TranscriptSegment::Fields s;
            s.interview = interview;
            s.speakerId = (i / 3) % 2 ? QStringLiteral("system") : QStringLiteral("microphone");
            s.text = QString::fromUtf8(kSentences[i % std::size(kSentences)]) + QStringLiteral(" (%1)").arg(i);
            s.startTime = i * 4000.0;
            s.externalId = QStringLiteral("S%1").arg(i);
            context.insert(new TranscriptSegment(s));
        }
        context.save();
        QCoreApplication::processEvents();
        rows = std::make_unique<TranscriptListModel>(context, interview, &live, &sleeper);
    }
    /// What the view reads of the rows around @p row after a change.
    void readShown(int row)
    {
        const int first = std::max(0, std::min(row, rows->count() - kShownRows));
        for (int r = first; r < std::min(rows->count(), first + kShownRows); ++r) {
            const QModelIndex i = rows->index(r);
            benchmark::DoNotOptimize(rows->data(i, TranscriptListModel::DisplayTextRole));
            benchmark::DoNotOptimize(rows->data(i, TranscriptListModel::HighlightsRole));
            benchmark::DoNotOptimize(rows->data(i, TranscriptListModel::ShowSpeakerLabelRole));
            benchmark::DoNotOptimize(rows->data(i, TranscriptListModel::IsLastInGroupRole));
        }
    }

    QTemporaryDir dir;
    std::unique_ptr<ModelContainer> container;
    Interview *interview = nullptr;
    LiveSegmentListModel live;
    NoWait sleeper;
    std::unique_ptr<TranscriptListModel> rows;
};

Transcript &transcript()
{
    static Transcript t;
    return t;
}

void BM_TranscriptNewLiveSegment(benchmark::State &state)
{
    Transcript &t = transcript();
    t.rows->setSearchText(QString());
    qint64 n = 0;
    for (auto _ : state) {
        // A session's live list is cleared now and then, so that every round sees about
        // kRows stored rows and a few hundred live ones.
        if (n % 500 == 0 && n > 0) {
            state.PauseTiming();
            t.live.clear();
            state.ResumeTiming();
        }
        const LiveSegment segment{QStringLiteral("L%1").arg(n), n % 2 ? QStringLiteral("system") : QStringLiteral("microphone"),
                                  QStringLiteral("And then we shipped it to every customer."), kRows * 4000.0 + n * 10.0,
                                  std::nullopt, 0.8, true};
        t.live.upsert(segment);
        t.readShown(t.rows->count() - 1);
        ++n;
    }
    t.live.clear();
    state.counters["rows"] = t.rows->mergedCount();
}
BENCHMARK(BM_TranscriptNewLiveSegment)->Unit(benchmark::kMicrosecond);

void BM_TranscriptSearchKeystroke(benchmark::State &state)
{
    Transcript &t = transcript();
    // Typing "team" and deleting it again, one keystroke per round.
    const QStringList keystrokes{QStringLiteral("t"), QStringLiteral("te"), QStringLiteral("tea"), QStringLiteral("team"),
                                 QStringLiteral("tea"), QStringLiteral("te"), QStringLiteral("t"), QString()};
    qsizetype k = 0;
    for (auto _ : state) {
        t.rows->setSearchText(keystrokes.at(k++ % keystrokes.size()));
        t.readShown(0);
    }
    t.rows->setSearchText(QString());
    state.counters["rows"] = t.rows->mergedCount();
}
BENCHMARK(BM_TranscriptSearchKeystroke)->Unit(benchmark::kMillisecond);

} // namespace
