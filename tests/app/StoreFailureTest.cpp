// SPDX-License-Identifier: MIT
#include "AwaitTask.h"
#include "QmlSmoke.h"
#include "TextPicker.h"
#include "app/StoreFailure.h"

#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

/// The real app, built beside the test programs.
QString appBinary()
{
    // Resolved from the folder of the running test program and not from the working directory, so
    // the tests can be started from anywhere.
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/velq"));
}

// A file that cannot be read gives an empty array, while an empty but readable file still gives a
// 32-byte digest.
QByteArray hashOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

/// A folder nobody may make anything in, not even root (through the immutable attribute);
/// put back to normal when it goes.
class UnwritableFolder
{
public:
    explicit UnwritableFolder(const QString &path)
        : m_path(QFile::encodeName(path))
    {
        ::chmod(m_path.constData(), 0555);
        // Root passes over the permission bits, so mode 0555 stops only ordinary users. The
        // attribute comes after the chmod because an immutable folder refuses a change of mode.
        if (::geteuid() == 0)
            setImmutable(true);
    }
    ~UnwritableFolder()
    {
        // The attribute has to go first, or the chmod would be refused and the temporary folder
        // around this one could not be deleted.
        setImmutable(false);
        ::chmod(m_path.constData(), 0755);
    }
    /// What the system says when a folder is made inside; empty when it can be.
    QString refusal() const
    {
        // Tries the real operation instead of looking at modes, since setting the attribute can
        // fail without notice, for example in a container or on a file system that lacks it.
        const QByteArray probe = m_path + "/probe";
        if (::mkdir(probe.constData(), 0700) == 0) {
            ::rmdir(probe.constData());
            return {};
        }
        return QString::fromLocal8Bit(std::strerror(errno));
    }

private:
    void setImmutable(bool on) const
    {
        // The flags are changed through an open descriptor, for which reading rights are enough.
        // Failures are not reported here; refusal() shows whether the folder really refuses.
        const int fd = ::open(m_path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return;
        // The set call replaces all flags at once, so the present ones are read first and just the
        // immutable bit is changed.
        int flags = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            (void)::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        ::close(fd);
    }

    QByteArray m_path;
};

// Each value picks a way to prepare the data folder and the matching checks after the run. A new
// one needs a branch in both switches of the test and a name where the suite is instantiated.
enum class Refusal { dataHomeCannotBeMade, folderIsALink, storeIsLocked };

/// The real app meets a store it cannot open: it shows the reason until the session ends
/// it, then exits cleanly with an error code, having touched no file.
class StoreFailureApp : public ::testing::TestWithParam<Refusal>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        // A runtime folder is meant to be open to its owner alone; mkpath by itself would leave
        // the mode to the umask.
        QDir().mkpath(root.filePath(QStringLiteral("run")));
        ::chmod(QFile::encodeName(root.filePath(QStringLiteral("run"))).constData(), 0700);
    }

    void TearDown() override
    {
        // Also reached when an ASSERT ended the test early. The sqlite3 shell is asked to drop its
        // lock and quit, and closing its input ends it if it did not take the command.
        if (holder.state() != QProcess::NotRunning) {
            holder.write("ROLLBACK;\n.quit\n");
            holder.closeWriteChannel();
            holder.waitForFinished(10000);
        }
    }

    /// Runs the app until it shows why its store did not open, then ends it the way a
    /// session does. @return everything it logged.
    QByteArray runApp()
    {
        // The test must have set dataHome before this call, as the app's environment is built from
        // it.
        QProcess app;
        app.setProgram(appBinary());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.filePath(QStringLiteral("run")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::MergedChannels);
        app.start();
        QByteArray log;
        const bool shown = TestSupport::waitUntil(
            [&] {
                // readAll() empties the buffer, so the pieces are collected; the awaited words may
                // arrive in more than one. An app that ends by itself stops the wait too, so a
                // crash does not cost the whole 90 seconds.
                log += app.readAll();
                return log.contains("showing the reason") || app.state() == QProcess::NotRunning;
            },
            90000);
        EXPECT_TRUE(shown) << "the app neither showed the reason nor ended";
        if (app.state() != QProcess::NotRunning) {
            // Sends SIGTERM. The NormalExit expected below means that the app handles the signal
            // and leaves through its own exit path instead of being killed by it.
            app.terminate();
            EXPECT_TRUE(app.waitForFinished(30000));
        }
        log += app.readAll();
        EXPECT_EQ(app.exitStatus(), QProcess::NormalExit) << log.constData();
        // Being asked to end does not turn the failure into a success: the code still tells the
        // caller that the store did not open.
        EXPECT_EQ(app.exitCode(), StoreFailure::kExitCode) << log.constData();
        return log;
    }

    // Declared before holder and so destroyed after it: the sqlite3 process is gone by the time
    // its folder is deleted.
    QTemporaryDir root;
    QString dataHome;
    QProcess holder;
};

} // namespace

TEST_P(StoreFailureApp, ShowsTheRealReasonAndEndsCleanlyLeavingTheFilesAlone)
{
    // Lives until the end of the test body, so the folder stays closed during the run and the
    // checks, and is writable again before the fixture deletes root.
    std::unique_ptr<UnwritableFolder> readOnly;
    QString reason;
    QByteArray storeBefore;
    switch (GetParam()) {
    case Refusal::dataHomeCannotBeMade: {
        QDir().mkpath(root.filePath(QStringLiteral("readonly")));
        readOnly = std::make_unique<UnwritableFolder>(root.filePath(QStringLiteral("readonly")));
        // This folder does not exist, so the app has to make it and is refused. An ordinary user
        // gets "cannot create <root>/readonly/share: Permission denied"; root, stopped by the
        // attribute, gets "Operation not permitted".
        dataHome = root.filePath(QStringLiteral("readonly/share"));
        QString refusal = readOnly->refusal();
        if (refusal.isEmpty()) {
            // Root without the right to mark a folder immutable: the kernel's own folders
            // refuse new entries to everyone.
            dataHome = QStringLiteral("/sys/velq-test-%1").arg(QCoreApplication::applicationPid());
            // The same trial as in refusal(). If the folder can be made after all, it is removed
            // and the refusal stays empty, which ends the test at the check below.
            const QByteArray path = QFile::encodeName(dataHome);
            if (::mkdir(path.constData(), 0700) == 0)
                ::rmdir(path.constData());
            else
                refusal = QString::fromLocal8Bit(std::strerror(errno));
        }
        ASSERT_FALSE(refusal.isEmpty()) << "could not make a folder that refuses new entries here";
        // The first folder that cannot be made, in the system's own words.
        reason = QStringLiteral("cannot create %1: %2").arg(dataHome, refusal);
        break;
    }
    case Refusal::folderIsALink:
        dataHome = root.filePath(QStringLiteral("share"));
        QDir().mkpath(dataHome);
        QDir().mkpath(root.filePath(QStringLiteral("elsewhere")));
        // The target exists and is writable, so opening the store through the link would work.
        // Only a check for the link itself can refuse it.
        ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("elsewhere")), dataHome + QStringLiteral("/com.velq.ai")));
        reason = QStringLiteral("is not a folder");
        break;
    case Refusal::storeIsLocked: {
        dataHome = root.filePath(QStringLiteral("share"));
        const QString folder = dataHome + QStringLiteral("/com.velq.ai");
        QDir().mkpath(folder);
        ::chmod(QFile::encodeName(folder).constData(), 0700);
        const QString store = folder + QStringLiteral("/VELQ.store");
        holder.start(QStringLiteral("sqlite3"), {store});
        ASSERT_TRUE(holder.waitForStarted());
        holder.write("PRAGMA locking_mode = EXCLUSIVE;\nBEGIN EXCLUSIVE;\nSELECT 'locked';\n");
        QByteArray said;
        // Output may come in pieces. The loop ends when the word is there, or when ten seconds
        // bring nothing new or the shell has gone.
        while (!said.contains("locked") && holder.waitForReadyRead(10000))
            said += holder.readAllStandardOutput();
        ASSERT_TRUE(said.contains("locked")) << holder.readAllStandardError().constData();
        ::chmod(QFile::encodeName(store).constData(), 0600);
        // Taken while the lock is held, so it is the state the app will find. Reading the file
        // here does not release the lock, which belongs to the sqlite3 process.
        storeBefore = hashOf(store);
        // Just a part of the message is compared; SQLite's own text is "database is locked".
        reason = QStringLiteral("locked");
        break;
    }
    }

    const QByteArray log = runApp();
    EXPECT_TRUE(log.contains(reason.toUtf8())) << qPrintable(reason) << "\n" << log.constData();
    // This text would mean that a later step, such as opening a file in the folder that was never
    // made, had replaced the first and real reason.
    EXPECT_FALSE(log.contains("No such file or directory")) << log.constData();

    switch (GetParam()) {
    case Refusal::dataHomeCannotBeMade:
        EXPECT_TRUE(QDir(root.filePath(QStringLiteral("readonly"))).isEmpty());
        break;
    case Refusal::folderIsALink:
        EXPECT_TRUE(QDir(root.filePath(QStringLiteral("elsewhere"))).isEmpty()) << "written through the link";
        // The link must still be a link: the app may neither follow it nor put a real folder in
        // its place.
        EXPECT_TRUE(QFileInfo(root.filePath(QStringLiteral("share/com.velq.ai"))).isSymLink());
        break;
    case Refusal::storeIsLocked: {
        const QDir folder(root.filePath(QStringLiteral("share/com.velq.ai")));
        EXPECT_EQ(hashOf(folder.filePath(QStringLiteral("VELQ.store"))), storeBefore);
        // A locked store is in use, not damaged, so it must not be renamed as an unreadable one.
        // The holder still has its lock at this point.
        EXPECT_TRUE(folder.entryList({QStringLiteral("*.unreadable-*")}).isEmpty()) << "a locked store was moved aside";
        break;
    }
    }
}

INSTANTIATE_TEST_SUITE_P(Refusals, StoreFailureApp,
                         ::testing::Values(Refusal::dataHomeCannotBeMade, Refusal::folderIsALink, Refusal::storeIsLocked),
                         [](const ::testing::TestParamInfo<Refusal> &info) {
                             // Googletest accepts only letters, digits and underscores in these
                             // names, and they must differ from each other. The resulting test
                             // ends in, for example, "/FolderIsALink".
                             switch (info.param) {
                             case Refusal::dataHomeCannotBeMade:
                                 return std::string("DataHomeCannotBeMade");
                             case Refusal::folderIsALink:
                                 return std::string("FolderIsALink");
                             case Refusal::storeIsLocked:
                                 // Leaves the switch for the return below, so each path returns a
                                 // value without a default label, and the compiler can still warn
                                 // about a new value left out here.
                                 break;
                             }
                             return std::string("StoreIsLocked");
                         });

// The launch's failure window, for a store that cannot be opened and for a restart that gave
// up waiting for the app it was to replace: what happened and what to do in the interface's
// language, the system's words as they are, and Quit.
TEST(StoreFailure, WindowShowsTheReasonInEachLanguage)
{
    const QString storeReason = QStringLiteral("cannot create /home/someone/.local/share: Permission denied");
    const QString relaunchReason =
        QStringLiteral("the running VELQ (process 4242) did not end in time to be replaced; open it again.");
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ru")}) {
        // Set before the cases are built, because their texts are made in the language chosen at
        // that moment.
        TextPicker::instance().setLanguage(language);
        const bool ru = language == QLatin1String("ru");
        const struct
        {
            const char *shot;
            // The texts come from the code under test; heading and hintStart are the expected
            // words, written out here for each language.
            LaunchFailure::Texts texts;
            QString heading;
            QString hintStart;
        } cases[] = {
            {"store-failure-",
             StoreFailure::texts(StoreError(StoreError::Kind::Unavailable, storeReason)),
             ru ? QStringLiteral("VELQ не может открыть ваши данные") : QStringLiteral("VELQ cannot open your data"),
             ru ? QStringLiteral("Папку с данными нельзя использовать") : QStringLiteral("The data folder cannot be used")},
            {"relaunch-failure-",
             LaunchFailure::relaunchFailed(4242, std::chrono::seconds(60), relaunchReason),
             ru ? QStringLiteral("VELQ не удалось перезапустить") : QStringLiteral("VELQ could not restart"),
             ru ? QStringLiteral("Запущенный VELQ (процесс 4242) не закрылся за 60 с, поэтому новый не смог занять его место.")
                : QStringLiteral("The VELQ that was running (process 4242) did not close within 60 seconds, so this new "
                                 "one could not take its place.")},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(qPrintable(QString::fromLatin1(c.shot) + language));
            // A fresh one for each case, so that the warnings checked below come from this window
            // alone.
            TestSupport::QmlSmoke smoke;
            QObject *root = smoke.load(QUrl(QStringLiteral("qrc:/VELQ/LaunchFailureWindow.qml")),
                                       {{QStringLiteral("heading"), c.texts.heading},
                                        {QStringLiteral("hint"), c.texts.hint},
                                        {QStringLiteral("reassurance"), c.texts.reassurance},
                                        {QStringLiteral("reason"), c.texts.reason}});
            ASSERT_NE(root, nullptr) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
            EXPECT_TRUE(smoke.warnings().isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));

            // Finds an item by its objectName at any depth. A missing item gives an empty string,
            // so the comparison fails with a message and nothing dereferences null.
            const auto text = [&](const char *name) {
                const QObject *item = root->findChild<QObject *>(QString::fromLatin1(name));
                return item ? item->property("text").toString() : QString();
            };
            EXPECT_EQ(text("title"), c.heading);
            EXPECT_TRUE(text("hint").startsWith(c.hintStart)) << qPrintable(text("hint"));
            EXPECT_TRUE(text("reassurance").startsWith(ru ? QStringLiteral("Ничего не удалено.")
                                                          : QStringLiteral("Nothing has been deleted.")))
                << qPrintable(text("reassurance"));
            EXPECT_EQ(text("reason"), c.texts.reason) << "the system's words, as they are";
            // The prefix and the language together give four different names, such as
            // "store-failure-ru", so no picture replaces another. An empty result would mean that
            // none was saved.
            EXPECT_FALSE(smoke.saveScreenshot(QString::fromLatin1(c.shot) + language).isEmpty());

            // The signal is declared in QML and has no C++ member to point to, so it is named by
            // its text.
            QSignalSpy quit(root, SIGNAL(quitRequested()));
            auto *button = root->findChild<QQuickItem *>(QStringLiteral("quitButton"));
            ASSERT_NE(button, nullptr);
            // Emits the button's signal by name, without a mouse event, so the check does not
            // depend on layout or focus. The window must turn it into exactly one quitRequested.
            QMetaObject::invokeMethod(button, "activated");
            EXPECT_EQ(quit.size(), 1);
        }
    }
    // The picker is shared by the whole process; tests that run later expect English again.
    TextPicker::instance().setLanguage(QStringLiteral("en"));
}
