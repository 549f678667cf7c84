// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class Clock;
class ModelContainer;
class ModelContext;

/// @brief What this device knows about its own sync, kept in the store file itself so that
/// it can never outlive or precede the data it describes.
///
/// - A change counter and the time of the newest local change, advanced by every committed
///   save of the main context except the sync's own. Deletions and edits of transcript
///   segments and timeline events leave no date on any record; this is what records them.
/// - Per account, the sync base: the backend time of the snapshot last applied or pushed
///   and the change counter at that moment.
class CloudSyncLedger : public QObject
{
    Q_OBJECT
public:
    struct Base
    {
        qint64 serverUpdatedAtMs = 0;
        qint64 changeCounter = 0;
        bool operator==(const Base &) const = default;
    };

    /// Reads (and if need be creates) the ledger in @p container's file and follows its saves.
    /// It belongs to the container's main context, where of() finds it. @throws StoreError.
    CloudSyncLedger(ModelContainer &container, const Clock &clock);

    /// @return the ledger of @p context's store, or nullptr when none was made.
    [[nodiscard]] static CloudSyncLedger *of(ModelContext &context);

    [[nodiscard]] qint64 changeCounter() const { return m_counter; }
    /// Milliseconds since 1970 of the newest counted save; 0 before the first.
    [[nodiscard]] qint64 lastLocalChangeMs() const { return m_lastChangeMs; }

    [[nodiscard]] std::optional<Base> base(const QString &account) const;
    void setBase(const QString &account, const Base &base);

    /// While one lives, saves are the sync's own and are not counted as local changes.
    class SyncWrites
    {
    public:
        explicit SyncWrites(CloudSyncLedger &ledger);
        ~SyncWrites();
        SyncWrites(const SyncWrites &) = delete;
        SyncWrites &operator=(const SyncWrites &) = delete;

    private:
        QPointer<CloudSyncLedger> m_ledger;
    };

private:
    void onSaved();
    [[nodiscard]] std::optional<qint64> read(const QString &key) const;
    void write(const QString &key, qint64 value);

    ModelContainer &m_container;
    const Clock &m_clock;
    qint64 m_counter = 0;
    qint64 m_lastChangeMs = 0;
    int m_quiet = 0;
};
