// SPDX-License-Identifier: MIT
#pragma once

#include "Utilities/CancelToken.h"
#include "model/ChangeSet.h"
#include "model/FetchDescriptor.h"
#include "model/PersistentModel.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class Clock;
class Schema;
class Sleeper;
class SqliteConnection;
class SqliteStatement;

/// @brief The one place where records are inserted, fetched, deleted and saved.
///
/// Lives on the main thread. It reads the small tables when it is made and each
/// lazily loaded relationship (an interview's transcript) on first access, and keeps
/// one object per row. Deleting applies the delete rules at once in memory; the file's
/// foreign keys apply them again on save. Changes are announced once per turn of the
/// event loop and saved on their own after a quiet period and when the application quits.
class ModelContext : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        const Clock *clock = nullptr;     ///< the system clock when null
        Sleeper *sleeper = nullptr;       ///< the system sleeper when null
        std::chrono::milliseconds autosaveDelay{1500};
        std::chrono::milliseconds longestAutosaveRetry{60000};
        /// How long a save waits for another connection's write lock: the connection's
        /// own busy timeout, restored after each save that does not wait.
        std::chrono::milliseconds busyTimeout{0};
    };

    /// Undoes a change that could not be saved.
    using Undo = std::function<void()>;
    /// The pause between two tries of a change while the store's write lock is taken.
    static constexpr std::chrono::milliseconds kLockRetryPause{50};

    /// Reads every table that is loaded at open. @throws StoreError.
    ModelContext(SqliteConnection &db, const Schema &schema, Options options, QObject *parent = nullptr);
    ~ModelContext() override;

    /// Inserts @p record, and every not yet inserted record related to it, and takes
    /// ownership. @return the record.
    template<typename T>
    T *insert(T *record)
    {
        insertGraph(record);
        return record;
    }

    /// Deletes @p record, applying the delete rules of its relationships.
    void deleteRecord(PersistentModel *record);

    /// @return the live records of class @p T that the descriptor selects, in its order.
    template<typename T>
    [[nodiscard]] QList<T *> fetch(const FetchDescriptor<T> &descriptor = {})
    {
        const QList<PersistentModel *> all = registeredModels(T::entity());
        QList<T *> out;
        out.reserve(all.size());
        for (PersistentModel *m : all) {
            auto *t = static_cast<T *>(m);
            if (!descriptor.predicate || descriptor.predicate(*t))
                out.append(t);
        }
        if (descriptor.sortKey) {
            // Each record read once for its place; records of one key stay in row order.
            std::vector<std::pair<qint64, T *>> keyed;
            keyed.reserve(static_cast<std::size_t>(out.size()));
            for (T *t : std::as_const(out))
                keyed.emplace_back(descriptor.sortKey(*t), t);
            std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
            for (std::size_t i = 0; i < keyed.size(); ++i)
                out[static_cast<qsizetype>(i)] = keyed[i].second;
        } else if (descriptor.sortBy) {
            std::stable_sort(out.begin(), out.end(), [&](const T *a, const T *b) { return descriptor.sortBy(*a, *b); });
        }
        if (descriptor.fetchLimit >= 0 && out.size() > descriptor.fetchLimit)
            out.resize(descriptor.fetchLimit);
        return out;
    }

    /// @return the live record with @p id, or nullptr (deleted, unknown, never loaded and
    /// not in the file).
    [[nodiscard]] PersistentModel *model(const PersistentIdentifier &id);
    template<typename T>
    [[nodiscard]] T *model(qint64 rowId)
    {
        return static_cast<T *>(model(PersistentIdentifier{&T::entity(), rowId}));
    }
    /// @return the live records of @p entity in row order, reading any not yet loaded.
    [[nodiscard]] QList<PersistentModel *> registeredModels(const EntityDescription &entity);

    /// What readToManyPart() has read of one relationship so far.
    struct PartRead
    {
        qint64 after = 0;                          ///< the last row read
        QList<PersistentModel *> members;          ///< the members read, in row order
        QSet<const PersistentModel *> membersRead; ///< the same, to look up
    };
    /// @brief Reads a to-many relationship not read yet (an interview's long transcript) from
    /// the file a part at a time, so that reading it never holds the thread long: each call
    /// reads the next @p rows members of @p owner's relationship @p index into @p part. The
    /// call that finds no more makes the relationship read, as its first access would have,
    /// with what changed between the parts.
    /// @return whether the relationship is read now (at once when it already was). When the
    /// file cannot be read it says so, and the relationship's first access tries again.
    bool readToManyPart(PersistentModel *owner, int index, PartRead &part, int rows);

    /// Writes every pending change in one transaction. On failure nothing is written and
    /// every change stays pending. @throws StoreError.
    void save();
    /// save(), except that it gives up at once, with a Busy StoreError, while another
    /// connection holds the store's write lock. @throws StoreError.
    void saveWithoutWaiting();
    /// @brief Makes a change and saves it in one turn of the event loop, without the thread
    /// ever waiting for another connection's write lock.
    ///
    /// @p change makes the change and returns how to undo it. When the save fails the
    /// change is undone at once, so that nobody sees it unsaved; while the lock is taken the
    /// change is made and saved again after a pause on the event loop, until the store's busy
    /// timeout has passed. Ends quietly, making no further try, once @p owner is gone.
    /// @throws StoreError: the last save's error, its change undone; Unavailable when the
    /// context closes while waiting.
    QCoro::Task<void> saveChange(QPointer<QObject> owner, std::function<Undo()> change);
    /// @brief Makes @p change and saves it on its own, at once, never waiting for another
    /// connection's write lock.
    ///
    /// What was pending before is saved first, so that the change is all there is to undo when
    /// its own save fails: the context then rolls back to that first save, which undoes the
    /// change whatever it did (deletions and their delete rules included), and what the
    /// records say is again what the file holds. The same when @p change throws.
    /// @throws StoreError of the save that failed (when the first one fails, @p change is not
    /// made), or what @p change threw.
    void saveSeparately(const std::function<void()> &change);
    [[nodiscard]] bool hasChanges() const;
    /// Drops every pending change: inserted records leave (deleted, still readable), changed
    /// and deleted stored records read their rows again. @throws StoreError.
    void rollback();

    [[nodiscard]] bool autosaveEnabled() const { return m_autosaveEnabled; }
    void setAutosaveEnabled(bool enabled);

    [[nodiscard]] const Clock &clock() const { return *m_clock; }
    [[nodiscard]] bool isTearingDown() const { return m_tearingDown; }

Q_SIGNALS:
    /// Once per turn of the event loop in which anything changed.
    void didChange(const ChangeSet &changes);
    /// After every successful save that wrote something.
    void didSave();

private:
    friend class PersistentModel;
    struct Table;

    Table &table(const EntityDescription &entity) const;
    void prepareTable(const EntityDescription &entity);
    void readLastRowIds();
    void loadAtOpen();
    PersistentModel *materialize(Table &t, SqliteStatement &row, QList<qint64> &foreignIds);
    void attachToOne(PersistentModel *record, int index, qint64 targetId);
    void ensureFullyLoaded(Table &t);
    void loadToMany(PersistentModel *owner, int index);
    /// The size of a relationship not read yet, from the ids in the file and the members
    /// known in memory; reads the relationship when the ids cannot be read.
    qsizetype countToMany(const PersistentModel *owner, int index);
    void insertGraph(PersistentModel *record);
    void recordChanged(PersistentModel *record, bool stored);
    /// Binds the record's @p columns (bits as in PersistentModel) in order from @p firstIndex.
    /// @return the next parameter index.
    int bindRow(SqliteStatement &statement, const PersistentModel *record, int firstIndex,
                quint64 columns = ~quint64(0)) const;
    /// @return the update of @p columns, or of every column (and @p columns then says so).
    SqliteStatement &updateStatement(Table &t, quint64 &columns);
    SqliteStatement &insertStatement(Table &t);
    SqliteStatement &removeStatement(Table &t);
    void scheduleFlush();
    void flushChanges();
    void restartAutosave(std::chrono::milliseconds delay);
    QCoro::Task<void> autosaveAfter(CancelToken token, std::chrono::milliseconds delay,
                                    std::shared_ptr<bool> running);
    /// @param waitForLock at quit: the last chance to write, so wait for the lock.
    void autosaveNow(bool waitForLock = false);
    void stopAutosave(bool drain);

    SqliteConnection &m_db;
    const Schema &m_schema;
    const Clock *m_clock;
    Sleeper *m_sleeper;
    Options m_options;
    std::vector<std::unique_ptr<Table>> m_tables;

    QList<PersistentModel *> m_pendingInserts;
    QSet<PersistentModel *> m_pendingInsertSet;
    QSet<PersistentModel *> m_dirtyPersisted;
    QList<PersistentModel *> m_pendingDeletes;

    ChangeSet m_unannounced;
    bool m_flushQueued = false;
    bool m_autosaveEnabled = true;
    bool m_tearingDown = false;
    CancelToken m_autosaveToken;
    CancelToken m_closing; ///< cancelled when the context goes: wakes the saves that wait
    std::shared_ptr<bool> m_autosaveRunning;
    std::chrono::milliseconds m_retryDelay{0};
    /// An automatic save failed and none has succeeded since: retries wait m_retryDelay.
    bool m_autosaveBackingOff = false;
};
