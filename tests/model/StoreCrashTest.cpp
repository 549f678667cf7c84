// SPDX-License-Identifier: MIT
// A process killed in the middle of saving leaves a sound store with the last committed data.
#include "StoreFixture.h"
#include "TestPaths.h"
#include "model/SqliteConnection.h"

#include <QProcess>

#include <csignal>

// This file's own names, apart from those of the other tests compiled with it.
namespace StoreCrashTestFile {

namespace {

TEST(StoreCrash, KilledWriterLeavesASoundStoreWithWholeBatches)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("com.velq.ai/VELQ.store"));
    QProcess writer;
    writer.start(TestSupport::TestPaths::storeWriterProgram(), {path});
    ASSERT_TRUE(writer.waitForStarted());
    int lastSaved = 0;
    QByteArray output;
    while (lastSaved < 5 && writer.waitForReadyRead(30000)) {
        output += writer.readAllStandardOutput();
        const QList<QByteArray> lines = output.split('\n');
        for (const QByteArray &line : lines) {
            if (line.startsWith("saved "))
                lastSaved = std::max(lastSaved, line.mid(6).toInt());
        }
    }
    ASSERT_GE(lastSaved, 5) << writer.readAllStandardError().toStdString();
    // The writer spends nearly all its time inside a save; kill it there.
    ::kill(static_cast<pid_t>(writer.processId()), SIGKILL);
    ASSERT_TRUE(writer.waitForFinished(60000));

    {
        SqliteConnection db(path);
        EXPECT_EQ(db.queryText("PRAGMA integrity_check"), QStringLiteral("ok"));
        const qint64 segments = db.queryInt("SELECT count(*) FROM \"TranscriptSegment\"");
        EXPECT_GE(segments, lastSaved * 100);
        EXPECT_EQ(segments % 100, 0) << "a batch is saved whole or not at all";
        EXPECT_EQ(db.queryText("SELECT \"title\" FROM \"Interview\""),
                  QStringLiteral("batch %1").arg(segments / 100));
    }
    TestSupport::VirtualTime time;
    ModelContainerOptions options;
    options.clock = &time;
    options.sleeper = &time;
    auto container = ModelContainer::open(path, options);
    EXPECT_EQ(container->mainContext().fetch<Interview>().size(), 1);
}

} // namespace

} // namespace StoreCrashTestFile
