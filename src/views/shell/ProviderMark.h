// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QQuickPaintedItem>

/// @brief The mark of a sign-in provider ("google", "github", "apple"), drawn on a 48-point
/// grid and shown at the item's size (24 points unless told).
///
/// Painted rather than built from Qt Quick's vector shapes: the sign-in screen is the first
/// thing a signed-out user sees, and the shapes module with a multisampled layer per mark
/// cost its first frame more than the marks themselves.
class ProviderMark : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    /// Which provider's mark; anything else draws nothing.
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY kindChanged)
    /// The colour of a mark drawn in the text's colour (the apple).
    Q_PROPERTY(QColor ink READ ink WRITE setInk NOTIFY inkChanged)
public:
    explicit ProviderMark(QQuickItem *parent = nullptr);

    [[nodiscard]] QString kind() const { return m_kind; }
    void setKind(const QString &kind);
    [[nodiscard]] QColor ink() const { return m_ink; }
    void setInk(const QColor &ink);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void kindChanged();
    void inkChanged();

private:
    QString m_kind;
    QColor m_ink = Qt::black;
};
