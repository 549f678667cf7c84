// SPDX-License-Identifier: MIT
#include "model/PersistentIdentifier.h"

#include "model/EntityDescription.h"

// Builds text such as "Organization/7", with "?" when the entity is null.
QString PersistentIdentifier::toString() const
{
    return (entity ? entity->className : QStringLiteral("?")) + QLatin1Char('/') + QString::number(rowId);
}
