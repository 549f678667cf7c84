// SPDX-License-Identifier: MIT
#pragma once

#include <QQuickItem>
#include <QString>

namespace TestSupport {

/// Which items a search looks at.
enum class Among {
    Shown,   ///< only items that are visible (a hidden item hides all it holds)
    All,     ///< every item, shown or not
};

/// The first item named @p name in the tree under @p root (itself included), depth first.
inline QQuickItem *findItem(QQuickItem *root, const QString &name, Among among = Among::Shown)
{
    if (!root || (among == Among::Shown && !root->isVisible()))
        return nullptr;
    if (root->objectName() == name)
        return root;
    const QList<QQuickItem *> children = root->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findItem(child, name, among))
            return found;
    }
    return nullptr;
}

} // namespace TestSupport
