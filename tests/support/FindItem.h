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

/// The first shown button under @p root whose text is @p text (a dialog's own buttons, which
/// carry no names), depth first; nullptr when there is none.
inline QQuickItem *findButton(QQuickItem *root, const QString &text)
{
    if (!root || !root->isVisible())
        return nullptr;
    if (root->inherits("QQuickAbstractButton") && root->property("text").toString() == text)
        return root;
    const QList<QQuickItem *> children = root->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findButton(child, text))
            return found;
    }
    return nullptr;
}

} // namespace TestSupport
