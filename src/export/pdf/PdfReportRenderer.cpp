// SPDX-License-Identifier: MIT
#include "export/pdf/PdfReportRenderer.h"

#include "export/ExportRecordBuilder.h"
#include "export/ExportRecords.h"
#include "export/pdf/PdfPageEngine.h"
#include "model/InsightKinds.h"
#include "model/InterviewAnalysis.h"

namespace {

using Style = PdfReportStyle;

constexpr qreal kLeft = PdfPageEngine::kLeft;
constexpr qreal kRight = PdfPageEngine::kRight;
constexpr qreal kWidth = PdfPageEngine::kContentWidth;
/// Insight cards draw their fixed lines from here.
constexpr qreal kCardText = 60;
/// Keyword chips and reference pills stay left of these.
constexpr qreal kChipsRight = 552;
constexpr qreal kPillsRight = 556;

} // namespace

PdfReportRenderer::PdfReportRenderer(PdfPageEngine &engine, const ExportableInterview &interview)
    : m_engine(engine)
    , m_interview(interview)
{
}

void PdfReportRenderer::draw()
{
    const Style &style = m_engine.style();
    if (m_interview.analysis) {
        const InterviewAnalysis &analysis = *m_interview.analysis;
        drawAnalysisHeader(analysis);
        if (!analysis.strengths.isEmpty()) {
            m_engine.drawSectionHeader(QStringLiteral("Verified Strengths"), style.greenAccent, 0, true, kBulletNeed);
            drawBulletList(analysis.strengths, style.greenAccent);
        }
        if (!analysis.concerns.isEmpty()) {
            m_engine.drawSectionHeader(QStringLiteral("Concerns"), style.roseAccent, 0, true, kBulletNeed);
            drawBulletList(analysis.concerns, style.roseAccent);
        }
    }
    if (!m_interview.insights.isEmpty()) {
        m_engine.drawSectionHeader(QStringLiteral("AI Insights"), style.lavenderAccent, m_interview.insights.size(),
                                   false, kCardNeed);
        for (const ExportableInsight &insight : m_interview.insights) {
            m_engine.ensureRoom(kCardNeed);
            drawInsightCard(insight);
        }
        m_engine.lowerCursor(8);
    }
    m_engine.drawSectionHeader(QStringLiteral("Transcript"), style.tealAccent, 0, true,
                               m_interview.segments.isEmpty() ? 0 : kTranscriptLineNeed);
    for (const ExportableSegment &segment : m_interview.segments)
        drawTranscriptLine(segment);
    if (m_interview.resumeText && !m_interview.resumeText->isEmpty()) {
        m_engine.drawSectionHeader(QStringLiteral("Resume / CV Text"), style.lavenderAccent, 0, true,
                                   PdfPageEngine::kParagraphRoom);
        m_engine.drawWrappedText(*m_interview.resumeText, 0, kWidth, style.smallFont, style.secondaryText);
        m_engine.lowerCursor(4);
    }
}

// --- colours ----------------------------------------------------------------------------

std::pair<QColor, QColor> PdfReportRenderer::fitColors(std::optional<FitLevel> fit) const
{
    if (!fit)
        return {m_engine.style().secondaryText, m_engine.style().tertiaryText};
    switch (*fit) {
    case FitLevel::StrongFit:
        return {Style::hsb(0.42, 0.70, 0.50), Style::hsb(0.44, 0.55, 0.40)};
    case FitLevel::GoodFit:
        return {Style::hsb(0.52, 0.65, 0.55), Style::hsb(0.50, 0.50, 0.42)};
    case FitLevel::PartialFit:
        return {Style::hsb(0.08, 0.65, 0.60), Style::hsb(0.06, 0.55, 0.48)};
    case FitLevel::NotAFit:
        return {Style::hsb(0.95, 0.60, 0.58), Style::hsb(0.93, 0.50, 0.45)};
    }
    return {m_engine.style().secondaryText, m_engine.style().tertiaryText};
}

QColor PdfReportRenderer::typeColor(const QString &type) const
{
    const Style &style = m_engine.style();
    switch (fromRawValue<InsightType>(type).value_or(InsightType::FollowUp)) {
    case InsightType::FollowUp:
        return style.tealAccent;
    case InsightType::Contradiction:
        return Style::rgb(0.75, 0.22, 0.22);
    case InsightType::ResumeMatch:
        return style.lavenderAccent;
    case InsightType::Flag:
        return Style::rgb(0.78, 0.48, 0.12);
    }
    return style.tealAccent;
}

QColor PdfReportRenderer::urgencyColor(const QString &urgency) const
{
    const Style &style = m_engine.style();
    if (urgency == QLatin1String("high"))
        return style.roseAccent;
    if (urgency == QLatin1String("medium"))
        return style.amberAccent;
    return style.secondaryText;
}

QColor PdfReportRenderer::speakerColor(const QString &speakerId) const
{
    const Style &style = m_engine.style();
    if (speakerId == QLatin1String("system"))
        return style.tealAccent;
    if (speakerId == QLatin1String("microphone"))
        return style.lavenderAccent;
    return style.secondaryText;
}

QColor PdfReportRenderer::referenceColor(const QString &reference) const
{
    const Style &style = m_engine.style();
    const QString text = reference.toLower();
    if (text.contains(QLatin1String("resume")) || text.contains(QLatin1String("cv")))
        return style.lavenderAccent;
    if (text.contains(QLatin1String("transcript")))
        return style.tealAccent;
    if (text.contains(QLatin1String("linkedin")))
        return Style::rgb(0.3, 0.5, 0.9);
    if (text.contains(QLatin1String("job")) || text.contains(QLatin1String("posting"))
        || text.contains(QLatin1String("description")))
        return Style::rgb(0.95, 0.6, 0.2);
    return style.secondaryText;
}

// --- blocks -----------------------------------------------------------------------------

qreal PdfReportRenderer::drawWrappedLines(const QStringList &lines, qreal x, qreal baselineDrop, qreal advance,
                                          const QFont &font, const QColor &colour)
{
    const qreal lineAdvance = m_engine.lineHeight(font) + PdfPageEngine::kLineSpacing;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        m_engine.ensureRoom(advance);
        m_engine.drawText(lines.at(i), x, m_engine.cursorY() - baselineDrop, font, colour);
        m_engine.lowerCursor(i + 1 < lines.size() ? lineAdvance : advance);
    }
    return lines.isEmpty() ? 0 : m_engine.textWidth(lines.first(), font);
}

void PdfReportRenderer::drawAnalysisHeader(const InterviewAnalysis &analysis)
{
    const Style &style = m_engine.style();
    const auto [main, dark] = fitColors(analysis.overallFit);
    if (m_interview.candidateName && !m_interview.candidateName->isEmpty()) {
        drawWrappedLines(m_engine.wrapLines(*m_interview.candidateName, style.nameFont, kWidth), kLeft, 14, 22,
                         style.nameFont, style.primaryText);
    }
    m_engine.ensureRoom(24);
    const qreal y0 = m_engine.cursorY() - 12;
    m_engine.fillGradientCircle(QRectF(kLeft, y0, 9, 9), main, dark);
    m_engine.drawText(m_engine.elided(analysis.fitDisplayName(), style.titleFont, kRight - 64), 64,
                      m_engine.cursorY() - 9, style.titleFont, main);
    m_engine.lowerCursor(24);
    m_engine.drawWrappedText(analysis.recommendation, 0, kWidth, style.bodyFont, style.secondaryText);
    m_engine.lowerCursor(6);
    m_engine.drawWrappedText(analysis.summary, 0, kWidth, style.smallFont, style.tertiaryText);
    m_engine.lowerCursor(16);
}

void PdfReportRenderer::drawBulletList(const QStringList &items, const QColor &colour)
{
    const Style &style = m_engine.style();
    for (const QString &item : items) {
        m_engine.ensureRoom(kBulletNeed);
        m_engine.fillEllipse(QRectF(52, m_engine.cursorY() - 11, 5, 5), colour);
        m_engine.drawWrappedText(item, 16, 500, style.bodyFont, style.primaryText);
        m_engine.lowerCursor(6);
    }
    m_engine.lowerCursor(10);
}

namespace {

struct Badge
{
    QString text;
    QColor colour;
};

std::optional<Badge> verdictBadge(const std::optional<QString> &verdict)
{
    if (!verdict)
        return std::nullopt;
    if (*verdict == QLatin1String("confirmed"))
        return Badge{QStringLiteral("\u2713 Match"), Style::hsb(0.42, 0.65, 0.50)};
    if (*verdict == QLatin1String("mismatch"))
        return Badge{QStringLiteral("\u2717 Mismatch"), Style::hsb(0.95, 0.55, 0.55)};
    if (*verdict == QLatin1String("uncertain"))
        return Badge{QStringLiteral("? Check"), Style::hsb(0.08, 0.55, 0.58)};
    return std::nullopt;
}

QString typeLabel(const QString &type)
{
    const auto value = fromRawValue<InsightType>(type);
    return value ? InterviewExport::insightTypeLabel(*value) : type;
}

QString urgencyLabel(const QString &urgency)
{
    if (urgency == QLatin1String("low"))
        return InterviewExport::insightUrgencyLabel(InsightUrgency::Low);
    if (urgency == QLatin1String("medium"))
        return InterviewExport::insightUrgencyLabel(InsightUrgency::Medium);
    if (urgency == QLatin1String("high"))
        return InterviewExport::insightUrgencyLabel(InsightUrgency::High);
    return urgency;
}

} // namespace

void PdfReportRenderer::drawInsightCard(const ExportableInsight &insight)
{
    const Style &style = m_engine.style();
    const QColor colour = typeColor(insight.type);
    // The stripe beside the card, from its top down to its end (on every page it crosses).
    const int stripe = m_engine.openBar(kLeft, 3, Style::withAlpha(colour, 0.5), m_engine.cursorY());
    m_engine.lowerCursor(16);

    // Title, wrapped to leave room for the verdict badge beside its first line.
    const std::optional<Badge> badge = verdictBadge(insight.verdict);
    const qreal badgeRoom = badge ? m_engine.textWidth(badge->text, style.smallBold) + 12 + 8 : 0;
    QStringList titleLines = m_engine.wrapLines(insight.title, style.h3Font, kRight - kCardText - badgeRoom);
    if (titleLines.isEmpty())
        titleLines.append(QString());
    const qreal titleAdvance = m_engine.lineHeight(style.h3Font) + PdfPageEngine::kLineSpacing;
    for (qsizetype i = 0; i < titleLines.size(); ++i) {
        m_engine.ensureRoom(22);
        const qreal baseline = m_engine.cursorY() - 12;
        m_engine.drawText(titleLines.at(i), kCardText, baseline, style.h3Font, style.primaryText);
        if (i == 0 && badge)
            drawVerdictBadge(*insight.verdict, kCardText + m_engine.textWidth(titleLines.at(i), style.h3Font) + 8,
                             baseline);
        m_engine.lowerCursor(i + 1 < titleLines.size() ? titleAdvance : 22);
    }

    // Meta line: kind and urgency.
    m_engine.ensureRoom(18);
    const QString meta = typeLabel(insight.type) + QStringLiteral("  \u2022  ") + urgencyLabel(insight.urgency)
                         + QStringLiteral(" urgency");
    m_engine.drawText(m_engine.elided(meta, style.smallFont, kRight - kCardText), kCardText, m_engine.cursorY() - 10,
                      style.smallFont, urgencyColor(insight.urgency));
    m_engine.lowerCursor(18);

    drawKeywordChips(insight.keywords);

    m_engine.drawWrappedText(insight.body, 12, 496, style.bodyFont, Style::withAlpha(style.primaryText, 0.85));
    m_engine.lowerCursor(4);
    if (insight.highlightedQuote && !insight.highlightedQuote->isEmpty())
        drawQuoteBlock(kCardText, *insight.highlightedQuote, colour);
    if (insight.reasoning && !insight.reasoning->isEmpty()) {
        m_engine.drawWrappedText(*insight.reasoning, 12, 496, style.smallFont, style.secondaryText);
        m_engine.lowerCursor(4);
    }
    QStringList references;
    for (const QString &reference : insight.references) {
        if (!reference.startsWith(QLatin1String("Transcript")))
            references.append(reference);
    }
    drawReferencePills(kCardText, references);
    m_engine.lowerCursor(12);
    m_engine.closeBar(stripe, m_engine.cursorY());

    m_engine.lowerCursor(4);
    // The separator is left out when the card ends at the foot of a page: the page break
    // separates it from the next one.
    if (m_engine.cursorY() >= PdfPageEngine::kBottomLimit)
        m_engine.strokeLine(QPointF(kCardText, m_engine.cursorY()), QPointF(kRight, m_engine.cursorY()),
                            Style::withAlpha(style.subtleLine, 0.5), 0.5);
    m_engine.lowerCursor(8);
}

void PdfReportRenderer::drawVerdictBadge(const QString &verdict, qreal x, qreal y)
{
    const std::optional<Badge> badge = verdictBadge(verdict);
    if (!badge)
        return;
    const Style &style = m_engine.style();
    const qreal w = m_engine.textWidth(badge->text, style.smallBold);
    m_engine.fillRoundedRect(QRectF(x, y - 2, w + 12, 16), 8, Style::withAlpha(badge->colour, 0.12));
    m_engine.drawText(badge->text, x + 6, y, style.smallBold, Style::withAlpha(badge->colour, 0.85));
}

void PdfReportRenderer::drawQuoteBlock(qreal x, const QString &text, const QColor &colour)
{
    const Style &style = m_engine.style();
    const qreal indent = x + 10 - kLeft;
    const qreal width = kWidth - indent - 12;
    const int bar = m_engine.openBar(x, 2, Style::withAlpha(colour, 0.5), m_engine.cursorY());
    m_engine.drawWrappedText(text, indent, width, style.bodyItalic, Style::withAlpha(style.primaryText, 0.8));
    m_engine.closeBar(bar, m_engine.cursorY());
    m_engine.lowerCursor(4);
}

void PdfReportRenderer::drawKeywordChips(const QStringList &keywords)
{
    if (keywords.isEmpty())
        return;
    const Style &style = m_engine.style();
    const QColor fill = Style::withAlpha(style.tealAccent, 0.1);
    const QColor ink = Style::withAlpha(style.tealAccent, 0.85);
    m_engine.ensureRoom(16);
    qreal x = kCardText;
    for (const QString &keyword : keywords) {
        const QString text = m_engine.elided(keyword, style.captionFont, kChipsRight - kCardText - 8);
        const qreal w = m_engine.textWidth(text, style.captionFont) + 8;
        if (x + w > kChipsRight && x > kCardText) {
            m_engine.lowerCursor(16);
            m_engine.ensureRoom(16);
            x = kCardText;
        }
        m_engine.fillRoundedRect(QRectF(x, m_engine.cursorY() - 11, w, 13), 3, fill);
        m_engine.drawText(text, x + 4, m_engine.cursorY() - 9, style.captionFont, ink);
        x += w + 3;
    }
    m_engine.lowerCursor(20);
}

void PdfReportRenderer::drawReferencePills(qreal left, const QStringList &references)
{
    if (references.isEmpty())
        return;
    const Style &style = m_engine.style();
    m_engine.ensureRoom(18);
    qreal x = left;
    for (const QString &reference : references) {
        const QString text = m_engine.elided(reference, style.captionFont, kPillsRight - left - 10);
        const qreal w = m_engine.textWidth(text, style.captionFont) + 10;
        if (x + w > kPillsRight && x > left) {
            m_engine.lowerCursor(18);
            m_engine.ensureRoom(18);
            x = left;
        }
        const QColor colour = referenceColor(reference);
        m_engine.fillRoundedRect(QRectF(x, m_engine.cursorY() - 12, w, 14), 7, Style::withAlpha(colour, 0.1));
        m_engine.drawText(text, x + 5, m_engine.cursorY() - 10, style.captionFont, Style::withAlpha(colour, 0.8));
        x += w + 4;
    }
    m_engine.lowerCursor(18);
}

void PdfReportRenderer::drawTranscriptLine(const ExportableSegment &segment)
{
    const Style &style = m_engine.style();
    m_engine.ensureRoom(kTranscriptLineNeed);
    const QString time = QStringLiteral("[") + InterviewExport::formatExportTimestamp(segment.startTime)
                         + QStringLiteral("] ");
    const qreal baseline = m_engine.cursorY() - 9;
    m_engine.drawText(time, kLeft, baseline, style.captionFont, style.tertiaryText);
    const qreal w = m_engine.textWidth(time, style.captionFont);
    m_engine.drawText(m_engine.elided(segment.speakerName + QLatin1Char(':'), style.smallBold, kWidth - w), kLeft + w,
                      baseline, style.smallBold, Style::withAlpha(speakerColor(segment.speakerId), 0.8));
    m_engine.lowerCursor(12);
    m_engine.drawWrappedText(segment.text, 0, kWidth, style.smallFont, Style::withAlpha(style.primaryText, 0.85));
    m_engine.lowerCursor(6);
}
