// SPDX-License-Identifier: MIT
#pragma once

#include <QHash>
#include <QMetaType>
#include <QSet>
#include <QString>

struct EntityDescription;

/// @brief What changed in a context during one turn of the event loop: the row ids of
/// inserted, updated and deleted records, by class.
///
/// A record inserted and deleted in the same turn appears nowhere; a record inserted
/// and then changed appears only as inserted. A record counts as updated when one of its
/// stored values or one of its relationship lists changed.
struct ChangeSet
{
    QHash<const EntityDescription *, QSet<qint64>> inserted;
    QHash<const EntityDescription *, QSet<qint64>> updated;
    QHash<const EntityDescription *, QSet<qint64>> deleted;

    [[nodiscard]] bool isEmpty() const { return inserted.isEmpty() && updated.isEmpty() && deleted.isEmpty(); }
    /// @return whether any record of @p entity changed.
    [[nodiscard]] bool touches(const EntityDescription *entity) const
    {
        return inserted.contains(entity) || updated.contains(entity) || deleted.contains(entity);
    }
    [[nodiscard]] QSet<qint64> insertedIds(const EntityDescription *entity) const { return inserted.value(entity); }
    [[nodiscard]] QSet<qint64> updatedIds(const EntityDescription *entity) const { return updated.value(entity); }
    [[nodiscard]] QSet<qint64> deletedIds(const EntityDescription *entity) const { return deleted.value(entity); }

    void noteInserted(const EntityDescription *entity, qint64 id) { inserted[entity].insert(id); }
    void noteUpdated(const EntityDescription *entity, qint64 id)
    {
        if (!inserted.value(entity).contains(id))
            updated[entity].insert(id);
    }
    /// A deleted record that is there again (its deletion rolled back): looked at again when
    /// its deletion is not announced yet, else inserted once more.
    void noteRestored(const EntityDescription *entity, qint64 id)
    {
        auto it = deleted.find(entity);
        if (it != deleted.end() && it->remove(id)) {
            if (it->isEmpty())
                deleted.erase(it);
            updated[entity].insert(id);
            return;
        }
        inserted[entity].insert(id);
    }
    void noteDeleted(const EntityDescription *entity, qint64 id)
    {
        auto removeFrom = [&](QHash<const EntityDescription *, QSet<qint64>> &map) {
            auto it = map.find(entity);
            if (it == map.end() || !it->remove(id))
                return false;
            if (it->isEmpty())
                map.erase(it);
            return true;
        };
        removeFrom(updated);
        if (!removeFrom(inserted))
            deleted[entity].insert(id);
    }
};

Q_DECLARE_METATYPE(ChangeSet)
