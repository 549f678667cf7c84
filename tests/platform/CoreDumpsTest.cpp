// SPDX-License-Identifier: MIT
// A crash of a program that holds secrets, in a folder where this machine writes core files:
// kept out of core dumps as the app keeps itself, it leaves none; left alone, its core holds
// the secret.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Crash
{
    int status = 0;
    QByteArray core; ///< the core files written in the program's folder, joined
};

/// Runs the probe in @p folder with core files allowed as large as the system lets them be.
Crash crashProbe(const char *mode, const QByteArray &secret, const QString &folder)
{
    const QByteArray program =
        QFile::encodeName(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("velq_core_dump_probe")));
    const QByteArray where = QFile::encodeName(folder);
    Crash crash;
    const pid_t pid = ::fork();
    if (pid == 0) {
        struct rlimit limit{};
        ::getrlimit(RLIMIT_CORE, &limit);
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_CORE, &limit);
        if (::chdir(where.constData()) == 0)
            ::execl(program.constData(), program.constData(), mode, secret.constData(), static_cast<char *>(nullptr));
        ::_exit(127);
    }
    EXPECT_GT(pid, 0);
    EXPECT_EQ(::waitpid(pid, &crash.status, 0), pid);
    for (const QString &name : QDir(folder).entryList({QStringLiteral("core*")}, QDir::Files)) {
        QFile file(QDir(folder).filePath(name));
        if (file.open(QIODevice::ReadOnly))
            crash.core += file.readAll();
    }
    return crash;
}

TEST(CoreDumps, ACrashOfAProcessKeptOutLeavesNoCoreWithItsSecrets)
{
    const QByteArray secret = "ya29.velq-refresh-" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces);

    QTemporaryDir guardedFolder;
    ASSERT_TRUE(guardedFolder.isValid());
    const Crash guarded = crashProbe("guarded", secret, guardedFolder.path());
    ASSERT_TRUE(WIFSIGNALED(guarded.status)) << "the probe could not keep itself out (exit " << WEXITSTATUS(guarded.status) << ")";
    EXPECT_EQ(WTERMSIG(guarded.status), SIGABRT);
    EXPECT_FALSE(WCOREDUMP(guarded.status));
    EXPECT_TRUE(guarded.core.isEmpty());

    // The same crash left alone: this shows that a core would be written here, with the secret.
    QTemporaryDir openFolder;
    ASSERT_TRUE(openFolder.isValid());
    const Crash open = crashProbe("unguarded", secret, openFolder.path());
    ASSERT_TRUE(WIFSIGNALED(open.status));
    if (!WCOREDUMP(open.status) || open.core.isEmpty())
        GTEST_SKIP() << "this machine writes no core file in the crashing program's folder (kernel.core_pattern)";
    EXPECT_TRUE(open.core.contains(secret));
}

} // namespace
