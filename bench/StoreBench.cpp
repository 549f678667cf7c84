// SPDX-License-Identifier: MIT
// The store against a plain C program doing the same rows on the same file in the same run.
// Each benchmark times the store (the reported time) and the plain C baseline, and reports
// both and their ratio. The baseline is what a careful C program would do: the sqlite3 C API,
// numbers kept as numbers and one allocation per text (or blob) it keeps. The goal is a
// ratio within 1.5 for fetching and saving.
#include "model/Candidate.h"
#include "ThreadTime.h"
#include "model/Interview.h"
#include "model/JobPosting.h"
#include "model/Organization.h"
#include "model/User.h"
#include "model/ModelContainer.h"
#include "model/TranscriptSegment.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <cstdlib>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace {

using Seconds = std::chrono::duration<double>;

/// Brings the heap to the same state before either side is timed. Memory freed earlier
/// stays with the process, so that reusing it costs no page faults, and the chunks freed
/// by the last teardown are sorted back into the allocator's bins (glibc does that on the
/// next allocations), so that neither side pays for what the other freed.
void settleHeap()
{
    static const bool kept = [] {
        mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        return true;
    }();
    Q_UNUSED(kept);
    // Each large request sorts up to 10,000 freed chunks.
    for (int i = 0; i < 200; ++i)
        free(malloc(1024 * 1024)); // NOLINT: the allocator itself is what is being settled
}

// The reading benchmarks run one round untimed first. Its memory is then
// reused by the timed rounds; otherwise the first touch of every fresh page (a page fault
// each) swamps the first round of whichever side grows the heap.

/// Wall-clock and CPU time of one side. The CPU time (of this thread, in user and kernel
/// mode) barely moves when other programs share the machine; the wall clock does.
struct Timing
{
    double wall = 0;
    double cpu = 0;
    Timing &operator+=(const Timing &o)
    {
        wall += o.wall;
        cpu += o.cpu;
        return *this;
    }
};

template<typename F>
Timing timed(F &&f)
{
    settleHeap();
    const double cpu = Bench::threadCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    f();
    return {Seconds(std::chrono::steady_clock::now() - start).count(), Bench::threadCpuSeconds() - cpu};
}

struct Ratio
{
    Timing store;
    Timing raw;
    /// Counts one timed round; the store's wall-clock time is the iteration's time.
    void add(benchmark::State &state, std::pair<Timing, Timing> round)
    {
        store += round.first;
        raw += round.second;
        state.SetIterationTime(round.first.wall);
    }
    void report(benchmark::State &state) const
    {
        const double n = static_cast<double>(state.iterations());
        state.counters["store_ms"] = store.wall / n * 1000;
        state.counters["raw_ms"] = raw.wall / n * 1000;
        state.counters["ratio"] = raw.wall > 0 ? store.wall / raw.wall : 0;
        state.counters["store_cpu_ms"] = store.cpu / n * 1000;
        state.counters["raw_cpu_ms"] = raw.cpu / n * 1000;
        state.counters["cpu_ratio"] = raw.cpu > 0 ? store.cpu / raw.cpu : 0;
    }
};

Interview::Fields interviewFields(int n)
{
    Interview::Fields f;
    f.syncID = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    f.title = QStringLiteral("Interview %1").arg(n);
    f.candidateName = QStringLiteral("Candidate %1").arg(n);
    f.status = InterviewStatus::Completed;
    f.speakerNameSystem = QStringLiteral("Candidate");
    f.speakerNameMicrophone = QStringLiteral("Interviewer");
    f.speakerNameUnknown = QStringLiteral("Unknown");
    f.createdAt = f.updatedAt = QDateTime::currentDateTimeUtc();
    return f;
}

QString speakerOf(int n) { return n % 2 ? QStringLiteral("system") : QStringLiteral("microphone"); }

QString segmentText(int n)
{
    return QStringLiteral("I led the migration of our payment services to Kubernetes over two quarters, number %1.").arg(n);
}

TranscriptSegment *addSegment(ModelContext &context, Interview *interview, int n)
{
    TranscriptSegment::Fields f;
    f.interview = interview;
    f.speakerId = speakerOf(n);
    f.text = segmentText(n);
    f.startTime = n * 3000.0;
    f.endTime = n * 3000.0 + 2800.0;
    f.confidence = 0.93;
    f.externalId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return context.insert(new TranscriptSegment(f));
}

ModelContainerOptions quiet()
{
    ModelContainerOptions o;
    o.autosaveDelay = std::chrono::hours(1);
    return o;
}

// The baselines use the sqlite3 C API directly, not the store's own wrapper.

/// A connection opened as the store opens its file.
struct RawDb
{
    sqlite3 *db = nullptr;
    explicit RawDb(const QString &path)
    {
        if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
            qFatal("cannot open %s", qPrintable(path));
        exec("PRAGMA foreign_keys = ON");
        exec("PRAGMA synchronous = NORMAL");
    }
    ~RawDb() { sqlite3_close_v2(db); }
    RawDb(const RawDb &) = delete;
    RawDb &operator=(const RawDb &) = delete;
    void exec(const char *sql) const
    {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            qFatal("%s: %s", sql, sqlite3_errmsg(db));
    }
    [[nodiscard]] sqlite3_stmt *prepare(const char *sql) const
    {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK)
            qFatal("%s: %s", sql, sqlite3_errmsg(db));
        return statement;
    }
    void run(sqlite3_stmt *statement) const
    {
        if (sqlite3_step(statement) != SQLITE_DONE)
            qFatal("%s", sqlite3_errmsg(db));
        sqlite3_reset(statement);
    }
};

/// One column of a row as the baseline keeps it: a number, or a text or blob copied into an
/// allocation of its own.
struct RawCell
{
    int type = SQLITE_NULL;
    sqlite3_int64 integer = 0;
    double real = 0;
    char *bytes = nullptr; ///< malloc'd; texts end with a NUL
    int size = 0;
};

/// The rows the baseline read, as a C program keeps them: each row one allocation holding
/// its cells; frees the rows and their texts when it goes.
struct RawRows
{
    std::vector<RawCell *> rows;
    int columns = 0;
    RawRows() = default;
    RawRows(const RawRows &) = delete;
    RawRows &operator=(const RawRows &) = delete;
    RawRows(RawRows &&o) noexcept
        : rows(std::move(o.rows))
        , columns(o.columns)
    {
        o.rows.clear();
    }
    ~RawRows()
    {
        for (RawCell *row : rows) {
            for (int c = 0; c < columns; ++c)
                std::free(row[c].bytes); // NOLINT: the baseline is plain C
            std::free(row); // NOLINT
        }
    }
    [[nodiscard]] std::size_t size() const { return rows.size(); }
    [[nodiscard]] sqlite3_int64 integerAt(std::size_t row, int column) const { return rows[row][column].integer; }
};

void bindText(sqlite3_stmt *statement, int index, const char *utf8, int size)
{
    sqlite3_bind_text(statement, index, utf8, size, SQLITE_STATIC);
}

/// Reads every column of every row the statement yields and keeps them: numbers as they
/// are, each text and blob copied once into memory of its own.
void rawReadRows(sqlite3_stmt *select, RawRows &out)
{
    const int columns = sqlite3_column_count(select);
    out.columns = columns;
    while (sqlite3_step(select) == SQLITE_ROW) {
        auto *row = static_cast<RawCell *>(std::malloc(sizeof(RawCell) * std::size_t(columns))); // NOLINT: plain C
        for (int c = 0; c < columns; ++c) {
            RawCell &cell = row[c];
            cell = RawCell{};
            cell.type = sqlite3_column_type(select, c);
            switch (cell.type) {
            case SQLITE_INTEGER: cell.integer = sqlite3_column_int64(select, c); break;
            case SQLITE_FLOAT: cell.real = sqlite3_column_double(select, c); break;
            case SQLITE_TEXT:
            case SQLITE_BLOB: {
                const void *data = cell.type == SQLITE_TEXT ? static_cast<const void *>(sqlite3_column_text(select, c))
                                                            : sqlite3_column_blob(select, c);
                cell.size = sqlite3_column_bytes(select, c);
                cell.bytes = static_cast<char *>(std::malloc(std::size_t(cell.size) + 1)); // NOLINT: plain C
                if (cell.size > 0)
                    std::memcpy(cell.bytes, data, std::size_t(cell.size));
                cell.bytes[cell.size] = '\0';
                break;
            }
            default: break;
            }
        }
        out.rows.push_back(row);
    }
    sqlite3_reset(select);
}

RawRows rawReadAll(const RawDb &db, const char *sql)
{
    sqlite3_stmt *select = db.prepare(sql);
    RawRows rows;
    rawReadRows(select, rows);
    sqlite3_finalize(select);
    return rows;
}

/// A random identifier in the form the store's segments carry, written into @p out (37 bytes).
void rawUuid(char out[37])
{
    quint32 words[4];
    QRandomGenerator::global()->fillRange(words);
    const auto *b = reinterpret_cast<const unsigned char *>(words);
    std::snprintf(out, 37, "%02x%02x%02x%02x-%02x%02x-4%01x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1], b[2], b[3],
                  b[4], b[5], b[6] & 0x0F, b[7], (b[8] & 0x3F) | 0x80, b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
}

void BM_OpenAndLoad1000InterviewsWith50KBInsights(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("com.velq.ai/VELQ.store"));
    {
        auto container = ModelContainer::open(path, quiet());
        const QByteArray blob(50 * 1024, 'i');
        for (int n = 0; n < 1000; ++n)
            container->mainContext().insert(new Interview(interviewFields(n)))->setInsightsData(blob);
        container->mainContext().save();
    }
    const auto round = [&] {
        const Timing store = timed([&] {
            auto container = ModelContainer::open(path, quiet());
            benchmark::DoNotOptimize(container->mainContext().fetch<Interview>().size());
        });
        const Timing raw = timed([&] {
            RawDb db(path);
            benchmark::DoNotOptimize(rawReadAll(db, "SELECT * FROM \"Interview\" ORDER BY \"id\"").size());
        });
        return std::pair(store, raw);
    };
    round(); // untimed warm-up (see above timed())
    Ratio ratio;
    for (auto _ : state)
        ratio.add(state, round());
    ratio.report(state);
}
BENCHMARK(BM_OpenAndLoad1000InterviewsWith50KBInsights)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FaultIn3000Segments(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("com.velq.ai/VELQ.store"));
    qint64 interviewId = 0;
    {
        auto container = ModelContainer::open(path, quiet());
        auto *interview = container->mainContext().insert(new Interview(interviewFields(1)));
        for (int n = 0; n < 3000; ++n)
            addSegment(container->mainContext(), interview, n);
        container->mainContext().save();
        interviewId = interview->persistentModelID().rowId;
    }
    const auto round = [&] {
        auto container = ModelContainer::open(path, quiet());
        Interview *interview = container->mainContext().fetch<Interview>().first();
        const Timing store = timed([&] { benchmark::DoNotOptimize(interview->segments().size()); });
        RawDb db(path); // opened fresh, as the store is, so that neither starts with a warm cache
        RawRows rows; // kept, as the store keeps its records
        const Timing raw = timed([&] {
            sqlite3_stmt *select = db.prepare("SELECT * FROM \"TranscriptSegment\" WHERE \"interview\" = ? ORDER BY \"id\"");
            sqlite3_bind_int64(select, 1, interviewId);
            rawReadRows(select, rows);
            sqlite3_finalize(select);
            benchmark::DoNotOptimize(rows.size());
        });
        return std::pair(store, raw);
    };
    round(); // untimed warm-up (see above timed())
    Ratio ratio;
    for (auto _ : state)
        ratio.add(state, round());
    ratio.report(state);
}
BENCHMARK(BM_FaultIn3000Segments)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_Fetch1000InterviewsWith100SegmentsEach(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("com.velq.ai/VELQ.store"));
    {
        auto container = ModelContainer::open(path, quiet());
        for (int i = 0; i < 1000; ++i) {
            auto *interview = container->mainContext().insert(new Interview(interviewFields(i)));
            for (int n = 0; n < 100; ++n)
                addSegment(container->mainContext(), interview, n);
        }
        container->mainContext().save();
    }
    const auto round = [&] {
        std::unique_ptr<ModelContainer> container;
        const Timing store = timed([&] {
            container = ModelContainer::open(path, quiet());
            qsizetype segments = 0;
            for (Interview *interview : container->mainContext().fetch<Interview>())
                segments += interview->segments().size();
            benchmark::DoNotOptimize(segments);
        });
        RawRows interviews;
        RawRows segments;
        const Timing raw = timed([&] {
            RawDb db(path);
            sqlite3_stmt *all = db.prepare("SELECT * FROM \"Interview\" ORDER BY \"id\"");
            rawReadRows(all, interviews);
            sqlite3_finalize(all);
            sqlite3_stmt *select = db.prepare("SELECT * FROM \"TranscriptSegment\" WHERE \"interview\" = ? ORDER BY \"id\"");
            for (std::size_t row = 0; row < interviews.size(); ++row) {
                sqlite3_bind_int64(select, 1, interviews.integerAt(row, 0));
                rawReadRows(select, segments);
            }
            sqlite3_finalize(select);
            benchmark::DoNotOptimize(segments.size());
        });
        return std::pair(store, raw);
    };
    round(); // untimed warm-up (see above timed())
    Ratio ratio;
    for (auto _ : state)
        ratio.add(state, round());
    ratio.report(state);
}
BENCHMARK(BM_Fetch1000InterviewsWith100SegmentsEach)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Save10SegmentsAndOneInterviewUpdate(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("com.velq.ai/VELQ.store"));
    auto container = ModelContainer::open(path, quiet());
    ModelContext &context = container->mainContext();
    auto *interview = context.insert(new Interview(interviewFields(1)));
    interview->setInsightsData(QByteArray(50 * 1024, 'i'));
    context.save();
    // The baseline writes the same rows into a store of its own, so that the two never
    // share row ids: an interview like the store's, then per turn ten segments with the
    // same values and the interview's new title, in one transaction.
    const QString rawPath = dir.filePath(QStringLiteral("raw/VELQ.store"));
    qint64 rawInterviewId = 0;
    {
        auto rawContainer = ModelContainer::open(rawPath, quiet());
        auto *rawInterview = rawContainer->mainContext().insert(new Interview(interviewFields(1)));
        rawInterview->setInsightsData(QByteArray(50 * 1024, 'i'));
        rawContainer->mainContext().save();
        rawInterviewId = rawInterview->persistentModelID().rowId;
    }
    RawDb db(rawPath);
    sqlite3_stmt *insert = db.prepare(
        "INSERT INTO \"TranscriptSegment\" (\"interview\",\"speakerId\",\"text\",\"originalText\",\"displayText\","
        "\"sourceLanguageCode\",\"displayLanguageCode\",\"translationStatusRaw\",\"startTime\",\"endTime\",\"confidence\","
        "\"isEdited\",\"editedAt\",\"externalId\",\"isFinal\") VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    sqlite3_stmt *update = db.prepare("UPDATE \"Interview\" SET \"title\" = ? WHERE \"id\" = ?");
    int n = 0;
    int rawN = 0;
    Ratio ratio;
    for (auto _ : state) {
        const Timing store = timed([&] {
            for (int i = 0; i < 10; ++i)
                addSegment(context, interview, ++n);
            interview->setTitle(QStringLiteral("Interview %1").arg(n));
            context.save();
        });
        const Timing raw = timed([&] {
            db.exec("BEGIN IMMEDIATE");
            char text[160];
            char uuid[37];
            char title[40];
            for (int i = 0; i < 10; ++i) {
                ++rawN;
                const int textSize = std::snprintf(text, sizeof text,
                                                   "I led the migration of our payment services to Kubernetes over two "
                                                   "quarters, number %d.",
                                                   rawN);
                rawUuid(uuid);
                sqlite3_bind_int64(insert, 1, rawInterviewId);
                if (rawN % 2)
                    bindText(insert, 2, "system", 6);
                else
                    bindText(insert, 2, "microphone", 10);
                bindText(insert, 3, text, textSize);
                bindText(insert, 4, text, textSize);
                bindText(insert, 5, text, textSize);
                sqlite3_bind_null(insert, 6);
                sqlite3_bind_null(insert, 7);
                bindText(insert, 8, "none", 4);
                sqlite3_bind_double(insert, 9, rawN * 3000.0);
                sqlite3_bind_double(insert, 10, rawN * 3000.0 + 2800.0);
                sqlite3_bind_double(insert, 11, 0.93);
                sqlite3_bind_int64(insert, 12, 0);
                sqlite3_bind_null(insert, 13);
                bindText(insert, 14, uuid, 36);
                sqlite3_bind_int64(insert, 15, 1);
                db.run(insert);
            }
            bindText(update, 1, title, std::snprintf(title, sizeof title, "Interview %d", rawN));
            sqlite3_bind_int64(update, 2, rawInterviewId);
            db.run(update);
            db.exec("COMMIT");
        });
        ratio.add(state, {store, raw});
    }
    sqlite3_finalize(insert);
    sqlite3_finalize(update);
    ratio.report(state);
}
BENCHMARK(BM_Save10SegmentsAndOneInterviewUpdate)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_DeleteInterviewWith10000Segments(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("com.velq.ai/VELQ.store"));
    Ratio ratio;
    for (auto _ : state) {
        qint64 storeId = 0;
        qint64 rawId = 0;
        {
            auto container = ModelContainer::open(path, quiet());
            for (qint64 *id : {&storeId, &rawId}) {
                auto *interview = container->mainContext().insert(new Interview(interviewFields(1)));
                for (int n = 0; n < 10000; ++n)
                    addSegment(container->mainContext(), interview, n);
                *id = interview->persistentModelID().rowId;
            }
            container->mainContext().save();
        }
        auto container = ModelContainer::open(path, quiet());
        const Timing store = timed([&] {
            container->mainContext().deleteRecord(container->mainContext().model<Interview>(storeId));
            container->mainContext().save();
        });
        RawDb db(path);
        const Timing raw = timed([&] {
            db.exec("BEGIN IMMEDIATE");
            sqlite3_stmt *remove = db.prepare("DELETE FROM \"Interview\" WHERE \"id\" = ?");
            sqlite3_bind_int64(remove, 1, rawId);
            db.run(remove);
            sqlite3_finalize(remove);
            db.exec("COMMIT");
        });
        ratio.add(state, {store, raw});
    }
    ratio.report(state);
}
BENCHMARK(BM_DeleteInterviewWith10000Segments)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OpenAndLoadWorkspace(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("com.velq.ai/VELQ.store"));
    {
        auto container = ModelContainer::open(path, quiet());
        ModelContext &context = container->mainContext();
        auto *user = context.insert(new User({.tokenIdentifier = QStringLiteral("user_01"), .email = QStringLiteral("a@b.c"),
                                              .createdAt = QDateTime::currentDateTimeUtc()}));
        MatchResult match;
        match.overallScore = 77;
        match.summary = QStringLiteral("Strong backend experience with some gaps in infrastructure work.");
        for (int s = 0; s < 8; ++s)
            match.skillMatches.append({QStringLiteral("Skill %1").arg(s), s % 2 == 0, 0.8, QStringLiteral("Used it for years at a payments company.")});
        match.skillGaps = {QStringLiteral("Terraform"), QStringLiteral("Kafka")};
        QList<JobPosting *> postings;
        QList<Organization *> organizations;
        for (int o = 0; o < 20; ++o)
            organizations.append(context.insert(new Organization({.user = user, .name = QStringLiteral("Org %1").arg(o),
                                                                  .iconName = QStringLiteral("building.2.fill"), .colorHue = 0.5,
                                                                  .sortOrder = o, .createdAt = QDateTime::currentDateTimeUtc()})));
        for (int p = 0; p < 100; ++p) {
            auto *posting = context.insert(new JobPosting({.user = user, .title = QStringLiteral("Role %1").arg(p),
                                                           .roleDescription = QString(600, QLatin1Char('d')),
                                                           .mustHaveSkills = {QStringLiteral("Go"), QStringLiteral("SQL")},
                                                           .createdAt = QDateTime::currentDateTimeUtc()}));
            posting->setOrganization(organizations.at(p % 20));
            postings.append(posting);
        }
        for (int c = 0; c < 2000; ++c) {
            auto *candidate = context.insert(new Candidate({.jobPosting = postings.at(c % 100), .name = QStringLiteral("Candidate %1").arg(c),
                                                            .email = QStringLiteral("c%1@example.com").arg(c),
                                                            .addedAt = QDateTime::currentDateTimeUtc()}));
            candidate->setMatchScore(77);
            candidate->setMatchDetails(match);
            candidate->setResumeText(QString(3000, QLatin1Char('r')));
        }
        for (int i = 0; i < 1000; ++i) {
            auto *interview = context.insert(new Interview(interviewFields(i)));
            interview->setOrganization(organizations.at(i % 20));
            interview->setJobPosting(postings.at(i % 100));
        }
        context.save();
    }
    const auto round = [&] {
        const Timing store = timed([&] {
            auto container = ModelContainer::open(path, quiet());
            benchmark::DoNotOptimize(container->mainContext().fetch<Candidate>().size());
        });
        const Timing raw = timed([&] {
            RawDb db(path);
            std::vector<RawRows> tables;
            for (const char *sql : {"SELECT * FROM \"User\"", "SELECT * FROM \"Organization\"", "SELECT * FROM \"JobPosting\"",
                                    "SELECT * FROM \"Candidate\"", "SELECT * FROM \"Interview\""})
                tables.push_back(rawReadAll(db, sql));
            benchmark::DoNotOptimize(tables.size());
        });
        return std::pair(store, raw);
    };
    round(); // untimed warm-up (see above timed())
    Ratio ratio;
    for (auto _ : state)
        ratio.add(state, round());
    ratio.report(state);
}
BENCHMARK(BM_OpenAndLoadWorkspace)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
