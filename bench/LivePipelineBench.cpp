// SPDX-License-Identifier: MIT
// The live pipeline's bookkeeping for one transcript segment: rolling transcript, trigger
// detection, the fallback check, the queue, and the claim and follow-up paths with a model
// that answers at once (none is configured, so every call ends without a request and
// every retry wait is instant). Goal: well under 1 ms per segment once the rolling
// transcript holds 2,500 characters.
#include "live/LiveInsightPipeline.h"
#include "live/SessionState.h"
#include "Utilities/Clock.h"
#include "Utilities/Sleeper.h"

#include <QLoggingCategory>

#include <benchmark/benchmark.h>

namespace {

/// Waits for nothing.
class InstantSleeper final : public Sleeper
{
public:
    QCoro::Task<void> sleep(std::chrono::milliseconds, CancelToken token) override
    {
        token.throwIfCancelled();
        co_return;
    }
};

void BM_PipelineSegment(benchmark::State &state)
{
    QLoggingCategory::setFilterRules(QStringLiteral("com.velq.ai.*=false"));
    for (const char *key : {"OPENAI_API_KEY", "VITE_OPENAI_API_KEY", "GEMINI_API_KEY", "VITE_GEMINI_API_KEY"})
        qunsetenv(key);
    InstantSleeper sleeper;
    LiveInsightPipeline pipeline(Clock::system(), sleeper);
    pipeline.onInsight = [](const AIInsight &insight) { benchmark::DoNotOptimize(insight.title); };
    SessionContext context;
    context.candidateName = QStringLiteral("Ada");
    context.mustHaveSkills = {QStringLiteral("SQL"), QStringLiteral("Kubernetes"), QStringLiteral("Terraform")};
    context.extractedSkills = {QStringLiteral("Python"), QStringLiteral("Go"), QStringLiteral("Airflow")};
    pipeline.start(context, AudioMode::System);

    const QStringList candidateLines{
        QStringLiteral("So at my previous company we rebuilt the ingestion layer from scratch over two quarters"),
        QStringLiteral("I managed 12 engineers across three time zones and we shipped weekly"),
        QStringLiteral("Mostly Python with some Go for the hot paths, and Airflow for scheduling"),
        QStringLiteral("Honestly it was a long story with many twists and I learned a lot from it"),
    };
    // Fill the rolling transcript to its working size first.
    int n = 0;
    while (pipeline.sessionState()->recentTranscript().size() < 2400) {
        pipeline.processSegment(QStringLiteral("system"), candidateLines[n % candidateLines.size()], n * 1000.0);
        ++n;
    }

    for (auto _ : state) {
        const bool interviewer = n % 5 == 4;
        pipeline.processSegment(interviewer ? QStringLiteral("interviewer") : QStringLiteral("candidate"),
                                interviewer ? QStringLiteral("Can you tell me more about that?")
                                            : candidateLines[n % candidateLines.size()],
                                n * 1000.0);
        ++n;
    }
    state.counters["rollingChars"] = static_cast<double>(pipeline.sessionState()->recentTranscript().size());
    pipeline.stop();
}
BENCHMARK(BM_PipelineSegment)->Unit(benchmark::kMicrosecond);

} // namespace
