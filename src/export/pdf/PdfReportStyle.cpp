// SPDX-License-Identifier: MIT
#include "export/pdf/PdfReportStyle.h"

#include "export/pdf/PdfReportError.h"
#include "export/pdf/PdfReportFonts.h"

PdfReportStyle PdfReportStyle::make()
{
    if (!PdfReportFonts::available())
        throw PdfReportError::fontMissing();
    PdfReportStyle s;
    s.background = white(1.0);
    s.primaryText = white(0.10);
    s.secondaryText = white(0.38);
    s.tertiaryText = white(0.55);
    s.subtleLine = white(0.82);
    s.tealAccent = hsb(0.52, 0.65, 0.55);
    s.greenAccent = hsb(0.42, 0.65, 0.50);
    s.roseAccent = hsb(0.95, 0.55, 0.60);
    s.amberAccent = hsb(0.08, 0.65, 0.60);
    s.lavenderAccent = hsb(0.74, 0.50, 0.55);

    using PdfReportFonts::font;
    s.titleFont = font(18, true);
    s.h2Font = font(13, true);
    s.h3Font = font(11, true);
    s.bodyFont = font(9.5, false);
    s.bodyItalic = font(9.5, false, true);
    s.smallFont = font(8.5, false);
    s.smallBold = font(8.5, true);
    s.captionFont = font(7.5, false);
    s.nameFont = font(14, false);
    s.headerFont = font(8, true);
    s.footerFont = font(7, false);
    return s;
}

QColor PdfReportStyle::withAlpha(const QColor &colour, qreal alpha)
{
    QColor c = colour;
    c.setAlphaF(float(alpha));
    return c;
}

QColor PdfReportStyle::white(qreal white)
{
    return QColor::fromRgbF(float(white), float(white), float(white));
}

QColor PdfReportStyle::hsb(qreal hue, qreal saturation, qreal brightness)
{
    return QColor::fromHsvF(float(hue), float(saturation), float(brightness));
}

QColor PdfReportStyle::rgb(qreal red, qreal green, qreal blue)
{
    return QColor::fromRgbF(float(red), float(green), float(blue));
}
