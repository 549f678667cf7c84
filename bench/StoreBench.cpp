// SPDX-License-Identifier: MIT
// The store against plain SQLite doing the same rows in the same run. Each benchmark
// times the store (the reported time) and the plain-SQLite baseline, and reports both
// and their ratio; the goal is a ratio within 2.
#include "model/Candidate.h"
#include "model/Interview.h"
#include "model/JobPosting.h"
#include "model/Organization.h"
#include "model/User.h"
#include "model/ModelContainer.h"
#include "model/SqliteConnection.h"
#include "model/SqliteStatement.h"
#include "model/SqliteTransaction.h"
#include "model/TranscriptSegment.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>

namespace {

using Seconds = std::chrono::duration<double>;

template<typename F>
double timed(F &&f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return Seconds(std::chrono::steady_clock::now() - start).count();
}

struct Ratio
{
    double store = 0;
    double raw = 0;
    void report(benchmark::State &state) const
    {
        const double n = static_cast<double>(state.iterations());
        state.counters["store_ms"] = store / n * 1000;
        state.counters["raw_ms"] = raw / n * 1000;
        state.counters["ratio"] = raw > 0 ? store / raw : 0;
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

TranscriptSegment *addSegment(ModelContext &context, Interview *interview, int n)
{
    TranscriptSegment::Fields f;
    f.interview = interview;
    f.speakerId = n % 2 ? QStringLiteral("system") : QStringLiteral("microphone");
    f.text = QStringLiteral("I led the migration of our payment services to Kubernetes over two quarters, number %1.").arg(n);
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

/// Reads every column of every row into Qt values and keeps them, as loading does.
QList<QVariantList> rawReadAll(SqliteConnection &db, const char *sql, qint64 ownerId = 0)
{
    SqliteStatement select(db, sql);
    if (ownerId)
        select.bindInt(1, ownerId);
    QList<QVariantList> rows;
    while (select.step()) {
        QVariantList row;
        for (int c = 0; c < select.columnCount(); ++c) {
            switch (select.columnType(c)) {
            case SQLITE_INTEGER: row.append(select.columnInt(c)); break;
            case SQLITE_FLOAT: row.append(select.columnDouble(c)); break;
            case SQLITE_TEXT: row.append(select.columnText(c)); break;
            case SQLITE_BLOB: row.append(select.columnBlob(c)); break;
            default: row.append(QVariant()); break;
            }
        }
        rows.append(std::move(row));
    }
    return rows;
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
    Ratio ratio;
    for (auto _ : state) {
        const double store = timed([&] {
            auto container = ModelContainer::open(path, quiet());
            benchmark::DoNotOptimize(container->mainContext().fetch<Interview>().size());
        });
        ratio.raw += timed([&] {
            SqliteConnection db(path);
            benchmark::DoNotOptimize(rawReadAll(db, "SELECT * FROM \"Interview\" ORDER BY \"id\"").size());
        });
        ratio.store += store;
        state.SetIterationTime(store);
    }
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
    Ratio ratio;
    for (auto _ : state) {
        auto container = ModelContainer::open(path, quiet());
        Interview *interview = container->mainContext().fetch<Interview>().first();
        const double store = timed([&] { benchmark::DoNotOptimize(interview->segments().size()); });
        ratio.raw += timed([&] {
            benchmark::DoNotOptimize(rawReadAll(container->connection(),
                                                "SELECT * FROM \"TranscriptSegment\" WHERE \"interview\" = ? ORDER BY \"id\"",
                                                interviewId)
                                         .size());
        });
        ratio.store += store;
        state.SetIterationTime(store);
    }
    ratio.report(state);
}
BENCHMARK(BM_FaultIn3000Segments)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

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
    // share row ids.
    auto rawContainer = ModelContainer::open(dir.filePath(QStringLiteral("raw/VELQ.store")), quiet());
    auto *rawInterview = rawContainer->mainContext().insert(new Interview(interviewFields(1)));
    rawContainer->mainContext().save();
    SqliteConnection &db = rawContainer->connection();
    SqliteStatement insert(db, "INSERT INTO \"TranscriptSegment\" (\"interview\",\"speakerId\",\"text\",\"originalText\","
                               "\"displayText\",\"translationStatusRaw\",\"startTime\",\"endTime\",\"confidence\",\"isEdited\","
                               "\"externalId\",\"isFinal\") VALUES (?,?,?,?,?,?,?,?,?,?,?,?)");
    SqliteStatement update(db, "UPDATE \"Interview\" SET \"title\" = ?, \"insightsData\" = ?, \"updatedAt\" = ? WHERE \"id\" = ?");
    const QByteArray insights(50 * 1024, 'j');
    int n = 0;
    Ratio ratio;
    for (auto _ : state) {
        const double store = timed([&] {
            for (int i = 0; i < 10; ++i)
                addSegment(context, interview, ++n);
            interview->setTitle(QStringLiteral("Interview %1").arg(n));
            context.save();
        });
        ratio.raw += timed([&] {
            SqliteTransaction transaction(db);
            for (int i = 0; i < 10; ++i) {
                const QString text = QStringLiteral("I led the migration, number %1.").arg(++n);
                insert.bindInt(1, rawInterview->persistentModelID().rowId);
                insert.bindText(2, QStringLiteral("system"));
                insert.bindText(3, text);
                insert.bindText(4, text);
                insert.bindText(5, text);
                insert.bindText(6, QStringLiteral("none"));
                insert.bindDouble(7, n * 3000.0);
                insert.bindDouble(8, n * 3000.0 + 2800);
                insert.bindDouble(9, 0.93);
                insert.bindInt(10, 0);
                insert.bindText(11, QUuid::createUuid().toString(QUuid::WithoutBraces));
                insert.bindInt(12, 1);
                insert.execute();
            }
            update.bindText(1, QStringLiteral("Interview %1").arg(n));
            update.bindBlob(2, insights);
            update.bindInt(3, QDateTime::currentMSecsSinceEpoch());
            update.bindInt(4, rawInterview->persistentModelID().rowId);
            update.execute();
            transaction.commit();
        });
        ratio.store += store;
        state.SetIterationTime(store);
    }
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
        const double store = timed([&] {
            container->mainContext().deleteRecord(container->mainContext().model<Interview>(storeId));
            container->mainContext().save();
        });
        ratio.raw += timed([&] {
            SqliteTransaction transaction(container->connection());
            SqliteStatement remove(container->connection(), "DELETE FROM \"Interview\" WHERE \"id\" = ?");
            remove.bindInt(1, rawId);
            remove.execute();
            transaction.commit();
        });
        ratio.store += store;
        state.SetIterationTime(store);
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
    Ratio ratio;
    for (auto _ : state) {
        const double store = timed([&] {
            auto container = ModelContainer::open(path, quiet());
            benchmark::DoNotOptimize(container->mainContext().fetch<Candidate>().size());
        });
        ratio.raw += timed([&] {
            SqliteConnection db(path);
            QList<QList<QVariantList>> tables;
            for (const char *sql : {"SELECT * FROM \"User\"", "SELECT * FROM \"Organization\"", "SELECT * FROM \"JobPosting\"",
                                    "SELECT * FROM \"Candidate\"", "SELECT * FROM \"Interview\""})
                tables.append(rawReadAll(db, sql));
            benchmark::DoNotOptimize(tables.size());
        });
        ratio.store += store;
        state.SetIterationTime(store);
    }
    ratio.report(state);
}
BENCHMARK(BM_OpenAndLoadWorkspace)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
