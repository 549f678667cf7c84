// SPDX-License-Identifier: MIT
#include "model/EntityDescription.h"

namespace {

// Finds a property's position by name through one linear search shared by the three property
// lists; the comparison is case-sensitive, the first match wins and -1 means not found.
template<typename List>
int indexByName(const List &list, const QString &name)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i).name == name)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace

int EntityDescription::attributeIndex(const QString &name) const { return indexByName(attributes, name); }
int EntityDescription::toOneIndex(const QString &name) const { return indexByName(toOnes, name); }
int EntityDescription::toManyIndex(const QString &name) const { return indexByName(toManys, name); }
