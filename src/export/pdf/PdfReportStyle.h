// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

/// @brief The report's colours and fonts, made once per report.
///
/// The typeface is DejaVu Sans (regular, bold and oblique, Cyrillic included), embedded in
/// every PDF. It has no semibold or medium face: semibold is drawn bold and medium regular.
struct PdfReportStyle
{
    // Palette.
    QColor background;
    QColor primaryText;    ///< main text
    QColor secondaryText;  ///< header title, recommendation, reasoning, résumé, low urgency
    QColor tertiaryText;   ///< footer, summary, transcript times
    QColor subtleLine;     ///< header, footer and separator rules
    QColor tealAccent;     ///< band and brand, Transcript, system side, chips, follow-ups
    QColor greenAccent;    ///< Verified Strengths
    QColor roseAccent;     ///< Concerns, high urgency
    QColor amberAccent;    ///< medium urgency
    QColor lavenderAccent; ///< AI Insights, résumé, microphone side, résumé matches

    // Fonts, sized in points (the report draws at 72 units per inch).
    QFont titleFont;    ///< 18 bold: the fit label
    QFont h2Font;       ///< 13 semibold: section titles
    QFont h3Font;       ///< 11 semibold: insight titles
    QFont bodyFont;     ///< 9.5: bullets, insight bodies, recommendation
    QFont bodyItalic;   ///< 9.5 oblique: quotes (the regular face when no oblique is installed)
    QFont smallFont;    ///< 8.5: summary, meta line, reasoning, transcript and résumé text
    QFont smallBold;    ///< 8.5 semibold: speaker names, verdict badges
    QFont captionFont;  ///< 7.5 medium: count pills, chips, pills, transcript times
    QFont nameFont;     ///< 14 medium: the candidate's name
    QFont headerFont;   ///< 8 semibold: the page header's texts
    QFont footerFont;   ///< 7: the page footer's texts

    /// @return the report's style. @throws PdfReportError when DejaVu Sans is not installed.
    [[nodiscard]] static PdfReportStyle make();

    /// @return @p colour with its alpha replaced by @p alpha.
    [[nodiscard]] static QColor withAlpha(const QColor &colour, qreal alpha);
    /// A grey of brightness @p white (0 black, 1 white).
    [[nodiscard]] static QColor white(qreal white);
    /// A colour from hue, saturation and brightness, each from 0 to 1.
    [[nodiscard]] static QColor hsb(qreal hue, qreal saturation, qreal brightness);
    /// A colour from red, green and blue, each from 0 to 1.
    [[nodiscard]] static QColor rgb(qreal red, qreal green, qreal blue);
};
