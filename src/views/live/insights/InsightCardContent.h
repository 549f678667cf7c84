// SPDX-License-Identifier: MIT
#pragma once

#include "model/AIInsight.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

/// @brief One source pill of an insight card (a reference or its citation): the source it
/// names, with its icon and tint worked out from the source's wording.
///
/// A card's pills open nothing; the tint follows the appearance.
class InsightPillContent : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The insight cards' content makes their pills")
    Q_PROPERTY(QString source READ source CONSTANT FINAL)
    /// The icon as a character of the icon font.
    Q_PROPERTY(QString glyph READ glyph CONSTANT FINAL)
    Q_PROPERTY(QColor tint READ tint NOTIFY coloursChanged FINAL)
    Q_PROPERTY(QColor fill READ fill NOTIFY coloursChanged FINAL)    ///< the tint at 8 %
    // The same for every pill.
    Q_PROPERTY(QFont glyphFont READ glyphFont CONSTANT FINAL)        ///< icon font, 12 px, semibold
    Q_PROPERTY(QFont labelFont READ labelFont CONSTANT FINAL)        ///< caption, medium

public:
    InsightPillContent(const QString &source, QObject *parent);

    [[nodiscard]] QString source() const { return m_source; }
    [[nodiscard]] QString glyph() const;
    [[nodiscard]] QColor tint() const;
    [[nodiscard]] QColor fill() const;
    [[nodiscard]] static QFont glyphFont();
    [[nodiscard]] static QFont labelFont();

Q_SIGNALS:
    void coloursChanged();

private:
    QString m_source;
    QString m_symbol;
    int m_tint;
};

/// @brief What one insight card shows, worked out once: its texts, which of its parts it
/// has, its colours by kind and verdict, and its fonts.
///
/// InsightListModel hands one to each card as the `card` role, so that the card reads
/// plain properties instead of computing them in its bindings. The content of an insight
/// does not change: a changed insight (a translation) gets a content object of its own.
/// Only the colours follow the appearance and the working title and badge label follow the
/// interface language.
///
/// The properties of both classes are final, so that the cards' bindings that read them are
/// compiled ahead of time (a property that a subclass could shadow is looked up at run time).
class InsightCardContent : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The insight lists make the content of their cards")

    Q_PROPERTY(QString insightId READ insightId CONSTANT FINAL)       ///< without braces
    Q_PROPERTY(QString insightType READ insightType CONSTANT FINAL)   ///< "followUp", "contradiction", "resumeMatch" or "flag"
    Q_PROPERTY(QString title READ title CONSTANT FINAL)
    Q_PROPERTY(QString body READ body CONSTANT FINAL)
    Q_PROPERTY(QString verdict READ verdict CONSTANT FINAL)           ///< "confirmed", "mismatch", "uncertain" or ""
    Q_PROPERTY(bool hasVerdict READ hasVerdict CONSTANT FINAL)
    /// "confirmed", "mismatch" or "" (the gradient texts' own default palettes).
    Q_PROPERTY(QString verdictPalette READ verdictPalette CONSTANT FINAL)
    Q_PROPERTY(bool hasSteps READ hasSteps CONSTANT FINAL)
    /// The reasoning steps, for a chain's `steps` (an AgentStepChain).
    Q_PROPERTY(QVariant steps READ stepsValue CONSTANT FINAL)
    Q_PROPERTY(QString quote READ quote CONSTANT FINAL)               ///< the highlighted quote, or ""
    /// A quote with more than spaces in it (a blank one is not shown).
    Q_PROPERTY(bool hasQuote READ hasQuote CONSTANT FINAL)
    Q_PROPERTY(QString reasoning READ reasoning CONSTANT FINAL)
    Q_PROPERTY(bool hasReasoning READ hasReasoning CONSTANT FINAL)
    Q_PROPERTY(QString citation READ citation CONSTANT FINAL)
    Q_PROPERTY(bool hasCitation READ hasCitation CONSTANT FINAL)
    /// The citation's pill, or null.
    Q_PROPERTY(InsightPillContent *citationPill READ citationPill CONSTANT FINAL)
    /// The references that do not begin with "Transcript", as pills (InsightPillContent).
    Q_PROPERTY(QList<QObject *> referencePills READ referencePills CONSTANT FINAL)
    Q_PROPERTY(bool hasReferencePills READ hasReferencePills CONSTANT FINAL)
    Q_PROPERTY(QStringList keywords READ keywords CONSTANT FINAL)
    Q_PROPERTY(bool hasKeywords READ hasKeywords CONSTANT FINAL)
    Q_PROPERTY(QDateTime timestamp READ timestamp CONSTANT FINAL)

    // Which parts an insight without steps shows.
    /// The body in its gradient: a follow-up's always, another's when it has keywords.
    Q_PROPERTY(bool bodyInGradient READ bodyInGradient CONSTANT FINAL)
    /// The body block: an insight without steps whose body is drawn (a plain empty body is not).
    Q_PROPERTY(bool showsBody READ showsBody CONSTANT FINAL)
    /// A body in its gradient highlights its keywords, in the verdict's palette, except a
    /// follow-up's, which is gradient all through in the default palette.
    Q_PROPERTY(bool bodyHighlightsKeywords READ bodyHighlightsKeywords CONSTANT FINAL)
    Q_PROPERTY(QStringList bodyKeywords READ bodyKeywords CONSTANT FINAL)
    Q_PROPERTY(QString bodyPalette READ bodyPalette CONSTANT FINAL)
    /// The row of reference and citation pills.
    Q_PROPERTY(bool showsCitationRow READ showsCitationRow CONSTANT FINAL)

    // The verdict badge.
    Q_PROPERTY(QString badgeSymbol READ badgeSymbol CONSTANT FINAL)   ///< "checkmark", "xmark" or "questionmark"
    Q_PROPERTY(QString badgeGlyph READ badgeGlyph CONSTANT FINAL)     ///< the symbol as a character of the icon font
    Q_PROPERTY(QString badgeLabel READ badgeLabel NOTIFY textsChanged FINAL)
    /// The shimmering title of a card with steps until its verdict is out.
    Q_PROPERTY(QString workingTitle READ workingTitle NOTIFY textsChanged FINAL)

    // Colours, by the insight's kind and verdict, in the current appearance.
    Q_PROPERTY(QColor typeColor READ typeColor NOTIFY coloursChanged FINAL)
    Q_PROPERTY(QColor quoteBarColor READ quoteBarColor NOTIFY coloursChanged FINAL)  ///< type colour at 60 %
    Q_PROPERTY(QColor badgeFill READ badgeFill NOTIFY coloursChanged FINAL)          ///< badge colour at 8 %
    Q_PROPERTY(QColor badgeInk READ badgeInk NOTIFY coloursChanged FINAL)            ///< badge colour at 80 %
    Q_PROPERTY(QColor bodyColor READ bodyColor NOTIFY coloursChanged FINAL)          ///< primary at 85 %

    // Fonts of the texts drawn in their gradient or shimmer.
    Q_PROPERTY(QFont bodyFont READ bodyFont CONSTANT FINAL)          ///< body, medium for a follow-up
    Q_PROPERTY(QFont quoteFont READ quoteFont CONSTANT FINAL)        ///< body, italic
    Q_PROPERTY(QFont titleFont READ titleFont CONSTANT FINAL)        ///< title 3, semibold
    // And of the plain texts, each given whole.
    Q_PROPERTY(QFont plainBodyFont READ plainBodyFont CONSTANT FINAL)      ///< body
    Q_PROPERTY(QFont plainQuoteFont READ plainQuoteFont CONSTANT FINAL)    ///< body, italic
    Q_PROPERTY(QFont smallFont READ smallFont CONSTANT FINAL)        ///< subheadline (age, citation line)
    Q_PROPERTY(QFont badgeFont READ badgeFont CONSTANT FINAL)              ///< subheadline, medium
    Q_PROPERTY(QFont badgeSymbolFont READ badgeSymbolFont CONSTANT FINAL)  ///< icon font, 12 px, bold

public:
    explicit InsightCardContent(const AIInsight &insight, QObject *parent = nullptr);

    [[nodiscard]] const AIInsight &insight() const { return m_insight; }

    [[nodiscard]] QString insightId() const { return m_id; }
    [[nodiscard]] QString insightType() const { return m_type; }
    [[nodiscard]] QString title() const { return m_insight.title; }
    [[nodiscard]] QString body() const { return m_insight.body; }
    [[nodiscard]] QString verdict() const { return m_verdict; }
    [[nodiscard]] bool hasVerdict() const { return m_insight.verdict.has_value(); }
    [[nodiscard]] QString verdictPalette() const { return m_verdictPalette; }
    [[nodiscard]] bool hasSteps() const { return !m_insight.agentSteps.isEmpty(); }
    [[nodiscard]] const QList<AgentStep> &steps() const { return m_insight.agentSteps; }
    [[nodiscard]] QVariant stepsValue() const { return QVariant::fromValue(AgentStepChain{m_insight.agentSteps}); }
    [[nodiscard]] QString quote() const { return m_insight.highlightedQuote.value_or(QString()); }
    [[nodiscard]] bool hasQuote() const { return quoteShown(m_insight.highlightedQuote); }
    [[nodiscard]] QString reasoning() const { return m_insight.reasoning.value_or(QString()); }
    [[nodiscard]] bool hasReasoning() const { return m_insight.reasoning.has_value(); }
    [[nodiscard]] QString citation() const { return m_insight.citation.value_or(QString()); }
    [[nodiscard]] bool hasCitation() const { return m_insight.citation.has_value(); }
    [[nodiscard]] InsightPillContent *citationPill() const { return m_citationPill; }
    [[nodiscard]] QList<QObject *> referencePills() const { return m_referencePills; }
    [[nodiscard]] bool hasReferencePills() const { return !m_referencePills.isEmpty(); }
    [[nodiscard]] QStringList keywords() const { return m_insight.keywords; }
    [[nodiscard]] bool hasKeywords() const { return !m_insight.keywords.isEmpty(); }
    [[nodiscard]] QDateTime timestamp() const { return m_insight.timestamp; }

    [[nodiscard]] bool bodyInGradient() const;
    [[nodiscard]] bool showsBody() const;
    [[nodiscard]] bool bodyHighlightsKeywords() const { return m_insight.type != InsightType::FollowUp; }
    [[nodiscard]] QStringList bodyKeywords() const { return bodyHighlightsKeywords() ? keywords() : QStringList(); }
    [[nodiscard]] QString bodyPalette() const { return bodyHighlightsKeywords() ? m_verdictPalette : QString(); }
    [[nodiscard]] bool showsCitationRow() const { return hasReferencePills() || hasCitation(); }

    [[nodiscard]] QString badgeSymbol() const;
    [[nodiscard]] QString badgeGlyph() const;
    [[nodiscard]] QString badgeLabel() const;
    [[nodiscard]] QString workingTitle() const;

    [[nodiscard]] QColor typeColor() const;
    [[nodiscard]] QColor quoteBarColor() const;
    [[nodiscard]] QColor badgeFill() const;
    [[nodiscard]] QColor badgeInk() const;
    [[nodiscard]] QColor bodyColor() const;

    [[nodiscard]] QFont bodyFont() const;
    [[nodiscard]] QFont quoteFont() const;
    [[nodiscard]] QFont titleFont() const;
    [[nodiscard]] static QFont plainBodyFont();
    [[nodiscard]] static QFont plainQuoteFont();
    [[nodiscard]] static QFont smallFont();
    [[nodiscard]] static QFont badgeFont();
    [[nodiscard]] static QFont badgeSymbolFont();

    /// Whether a card shows @p quote: present and with more than spaces in it.
    [[nodiscard]] static bool quoteShown(const std::optional<QString> &quote);
    /// The references that get a pill: those that do not begin with "Transcript".
    [[nodiscard]] static QStringList pillReferences(const QStringList &references);

Q_SIGNALS:
    void textsChanged();
    void coloursChanged();

private:
    [[nodiscard]] QColor badgeColor() const;

    AIInsight m_insight;
    QString m_id;
    QString m_type;
    QString m_verdict;
    QString m_verdictPalette;
    InsightPillContent *m_citationPill = nullptr;
    QList<QObject *> m_referencePills;
};
