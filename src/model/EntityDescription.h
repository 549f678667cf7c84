// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

class PersistentModel;

/// How an attribute is kept in its column.
enum class AttributeType {
    Text,    ///< TEXT
    Integer, ///< 64-bit INTEGER
    Double,  ///< REAL
    Bool,    ///< INTEGER 0 or 1
    Date,    ///< INTEGER milliseconds since 1970-01-01 UTC
    Bytes,   ///< BLOB
};

/// What deleting the owner of a to-many relationship does to its members.
enum class DeleteRule {
    Nullify, ///< members stay; their to-one reference is cleared
    Cascade, ///< members are deleted too
};

/// @brief One stored attribute of a record class; its column has the same name.
struct AttributeDescription
{
    QString name;
    AttributeType type = AttributeType::Text;
    bool optional = false;
    /// The declared initial value; invalid for none.
    QVariant initialValue = {};
};

/// @brief The to-one side of a relationship: a column holding the partner's row id.
struct ToOneDescription
{
    QString name;
    QString targetClass;
    /// The partner's to-many property that lists this record.
    QString inverse;
};

/// @brief The to-many side of a relationship; it carries the delete rule.
struct ToManyDescription
{
    QString name;
    QString targetClass;
    /// The members' to-one property that points back.
    QString inverse;
    DeleteRule deleteRule = DeleteRule::Nullify;
    /// Members are read from the file on first access rather than at open.
    bool lazy = false;
};

/// @brief One record class of the store: its table, columns and relationships.
///
/// The table is named after the class; every table has an INTEGER PRIMARY KEY "id".
/// Descriptions are built once, in the record class's own file, and linked by Schema.
struct EntityDescription
{
    QString className;
    QList<AttributeDescription> attributes;
    QList<ToOneDescription> toOnes;
    QList<ToManyDescription> toManys;
    /// Makes an empty record that the store then fills from a row.
    std::function<PersistentModel *()> materialize;
    /// The whole table is read at open; otherwise rows are read on demand.
    bool loadedAtOpen = true;

    // Filled in by Schema: the partner class and the index of the inverse property.
    QList<const EntityDescription *> toOneTargets;
    QList<int> toOneInverses;
    QList<const EntityDescription *> toManyTargets;
    QList<int> toManyInverses;
    /// Position of the class in the schema.
    int index = -1;

    /// @return the number of stored properties: attributes and both kinds of relationship.
    [[nodiscard]] int propertyCount() const
    {
        return static_cast<int>(attributes.size() + toOnes.size() + toManys.size());
    }
    [[nodiscard]] int attributeIndex(const QString &name) const;
    [[nodiscard]] int toOneIndex(const QString &name) const;
    [[nodiscard]] int toManyIndex(const QString &name) const;
};
