// SPDX-License-Identifier: MIT
#pragma once

#include "ShownPaintedItem.h"

#include "GradientPalette.h"
#include "KeywordRuns.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QTextLayout>

#include <optional>

class TickSubscription;

/// @brief Text painted with a soft multi-colour gradient: either whole, or only its
/// keywords while the rest stays plain.
///
/// With `highlightKeywords` the keywords (see KeywordRuns) take the gradient and every
/// other run is drawn in `plainColor`; without it the whole text takes the gradient. The
/// gradient moves (at most thirty frames a second, on the shared animation clock) while
/// `animate` is on, motion is not reduced and the item is on screen; otherwise it stands
/// still in the colours of the text's own phase. A soft glow follows `animate` alone. The
/// text is laid out as plain text, wrapped at the item's width when `wrap` is on. The
/// gradient's colours are made dark (or light) enough to read on the cards of the current
/// appearance, their hues kept. While a text is revealed word by word, the characters from
/// `fadeFrom` on (the newest word) are drawn at `fadeOpacity`.
class GradientText : public ShownPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QStringList keywords READ keywords WRITE setKeywords NOTIFY keywordsChanged)
    Q_PROPERTY(bool highlightKeywords READ highlightKeywords WRITE setHighlightKeywords NOTIFY keywordsChanged)
    Q_PROPERTY(QString palette READ paletteName WRITE setPaletteName NOTIFY paletteChanged)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY fontChanged)
    Q_PROPERTY(QColor plainColor READ plainColor WRITE setPlainColor NOTIFY plainColorChanged)
    Q_PROPERTY(bool animate READ animate WRITE setAnimate NOTIFY animateChanged)
    Q_PROPERTY(bool wrap READ wrap WRITE setWrap NOTIFY wrapChanged)
    Q_PROPERTY(bool moving READ moving NOTIFY movingChanged)
    Q_PROPERTY(int fadeFrom READ fadeFrom WRITE setFadeFrom NOTIFY fadeChanged)
    Q_PROPERTY(double fadeOpacity READ fadeOpacity WRITE setFadeOpacity NOTIFY fadeChanged)
public:
    /// The least contrast a gradient colour keeps against the cards' background.
    static constexpr double kMinimumContrast = 4.5;

    explicit GradientText(QQuickItem *parent = nullptr);
    ~GradientText() override;

    [[nodiscard]] QString text() const { return m_text; }
    void setText(const QString &text);
    [[nodiscard]] QStringList keywords() const { return m_keywords; }
    void setKeywords(const QStringList &keywords);
    [[nodiscard]] bool highlightKeywords() const { return m_highlightKeywords; }
    void setHighlightKeywords(bool on);
    [[nodiscard]] QString paletteName() const { return m_paletteName; }
    void setPaletteName(const QString &name);
    [[nodiscard]] QFont font() const { return m_font; }
    void setFont(const QFont &font);
    [[nodiscard]] QColor plainColor() const { return m_plainColor; }
    void setPlainColor(const QColor &color);
    [[nodiscard]] bool animate() const { return m_animate; }
    void setAnimate(bool on);
    [[nodiscard]] bool wrap() const { return m_wrap; }
    void setWrap(bool on);
    [[nodiscard]] int fadeFrom() const { return m_fadeFrom; }
    void setFadeFrom(int from);
    [[nodiscard]] double fadeOpacity() const { return m_fadeOpacity; }
    void setFadeOpacity(double opacity);
    /// Whether the gradient is moving right now.
    [[nodiscard]] bool moving() const;
    /// The runs the text is drawn in.
    [[nodiscard]] const QList<KeywordRuns::Run> &runs() const { return m_runs; }

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void textChanged();
    void keywordsChanged();
    void paletteChanged();
    void fontChanged();
    void plainColorChanged();
    void animateChanged();
    void wrapChanged();
    void movingChanged();
    void fadeChanged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void relayout();
    void fitToWidth();
    /// The width the text wraps at: the item's, or none (negative) when it does not wrap.
    [[nodiscard]] qreal wrapWidth() const;
    void layOutAt(qreal wrapWidth);
    [[nodiscard]] bool hasGradient() const;
    /// The palette made readable on the cards, worked out once per palette and appearance.
    [[nodiscard]] const GradientPalette::Palette &readablePalette();
    /// Drops the colours worked out for the palette, the appearance and the text's phase.
    void forgetColours();

    TickSubscription *m_ticks;
    std::optional<GradientPalette::Palette> m_readable;
    QImage m_stillMesh;       ///< the gradient standing still, made once per palette and text
    QString m_text;
    QStringList m_keywords;
    bool m_highlightKeywords = false;
    QString m_paletteName;
    QFont m_font;
    QColor m_plainColor = QColor(0, 0, 0, 217);
    bool m_animate = true;
    bool m_wrap = true;
    QList<KeywordRuns::Run> m_runs;
    QTextLayout m_layout;     ///< laid out at the item's width; also what is painted
    qreal m_natural = 0;      ///< the width of the text unwrapped
    bool m_wrapped = false;   ///< the layout broke a line to fit
    qreal m_laidOutAt = -2;   ///< the wrap width of the layout (negative: unwrapped)
    int m_fadeFrom = -1;      ///< where the characters drawn at m_fadeOpacity start (none: -1)
    double m_fadeOpacity = 1.0;
};
