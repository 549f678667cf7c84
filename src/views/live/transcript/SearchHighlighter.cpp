// SPDX-License-Identifier: MIT
#include "SearchHighlighter.h"

#include <QQuickTextDocument>
#include <QSyntaxHighlighter>
#include <QTextDocument>

class SearchHighlighter::Highlighter : public QSyntaxHighlighter
{
public:
    Highlighter(QTextDocument *document, const SearchHighlighter &owner)
        : QSyntaxHighlighter(document)
        , m_owner(owner)
    {
    }

protected:
    void highlightBlock(const QString &text) override
    {
        const qsizetype blockStart = currentBlock().position();
        const qsizetype blockEnd = blockStart + text.size();
        QTextCharFormat format;
        format.setFontWeight(QFont::Bold);
        format.setBackground(m_owner.m_color);
        for (const QVariant &range : m_owner.m_ranges) {
            const QVariantMap r = range.toMap();
            const qsizetype start = r.value(QStringLiteral("start")).toLongLong();
            const qsizetype end = start + r.value(QStringLiteral("length")).toLongLong();
            const qsizetype from = std::max(start, blockStart);
            const qsizetype to = std::min(end, blockEnd);
            if (from < to)
                setFormat(static_cast<int>(from - blockStart), static_cast<int>(to - from), format);
        }
    }

private:
    const SearchHighlighter &m_owner;
};

SearchHighlighter::SearchHighlighter(QObject *parent)
    : QObject(parent)
{
}

SearchHighlighter::~SearchHighlighter()
{
    delete m_highlighter.data();
}

void SearchHighlighter::setDocument(QQuickTextDocument *document)
{
    if (document == m_document)
        return;
    delete m_highlighter.data();
    m_document = document;
    if (document && document->textDocument())
        m_highlighter = new Highlighter(document->textDocument(), *this);
    Q_EMIT documentChanged();
}

void SearchHighlighter::setRanges(const QVariantList &ranges)
{
    if (ranges == m_ranges)
        return;
    m_ranges = ranges;
    rehighlight();
    Q_EMIT rangesChanged();
}

void SearchHighlighter::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    rehighlight();
    Q_EMIT colorChanged();
}

void SearchHighlighter::rehighlight()
{
    if (m_highlighter)
        m_highlighter->rehighlight();
}
