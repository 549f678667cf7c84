// SPDX-License-Identifier: MIT
#pragma once

#include "model/AnalysisKinds.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

class PdfPageEngine;
struct ExportableInsight;
struct ExportableInterview;
struct ExportableSegment;
struct InterviewAnalysis;

/// @brief The content of an interview's PDF report, drawn in its fixed order onto the pages
/// of a started engine: analysis header, Verified Strengths, Concerns, AI Insights,
/// Transcript (always) and Resume / CV Text.
///
/// One-line texts never leave the column: names and insight titles wrap, keyword chips,
/// reference pills and labels are cut with "…". Every fixed line asks for its room first,
/// so nothing but the footer is drawn below y = 60.
class PdfReportRenderer
{
public:
    /// Room a block asks for before it starts.
    static constexpr qreal kBulletNeed = 20;
    static constexpr qreal kCardNeed = 50;
    /// A transcript line's time and speaker (12) together with its text's first line (14).
    static constexpr qreal kTranscriptLineNeed = 26;

    PdfReportRenderer(PdfPageEngine &engine, const ExportableInterview &interview);

    /// Draws the whole report below the engine's cursor.
    void draw();

    /// @return the colour a reference pill is drawn in: résumé or CV lavender, transcript
    /// teal, LinkedIn blue, job, posting or description orange, others grey (tested in this
    /// order on the lower-cased text).
    [[nodiscard]] QColor referenceColor(const QString &reference) const;
    /// @return the main and dark colour of the fit dot and label; grey for an analysis that
    /// judged no fit.
    [[nodiscard]] std::pair<QColor, QColor> fitColors(std::optional<FitLevel> fit) const;
    /// @return an insight kind's colour ("followUp", "contradiction", "resumeMatch", "flag").
    [[nodiscard]] QColor typeColor(const QString &type) const;
    /// @return an urgency's colour ("low", "medium", "high").
    [[nodiscard]] QColor urgencyColor(const QString &urgency) const;
    /// @return a transcript speaker's colour: "system" teal, "microphone" lavender, others grey.
    [[nodiscard]] QColor speakerColor(const QString &speakerId) const;

    // The blocks, each drawn at the cursor and moving it below itself.
    void drawAnalysisHeader(const InterviewAnalysis &analysis);
    void drawBulletList(const QStringList &items, const QColor &colour);
    void drawInsightCard(const ExportableInsight &insight);
    /// A verdict's badge ("confirmed", "mismatch", "uncertain") at a baseline point; the
    /// cursor stays.
    void drawVerdictBadge(const QString &verdict, qreal x, qreal y);
    void drawQuoteBlock(qreal x, const QString &text, const QColor &colour);
    void drawKeywordChips(const QStringList &keywords);
    void drawReferencePills(qreal left, const QStringList &references);
    void drawTranscriptLine(const ExportableSegment &segment);

private:
    /// One-line text that wraps instead of running past @p width: each line asks for
    /// @p advance points of room, is drawn @p baselineDrop below the cursor, and moves it by
    /// its own height (by @p advance after the last). @return the first line's width.
    qreal drawWrappedLines(const QStringList &lines, qreal x, qreal baselineDrop, qreal advance, const QFont &font,
                           const QColor &colour);

    PdfPageEngine &m_engine;
    const ExportableInterview &m_interview;
};
