// SPDX-License-Identifier: MIT
// Reading a two-page résumé: our PDF and DOCX readers, and the pdftotext program on the
// same PDF for comparison (it includes starting a process, as running any converter would).
#include "BenchPaths.h"
#include "resume/CVExtraction.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

namespace {

QString fixture(const char *name)
{
    return QString::fromUtf8(BenchPaths::resumeFixtures()) + QLatin1Char('/') + QString::fromLatin1(name);
}

QByteArray bytesOf(const char *name)
{
    QFile file(fixture(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void readFixture(benchmark::State &state, const char *name)
{
    const QByteArray data = bytesOf(name);
    if (data.isEmpty()) {
        state.SkipWithError("fixture missing");
        return;
    }
    qsizetype characters = 0;
    for (auto _ : state) {
        const QString text = CVExtraction::extractTextFromData(data);
        characters = text.size();
        benchmark::DoNotOptimize(text.constData());
    }
    state.counters["characters"] = static_cast<double>(characters);
    state.SetBytesProcessed(state.iterations() * data.size());
}

void BM_ResumeReadTwoPagePdf(benchmark::State &state)
{
    readFixture(state, "resume-two-page.pdf");
}
BENCHMARK(BM_ResumeReadTwoPagePdf)->Unit(benchmark::kMillisecond);

void BM_ResumeReadTwoPageDocx(benchmark::State &state)
{
    readFixture(state, "resume-two-page.docx");
}
BENCHMARK(BM_ResumeReadTwoPageDocx)->Unit(benchmark::kMillisecond);

void BM_PdftotextTwoPagePdf(benchmark::State &state)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (program.isEmpty()) {
        state.SkipWithError("pdftotext is not installed");
        return;
    }
    const QStringList arguments{fixture("resume-two-page.pdf"), QStringLiteral("-")};
    for (auto _ : state) {
        QProcess process;
        process.start(program, arguments);
        process.waitForFinished(30000);
        benchmark::DoNotOptimize(process.readAllStandardOutput().size());
    }
}
BENCHMARK(BM_PdftotextTwoPagePdf)->Unit(benchmark::kMillisecond);

} // namespace
