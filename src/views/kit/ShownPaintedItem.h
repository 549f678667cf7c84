// SPDX-License-Identifier: MIT
#pragma once

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

/// @brief A painted item that paints only while it can be seen.
///
/// Qt Quick paints a painted item that asks for it even while it is hidden or drawn at no
/// opacity. The kit's texts stand by the hundred in lists of cards, most of them parts of
/// a row shown only at some moment (a label kept invisible for its size alone, a detail
/// shown once its stream ends), and a change to a card asks every one of them for a new
/// picture. Such an item keeps the picture it had and paints once it is shown again.
class ShownPaintedItem : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ANONYMOUS
public:
    explicit ShownPaintedItem(QQuickItem *parent = nullptr);

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *data) override;

private:
    [[nodiscard]] bool shown() const { return isVisible() && opacity() > 0.0; }

    bool m_stale = false; ///< asked for a picture while it could not be seen
};
