// SPDX-License-Identifier: MIT
#include "export/pdf/PdfPageEngine.h"

#include "export/pdf/PdfReportError.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPageLayout>
#include <QPageSize>
#include <QPainterPath>
#include <QPdfWriter>
#include <QTextLayout>

#include <algorithm>

namespace {

/// The tallest piece of a paragraph laid out in one go; the rest follows below it.
constexpr qreal kFrameHeight = 600;

/// A paragraph's own line breaks as the text layout knows them.
QString withLineSeparators(QString text)
{
    text.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    for (const QChar c : {QChar(u'\n'), QChar(u'\r'), QChar(QChar::ParagraphSeparator)})
        text.replace(c, QChar::LineSeparator);
    return text;
}

/// A one-line text: every line break becomes a space.
QString onOneLine(QString text)
{
    for (const QChar c : {QChar(u'\n'), QChar(u'\r'), QChar(QChar::LineSeparator), QChar(QChar::ParagraphSeparator)})
        text.replace(c, QChar(u' '));
    return text;
}

} // namespace

PdfPageEngine::PdfPageEngine(PdfReportStyle style, QString headerTitle, std::function<QString()> footerDate)
    : m_style(std::move(style))
    , m_headerTitle(std::move(headerTitle))
    , m_footerDate(std::move(footerDate))
    , m_buffer(std::make_unique<QBuffer>())
{
    m_buffer->open(QIODevice::WriteOnly);
    m_writer = std::make_unique<QPdfWriter>(m_buffer.get());
    // US Letter portrait at 72 units per inch and no margins: one unit is one point of the page.
    m_writer->setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                        QPageLayout::Point));
    m_writer->setResolution(72);
}

PdfPageEngine::~PdfPageEngine()
{
    if (m_painter.isActive())
        m_painter.end();
}

void PdfPageEngine::begin()
{
    if (!m_buffer->isOpen() || !m_painter.begin(m_writer.get()))
        throw PdfReportError::drawing();
    m_painter.setRenderHint(QPainter::Antialiasing);
    startNewPage();
}

QByteArray PdfPageEngine::finish()
{
    for (const Bar &bar : std::as_const(m_bars))
        drawBarPart(bar, m_cursorY);
    m_bars.clear();
    const bool ended = m_painter.isActive() && m_painter.end();
    QByteArray bytes = m_buffer->data();
    if (!ended || bytes.isEmpty())
        throw PdfReportError::drawing();
    return bytes;
}

QRectF PdfPageEngine::flip(const QRectF &rect)
{
    return {rect.x(), kPageHeight - rect.y() - rect.height(), rect.width(), rect.height()};
}

// --- pages ------------------------------------------------------------------------------

void PdfPageEngine::startNewPage()
{
    if (m_pageNumber >= 1) {
        // Bars beside a block that goes on: their part on this page reaches down to the cursor.
        for (const Bar &bar : std::as_const(m_bars))
            drawBarPart(bar, m_cursorY);
        m_writer->newPage();
    }
    ++m_pageNumber;
    fillRect(QRectF(0, 0, kPageWidth, kPageHeight), m_style.background);
    drawPageHeader();
    drawPageFooter();
    m_cursorY = kContentTop;
    for (Bar &bar : m_bars)
        bar.top = kContentTop;
}

void PdfPageEngine::ensureRoom(qreal need)
{
    if (m_cursorY - need < kBottomLimit)
        startNewPage();
}

void PdfPageEngine::drawPageHeader()
{
    fillRect(QRectF(0, 789, kPageWidth, 3), PdfReportStyle::withAlpha(m_style.tealAccent, 0.4));
    const QString brand = QStringLiteral("VELQ AI");
    const qreal brandWidth = textWidth(brand, m_style.headerFont);
    // A long title stops short of the brand instead of running under it.
    drawText(elided(m_headerTitle, m_style.headerFont, kContentWidth - brandWidth - 12), kLeft, 756, m_style.headerFont,
             m_style.secondaryText);
    drawText(brand, kRight - brandWidth, 756, m_style.headerFont, PdfReportStyle::withAlpha(m_style.tealAccent, 0.7));
    strokeLine(QPointF(kLeft, 748), QPointF(kRight, 748), m_style.subtleLine, 0.5);
}

void PdfPageEngine::drawPageFooter()
{
    strokeLine(QPointF(kLeft, 46), QPointF(kRight, 46), m_style.subtleLine, 0.5);
    const QString date = m_footerDate ? m_footerDate() : QString();
    drawText(elided(date, m_style.footerFont, 200), kLeft, 34, m_style.footerFont, m_style.tertiaryText);
    const QString page = QStringLiteral("Page ") + QString::number(m_pageNumber);
    drawText(page, (kPageWidth - textWidth(page, m_style.footerFont)) / 2, 34, m_style.footerFont,
             m_style.tertiaryText);
}

// --- text -------------------------------------------------------------------------------

void PdfPageEngine::drawText(const QString &text, qreal x, qreal baselineY, const QFont &font, const QColor &colour)
{
    if (text.isEmpty())
        return;
    m_painter.setFont(font);
    m_painter.setPen(colour);
    m_painter.drawText(QPointF(x, flip(baselineY)), onOneLine(text));
}

qreal PdfPageEngine::textWidth(const QString &text, const QFont &font) const
{
    return QFontMetricsF(font, m_writer.get()).horizontalAdvance(onOneLine(text));
}

QString PdfPageEngine::elided(const QString &text, const QFont &font, qreal width) const
{
    return QFontMetricsF(font, m_writer.get()).elidedText(onOneLine(text), Qt::ElideRight, width);
}

qreal PdfPageEngine::lineHeight(const QFont &font) const
{
    const QFontMetricsF metrics(font, m_writer.get());
    return metrics.ascent() + metrics.descent();
}

QStringList PdfPageEngine::wrapLines(const QString &text, const QFont &font, qreal width) const
{
    const QString prepared = withLineSeparators(text);
    QTextLayout layout(prepared, font, m_writer.get());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        QString piece = prepared.mid(line.textStart(), line.textLength());
        while (!piece.isEmpty() && (piece.back().isSpace() || piece.back() == QChar::LineSeparator))
            piece.chop(1);
        lines.append(piece);
    }
    layout.endLayout();
    return lines;
}

void PdfPageEngine::drawWrappedText(const QString &text, qreal indent, qreal width, const QFont &font,
                                    const QColor &colour)
{
    if (text.isEmpty())
        return;
    QTextLayout layout(withLineSeparators(text), font, m_writer.get());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    QList<QTextLine> lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, 0));
        lines.append(line);
    }
    layout.endLayout();

    m_painter.setPen(colour);
    const qreal x = kLeft + indent;
    qsizetype next = 0;
    while (next < lines.size()) {
        qreal room = m_cursorY - kBottomLimit;
        if (room < kParagraphRoom) {
            startNewPage();
            room = m_cursorY - kBottomLimit;
        }
        // One frame: as many lines as fit from the cursor down, at most kFrameHeight.
        const qreal frameBottom = m_cursorY - std::min(room, kFrameHeight);
        qreal top = m_cursorY;
        qreal lastBottom = m_cursorY;
        const qsizetype first = next;
        while (next < lines.size()) {
            const QTextLine &line = lines.at(next);
            const qreal bottom = top - (line.ascent() + line.descent());
            if (bottom < frameBottom)
                break;
            m_painter.setPen(colour);
            line.draw(&m_painter, QPointF(x, flip(top)));
            lastBottom = bottom;
            top = bottom - line.leading() - kLineSpacing;
            ++next;
        }
        if (next == first) {
            // Not even one line fits here: on a fresh page nothing ever will, so the rest is
            // left out rather than looping; otherwise it goes on on the next page.
            if (m_cursorY >= kContentTop)
                return;
            startNewPage();
            continue;
        }
        m_cursorY = lastBottom - 2;
    }
}

void PdfPageEngine::drawSectionHeader(const QString &title, const QColor &colour, qsizetype count, bool hideCount,
                                      qreal keepWithNext)
{
    ensureRoom(kSectionHeaderHeight + keepWithNext);
    lowerCursor(20);
    fillRoundedRect(QRectF(kLeft, m_cursorY - 15, 3, 14), 1.5, colour);
    drawText(title, 60, m_cursorY - 13, m_style.h2Font, PdfReportStyle::withAlpha(m_style.primaryText, 0.9));
    if (!hideCount) {
        const QString countText = QString::number(count);
        const qreal x = 60 + textWidth(title, m_style.h2Font) + 8;
        fillRoundedRect(QRectF(x, m_cursorY - 13, textWidth(countText, m_style.captionFont) + 10, 14), 7,
                        PdfReportStyle::withAlpha(colour, 0.12));
        drawText(countText, x + 5, m_cursorY - 11, m_style.captionFont, PdfReportStyle::withAlpha(colour, 0.7));
    }
    lowerCursor(24);
}

// --- shapes -----------------------------------------------------------------------------

void PdfPageEngine::fillRect(const QRectF &rect, const QColor &colour)
{
    m_painter.fillRect(flip(rect), colour);
}

void PdfPageEngine::fillRoundedRect(const QRectF &rect, qreal radius, const QColor &colour)
{
    m_painter.save();
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(colour);
    m_painter.drawRoundedRect(flip(rect), radius, radius);
    m_painter.restore();
}

void PdfPageEngine::fillEllipse(const QRectF &rect, const QColor &colour)
{
    m_painter.save();
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(colour);
    m_painter.drawEllipse(flip(rect));
    m_painter.restore();
}

void PdfPageEngine::strokeLine(QPointF from, QPointF to, const QColor &colour, qreal width)
{
    m_painter.save();
    QPen pen(colour);
    pen.setWidthF(width);
    pen.setCapStyle(Qt::FlatCap);
    m_painter.setPen(pen);
    m_painter.drawLine(QPointF(from.x(), flip(from.y())), QPointF(to.x(), flip(to.y())));
    m_painter.restore();
}

void PdfPageEngine::fillGradientCircle(const QRectF &square, const QColor &from, const QColor &to)
{
    const QRectF r = flip(square);
    m_painter.save();
    QPainterPath circle;
    circle.addEllipse(r);
    m_painter.setClipPath(circle);
    QLinearGradient gradient(r.topLeft(), r.bottomRight());
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    m_painter.fillRect(r, gradient);
    m_painter.restore();
}

// --- bars -------------------------------------------------------------------------------

int PdfPageEngine::openBar(qreal x, qreal width, const QColor &colour, qreal top)
{
    const int handle = m_nextBarHandle++;
    m_bars.append(Bar{handle, x, width, colour, top});
    return handle;
}

void PdfPageEngine::closeBar(int handle, qreal bottom)
{
    for (qsizetype i = 0; i < m_bars.size(); ++i) {
        if (m_bars.at(i).handle == handle) {
            drawBarPart(m_bars.at(i), bottom);
            m_bars.removeAt(i);
            return;
        }
    }
}

void PdfPageEngine::drawBarPart(const Bar &bar, qreal bottom)
{
    bottom = std::max(bottom, kBottomLimit);
    if (bar.top - bottom > 0)
        fillRect(QRectF(bar.x, bottom, bar.width, bar.top - bottom), bar.colour);
}
