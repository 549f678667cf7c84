// SPDX-License-Identifier: MIT
#pragma once

#include "model/ChangeSet.h"
#include "model/PersistentModel.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <algorithm>

/// @brief For records of one class evaluated by a reader of the store (a live query, the
/// search's profiles): the other records each evaluation read, and the reverse, so that a
/// change of any of those finds the records to evaluate again.
class ReadDependencies
{
public:
    /// @return the records @p scope saw read, those stored only (a record not stored yet has
    /// no identity to follow).
    [[nodiscard]] static QList<PersistentIdentifier> readIn(const PersistentModel::ReadScope &scope)
    {
        QList<PersistentIdentifier> reads;
        scope.forEachRead([&reads](const PersistentModel *other) {
            const PersistentIdentifier otherId = other->persistentModelID();
            if (otherId.isValid())
                reads.append(otherId);
        });
        return reads;
    }

    /// Notes that the last evaluation of @p rowId read @p reads, in place of what it read before.
    void note(qint64 rowId, QList<PersistentIdentifier> reads)
    {
        // Nearly always the same records as last time: their notes stay as they are.
        const auto last = m_readsOf.constFind(rowId);
        if (last != m_readsOf.cend() && last->size() == reads.size()
            && std::all_of(reads.cbegin(), reads.cend(), [&](const PersistentIdentifier &r) { return last->contains(r); }))
            return;
        forget(rowId);
        for (const PersistentIdentifier &other : std::as_const(reads))
            m_readers[other].insert(rowId);
        if (!reads.isEmpty())
            m_readsOf.insert(rowId, std::move(reads));
    }

    /// Drops what @p rowId read.
    void forget(qint64 rowId)
    {
        const auto it = m_readsOf.find(rowId);
        if (it == m_readsOf.end())
            return;
        for (const PersistentIdentifier &other : std::as_const(*it)) {
            const auto readers = m_readers.find(other);
            if (readers == m_readers.end())
                continue;
            readers->remove(rowId);
            if (readers->isEmpty())
                m_readers.erase(readers);
        }
        m_readsOf.erase(it);
    }

    /// Adds to @p into the rows whose last evaluation read a record that @p changes inserted,
    /// updated or deleted.
    void addReadersOfChanged(const ChangeSet &changes, QSet<qint64> &into) const
    {
        if (m_readers.isEmpty())
            return;
        const auto collect = [&](const QHash<const EntityDescription *, QSet<qint64>> &byClass) {
            for (auto it = byClass.cbegin(); it != byClass.cend(); ++it) {
                for (const qint64 id : it.value()) {
                    const auto readers = m_readers.constFind(PersistentIdentifier{it.key(), id});
                    if (readers != m_readers.cend())
                        into.unite(*readers);
                }
            }
        };
        collect(changes.inserted);
        collect(changes.updated);
        collect(changes.deleted);
    }

private:
    QHash<qint64, QList<PersistentIdentifier>> m_readsOf;
    QHash<PersistentIdentifier, QSet<qint64>> m_readers;
};
