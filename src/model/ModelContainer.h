// SPDX-License-Identifier: MIT
#pragma once

#include "model/ModelContext.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

class Clock;
class Sleeper;
class SqliteConnection;

/// How a store is opened.
struct ModelContainerOptions
{
    const Clock *clock = nullptr; ///< the system clock when null
    Sleeper *sleeper = nullptr;   ///< the system sleeper when null
    /// How long a statement waits for another process's lock before failing.
    std::chrono::milliseconds busyTimeout{5000};
    std::chrono::milliseconds autosaveDelay{1500};
};

/// @brief The open store: one SQLite file in write-ahead-log mode and its main context.
class ModelContainer : public QObject
{
    Q_OBJECT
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

private:
    ModelContainer() = default;

    QString m_path;
    std::unique_ptr<SqliteConnection> m_db;
    std::unique_ptr<ModelContext> m_context;
};

/// @brief Opens the application's store at storeURL(), recovering from an unusable file.
/// @throws StoreError with the reason when the store cannot be opened; the app shows it.
[[nodiscard]] std::unique_ptr<ModelContainer> makeModelContainer(const ModelContainerOptions &options = {});
