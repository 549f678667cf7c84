// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQuickTextDocument>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QSyntaxHighlighter;

/// @brief Marks ranges of a text item's plain text (search matches) through the text
/// layout's formats: bold on a background colour. The text stays plain; nothing is parsed
/// as markup.
///
/// `SearchHighlighter { document: body.textDocument; ranges: [{start: 4, length: 3}] }`,
/// offsets in UTF-16 units of the item's text.
class SearchHighlighter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickTextDocument *document READ document WRITE setDocument NOTIFY documentChanged)
    Q_PROPERTY(QVariantList ranges READ ranges WRITE setRanges NOTIFY rangesChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    explicit SearchHighlighter(QObject *parent = nullptr);
    ~SearchHighlighter() override;

    [[nodiscard]] QQuickTextDocument *document() const { return m_document; }
    void setDocument(QQuickTextDocument *document);
    [[nodiscard]] QVariantList ranges() const { return m_ranges; }
    void setRanges(const QVariantList &ranges);
    [[nodiscard]] QColor color() const { return m_color; }
    void setColor(const QColor &color);

Q_SIGNALS:
    void documentChanged();
    void rangesChanged();
    void colorChanged();

private:
    class Highlighter;
    void rehighlight();

    QPointer<QQuickTextDocument> m_document;
    QVariantList m_ranges;
    QColor m_color{Qt::yellow};
    QPointer<Highlighter> m_highlighter;
};
