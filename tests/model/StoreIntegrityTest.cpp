// SPDX-License-Identifier: MIT
// Checking every page of the store after it opens: damage that opening never reads is
// found off the main thread, a copy of the file is kept, and the container says so.
#include "LogCapture.h"
#include "StoreFixture.h"
#include "model/SqliteConnection.h"
#include "model/SqliteStatement.h"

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

    /// One leaf page of the transcript table, 1/@p part of the way through it: nothing
    /// reads it at open.
    [[nodiscard]] qint64 leafPage(int part)
    {
        SqliteConnection raw(storePath());
        SqliteStatement leaf(raw, "SELECT pageno FROM dbstat WHERE name = 'TranscriptSegment' AND pagetype = 'leaf' "
                                  "ORDER BY pageno LIMIT 1 OFFSET (SELECT count(*) / ? FROM dbstat "
                                  "WHERE name = 'TranscriptSegment' AND pagetype = 'leaf')");
        leaf.bindInt(1, part);
        return leaf.step() ? leaf.columnInt(0) : 0;
    }
    void damagePage(qint64 page)
    {
        ASSERT_GT(page, 1);
        qint64 pageSize = 0;
        {
            SqliteConnection raw(storePath());
            pageSize = raw.queryInt("PRAGMA page_size");
        }
        QFile file(storePath());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek((page - 1) * pageSize));
        file.write(QByteArray(static_cast<qsizetype>(pageSize), '\x5a'));
    }

    /// The copies of the store file kept so far (their logs aside).
    [[nodiscard]] QStringList keptCopies() const
    {
        QStringList copies = QDir(folder()).entryList({QStringLiteral("VELQ.store.damaged-*")}, QDir::Files, QDir::Name);
        copies.removeIf([](const QString &name) { return name.endsWith(QStringLiteral("-wal")); });
        return copies;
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
    damagePage(leafPage(2));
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

TEST_F(StoreIntegrityCheck, EachDamageIsCopiedOnceHoweverOftenTheDamagedStoreIsOpened)
{
    makeStoreWithALongTranscript();
    const qint64 middle = leafPage(2);
    const qint64 quarter = leafPage(4);
    ASSERT_NE(middle, quarter);
    damagePage(middle);
    QString first;
    for (int launch = 0; launch < 3; ++launch) {
        container = ModelContainer::openWithRecovery(storePath(), checkingOptions());
        const StoreIntegrity found = integrityAfter(10s);
        ASSERT_EQ(found.state, StoreIntegrity::State::Damaged);
        ASSERT_FALSE(found.copyPath.isEmpty());
        if (launch == 0)
            first = found.copyPath;
        EXPECT_EQ(found.copyPath, first) << "launch " << launch << " points at the copy already kept";
        EXPECT_TRUE(container->damageMessage().contains(first));
        EXPECT_EQ(keptCopies().size(), 1) << keptCopies().join(QLatin1Char(' ')).toStdString();
        close();
        time.advance(1h);
    }

    // Damage elsewhere is another damage: it gets its own copy, and the first stays.
    damagePage(quarter);
    container = ModelContainer::openWithRecovery(storePath(), checkingOptions());
    const StoreIntegrity found = integrityAfter(10s);
    ASSERT_EQ(found.state, StoreIntegrity::State::Damaged);
    EXPECT_NE(found.copyPath, first);
    EXPECT_EQ(hashOf(found.copyPath), hashOf(storePath()));
    EXPECT_EQ(keptCopies().size(), 2);
    EXPECT_TRUE(QFileInfo::exists(first));
}

TEST_F(StoreIntegrityCheck, AReportThatNamesTheDamagedPagesNamesTheDamageWhateverElseChanges)
{
    makeStoreWithALongTranscript();
    StoreIntegrity found;
    found.state = StoreIntegrity::State::Damaged;
    found.reportNamesPages = true;
    found.problems = {QStringLiteral("*** in database main ***"), QStringLiteral("Page 53: btreeInitPage() returns error code 11")};
    const QString first = StoreIntegrity::keepCopy(storePath(), time.now(), StoreIntegrity::damageKey(found, storePath()));
    ASSERT_FALSE(first.isEmpty());

    // Records written on sound pages since: the same damage, the copy already kept.
    open();
    newInterview(QStringLiteral("Bea"));
    close();
    time.advance(1h);
    EXPECT_EQ(StoreIntegrity::keepCopy(storePath(), time.now(), StoreIntegrity::damageKey(found, storePath())), first);

    // Another page damaged: another copy.
    found.problems.append(QStringLiteral("Page 54: btreeInitPage() returns error code 11"));
    const QString second = StoreIntegrity::keepCopy(storePath(), time.now(), StoreIntegrity::damageKey(found, storePath()));
    EXPECT_NE(second, first);
    EXPECT_EQ(hashOf(second), hashOf(storePath()));
    EXPECT_EQ(keptCopies().size(), 2);
}

} // namespace
