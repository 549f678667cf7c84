// SPDX-License-Identifier: MIT
#include "model/ModelContainer.h"

#include "Utilities/Clock.h"
#include "Utilities/Logging.h"
#include "Utilities/Sleeper.h"
#include "model/Migrations.h"
#include "model/Schema.h"
#include "model/SqliteConnection.h"
#include "model/SqliteStatement.h"
#include "model/StoreLocation.h"
#include "model/StoreLog.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QFileInfo>
#include <QFuture>
#include <QPromise>
#include <QSet>
#include <QThreadPool>

namespace {

// Opens a SQLite store, brings its tables to the current version, hands the connection to a
// context and checks the file's pages later. open() depends on its order of steps;
// openWithRecovery() wraps it with one retry, and makeModelContainer() supplies the application's
// path and check delay. The page check is a coroutine that sleeps, passes the reading to a pool
// thread and reports through takeIntegrity(). It shares a cancel token, a stop flag and a counted
// marker with the container, whose destructor uses them to wind the check down.
void verifyTables(SqliteConnection &db, const Schema &schema)
{
    for (const EntityDescription *e : schema.entities()) {
        QSet<QString> expected{QStringLiteral("id")};
        for (const AttributeDescription &a : e->attributes)
            expected.insert(a.name);
        for (const ToOneDescription &r : e->toOnes)
            expected.insert(r.name);
        QSet<QString> found;
        SqliteStatement columns(db, "SELECT name FROM pragma_table_info(?)");
        columns.bindText(1, e->className);
        while (columns.step())
            found.insert(columns.columnText(0));
        // The sets must match exactly: for {id, a, b}, both {id, a} and {id, a, b, c} are refused.
        // A missing table yields no rows and so fails too. Column types and order are not
        // compared.
        if (found != expected)
            throw StoreError(StoreError::Kind::Unusable,
                             QStringLiteral("the table %1 does not have the columns of this version").arg(e->className));
    }
}

} // namespace

std::unique_ptr<ModelContainer> ModelContainer::open(const QString &path, const Options &options)
{
    StoreLocation::prepareFolder(QFileInfo(path).absolutePath());
    StoreLocation::prepareFile(path);

    // If a later step throws, unwinding destroys this half-built container and its connection
    // before openWithRecovery() handles the error and moves the file.
    std::unique_ptr<ModelContainer> container(new ModelContainer);
    container->m_path = path;
    container->m_db = std::make_unique<SqliteConnection>(path);
    SqliteConnection &db = *container->m_db;
    db.setBusyTimeout(options.busyTimeout);

    // Read-only checks first: a foreign or newer file must not be touched.
    Migrations::check(db);
    const Schema &schema = Schema::shared();
    // A current file is only verified. Otherwise the same verification runs inside the migration's
    // transaction, so a mismatch undoes the migration as well.
    const bool current = db.queryInt("PRAGMA user_version") == Migrations::latestVersion();
    if (current)
        verifyTables(db, schema);
    else
        Migrations::run(db, -1, [&] { verifyTables(db, schema); });
    if (db.queryText("PRAGMA journal_mode = WAL").compare(QStringLiteral("wal"), Qt::CaseInsensitive) != 0)
        throw StoreError(StoreError::Kind::Busy, QStringLiteral("the store could not be switched to write-ahead logging"));
    // This setting belongs to the connection, not the file, so each open must make it.
    // ModelContext relies on it when it deletes an owner whose members were never read: their rows
    // go by the foreign key.
    db.exec("PRAGMA foreign_keys = ON");
    db.exec("PRAGMA synchronous = NORMAL");

    ModelContext::Options contextOptions;
    contextOptions.clock = options.clock;
    contextOptions.sleeper = options.sleeper;
    contextOptions.autosaveDelay = options.autosaveDelay;
    contextOptions.busyTimeout = options.busyTimeout;
    // Comes after the migration because the context's constructor already reads row ids and whole
    // tables.
    container->m_context = std::make_unique<ModelContext>(db, schema, contextOptions);

    container->m_clock = options.clock ? options.clock : &Clock::system();
    container->m_busyTimeout = options.busyTimeout;
    if (options.pageCheckDelay) {
        checkPagesLater(container.get(), options.sleeper ? options.sleeper : &Sleeper::system(), container->m_pageCheckToken,
                        *options.pageCheckDelay, container->m_pageCheckRunning);
    }
    return container;
}

// Static, with every argument taken by value, so the coroutine's frame stays valid when the
// container is destroyed during a wait.
QCoro::Task<void> ModelContainer::checkPagesLater(QPointer<ModelContainer> self, Sleeper *sleeper, CancelToken token,
                                                  std::chrono::milliseconds delay, std::shared_ptr<bool> running)
{
    // Once cancelled, the container is going or gone: only the arguments are touched then.
    Q_UNUSED(running);
    try {
        co_await sleeper->sleep(delay, token);
    } catch (const CancellationError &) {
        co_return;
    }
    if (token.isCancelled() || !self)
        co_return;
    QFuture<StoreIntegrity> future = self->startPageCheck();
    const StoreIntegrity result = co_await future;
    // The token matters even while self is set: a QPointer is cleared only in QObject's
    // destructor, and ~ModelContainer() may resume this coroutine before that.
    if (!token.isCancelled() && self)
        self->takeIntegrity(result);
}

QFuture<StoreIntegrity> ModelContainer::startPageCheck()
{
    // Reading every page takes a while on a large store: a worker thread does it over a
    // connection of its own, and the result comes back to this thread.
    auto promise = std::make_shared<QPromise<StoreIntegrity>>();
    m_pageCheck = promise->future();
    promise->start();
    // The task captures copies and shared pointers, never the container. The clock is read here,
    // on the calling thread.
    QThreadPool::globalInstance()->start(
        [promise, path = m_path, now = m_clock->now(), busyTimeout = m_busyTimeout, stop = m_pageCheckStop] {
            promise->addResult(StoreIntegrity::checkFile(path, now, busyTimeout, stop.get()));
            promise->finish();
        });
    return m_pageCheck;
}

void ModelContainer::takeIntegrity(const StoreIntegrity &result)
{
    // Stored before the signal goes out, so that slots reading damaged or damageMessage get the
    // new result.
    m_integrity = result;
    switch (result.state) {
    case StoreIntegrity::State::Damaged:
        qCWarning(lcStore, "ModelContainer.check found damaged pages in the store (%lld problems, first: %s); %s",
                  static_cast<long long>(result.problems.size()), qUtf8Printable(result.problems.value(0)),
                  result.copyPath.isEmpty() ? "no copy could be kept"
                                            : qUtf8Printable(QStringLiteral("a copy was kept at ") + result.copyPath));
        break;
    case StoreIntegrity::State::Unknown:
        qCWarning(lcStore, "ModelContainer.check could not check the store: %s", qUtf8Printable(result.problems.value(0)));
        break;
    case StoreIntegrity::State::Sound:
    case StoreIntegrity::State::Unchecked:
        qCInfo(lcStore, "ModelContainer.check found every page of the store sound");
        break;
    }
    Q_EMIT integrityChecked(m_integrity);
}

std::unique_ptr<ModelContainer> ModelContainer::openWithRecovery(const QString &path, const Options &options)
{
    try {
        return open(path, options);
    } catch (const StoreError &e) {
        // One line that says what was done with the file, so that nobody goes looking for
        // data that was never deleted.
        QString outcome;
        if (e.kind() == StoreError::Kind::Unusable) {
            const QString aside = StoreLocation::moveAside(path, options.clock ? *options.clock : Clock::system());
            // A file still at the path means the move failed, so the returned name is reported
            // only when the path is free.
            outcome = QFileInfo::exists(path)
                ? QStringLiteral(". The unreadable store could not be moved aside and was left as it is; retrying\u2026")
                : QStringLiteral(". Moved the unreadable store aside to %1; opening a fresh store\u2026").arg(aside);
        } else {
            outcome = QStringLiteral(". The store was left as it is; retrying\u2026");
        }
        qCWarning(lcApp).noquote() << QStringLiteral("[VELQApp] ModelContainer failed: ") + e.description() + outcome;
    }
    // Outside the try block, so a second failure reaches the caller instead of starting another
    // recovery.
    return open(path, options);
}

ModelContainer::~ModelContainer()
{
    // A check under way is asked to stop and waited for (it only reads); then its
    // coroutine is let end, so that nothing is left waiting on this container.
    m_pageCheckToken.cancel();
    // Set before the wait below, which could otherwise last for the whole read. The token is
    // cancelled earlier still, so a sleeping coroutine starts no new check.
    m_pageCheckStop->store(true);
    m_pageCheck.waitForFinished();
    // The container's own pointer counts as one, so a count above one means the coroutine's frame
    // still exists. It needs the event loop to resume; the loop gives up after 50 passes, or at
    // once without an application object.
    for (int i = 0; i < 50 && m_pageCheckRunning.use_count() > 1 && QCoreApplication::instance(); ++i)
        QCoreApplication::processEvents();
    // The context saves what is pending and lets go of its statements before the file closes.
    m_context.reset();
}

std::unique_ptr<ModelContainer> makeModelContainer(const ModelContainerOptions &options)
{
    const QString path = storeURL().toLocalFile();
    // Only an unset delay is replaced: nullopt becomes 10000 ms, while an explicit 0 ms stays.
    // Passing nullopt here therefore does not turn the check off, as it does in open().
    ModelContainerOptions withCheck = options;
    if (!withCheck.pageCheckDelay)
        withCheck.pageCheckDelay = kApplicationPageCheckDelay;
    try {
        return ModelContainer::openWithRecovery(path, withCheck);
    } catch (const StoreError &e) {
        qCCritical(lcApp, "Could not create ModelContainer after reset: %s", qUtf8Printable(e.description()));
        throw;
    }
}
