// SPDX-License-Identifier: MIT
#pragma once

#include "Utilities/CancelToken.h"
#include "model/ModelContext.h"
#include "model/StoreIntegrity.h"

#include <QCoroTask>
#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

class Clock;
class Sleeper;
class SqliteConnection;

/// When the application's store checks its pages (see ModelContainerOptions::pageCheckDelay).
inline constexpr std::chrono::milliseconds kApplicationPageCheckDelay{10000};

/// How a store is opened.
struct ModelContainerOptions
{
    const Clock *clock = nullptr; ///< the system clock when null
    Sleeper *sleeper = nullptr;   ///< the system sleeper when null
    /// How long a statement waits for another process's lock before failing.
    std::chrono::milliseconds busyTimeout{5000};
    std::chrono::milliseconds autosaveDelay{1500};
    /// How long after opening every page of the file is checked, off the main thread;
    /// nullopt for never (what open() does unless told). The application's store
    /// (makeModelContainer()) is checked 10 s after it opens. Checking a store of 100,000
    /// transcript segments reads some 40 MB.
    std::optional<std::chrono::milliseconds> pageCheckDelay;
};

/// @brief The open store: one SQLite file in write-ahead-log mode and its main context.
///
/// A while after opening, every page of the file is checked on a worker thread. Damage
/// (pages broken in the middle of the file, which opening does not read) is logged, a copy
/// of the file as found is kept beside it, and integrity() says so for the interface to
/// tell the user; the store stays open and in use.
class ModelContainer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool damaged READ isDamaged NOTIFY integrityChecked)
    Q_PROPERTY(QString damageMessage READ damageMessage NOTIFY integrityChecked)
public:
    using Options = ModelContainerOptions;

    /// Opens (or creates) the store at @p path and reads its small tables.
    /// @throws StoreError; the file is never changed unless it is a usable store.
    static std::unique_ptr<ModelContainer> open(const QString &path, const Options &options = {});
    /// As open(), but a file that is not a usable store is moved aside (never deleted) and
    /// a fresh store is opened once more; a locked or busy store is left alone.
    /// @throws StoreError when the second attempt fails too.
    static std::unique_ptr<ModelContainer> openWithRecovery(const QString &path, const Options &options = {});

    ~ModelContainer() override;

    [[nodiscard]] ModelContext &mainContext() const { return *m_context; }
    [[nodiscard]] QString path() const { return m_path; }
    /// The open file, for maintenance and checks that go below the records.
    [[nodiscard]] SqliteConnection &connection() const { return *m_db; }

    /// What the check of the file's pages found; Unchecked until it has run.
    [[nodiscard]] const StoreIntegrity &integrity() const { return m_integrity; }
    [[nodiscard]] bool isDamaged() const { return m_integrity.isDamaged(); }
    /// The text to show the user about damage, empty when there is none.
    [[nodiscard]] QString damageMessage() const { return m_integrity.userMessage(); }

Q_SIGNALS:
    /// The check of the file's pages has ended (see integrity()).
    void integrityChecked(const StoreIntegrity &result);

private:
    ModelContainer() = default;

    static QCoro::Task<void> checkPagesLater(QPointer<ModelContainer> self, Sleeper *sleeper, CancelToken token,
                                             std::chrono::milliseconds delay, std::shared_ptr<bool> running);
    QFuture<StoreIntegrity> startPageCheck();
    void takeIntegrity(const StoreIntegrity &result);

    QString m_path;
    const Clock *m_clock = nullptr;
    std::chrono::milliseconds m_busyTimeout{0};
    StoreIntegrity m_integrity;
    CancelToken m_pageCheckToken;
    /// Alive while the check's coroutine is, so that the container can let it end first.
    std::shared_ptr<bool> m_pageCheckRunning = std::make_shared<bool>(true);
    std::shared_ptr<std::atomic_bool> m_pageCheckStop = std::make_shared<std::atomic_bool>(false);
    QFuture<StoreIntegrity> m_pageCheck;
    std::unique_ptr<SqliteConnection> m_db;
    std::unique_ptr<ModelContext> m_context;
};

/// @brief Opens the application's store at storeURL(), recovering from an unusable file.
/// Its pages are checked after kApplicationPageCheckDelay unless @p options say when.
/// @throws StoreError with the reason when the store cannot be opened; the app shows it.
[[nodiscard]] std::unique_ptr<ModelContainer> makeModelContainer(const ModelContainerOptions &options = {});
