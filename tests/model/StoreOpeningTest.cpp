// SPDX-License-Identifier: MIT
// Opening the store: where it lies, privacy of its files, and what happens to files that
// are not a usable store or are held by another process.
#include "StoreFixture.h"
#include "model/Migrations.h"
#include "model/SqliteConnection.h"
#include "model/SqliteStatement.h"
#include "model/StoreLocation.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <sys/stat.h>

// This file's own names, apart from those of the other tests compiled with it.
namespace StoreOpeningTestFile {

namespace {

int modeOf(const QString &path)
{
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return static_cast<int>(info.st_mode & 07777);
}

QByteArray hashOf(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

QStringList movedAside(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("VELQ.store.unreadable-*")}, QDir::Files);
}

/// Collects log lines while alive.
class LogCapture
{
public:
    LogCapture() { s_lines.clear(); m_previous = qInstallMessageHandler(&LogCapture::handle); }
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    [[nodiscard]] QStringList lines() const { return s_lines; }

private:
    static void handle(QtMsgType, const QMessageLogContext &, const QString &message) { s_lines.append(message); }
    static inline QStringList s_lines;
    QtMessageHandler m_previous;
};

class StoreOpening : public StoreFixture
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); } // each test opens for itself

    /// A store with one saved interview, closed.
    void makeStoreWithOneInterview()
    {
        open();
        newInterview(QStringLiteral("Grace"));
        close();
    }
};

TEST_F(StoreOpening, FirstOpenMakesAPrivateFolderAndWalStore)
{
    open();
    EXPECT_EQ(modeOf(folder()), 0700);
    EXPECT_EQ(modeOf(storePath()), 0600);
    newInterview();
    context().save();
    // Write-ahead logging keeps its companions beside the store, just as private.
    EXPECT_TRUE(QFileInfo::exists(storePath() + QStringLiteral("-wal")));
    EXPECT_EQ(modeOf(storePath() + QStringLiteral("-wal")), 0600);
    EXPECT_EQ(modeOf(storePath() + QStringLiteral("-shm")), 0600);
    SqliteConnection raw(storePath());
    EXPECT_EQ(raw.queryText("PRAGMA journal_mode"), QStringLiteral("wal"));
    EXPECT_EQ(raw.queryInt("PRAGMA user_version"), Migrations::latestVersion());
}

TEST_F(StoreOpening, StoreUrlLiesUnderTheXdgDataHome)
{
    const QByteArray previous = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.path()));
    const QUrl url = storeURL();
    qputenv("XDG_DATA_HOME", previous);
    EXPECT_TRUE(url.isLocalFile());
    EXPECT_EQ(url.toLocalFile(), m_dir.filePath(QStringLiteral("com.velq.ai/VELQ.store")));
    EXPECT_EQ(modeOf(m_dir.filePath(QStringLiteral("com.velq.ai"))), 0700);
}

TEST_F(StoreOpening, ExistingStoreKeepsItsDataAndLoosePermissionsAreTightened)
{
    makeStoreWithOneInterview();
    ::chmod(QFile::encodeName(storePath()).constData(), 0644);
    ::chmod(QFile::encodeName(folder()).constData(), 0755);
    open();
    EXPECT_EQ(context().fetch<Interview>().size(), 1);
    EXPECT_EQ(modeOf(storePath()), 0600);
    EXPECT_EQ(modeOf(folder()), 0700);
}

struct UnusableFile
{
    const char *name;
    std::function<void(const QString &path)> make;
};

class UnusableStore : public StoreOpening, public ::testing::WithParamInterface<UnusableFile>
{
};

TEST_P(UnusableStore, IsMovedAsideNotDeletedAndAFreshStoreOpens)
{
    QDir().mkpath(folder());
    GetParam().make(storePath());
    const QByteArray original = hashOf(storePath());

    EXPECT_THROW((void)ModelContainer::open(storePath(), options()), StoreError);
    EXPECT_EQ(hashOf(storePath()), original) << "a plain open must not change the file";

    LogCapture log;
    container = ModelContainer::openWithRecovery(storePath(), options());
    ASSERT_TRUE(container);
    EXPECT_TRUE(context().fetch<Interview>().isEmpty());

    const QStringList aside = movedAside(folder());
    ASSERT_EQ(aside.size(), 1) << aside.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(hashOf(folder() + QLatin1Char('/') + aside.first()), original);

    // The one line says where the file went, not that it was deleted.
    const QStringList lines = log.lines().filter(QStringLiteral("ModelContainer failed: "));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("[VELQApp] ModelContainer failed: ")));
    EXPECT_TRUE(lines.first().endsWith(QStringLiteral(". Moved the unreadable store aside to ") + folder() + QLatin1Char('/')
                                       + aside.first() + QStringLiteral("; opening a fresh store\u2026")))
        << lines.first().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnusableStore,
    ::testing::Values(
        UnusableFile{"Garbage",
                     [](const QString &path) {
                         QFile f(path);
                         ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                         f.write(QByteArray(8192, '\x5a'));
                     }},
        UnusableFile{"NewerSchema",
                     [](const QString &path) {
                         QFile(path).open(QIODevice::WriteOnly);
                         SqliteConnection db(path);
                         db.exec("CREATE TABLE \"Interview\" (\"id\" INTEGER PRIMARY KEY); PRAGMA user_version = 99");
                     }},
        UnusableFile{"ForeignDatabase",
                     [](const QString &path) {
                         QFile(path).open(QIODevice::WriteOnly);
                         SqliteConnection db(path);
                         db.exec("CREATE TABLE notes (body TEXT); INSERT INTO notes VALUES ('keep me')");
                     }},
        UnusableFile{"MissingColumns",
                     [](const QString &path) {
                         QFile(path).open(QIODevice::WriteOnly);
                         SqliteConnection db(path);
                         db.exec("CREATE TABLE \"Interview\" (\"id\" INTEGER PRIMARY KEY);"
                                 "CREATE TABLE \"TranscriptSegment\" (\"id\" INTEGER PRIMARY KEY);"
                                 "PRAGMA user_version = 1");
                     }}),
    [](const ::testing::TestParamInfo<UnusableFile> &info) { return std::string(info.param.name); });

TEST_F(StoreOpening, StoreHeldByAnotherProcessIsReportedAndLeftAlone)
{
    makeStoreWithOneInterview();
    const QByteArray before = hashOf(storePath());

    QProcess holder;
    holder.start(QStringLiteral("sqlite3"), {storePath()});
    ASSERT_TRUE(holder.waitForStarted());
    holder.write("PRAGMA locking_mode = EXCLUSIVE;\nBEGIN EXCLUSIVE;\nSELECT 'locked';\n");
    QByteArray said;
    while (!said.contains("locked") && holder.waitForReadyRead(60000))
        said += holder.readAllStandardOutput();
    ASSERT_TRUE(said.contains("locked")) << holder.readAllStandardError().toStdString();

    LogCapture log;
    try {
        container = ModelContainer::openWithRecovery(storePath(), options());
        ADD_FAILURE() << "a locked store opened";
    } catch (const StoreError &e) {
        EXPECT_EQ(e.kind(), StoreError::Kind::Busy) << e.description().toStdString();
    }
    EXPECT_TRUE(movedAside(folder()).isEmpty());
    const QStringList lines = log.lines().filter(QStringLiteral("ModelContainer failed: "));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().endsWith(QStringLiteral(". The store was left as it is; retrying\u2026")))
        << lines.first().toStdString();
    EXPECT_EQ(hashOf(storePath()), before);

    holder.write("ROLLBACK;\n.quit\n");
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(60000));

    open();
    EXPECT_EQ(context().fetch<Interview>().size(), 1);
}

TEST_F(StoreOpening, FolderThatIsALinkOrAnotherUsersIsRefused)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QFile::link(elsewhere.path(), folder()));
    try {
        container = ModelContainer::openWithRecovery(storePath(), options());
        ADD_FAILURE() << "opened a store through a symbolic link";
    } catch (const StoreError &e) {
        EXPECT_EQ(e.kind(), StoreError::Kind::Unavailable);
    }
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty()) << "nothing may be written through the link";
}

TEST_F(StoreOpening, AppStoreThatCannotBeOpenedThrowsTheReason)
{
    // The store's folder is a link to elsewhere: refused on both attempts, and the caller
    // (the app, which shows it) gets the reason rather than an ended process.
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QFile::link(elsewhere.path(), folder()));
    const QByteArray previous = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.path()));
    try {
        container = makeModelContainer(options());
        ADD_FAILURE() << "opened a store through a symbolic link";
    } catch (const StoreError &e) {
        EXPECT_EQ(e.kind(), StoreError::Kind::Unavailable);
        EXPECT_TRUE(e.description().contains(QStringLiteral("is not a folder"))) << qPrintable(e.description());
    }
    qputenv("XDG_DATA_HOME", previous);
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
}

TEST_F(StoreOpening, StoreFileThatIsALinkIsRefused)
{
    QDir().mkpath(folder());
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("victim"));
    QFile(target).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::link(target, storePath()));
    EXPECT_THROW((void)ModelContainer::openWithRecovery(storePath(), options()), StoreError);
    EXPECT_EQ(QFileInfo(target).size(), 0);
}

TEST_F(StoreOpening, MigratesAFileOfEveryEarlierVersion)
{
    for (int version = 0; version < Migrations::latestVersion(); ++version) {
        QFile::remove(storePath());
        QDir().mkpath(folder());
        QFile(storePath()).open(QIODevice::WriteOnly);
        {
            SqliteConnection db(storePath());
            Migrations::run(db, version);
            EXPECT_EQ(db.queryInt("PRAGMA user_version"), version);
            // Every version since the first has interviews; what they hold must survive.
            if (version >= 1)
                db.exec("INSERT INTO \"Interview\" (\"status\", \"speakerNameSystem\", \"speakerNameMicrophone\", "
                        "\"speakerNameUnknown\", \"createdAt\", \"updatedAt\", \"title\") "
                        "VALUES ('completed', 'A', 'B', 'C', 0, 0, 'kept')");
        }
        open();
        if (version >= 1) {
            const auto kept = context().fetch<Interview>();
            ASSERT_EQ(kept.size(), 1);
            EXPECT_EQ(kept.first()->title(), QStringLiteral("kept"));
            EXPECT_EQ(kept.first()->status(), InterviewStatus::Completed);
        }
        newInterview();
        context().save();
        close();
        SqliteConnection db(storePath());
        EXPECT_EQ(db.queryInt("PRAGMA user_version"), Migrations::latestVersion());
        EXPECT_EQ(db.queryText("PRAGMA integrity_check"), QStringLiteral("ok"));
    }
}

TEST_F(StoreOpening, ANewFileHasTheSameLayoutAsAFileMigratedFromEveryEarlierVersion)
{
    // Every table and index with the text SQLite keeps for it: a new file is made in one
    // go, an older one step by step, and both must end the same, column for column.
    const auto layoutOf = [](const QString &path) {
        SqliteConnection db(path);
        QStringList layout;
        SqliteStatement rows(db, "SELECT type, name, tbl_name, sql FROM sqlite_schema ORDER BY type, name");
        while (rows.step())
            layout.append(QStringList{rows.columnText(0), rows.columnText(1), rows.columnText(2), rows.columnText(3)}.join(u'|'));
        return layout;
    };
    QDir().mkpath(folder());
    open();
    close();
    const QStringList fresh = layoutOf(storePath());
    ASSERT_FALSE(fresh.isEmpty());
    for (int version = 1; version < Migrations::latestVersion(); ++version) {
        QDir(folder()).removeRecursively();
        QDir().mkpath(folder());
        QFile(storePath()).open(QIODevice::WriteOnly);
        {
            SqliteConnection db(storePath());
            Migrations::run(db, version);
        }
        open();
        close();
        EXPECT_EQ(layoutOf(storePath()), fresh) << "migrated from version " << version;
    }
}

} // namespace

} // namespace StoreOpeningTestFile
