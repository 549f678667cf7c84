// SPDX-License-Identifier: MIT
// Checking every page of the store after it opens: damage that opening never reads is
// found off the main thread, a copy of the file is kept, and the container says so.
#include "LogCapture.h"
#include "StoreFixture.h"
#include "model/SqliteConnection.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <sys/stat.h>

namespace {

using namespace std::chrono_literals;

QByteArray hashOf(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

class StoreIntegrityCheck : public StoreFixture
{
protected:
    /// As the application opens its store: pages checked 10 s after opening.
    ModelContainerOptions checkingOptions()
    {
        ModelContainerOptions o = options();
        o.pageCheckDelay = kApplicationPageCheckDelay;
        return o;
    }

    /// A closed store with one interview and a long transcript (a few hundred pages).
    void makeStoreWithALongTranscript()
    {
        Interview *interview = newInterview(QStringLiteral("Grace"));
        for (int i = 0; i < 3000; ++i)
            newSegment(interview, i * 1000.0, i * 1000.0 + 900, QString(300, QLatin1Char(static_cast<char>('a' + i % 26))));
        context().save();
        close(); // the last connection folds the log into the file
    }

    /// Waits for the check that starts @p delay after opening.
    StoreIntegrity integrityAfter(std::chrono::milliseconds delay)
    {
        QSignalSpy checked(container.get(), &ModelContainer::integrityChecked);
        time.advance(delay);
        if (checked.isEmpty()) {
            EXPECT_TRUE(checked.wait(60000)) << "the check never ended";
        }
        return container->integrity();
    }
};

TEST_F(StoreIntegrityCheck, DamageInTheMiddleOfTheFileIsFoundAfterOpeningAndACopyIsKept)
{
    makeStoreWithALongTranscript();
    qint64 page = 0;
    qint64 pageSize = 0;
    {
        SqliteConnection raw(storePath());
        // A leaf of the transcript table halfway through it: nothing reads it at open.
        page = raw.queryInt("SELECT pageno FROM dbstat WHERE name = 'TranscriptSegment' AND pagetype = 'leaf' "
                            "ORDER BY pageno LIMIT 1 OFFSET (SELECT count(*) / 2 FROM dbstat "
                            "WHERE name = 'TranscriptSegment' AND pagetype = 'leaf')");
        pageSize = raw.queryInt("PRAGMA page_size");
    }
    ASSERT_GT(page, 1);
    {
        QFile file(storePath());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek((page - 1) * pageSize));
        file.write(QByteArray(static_cast<qsizetype>(pageSize), '\x5a'));
    }
    const QByteArray damaged = hashOf(storePath());

    TestSupport::LogCapture log;
    container = ModelContainer::openWithRecovery(storePath(), checkingOptions());
    ASSERT_EQ(context().fetch<Interview>().size(), 1) << "the store opens and its small tables read as before";
    EXPECT_EQ(container->integrity().state, StoreIntegrity::State::Unchecked) << "opening does not wait for the check";

    const StoreIntegrity found = integrityAfter(10s);
    EXPECT_EQ(found.state, StoreIntegrity::State::Damaged);
    EXPECT_TRUE(container->isDamaged());
    EXPECT_FALSE(found.problems.isEmpty());
    ASSERT_FALSE(found.copyPath.isEmpty());
    EXPECT_TRUE(found.copyPath.startsWith(storePath() + QStringLiteral(".damaged-"))) << found.copyPath.toStdString();
    EXPECT_EQ(hashOf(found.copyPath), damaged) << "the copy is the file as it was found";
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(found.copyPath).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_TRUE(container->damageMessage().contains(found.copyPath));
    const QStringList warned = log.lines(QStringLiteral("store")).filter(QStringLiteral("damaged pages"));
    ASSERT_EQ(warned.size(), 1);
    EXPECT_TRUE(warned.first().contains(found.copyPath));
    EXPECT_TRUE(QDir(folder()).entryList({QStringLiteral("VELQ.store.unreadable-*")}).isEmpty())
        << "a store that opens is kept in use, not replaced";
}

TEST_F(StoreIntegrityCheck, ASoundStoreIsCheckedOnceAfterTheDelayAndNothingIsCopied)
{
    makeStoreWithALongTranscript();
    container = ModelContainer::open(storePath(), checkingOptions());
    QSignalSpy checked(container.get(), &ModelContainer::integrityChecked);
    time.advance(9s);
    QCoreApplication::processEvents();
    EXPECT_TRUE(checked.isEmpty());
    EXPECT_EQ(integrityAfter(1s).state, StoreIntegrity::State::Sound);
    EXPECT_FALSE(container->isDamaged());
    EXPECT_TRUE(container->damageMessage().isEmpty());
    EXPECT_TRUE(QDir(folder()).entryList({QStringLiteral("VELQ.store.damaged-*")}).isEmpty());
    time.advance(60s);
    QCoreApplication::processEvents();
    EXPECT_EQ(checked.size(), 1);
}

} // namespace
