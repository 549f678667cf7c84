// SPDX-License-Identifier: MIT
#pragma once

#include "model/EntityDescription.h"

#include <QList>
#include <QString>

#include <memory>

/// @brief The record classes of the store, in their fixed order, with every
/// relationship linked to its inverse.
class Schema
{
public:
    /// The version of the record model (not of the file layout, which migrations track).
    static constexpr int versionMajor = 1;
    static constexpr int versionMinor = 0;
    static constexpr int versionPatch = 0;

    [[nodiscard]] static const Schema &shared();

    [[nodiscard]] const QList<const EntityDescription *> &entities() const { return m_entityList; }
    /// @return the class named @p className, or nullptr.
    [[nodiscard]] const EntityDescription *entity(const QString &className) const;
    /// @return the classes in an order in which every class comes after the classes its
    /// to-one references point to: new rows written in it satisfy their foreign keys at once.
    [[nodiscard]] const QList<const EntityDescription *> &writeOrder() const { return m_writeOrder; }
    /// @return "1.0.0".
    [[nodiscard]] static QString versionString();

private:
    Schema();
    void link();

    std::vector<std::unique_ptr<EntityDescription>> m_entities;
    QList<const EntityDescription *> m_entityList;
    QList<const EntityDescription *> m_writeOrder;
};
