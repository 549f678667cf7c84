// SPDX-License-Identifier: MIT
#pragma once

#include <QHashFunctions>
#include <QString>

struct EntityDescription;

/// @brief The store's stable identity of a record: its class and its row id.
///
/// A record gets its identifier when it is inserted into a context and keeps it for good.
struct PersistentIdentifier
{
    const EntityDescription *entity = nullptr;
    qint64 rowId = 0;

    [[nodiscard]] bool isValid() const { return entity && rowId > 0; }
    /// @return "<class>/<row id>", for logs and for views that key rows by text.
    [[nodiscard]] QString toString() const;

    friend bool operator==(const PersistentIdentifier &a, const PersistentIdentifier &b)
    {
        return a.entity == b.entity && a.rowId == b.rowId;
    }
    friend bool operator!=(const PersistentIdentifier &a, const PersistentIdentifier &b) { return !(a == b); }
    friend size_t qHash(const PersistentIdentifier &id, size_t seed = 0)
    {
        return qHashMulti(seed, id.entity, id.rowId);
    }
};
