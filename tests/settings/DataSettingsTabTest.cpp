// SPDX-License-Identifier: MIT
// The Data tab on a real store of two users: the counts, the backup file, the two cleanups
// with their confirmations and failures, and the cloud pull and push against the backend's
// fake.
#include "SettingsFixture.h"
#include "../live/RunningInterview.h"

#include "DataSettingsTabModel.h"
#include "FakeConvexBackend.h"
#include "FakeHttpServer.h"
#include "Utilities/Formatters.h"
#include "export/ExternalTool.h"
#include "model/SqliteConnection.h"
#include "model/SqliteStatement.h"
#include "sync/CloudSyncLedger.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

using SettingsTest::SettingsFixture;
using Confirmation = DataSettingsTabModel::Confirmation;

namespace {

class DataTab : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        ASSERT_TRUE(out.isValid());
        config.unset("CONVEX_URL");
        config.unset("VITE_CONVEX_URL");
        TestSupport::ScopedConfiguration::sources({}); // forgets the address read before
        signInAsAda();
    }
    DataSettingsTabModel &tab() { return *makeModel().data(); }
    /// Runs @p start and waits for the operation it starts to end.
    template<typename Start>
    static void finish(DataSettingsTabModel &data, Start start)
    {
        QSignalSpy done(&data, &DataSettingsTabModel::operationFinished);
        start();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !done.isEmpty(); }));
    }
    /// Ada's and Bob's interviews, segments, postings and consent logs in the file.
    [[nodiscard]] QList<qint64> rowsOfBoth() const
    {
        QStringList queries;
        for (const char *user : {"user_ada", "user_bob"}) {
            const QString owner = QStringLiteral("(SELECT id FROM \"User\" WHERE tokenIdentifier='%1')").arg(QLatin1String(user));
            queries << QStringLiteral("SELECT count(*) FROM \"Interview\" WHERE \"user\"=%1").arg(owner)
                    << QStringLiteral("SELECT count(*) FROM \"JobPosting\" WHERE \"user\"=%1").arg(owner)
                    << QStringLiteral("SELECT count(*) FROM \"Organization\" WHERE \"user\"=%1").arg(owner)
                    << QStringLiteral("SELECT count(*) FROM \"ConsentLog\" WHERE \"user\"=%1").arg(owner);
        }
        queries << QStringLiteral("SELECT count(*) FROM \"User\"");
        return sqliteCounts(queries);
    }

    QTemporaryDir out;
};

} // namespace

TEST_F(DataTab, CountsShowTheSignedInUsersRecordsAndTheEstimatedSize)
{
    DataSettingsTabModel &data = tab();
    EXPECT_FALSE(data.statsLoaded());
    // Before the counts, the archived cleanup is offered and its dialog says nothing.
    EXPECT_TRUE(data.canClearArchived());
    EXPECT_TRUE(data.clearArchivedMessage().isEmpty());

    Interview *only = bySyncID<Interview>(QStringLiteral("I-ONLY"));
    for (int i = 3; i < 1000; ++i)
        newSegment(only, 10000.0 + i);
    data.loadStats();
    ASSERT_TRUE(data.statsLoaded());
    EXPECT_EQ(data.interviewCount(), 5);
    EXPECT_EQ(data.archivedInterviewCount(), 2);
    EXPECT_EQ(data.segmentCount(), 1000);
    EXPECT_EQ(data.estimatedSizeBytes(), 200000.0);
    EXPECT_EQ(Formatters::byteCount(qint64(data.estimatedSizeBytes()), QStringLiteral("en")), QStringLiteral("200 KB"));
    EXPECT_EQ(Formatters::byteCount(qint64(data.estimatedSizeBytes()), QStringLiteral("ru")), QStringLiteral("200 КБ"));
    EXPECT_EQ(data.clearArchivedMessage(), QStringLiteral("2 archived interviews will be permanently deleted."));
}

TEST_F(DataTab, ABackupIsNamedAtTheClockAndWrittenWhereTheUserChose)
{
    // 2026-03-01T10:20:30Z.
    time.advance(std::chrono::milliseconds(QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC)
                                               .msecsTo(QDateTime(QDate(2026, 3, 1), QTime(10, 20, 30), Qt::UTC))));
    DataSettingsTabModel &data = tab();
    QSignalSpy panel(&data, &DataSettingsTabModel::savePanelRequested);
    data.beginExport();
    ASSERT_EQ(panel.size(), 1);
    EXPECT_TRUE(data.isExporting());
    EXPECT_EQ(data.fileName(), QStringLiteral("velq-backup-2026-03-01T10-20-30Z.json"));
    EXPECT_EQ(data.proposedFile().fileName(), data.fileName());
    // A second press while the panel is up asks nothing more.
    data.beginExport();
    EXPECT_EQ(panel.size(), 1);

    const QString path = out.filePath(data.fileName());
    finish(data, [&] { data.saveTo(QUrl::fromLocalFile(path)); });
    EXPECT_FALSE(data.isExporting());
    EXPECT_TRUE(data.errorText().isEmpty()) << qPrintable(data.errorText());
    EXPECT_EQ(data.savedPath(), path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const ExportTest::ToolRun jq = ExportTest::runTool(
        QStringLiteral("jq"), {QStringLiteral("-r"), QStringLiteral("[.exportDate, .user.email, (.interviews | length), "
                                                                    "(.organizations | map(.name) | join(\",\"))] | join(\"|\")")},
        file.readAll());
    ASSERT_EQ(jq.exitCode, 0) << jq.err.constData();
    EXPECT_EQ(QString::fromUtf8(jq.out).trimmed(),
              QStringLiteral("2026-03-01T10:20:30Z|ada@example.com|5|Sorted Zero,Sorted One,Sorted Two"));
}

TEST_F(DataTab, ABackupNamedInQtsOwnDialogIsWrittenThere)
{
    DataSettingsTabModel &data = tab();
    // Qt 6.4's own dialog hands a typed name back as a URL with no scheme.
    QUrl typed;
    typed.setPath(out.filePath(QStringLiteral("typed backup.json")));
    data.beginExport();
    finish(data, [&] { data.saveTo(typed); });
    EXPECT_TRUE(data.errorText().isEmpty()) << qPrintable(data.errorText());
    EXPECT_EQ(data.savedPath(), out.filePath(QStringLiteral("typed backup.json")));
    EXPECT_GT(QFileInfo(data.savedPath()).size(), 0);
}

TEST_F(DataTab, ABackupThatCannotBeWrittenOrIsCancelledLeavesNoFile)
{
    DataSettingsTabModel &data = tab();
    // A folder that cannot be made (its parent is a file), whoever runs the test.
    QFile blocker(out.filePath(QStringLiteral("not-a-folder")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    data.beginExport();
    finish(data, [&] { data.saveTo(QUrl::fromLocalFile(blocker.fileName() + QStringLiteral("/backup.json"))); });
    EXPECT_FALSE(data.isExporting());
    EXPECT_FALSE(data.errorText().isEmpty());
    EXPECT_TRUE(data.savedPath().isEmpty());
    // A folder nobody may write in, root included.
    data.beginExport();
    finish(data, [&] { data.saveTo(QUrl::fromLocalFile(QStringLiteral("/proc/velq-backup.json"))); });
    EXPECT_FALSE(data.isExporting());
    EXPECT_FALSE(data.errorText().isEmpty());
    EXPECT_TRUE(data.savedPath().isEmpty());
    EXPECT_FALSE(QFile::exists(QStringLiteral("/proc/velq-backup.json")));

    // Cancelled: nothing is written and the button is offered again.
    data.beginExport();
    finish(data, [&] { data.savePanelCancelled(); });
    EXPECT_FALSE(data.isExporting());
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{QStringLiteral("not-a-folder")});

    // A workspace that cannot be encoded: the error, and no file, empty or partial.
    bySyncID<Organization>(QStringLiteral("ORG-0"))->setColorHue(std::nan(""));
    data.beginExport();
    const QString path = out.filePath(QStringLiteral("nan.json"));
    finish(data, [&] { data.saveTo(QUrl::fromLocalFile(path)); });
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(data.errorText().contains(QStringLiteral("not a valid number"))) << qPrintable(data.errorText());
}

TEST_F(DataTab, DeletingEverythingHappensOnlyAtTheSecondDialogAndOnlyForThisUser)
{
    DataSettingsTabModel &data = tab();
    data.loadStats();
    const QList<qint64> before = rowsOfBoth();
    ASSERT_EQ(before, (QList<qint64>{5, 2, 3, 2, 2, 2, 1, 1, 2}));

    data.requestClearAll();
    EXPECT_EQ(data.confirmation(), Confirmation::ClearAllFirst);
    data.dismissConfirmation();
    EXPECT_EQ(data.confirmation(), Confirmation::None);
    data.requestClearAll();
    data.confirm();
    EXPECT_EQ(data.confirmation(), Confirmation::ClearAllFinal);
    EXPECT_FALSE(data.isCleaning());
    QCoreApplication::processEvents();
    EXPECT_EQ(rowsOfBoth(), before) << "the first dialog's Delete deletes nothing";

    finish(data, [&] { data.confirm(); });
    EXPECT_EQ(data.confirmation(), Confirmation::None);
    EXPECT_TRUE(data.errorText().isEmpty()) << qPrintable(data.errorText());
    // Saved at once: another reader of the file sees it. Bob keeps everything, her interview
    // inside his organization included; both users stay.
    EXPECT_EQ(rowsOfBoth(), (QList<qint64>{1, 0, 0, 0, 2, 2, 1, 1, 2}));
    EXPECT_EQ(data.interviewCount(), 1);
    EXPECT_EQ(auth->currentUser(), ada);
}

TEST_F(DataTab, AfterDeletingEverythingTheWorkspaceLeavesTheDeletedOrganization)
{
    DataSettingsTabModel &data = tab();
    Organization *active = auth->activeOrganization();
    ASSERT_NE(active, nullptr);
    ASSERT_EQ(active->user(), ada);
    QSignalSpy changed(auth.get(), &AuthService::activeOrganizationChanged);
    data.requestClearAll();
    data.confirm();
    finish(data, [&] { data.confirm(); });
    ASSERT_TRUE(data.errorText().isEmpty()) << qPrintable(data.errorText());
    // None of hers is left: her own records are the workspace, not a deleted organization.
    EXPECT_TRUE(ada->organizations().isEmpty());
    EXPECT_EQ(auth->activeOrganization(), nullptr);
    EXPECT_GE(changed.size(), 1);
}

TEST_F(DataTab, ClearAllIsNotOfferedWhileAnInterviewRecords)
{
    LiveTest::RunningInterview sessions;
    DataSettingsTabModel &data = tab();
    QSignalSpy offered(&data, &DataSettingsTabModel::cleanupChanged);
    EXPECT_TRUE(data.canClearAll());
    Interview *only = bySyncID<Interview>(QStringLiteral("I-ONLY"));
    LiveTest::RunningInterview::start(*coordinator, only, context(), ada);
    EXPECT_FALSE(offered.isEmpty());
    EXPECT_FALSE(data.canClearAll());
    data.requestClearAll();
    EXPECT_EQ(data.confirmation(), Confirmation::None);

    // An interview that starts while the dialogs are up keeps its records.
    LiveTest::RunningInterview::stop(*coordinator, &time);
    ASSERT_TRUE(data.canClearAll());
    data.requestClearAll();
    data.confirm();
    LiveTest::RunningInterview::start(*coordinator, only, context(), ada);
    data.confirm();
    EXPECT_FALSE(data.isCleaning());
    EXPECT_EQ(rowsOfBoth().value(0), 5);
    LiveTest::RunningInterview::stop(*coordinator, &time);
}

namespace {

struct LockedCleanup
{
    const char *name;
    Confirmation first;
    int presses; ///< the destructive buttons pressed, one per dialog
    int archivedAfter;
    int interviewsAfter;
};

class DataTabLocked : public DataTab, public ::testing::WithParamInterface<LockedCleanup>
{
};

} // namespace

// Another connection holds the store's write lock: a cleanup cannot be saved. It is undone at
// once, so that the counts, the active organization and the file agree whatever the store
// saves later, and once the lock is free it can be made again.
TEST_P(DataTabLocked, ACleanupThatCannotBeSavedIsUndoneAndCanBeMadeAgain)
{
    const LockedCleanup c = GetParam();
    DataSettingsTabModel &data = tab();
    data.loadStats();
    context().save();
    const QList<qint64> before = rowsOfBoth();
    Organization *active = auth->activeOrganization();
    ASSERT_NE(active, nullptr);
    const auto run = [&] {
        c.first == Confirmation::ClearArchived ? data.requestClearArchived() : data.requestClearAll();
        ASSERT_EQ(data.confirmation(), c.first);
        for (int i = 1; i < c.presses; ++i)
            data.confirm();
        finish(data, [&] { data.confirm(); });
    };
    {
        SqliteConnection other(storePath());
        SqliteStatement(other, QStringLiteral("BEGIN IMMEDIATE")).step();
        run();
        SqliteStatement(other, QStringLiteral("ROLLBACK")).step();
    }
    EXPECT_EQ(data.errorText(), QStringLiteral("Nothing was deleted: database is locked."));
    EXPECT_FALSE(data.isCleaning());
    EXPECT_EQ(data.archivedInterviewCount(), 2);
    EXPECT_EQ(data.interviewCount(), 5);
    EXPECT_EQ(auth->activeOrganization(), active);
    EXPECT_FALSE(active->isDeleted());
    EXPECT_FALSE(context().hasChanges());
    context().save();
    EXPECT_EQ(rowsOfBoth(), before) << "a later save wrote the cleanup the tab called undone";

    // Tried again with the store free, it is made and saved at once.
    run();
    EXPECT_TRUE(data.errorText().isEmpty()) << qPrintable(data.errorText());
    EXPECT_EQ(data.archivedInterviewCount(), c.archivedAfter);
    EXPECT_EQ(data.interviewCount(), c.interviewsAfter);
    EXPECT_EQ(rowsOfBoth().value(0), c.interviewsAfter);
}

INSTANTIATE_TEST_SUITE_P(Cleanups, DataTabLocked,
                         ::testing::Values(LockedCleanup{"ClearArchived", Confirmation::ClearArchived, 1, 0, 3},
                                           LockedCleanup{"ClearAll", Confirmation::ClearAllFirst, 2, 1, 1}),
                         [](const auto &info) { return std::string(info.param.name); });

// The save panel answered after the user signed out: no backup of anyone, and the reason
// is the sign-out.
TEST_F(DataTab, ABackupAnsweredAfterSignOutSaysSoAndWritesNothing)
{
    DataSettingsTabModel &data = tab();
    data.beginExport();
    ASSERT_TRUE(data.isExporting());
    TestSupport::awaitTask(auth->signOut());
    ASSERT_EQ(auth->currentUser(), nullptr);
    const QString path = out.filePath(data.fileName());
    finish(data, [&] { data.saveTo(QUrl::fromLocalFile(path)); });
    EXPECT_FALSE(data.isExporting());
    EXPECT_TRUE(data.exportFailed());
    EXPECT_EQ(data.errorText(), QStringLiteral("The backup was not made: you signed out before choosing where to save it. "
                                               "Sign in and export again. No file was saved."));
    EXPECT_TRUE(data.savedPath().isEmpty());
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(DataTab, AFailedCleanupShowsItsErrorAndDeletesNothing)
{
    DataSettingsTabModel::Settings settings;
    settings.clock = &time;
    settings.sleeper = &time;
    settings.beforeFetch = [](const EntityDescription &) { throw StoreError(StoreError::Kind::Unavailable, QStringLiteral("disk gone")); };
    DataSettingsTabModel data(*auth, context(), coordinator.get(), settings);
    data.loadStats();
    const QList<qint64> before = rowsOfBoth();
    data.requestClearAll();
    data.confirm();
    finish(data, [&] { data.confirm(); });
    EXPECT_FALSE(data.errorText().isEmpty());
    EXPECT_FALSE(data.isCleaning());
    EXPECT_FALSE(context().hasChanges());
    EXPECT_EQ(rowsOfBoth(), before);
    EXPECT_EQ(data.interviewCount(), 5);
}

TEST_F(DataTab, APullRefreshesTheCountsAPushDoesNotAndNoBackendOffersNeither)
{
    EXPECT_FALSE(tab().backendConfigured());

    FakeHttpServer server;
    ASSERT_TRUE(server.listen());
    FakeConvexBackend backend(&server);
    backend.addAccount(token(QStringLiteral("user_ada"), QStringLiteral("ada@example.com")), QStringLiteral("ada"));
    config.set("CONVEX_URL", server.baseUrl().toString());
    TestSupport::ScopedConfiguration::sources({});
    new CloudSyncLedger(*container, time);
    DataSettingsTabModel &data = tab();
    ASSERT_TRUE(data.backendConfigured());
    data.loadStats();
    ASSERT_EQ(data.interviewCount(), 5);

    newInterviewOf(ada, QStringLiteral("I-NEW"), QStringLiteral("New"), at(50));
    finish(data, [&] { data.pullFromCloud(); });
    EXPECT_FALSE(data.cloudSyncMessage().isEmpty());
    EXPECT_EQ(data.interviewCount(), 6) << qPrintable(data.cloudSyncMessage());
    EXPECT_TRUE(backend.calls().join(u' ').contains(QStringLiteral("workspaceSync:getLatestSnapshot")))
        << qPrintable(backend.calls().join(u' '));

    newInterviewOf(ada, QStringLiteral("I-NEWER"), QStringLiteral("Newer"), at(51));
    finish(data, [&] { data.pushToCloud(); });
    EXPECT_EQ(data.cloudSyncMessage(), QStringLiteral("Pushed cloud snapshot successfully."));
    EXPECT_EQ(data.interviewCount(), 6);
}
