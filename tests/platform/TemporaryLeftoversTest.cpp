// SPDX-License-Identifier: MIT
#include "audio/ChunkSpillFile.h"
#include "platform/core/TemporaryLeftovers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

/// The id of a process that has ended.
qint64 endedProcessId()
{
    QProcess process;
    process.start(QStringLiteral("/bin/true"), {});
    EXPECT_TRUE(process.waitForStarted());
    const qint64 pid = process.processId();
    EXPECT_TRUE(process.waitForFinished());
    return pid;
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

} // namespace

TEST(TemporaryLeftovers, AKilledProcessesQueuedAudioGoesAtTheNextStart)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A process that queues audio and is killed, as kill -9 would end the app.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ChunkSpillFile spill(dir.path());
        QFuture<std::optional<ChunkSpillFile::Location>> written = spill.append(QByteArray(64 * 1024, 'a'));
        written.waitForFinished();
        ::kill(::getpid(), SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    const QStringList left = QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(left.size(), 1) << "the killed process left its queued audio";
    ASSERT_TRUE(QFileInfo::exists(dir.filePath(left.first() + QStringLiteral("/chunks.pcm"))));

    // A running process's queued audio stays.
    ChunkSpillFile mine(dir.path());
    ASSERT_TRUE(mine.append(QByteArray(1024, 'b')).result().has_value());

    EXPECT_EQ(TemporaryLeftovers::removeLeftovers(dir.path()), 1);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{QFileInfo(mine.folderPath()).fileName()});
}

TEST(TemporaryLeftovers, OnlyOurOwnOfEndedProcessesIsRemovedAndNoLinkIsFollowed)
{
    QTemporaryDir dir;
    QTemporaryDir outside;
    ASSERT_TRUE(dir.isValid() && outside.isValid());
    const QString ended = QString::number(endedProcessId());
    const QString precious = outside.filePath(QStringLiteral("precious.txt"));
    ASSERT_TRUE(writeFile(precious, "keep me"));
    QDir folder(dir.path());

    // What an ended process of ours left: a résumé's copy, a folder with audio and a link.
    const QString copy = QStringLiteral("velq-resume-%1-a1B2c3.doc").arg(ended);
    ASSERT_TRUE(writeFile(folder.filePath(copy), "doc"));
    const QString audio = QStringLiteral("velq-audio-%1-Zz9Yy8").arg(ended);
    ASSERT_TRUE(folder.mkdir(audio));
    ASSERT_TRUE(writeFile(folder.filePath(audio + QStringLiteral("/chunks.pcm")), "pcm"));
    ASSERT_TRUE(QFile::link(precious, folder.filePath(audio + QStringLiteral("/link"))));
    // Ours by name, but a link: never followed, never removed.
    const QString linked = QStringLiteral("velq-audio-%1-LiNk00").arg(ended);
    ASSERT_TRUE(QFile::link(outside.path(), folder.filePath(linked)));
    // Of processes still running (this one, the first one), and names that are not ours.
    const QStringList kept{
        linked,
        QStringLiteral("velq-audio-%1-AbCdEf").arg(::getpid()),
        QStringLiteral("velq-resume-1-AbCdEf.doc"),
        QStringLiteral("velq-notes-%1.txt").arg(ended),
        QStringLiteral("velq-audio-%1-short").arg(ended),
        QStringLiteral("other-audio-%1-AbCdEf").arg(ended),
    };
    for (const QString &name : kept.mid(1))
        ASSERT_TRUE(writeFile(folder.filePath(name), "other"));

    EXPECT_EQ(TemporaryLeftovers::removeLeftovers(dir.path()), 2);
    QStringList left = folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    left.sort();
    QStringList expected = kept;
    expected.sort();
    EXPECT_EQ(left, expected);
    QFile target(precious);
    ASSERT_TRUE(target.open(QIODevice::ReadOnly));
    EXPECT_EQ(target.readAll(), QByteArray("keep me"));
}
