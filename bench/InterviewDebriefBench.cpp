// SPDX-License-Identifier: MIT
// Without a model key every debrief question is answered on the device; a long interview
// has thousands of transcript segments, and the answer should feel instant (goal: under
// 20 ms for 5,000 segments).
#include "ai/InterviewDebrief.h"

#include <benchmark/benchmark.h>

namespace {

/// A 5,000-segment transcript of alternating speakers, about 15 words a segment.
QList<InterviewDebrief::Segment> longTranscript()
{
    const char *lines[] = {
        "We migrated the payments API to GraphQL and kept the old endpoints for a quarter.",
        "How did you decide what to cache, and who owned the invalidation rules?",
        "I led a team of five and mentored two juniors through their first on-call rotations.",
        "Honestly the hardest part was getting stakeholders to agree on the rollout plan.",
        "Can you tell me about a time a system design decision turned out to be wrong?",
        "We built the offline sync layer in Swift and reused the models on Android later.",
        "Lunch was fine, thanks; the commute is about forty minutes each way.",
    };
    QList<InterviewDebrief::Segment> segments;
    segments.reserve(5000);
    for (int i = 0; i < 5000; ++i)
        segments.append({i % 2 ? QStringLiteral("microphone") : QStringLiteral("system"),
                         QString::fromUtf8(lines[(i * 3) % 7]) + QStringLiteral(" (%1)").arg(i), double(i) * 4000.0,
                         double(i) * 4000.0 + 3500.0});
    return segments;
}

QString name(const QString &id)
{
    return id == QLatin1String("system") ? QStringLiteral("Candidate") : QStringLiteral("Interviewer");
}

void BM_LocalDebriefAnswer(benchmark::State &state)
{
    const QList<InterviewDebrief::Segment> segments = longTranscript();
    // A technical and a collaboration cue word: the largest set of expansion terms.
    const QString question = QStringLiteral("What technical skills and team leadership did they show?");
    for (auto _ : state) {
        DebriefResponse answer = InterviewDebrief::localAnswer(&name, segments, question);
        benchmark::DoNotOptimize(answer);
    }
}
BENCHMARK(BM_LocalDebriefAnswer)->Unit(benchmark::kMillisecond);

void BM_LocalDebriefNotFound(benchmark::State &state)
{
    // Nothing matches: every segment is tokenized to name the transcript's main topics.
    const QList<InterviewDebrief::Segment> segments = longTranscript();
    const QString question = QStringLiteral("Kubernetes?");
    for (auto _ : state) {
        DebriefResponse answer = InterviewDebrief::localAnswer(&name, segments, question);
        benchmark::DoNotOptimize(answer);
    }
}
BENCHMARK(BM_LocalDebriefNotFound)->Unit(benchmark::kMillisecond);

} // namespace
