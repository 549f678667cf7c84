// SPDX-License-Identifier: MIT
// Mail that anyone can send the recruiter, and the inbox import into a large workspace.
// - HTML mail to text: the time per byte stays the same however large the body and however
//   hostile its markup (an unclosed script, nesting without end, stray end tags).
// - One message's turn on the main thread, once read and parsed on the thread pool, at
//   1,000 to 20,000 candidates (goal: under one frame, 16 ms, at 2,000, and under 100 ms at
//   20,000), and the first lookup of a run, which reads every candidate's address once.
// - With the test fakes built: a whole run of 20 messages against the Gmail fake on a thread
//   of its own (main-thread time per message); 17 MB messages, one or twenty (the memory of
//   one message at a time); and a model stream flooded while the main thread is busy (the
//   memory and time it takes to end at the reply bound).
#include "ExtraMemory.h"
#include "ThreadTime.h"
#include "ai/SmartInboxIngestion.h"
#include "integrations/InboxApplicantIndex.h"
#include "integrations/MailText.h"
#include "model/Candidate.h"
#include "model/JobPosting.h"
#include "model/ModelContainer.h"

#include <QEventLoop>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#ifdef VELQ_BENCH_HAS_FAKES
#include "FakeHttpServer.h"
#include "FakeMailProviders.h"
#include "FakeOpenAI.h"
#include "ScopedEnv.h"
#include "ai/AIModelClient.h"
#include "integrations/InboxImportRun.h"

#include <QElapsedTimer>
#include <QThread>
#endif

namespace InboxImportBench {

namespace {

/// An HTML mail of about @p bytes in one of the shapes below.
enum Shape { OrdinaryReply, UnclosedScript, EndlessNesting, References };

QString htmlMail(Shape shape, qsizetype bytes)
{
    QString html;
    html.reserve(bytes + 256);
    switch (shape) {
    case OrdinaryReply:
        // A reply as mail programs write it: quoted blocks in blocks, links, references.
        html = QStringLiteral("<html><head><style>p{margin:0}</style></head><body><div dir=\"ltr\">");
        for (int n = 0; html.size() < bytes; ++n) {
            html += QStringLiteral("<div class=\"gmail_quote\"><blockquote style=\"margin:0 0 0 .8ex\"><p>On Tuesday, "
                                   "Ada&nbsp;Park wrote:</p><p>Thanks for the call &ndash; I&rsquo;ve attached my "
                                   "r&eacute;sum&eacute; (%1). <a href=\"https://example.com/cv?n=%1&amp;x=1\">Portfolio</a>"
                                   "<br>Best,<br>Ada</p>")
                        .arg(n);
            if (n % 8 == 7)
                html += QStringLiteral("</blockquote></div>").repeated(8);
        }
        return html;
    case UnclosedScript:
        html = QStringLiteral("<p>Hello</p><script>var s = '");
        while (html.size() < bytes)
            html += QStringLiteral("x = 1; if (a < b) y(); ");
        return html;
    case EndlessNesting:
        while (html.size() < bytes / 2)
            html += QStringLiteral("<div><span>");
        while (html.size() < bytes)
            html += QStringLiteral("</p></b>");
        return html;
    case References:
        while (html.size() < bytes)
            html += QStringLiteral("R&eacute;sum&eacute; &check; &NotEqualTilde; &#x1F600; &amp &copy AT&T ");
        return html;
    }
    return html;
}

void BM_HtmlMailToText(benchmark::State &state)
{
    const QString html = htmlMail(Shape(state.range(0)), state.range(1) * 1024);
    qsizetype characters = 0;
    for (auto _ : state)
        characters = MailText::htmlToText(html).size();
    state.SetBytesProcessed(state.iterations() * html.size());
    static const char *const names[] = {"ordinary reply", "unclosed script", "endless nesting", "references"};
    state.SetLabel(QStringLiteral("%1, %2 KB of HTML, %3 characters of text")
                       .arg(QString::fromLatin1(names[state.range(0)]))
                       .arg(state.range(1))
                       .arg(characters)
                       .toStdString());
}
BENCHMARK(BM_HtmlMailToText)
    ->ArgsProduct({{OrdinaryReply, UnclosedScript, EndlessNesting, References}, {100, 400, 1600, 6400, 25600}})
    ->Unit(benchmark::kMillisecond);

/// A store of @p candidates candidates in one role, each with an address.
struct Workspace
{
    QTemporaryDir dir;
    std::unique_ptr<ModelContainer> container;
    JobPosting *role = nullptr;

    explicit Workspace(int candidates)
    {
        ModelContainerOptions options;
        options.autosaveDelay = std::chrono::hours(1);
        container = ModelContainer::open(dir.filePath(QStringLiteral("store.sqlite")), options);
        ModelContext &context = container->mainContext();
        JobPosting::Fields rf;
        rf.title = QStringLiteral("Platform Engineer");
        rf.mustHaveSkills = {QStringLiteral("Go"), QStringLiteral("Kubernetes")};
        rf.createdAt = QDateTime::currentDateTimeUtc();
        role = context.insert(new JobPosting(rf));
        for (int n = 0; n < candidates; ++n) {
            Candidate::Fields f;
            f.jobPosting = role;
            f.name = QStringLiteral("Existing Candidate %1").arg(n);
            f.email = QStringLiteral("Existing.Candidate%1@Example.com").arg(n);
            f.addedAt = rf.createdAt;
            context.insert(new Candidate(f))->setResumeText(QStringLiteral("Go and Kubernetes for %1 years.").arg(n % 15));
        }
        context.save();
    }

    static Workspace &of(int candidates)
    {
        static std::map<int, std::unique_ptr<Workspace>> made;
        std::unique_ptr<Workspace> &w = made[candidates];
        if (!w)
            w = std::make_unique<Workspace>(candidates);
        return *w;
    }
};

InboxApplicationDraft applicationOf(int n)
{
    return SmartInboxIngestion::parseApplicationEmail(
        QStringLiteral("New Applicant <applicant%1@example.org>").arg(n), QStringLiteral("Application for Platform Engineer"),
        QStringLiteral("Hello,\nI have six years of Go, Docker and Kubernetes.\nPhone: +49 30 1234 5678\nBest"));
}

// A run's turn on the main thread for one message that is already read: the applicant looked
// up in the run's index, the candidate written and the store saved.
void BM_InboxImportMessageOnTheMainThread(benchmark::State &state)
{
    Workspace &w = Workspace::of(int(state.range(0)));
    ModelContext &context = w.container->mainContext();
    InboxApplicantIndex applicants(context);
    (void)applicants.find(QStringLiteral("nobody@example.org"), w.role, {});
    static int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const InboxApplicationDraft draft = applicationOf(n++);
        state.ResumeTiming();
        const auto outcome = SmartInboxIngestion::importApplication(
            draft, w.role, context, {}, [&](const QString &email) { return applicants.find(email, w.role, {}); });
        applicants.note(*outcome.candidate);
    }
    state.SetLabel(QStringLiteral("%1 candidates").arg(state.range(0)).toStdString());
}
BENCHMARK(BM_InboxImportMessageOnTheMainThread)->Arg(1000)->Arg(2000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

// The first lookup of a run: every candidate's address read and filed once.
void BM_InboxImportFirstLookup(benchmark::State &state)
{
    Workspace &w = Workspace::of(int(state.range(0)));
    ModelContext &context = w.container->mainContext();
    for (auto _ : state) {
        state.PauseTiming();
        auto applicants = std::make_unique<InboxApplicantIndex>(context);
        state.ResumeTiming();
        benchmark::DoNotOptimize(applicants->find(QStringLiteral("existing.candidate7@example.com"), w.role, {}));
        state.PauseTiming();
        applicants.reset();
        state.ResumeTiming();
    }
    state.SetLabel(QStringLiteral("%1 candidates").arg(state.range(0)).toStdString());
}
BENCHMARK(BM_InboxImportFirstLookup)->Arg(1000)->Arg(2000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

#ifdef VELQ_BENCH_HAS_FAKES

/// Runs @p task to its end on an event loop of its own. @return false when it threw.
template<typename T>
bool finish(QCoro::Task<T> task, T *out)
{
    QEventLoop loop;
    bool done = false;
    bool ok = true;
    auto run = [](QCoro::Task<T> t, T *result, bool *finished, bool *succeeded, QEventLoop *l) -> QCoro::Task<void> {
        try {
            *result = co_await std::move(t);
        } catch (...) {
            *succeeded = false;
        }
        *finished = true;
        l->quit();
    }(std::move(task), out, &done, &ok, &loop);
    if (!done)
        loop.exec();
    return ok;
}

/// A Gmail fake on a thread of its own, serving @p count messages of @p body, from @p senders
/// different addresses (1: all from one applicant).
struct GmailOnItsThread
{
    FakeHttpServerThread thread;
    FakeGmail *gmail = nullptr;
    std::unique_ptr<Bench::ScopedEnv> base;

    GmailOnItsThread(int count, const QByteArray &body, const QString &mimeType, int senders)
    {
        thread.run([&](FakeHttpServer &server) {
            gmail = new FakeGmail(&server, [](const QString &t) { return t == QLatin1String("bench"); });
            const QJsonObject part = FakeGmail::part(mimeType, body);
            for (int n = 0; n < count; ++n) {
                gmail->addMessage(FakeGmail::message(QString::number(n),
                                                     QStringLiteral("Applicant %1 <applicant%1@example.org>").arg(n % senders),
                                                     QStringLiteral("Application for Platform Engineer"), part));
            }
        });
        base = std::make_unique<Bench::ScopedEnv>("VELQ_TEST_GMAIL_BASE_URL", thread.baseUrl().toEncoded());
    }
    ~GmailOnItsThread()
    {
        thread.run([this](FakeHttpServer &) { delete gmail; });
    }
};

// A whole run of 20 ordinary messages: the main thread's processor time per message.
void BM_InboxImportRun(benchmark::State &state)
{
    Workspace &w = Workspace::of(int(state.range(0)));
    const QByteArray body("Hello,\nI have six years of Go, Docker and Kubernetes.\nPhone: +49 30 1234 5678\nBest\n");
    GmailOnItsThread fake(InboxImportRun::kMessageLimit, body.repeated(40), QStringLiteral("text/plain"), 1000);
    double mainThread = 0;
    for (auto _ : state) {
        auto source = makeInboxMessageSource(InboxProvider::gmail, QStringLiteral("bench"));
        const double before = Bench::threadCpuSeconds();
        InboxSyncRunResult result;
        if (!finish(InboxImportRun::run(*source, InboxImportRun::kMessageLimit, w.role->persistentModelID(),
                                        w.container->mainContext(), {}),
                    &result)
            || result.scannedCount != InboxImportRun::kMessageLimit) {
            state.SkipWithError("the run did not read the mailbox");
            return;
        }
        mainThread += Bench::threadCpuSeconds() - before;
    }
    state.counters["main_ms_per_message"] =
        1000.0 * mainThread / double(state.iterations() * InboxImportRun::kMessageLimit);
    state.SetLabel(QStringLiteral("%1 candidates").arg(state.range(0)).toStdString());
}
BENCHMARK(BM_InboxImportRun)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

// 17 MB HTML messages, 1 or 20 of them: what the run needs beyond the store it fills, from
// one sender (each message refreshes the same candidate) and from one sender each (the store
// keeps each new candidate's résumé, the whole body, as it does for any import).
void BM_InboxImportLargeMessages(benchmark::State &state)
{
    const int messages = int(state.range(0));
    const int senders = int(state.range(1));
    QByteArray html("<html><body>");
    while (html.size() < 17 * 1024 * 1024)
        html += "<p>I led a team of twelve engineers for five years &ndash; Go, Kubernetes, Kafka.</p>\n";
    GmailOnItsThread fake(messages, html, QStringLiteral("text/html"), senders);
    for (auto _ : state) {
        state.PauseTiming();
        auto w = std::make_unique<Workspace>(100);
        auto source = makeInboxMessageSource(InboxProvider::gmail, QStringLiteral("bench"));
        const BenchMemory::ExtraMemory memory;
        const double before = Bench::threadCpuSeconds();
        state.ResumeTiming();
        InboxSyncRunResult result;
        if (!finish(InboxImportRun::run(*source, messages, w->role->persistentModelID(), w->container->mainContext(), {}),
                    &result)
            || result.scannedCount != messages) {
            state.SkipWithError("the run did not read the mailbox");
            return;
        }
        state.PauseTiming();
        state.counters["peak_extra_mb"] = memory.mb();
        state.counters["main_thread_s"] = Bench::threadCpuSeconds() - before;
        w.reset();
        state.ResumeTiming();
    }
    state.SetLabel(QStringLiteral("%1 messages of 17 MB from %2 sender(s)").arg(messages).arg(senders).toStdString());
}
BENCHMARK(BM_InboxImportLargeMessages)
    ->Args({1, 1})
    ->Args({20, 1})
    ->Args({20, 20})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A model stream flooded from a thread of its own while the main thread is busy for 400 ms
// once it has begun: the memory it takes and how long until it ends at the 8 MB bound.
void BM_FloodedModelStream(benchmark::State &state)
{
    static const QByteArray patterns[] = {R"(data: {"choices":[{"delta":{"content":"w"}}]})" "\n\n",
                                          R"(data: {"choices":[]})" "\n\n", ": keep-alive\n", "xxxxxxxxxxxxxxxx"};
    static const char *const names[] = {"words", "events that add nothing", "comments", "one endless line"};
    FakeHttpServerThread flood;
    flood.run([&](FakeHttpServer &server) {
        server.route("POST", FakeOpenAI::kChatPath, FakeReply::flood(patterns[state.range(0)], qint64(16) << 30, false));
    });
    QObject::connect(
        &flood.server(), &FakeHttpServer::requestReceived, qApp, [] { QThread::msleep(400); }, Qt::QueuedConnection);
    const Bench::ScopedEnv base("VELQ_TEST_OPENAI_BASE_URL", flood.baseUrl().toEncoded());
    const Bench::ScopedEnv key("OPENAI_API_KEY", "sk-bench-loopback-only");
    for (auto _ : state) {
        const BenchMemory::ExtraMemory memory;
        const qint64 sentBefore = flood.server().floodBytesWritten();
        QString text;
        const bool ok = finish(AIModelClient::streamOpenAI(QStringLiteral("s"), QStringLiteral("u"), 0.6, 30, {}), &text);
        state.counters["peak_extra_mb"] = memory.mb();
        state.counters["server_sent_mb"] = double(flood.server().floodBytesWritten() - sentBefore) / (1024.0 * 1024.0);
        if (ok)
            state.SkipWithError("the flood was taken as an answer");
    }
    state.SetLabel(names[state.range(0)]);
}
BENCHMARK(BM_FloodedModelStream)->DenseRange(0, 3)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

#endif

} // namespace

} // namespace InboxImportBench
