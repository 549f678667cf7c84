// SPDX-License-Identifier: MIT
#include "InsightCardContent.h"

#include "Icons.h"
#include "ReasoningRules.h"
#include "TextPicker.h"
#include "Theme.h"
#include "Utilities/Localization.h"
#include "model/RawEnum.h"

#include <QUuid>

namespace {

// Replaces the colour's alpha rather than scaling it, so a colour that is already translucent ends
// up at exactly the given value. The colour is taken by value, so the caller's copy keeps its own
// alpha.
QColor withAlpha(QColor color, float alpha)
{
    color.setAlphaF(alpha);
    return color;
}

/// A text style of the theme with its family named, as the gradient and shimmer texts take it.
QFont styled(Theme::Style style, QFont::Weight weight, bool italic = false)
{
    QFont font = Theme::font(style);
    // Not a no-op: setting the family marks it as explicitly set in the QFont, so resolving the
    // font against a default one no longer replaces it.
    font.setFamily(font.family());
    font.setWeight(weight);
    if (italic)
        font.setItalic(true);
    return font;
}

/// A text style of the theme in @p weight, as a plain text sets it.
QFont plainStyled(Theme::Style style, QFont::Weight weight = QFont::Normal, bool italic = false)
{
    QFont font = Theme::font(style);
    // Normal means "keep the weight the theme's style has", not "force a regular weight"; styled()
    // above sets the weight in every case.
    if (weight != QFont::Normal)
        font.setWeight(weight);
    if (italic)
        font.setItalic(true);
    return font;
}

/// The icon font at 10 pt (12 px) in @p weight, as the symbols of the interface take it.
QFont symbolFont(QFont::Weight weight)
{
    QFont font;
    font.setFamily(Icons::instance().fontFamily());
    font.setPixelSize(12);
    font.setWeight(weight);
    return font;
}

} // namespace

// --- a source pill --------------------------------------------------------------------------

InsightPillContent::InsightPillContent(const QString &source, QObject *parent)
    : QObject(parent)
    , m_source(source)
{
    // Worked out once, because the source never changes. Only the symbol's name and the tint's
    // kind are kept; glyph() and tint() turn them into a character and a colour when read.
    const ReasoningRules::CitationStyle style = ReasoningRules::citationStyle(source);
    m_symbol = style.symbol;
    m_tint = int(style.tint);
    // No colour is cached, so forwarding the signal is enough: a binding that reads again gets the
    // new appearance's colour from tint().
    connect(&Theme::instance(), &Theme::appearanceChanged, this, &InsightPillContent::coloursChanged);
}

QString InsightPillContent::glyph() const
{
    return Icons::instance().glyph(m_symbol);
}

QColor InsightPillContent::tint() const
{
    const Theme &theme = Theme::instance();
    switch (ReasoningRules::CitationTint(m_tint)) {
    case ReasoningRules::CitationTint::Purple: return theme.purple();
    case ReasoningRules::CitationTint::Teal: return theme.appTeal();
    case ReasoningRules::CitationTint::Blue: return theme.blue();
    case ReasoningRules::CitationTint::Orange: return theme.orange();
    // Secondary leaves the switch for the return below, as would a stored value that matches no
    // case.
    case ReasoningRules::CitationTint::Secondary: break;
    }
    return theme.secondary();
}

QColor InsightPillContent::fill() const
{
    return withAlpha(tint(), 0.08f);
}

QFont InsightPillContent::glyphFont()
{
    // Built on the first call and shared by every pill from then on. A later change in the theme's
    // or the icon font's answer would not reach it, which fits a CONSTANT property.
    static const QFont font = symbolFont(QFont::DemiBold);
    return font;
}

QFont InsightPillContent::labelFont()
{
    static const QFont font = plainStyled(Theme::Style::Caption, QFont::Medium);
    return font;
}

// --- a card ---------------------------------------------------------------------------------

InsightCardContent::InsightCardContent(const AIInsight &insight, QObject *parent)
    : QObject(parent)
    , m_insight(insight)
    , m_id(insight.id.toString(QUuid::WithoutBraces))
    , m_type(rawValue(insight.type))
    , m_verdict(insight.verdict ? rawValue(*insight.verdict) : QString())
    , m_verdictPalette(insight.verdict && *insight.verdict != InsightVerdict::Uncertain ? m_verdict : QString())
{
    // The pill is a child of the card content and is deleted with it. Without a citation the
    // pointer stays null. The citation does not pass through pillReferences(), so one that begins
    // with "Transcript" still gets its pill.
    if (insight.citation)
        m_citationPill = new InsightPillContent(*insight.citation, this);
    // Pills keep the order of the references, and a reference listed twice gets two pills.
    for (const QString &reference : pillReferences(insight.references))
        m_referencePills.append(new InsightPillContent(reference, this));
    connect(&Theme::instance(), &Theme::appearanceChanged, this, &InsightCardContent::coloursChanged);
    connect(&TextPicker::instance(), &TextPicker::languageChanged, this, &InsightCardContent::textsChanged);
}

bool InsightCardContent::bodyInGradient() const
{
    return m_insight.type == InsightType::FollowUp || hasKeywords();
}

bool InsightCardContent::showsBody() const
{
    // Steps rule the body out whatever else is set. Without steps, a contradiction with an empty
    // body and no keywords gives false, but the same one with a single keyword gives true, because
    // its body then counts as drawn in the gradient.
    return !hasSteps() && (bodyInGradient() || !m_insight.body.isEmpty());
}

QString InsightCardContent::badgeSymbol() const
{
    // No verdict gives an empty name, while an Uncertain verdict gives "questionmark"; the two
    // must stay distinct.
    if (!m_insight.verdict)
        return {};
    switch (*m_insight.verdict) {
    case InsightVerdict::Confirmed: return QStringLiteral("checkmark");
    case InsightVerdict::Mismatch: return QStringLiteral("xmark");
    case InsightVerdict::Uncertain: break;
    }
    return QStringLiteral("questionmark");
}

QString InsightCardContent::badgeGlyph() const
{
    return m_insight.verdict ? Icons::instance().glyph(badgeSymbol()) : QString();
}

QString InsightCardContent::badgeLabel() const
{
    // The label is looked up on each read, so a reader that follows textsChanged gets it in the
    // new language.
    if (!m_insight.verdict)
        return {};
    switch (*m_insight.verdict) {
    case InsightVerdict::Confirmed: return catalogueText(QStringLiteral("Match"));
    case InsightVerdict::Mismatch: return catalogueText(QStringLiteral("Mismatch"));
    case InsightVerdict::Uncertain: break;
    }
    return catalogueText(QStringLiteral("Check"));
}

QString InsightCardContent::workingTitle() const
{
    switch (m_insight.type) {
    case InsightType::FollowUp: return localizeText(QStringLiteral("Analyzing…"), QStringLiteral("Анализ…"));
    case InsightType::Contradiction:
        return localizeText(QStringLiteral("Checking Claim…"), QStringLiteral("Проверка утверждения…"));
    case InsightType::ResumeMatch:
        return localizeText(QStringLiteral("Verifying Resume…"), QStringLiteral("Проверка резюме…"));
    case InsightType::Flag: break;
    }
    return localizeText(QStringLiteral("Flagging Moment…"), QStringLiteral("Отмечаем момент…"));
}

QColor InsightCardContent::typeColor() const
{
    const Theme &theme = Theme::instance();
    switch (m_insight.type) {
    case InsightType::FollowUp: return theme.appTeal();
    case InsightType::Contradiction: return theme.red();
    case InsightType::ResumeMatch: return theme.purple();
    case InsightType::Flag: break;
    }
    return theme.orange();
}

QColor InsightCardContent::badgeColor() const
{
    const Theme &theme = Theme::instance();
    // Comparing the optional itself is fine without a verdict: an empty optional equals no value,
    // so no verdict and Uncertain both end at orange.
    if (m_insight.verdict == InsightVerdict::Confirmed)
        return theme.green();
    if (m_insight.verdict == InsightVerdict::Mismatch)
        return theme.pink();
    return theme.orange();
}

QColor InsightCardContent::quoteBarColor() const
{
    return withAlpha(typeColor(), 0.6f);
}

QColor InsightCardContent::badgeFill() const
{
    return withAlpha(badgeColor(), 0.08f);
}

QColor InsightCardContent::badgeInk() const
{
    return withAlpha(badgeColor(), 0.8f);
}

QColor InsightCardContent::bodyColor() const
{
    return withAlpha(Theme::instance().primary(), 0.85f);
}

QFont InsightCardContent::bodyFont() const
{
    // Built per call and not held in a static like the plain fonts, because the weight depends on
    // this card's type.
    return styled(Theme::Style::Body, m_insight.type == InsightType::FollowUp ? QFont::Medium : QFont::Normal);
}

QFont InsightCardContent::quoteFont() const
{
    return styled(Theme::Style::Body, QFont::Normal, true);
}

QFont InsightCardContent::titleFont() const
{
    return styled(Theme::Style::Title3, QFont::DemiBold);
}

QFont InsightCardContent::plainBodyFont()
{
    static const QFont font = plainStyled(Theme::Style::Body);
    return font;
}

QFont InsightCardContent::plainQuoteFont()
{
    // Normal is passed only to reach the italic argument; the style's own weight stays.
    static const QFont font = plainStyled(Theme::Style::Body, QFont::Normal, true);
    return font;
}

QFont InsightCardContent::smallFont()
{
    static const QFont font = plainStyled(Theme::Style::Subheadline);
    return font;
}

QFont InsightCardContent::badgeFont()
{
    static const QFont font = plainStyled(Theme::Style::Subheadline, QFont::Medium);
    return font;
}

QFont InsightCardContent::badgeSymbolFont()
{
    static const QFont font = symbolFont(QFont::Bold);
    return font;
}

bool InsightCardContent::quoteShown(const std::optional<QString> &quote)
{
    // The presence test must come first, since the optional is dereferenced after it. trimmed()
    // also strips tabs and line breaks, so a quote of "  \n" is not shown.
    return quote && !quote->trimmed().isEmpty();
}

QStringList InsightCardContent::pillReferences(const QStringList &references)
{
    QStringList kept;
    for (const QString &reference : references) {
        // A case-sensitive test of the beginning only: "Transcript 3" and "Transcripts" are
        // dropped, while "transcript 3", "The Transcript" and an empty reference are kept.
        if (!reference.startsWith(QLatin1String("Transcript"), Qt::CaseSensitive))
            kept.append(reference);
    }
    return kept;
}
