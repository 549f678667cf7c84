// SPDX-License-Identifier: MIT
#pragma once

#include "export/pdf/PdfReportStyle.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>

class QBuffer;
class QPdfWriter;

/// @brief The pages of a PDF report: US Letter portrait, drawn top to bottom with a moving
/// cursor, each page with the same header and footer.
///
/// Coordinates are points with the origin at the bottom-left corner of the page and y
/// growing upward, as PDF itself counts them; the engine turns them into the painter's
/// top-down ones. Content spans x = 48 to 564 and starts at y = 728 on every page. Nothing
/// but the footer is drawn below y = 60: every fixed line asks for its room first
/// (`ensureRoom`) and paragraphs continue on the next page line by line.
///
/// One engine draws one document: `begin`, drawing, then `finish` for the bytes.
class PdfPageEngine
{
public:
    static constexpr qreal kPageWidth = 612;
    static constexpr qreal kPageHeight = 792;
    static constexpr qreal kLeft = 48;
    static constexpr qreal kRight = 564;
    static constexpr qreal kContentWidth = kRight - kLeft;
    static constexpr qreal kContentTop = 728;
    static constexpr qreal kBottomLimit = 60;
    /// The least room a paragraph starts or goes on in.
    static constexpr qreal kParagraphRoom = 14;
    /// Space added between the lines of a paragraph.
    static constexpr qreal kLineSpacing = 2.5;

    /// @param headerTitle the text at the left of every page header ("" draws none).
    /// @param footerDate gives the date line of a page's footer; asked anew for each page.
    PdfPageEngine(PdfReportStyle style, QString headerTitle, std::function<QString()> footerDate);
    ~PdfPageEngine();
    PdfPageEngine(const PdfPageEngine &) = delete;
    PdfPageEngine &operator=(const PdfPageEngine &) = delete;

    /// Starts the document in memory and its first page. @throws PdfReportError.
    void begin();
    /// Ends the last page and the document. @return the PDF's bytes, never empty.
    /// @throws PdfReportError when the writer failed.
    [[nodiscard]] QByteArray finish();

    [[nodiscard]] const PdfReportStyle &style() const { return m_style; }
    [[nodiscard]] qreal cursorY() const { return m_cursorY; }
    void setCursorY(qreal y) { m_cursorY = y; }
    void lowerCursor(qreal by) { m_cursorY -= by; }
    [[nodiscard]] int pageNumber() const { return m_pageNumber; }

    /// Ends the open page, if any, and starts the next one with its header and footer;
    /// the cursor goes to the top of the content.
    void startNewPage();
    /// Starts a new page when less than @p need points remain above the bottom limit.
    void ensureRoom(qreal need);

    // --- text -------------------------------------------------------------------------
    /// Draws one line of @p text with its baseline at (@p x, @p baselineY), unclipped.
    void drawText(const QString &text, qreal x, qreal baselineY, const QFont &font, const QColor &colour);
    /// @return the width of @p text set on one line in @p font.
    [[nodiscard]] qreal textWidth(const QString &text, const QFont &font) const;
    /// @return @p text cut to @p width with "…" at its end, or unchanged when it fits.
    [[nodiscard]] QString elided(const QString &text, const QFont &font, qreal width) const;
    /// @return @p text broken into lines no wider than @p width (at word boundaries where it
    /// can, inside a word where it must; line breaks in the text are kept).
    [[nodiscard]] QStringList wrapLines(const QString &text, const QFont &font, qreal width) const;
    /// @return the height of one line of @p font (ascent plus descent).
    [[nodiscard]] qreal lineHeight(const QFont &font) const;

    /// A paragraph wrapped to the column from x = 48 + @p indent, @p width wide, set below
    /// the cursor; it fills the rest of the page and goes on on new pages. The cursor ends
    /// 2 points below its last line. An empty text draws nothing and keeps the cursor.
    void drawWrappedText(const QString &text, qreal indent, qreal width, const QFont &font, const QColor &colour);

    /// A section title with an accent bar and, unless @p hideCount, a pill with @p count.
    /// Starts a new page first unless the header and @p keepWithNext points below it fit.
    void drawSectionHeader(const QString &title, const QColor &colour, qsizetype count, bool hideCount,
                           qreal keepWithNext);
    /// The height a section header takes.
    static constexpr qreal kSectionHeaderHeight = 44;

    // --- shapes -----------------------------------------------------------------------
    void fillRect(const QRectF &rect, const QColor &colour);
    void fillRoundedRect(const QRectF &rect, qreal radius, const QColor &colour);
    void fillEllipse(const QRectF &rect, const QColor &colour);
    void strokeLine(QPointF from, QPointF to, const QColor &colour, qreal width);
    /// Fills the circle in @p square with a linear gradient from @p from at its top-left
    /// corner to @p to at its bottom-right one, clipped to the circle.
    void fillGradientCircle(const QRectF &square, const QColor &from, const QColor &to);

    // --- bars beside a block that may cross pages ---------------------------------------
    /// Opens a vertical bar at @p x, @p width wide, from @p top down to where it is closed.
    /// When a page ends while it is open, its part on that page is drawn down to the cursor
    /// and it goes on from the top of the content on the next page. @return its handle.
    int openBar(qreal x, qreal width, const QColor &colour, qreal top);
    /// Draws the open bar's last part, down to @p bottom (never below the bottom limit).
    void closeBar(int handle, qreal bottom);

private:
    struct Bar
    {
        int handle;
        qreal x;
        qreal width;
        QColor colour;
        qreal top;
    };

    void drawPageHeader();
    void drawPageFooter();
    void drawBarPart(const Bar &bar, qreal bottom);
    /// The painter's y for the page's @p y.
    static qreal flip(qreal y) { return kPageHeight - y; }
    /// The painter's rectangle for the page's rectangle (x, y, width, height), y at its bottom.
    static QRectF flip(const QRectF &rect);

    PdfReportStyle m_style;
    QString m_headerTitle;
    std::function<QString()> m_footerDate;
    std::unique_ptr<QBuffer> m_buffer;
    std::unique_ptr<QPdfWriter> m_writer;
    QPainter m_painter;
    qreal m_cursorY = 0;
    int m_pageNumber = 0;
    QList<Bar> m_bars;
    int m_nextBarHandle = 1;
};
