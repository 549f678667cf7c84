// SPDX-License-Identifier: MIT
#include "GradientText.h"

#include "AnimationClock.h"
#include "GradientPalette.h"
#include "Motion.h"
#include "Theme.h"
#include "TickSubscription.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

/// The mesh is drawn small and stretched smoothly over the text.
constexpr QSize kMeshSize(32, 12);

QString layoutText(const QString &text)
{
    // Line breaks in the text stay line breaks (same length, so the runs still fit).
    QString shown = text;
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return shown;
}

/// What laying a text out gave: its size, and its natural width (unwrapped).
struct Laid
{
    QSizeF size;
    qreal natural = 0;
    bool wrapped = false;    ///< some line was broken to fit the width
};

/// Lays @p layout out at @p width (no limit when negative), shaping the text once.
Laid layOut(QTextLayout &layout, qreal width)
{
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(width < 0 ? QTextOption::NoWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    const QString &text = layout.text();
    Laid laid;
    qreal y = 0;
    qreal widest = 0;
    // The natural width of a paragraph is that of its wrapped lines set side by side: each
    // line's text and the spaces it was broken at, then the last line's text.
    std::optional<QFontMetricsF> metrics;   // for the spaces a line was broken at, if any
    qreal paragraph = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Unwrapped, a line is as long as its text (up to the next line break).
        line.setLineWidth(width >= 0 ? width : 1.0e6);
        line.setPosition(QPointF(0, y));
        y += line.height();
        widest = std::max(widest, line.naturalTextWidth());
        const int end = line.textStart() + line.textLength();
        const bool endsParagraph = end >= text.size() || text.at(end - 1) == QChar::LineSeparator;
        if (endsParagraph) {
            laid.natural = std::max(laid.natural, paragraph + line.naturalTextWidth());
            paragraph = 0;
        } else {
            laid.wrapped = true;
            int spaces = end;
            while (spaces > line.textStart() && text.at(spaces - 1).isSpace())
                --spaces;
            if (!metrics)
                metrics.emplace(layout.font());
            paragraph += line.naturalTextWidth() + metrics->horizontalAdvance(text.mid(spaces, end - spaces));
        }
    }
    layout.endLayout();
    laid.size = {widest, y};
    return laid;
}

/// What gradient text is read on: the cards' fill over the window's background.
QColor cardBackground()
{
    const Theme &theme = Theme::instance();
    const QColor fill = theme.quaternaryFill();
    const QColor base = theme.windowBackground();
    const double a = fill.alphaF();
    return QColor::fromRgbF(float(fill.redF() * a + base.redF() * (1 - a)), float(fill.greenF() * a + base.greenF() * (1 - a)),
                            float(fill.blueF() * a + base.blueF() * (1 - a)));
}

} // namespace

GradientText::GradientText(QQuickItem *parent)
    : ShownPaintedItem(parent)
{
    setAntialiasing(true);
    m_ticks = new TickSubscription(
        this, [this] { return m_animate && hasGradient() && !Motion::instance().reduceMotion(); }, [this] { update(); });
    connect(m_ticks, &TickSubscription::subscribedChanged, this, [this] {
        Q_EMIT movingChanged();
        update();
    });
    connect(&Theme::instance(), &Theme::appearanceChanged, this, [this] {
        forgetColours();
        update();
    });
}

GradientText::~GradientText()
{
    // Gone before the item starts taking itself apart: leaving its parent would otherwise ask
    // a half-destroyed text whether it wants frames.
    delete std::exchange(m_ticks, nullptr);
}

void GradientText::componentComplete()
{
    ShownPaintedItem::componentComplete();
    relayout();
}

bool GradientText::moving() const
{
    return m_ticks && m_ticks->isSubscribed();
}

const GradientPalette::Palette &GradientText::readablePalette()
{
    if (!m_readable) {
        const GradientPalette::Palette &fallback = m_highlightKeywords ? GradientPalette::kKeyword : GradientPalette::kSiri;
        // The palette's own colours are pale: on the light cards they are darkened until they
        // read, hue kept.
        m_readable = GradientPalette::readableOn(GradientPalette::named(m_paletteName, fallback), cardBackground(),
                                                 kMinimumContrast);
    }
    return *m_readable;
}

void GradientText::forgetColours()
{
    m_readable.reset();
    m_stillMesh = QImage();
}

bool GradientText::hasGradient() const
{
    return std::any_of(m_runs.begin(), m_runs.end(), [](const KeywordRuns::Run &r) { return r.keyword; });
}

void GradientText::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    m_stillMesh = QImage();   // its phase comes from the text
    relayout();
    Q_EMIT textChanged();
}

void GradientText::setKeywords(const QStringList &keywords)
{
    if (m_keywords == keywords)
        return;
    m_keywords = keywords;
    relayout();
    Q_EMIT keywordsChanged();
}

void GradientText::setHighlightKeywords(bool on)
{
    if (m_highlightKeywords == on)
        return;
    m_highlightKeywords = on;
    forgetColours();   // the fallback palette differs
    relayout();
    Q_EMIT keywordsChanged();
}

void GradientText::setPaletteName(const QString &name)
{
    if (m_paletteName == name)
        return;
    m_paletteName = name;
    forgetColours();
    Q_EMIT paletteChanged();
    update();
}

void GradientText::setFont(const QFont &font)
{
    if (m_font == font)
        return;
    m_font = font;
    relayout();
    Q_EMIT fontChanged();
}

void GradientText::setPlainColor(const QColor &color)
{
    if (m_plainColor == color)
        return;
    m_plainColor = color;
    Q_EMIT plainColorChanged();
    update();
}

void GradientText::setAnimate(bool on)
{
    if (m_animate == on)
        return;
    m_animate = on;
    Q_EMIT animateChanged();
    // Only whether it moves changes the picture, and that repaints it (subscribedChanged):
    // a text without keywords told to stand still looks as it did.
    m_ticks->refresh();
}

void GradientText::setWrap(bool on)
{
    if (m_wrap == on)
        return;
    m_wrap = on;
    relayout();
    Q_EMIT wrapChanged();
}

void GradientText::setFadeFrom(int from)
{
    if (m_fadeFrom == from)
        return;
    m_fadeFrom = from;
    Q_EMIT fadeChanged();
    update();
}

void GradientText::setFadeOpacity(double opacity)
{
    if (m_fadeOpacity == opacity)
        return;
    m_fadeOpacity = opacity;
    Q_EMIT fadeChanged();
    update();
}

void GradientText::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    ShownPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.width() != oldGeometry.width() && isComponentComplete())
        fitToWidth();
}

void GradientText::relayout()
{
    // While QML sets the properties one by one, the text is laid out once, at the end.
    if (!isComponentComplete())
        return;
    if (m_highlightKeywords)
        m_runs = KeywordRuns::split(m_text, m_keywords);
    else if (m_text.isEmpty())
        m_runs.clear();
    else
        m_runs = {KeywordRuns::Run{0, m_text.size(), true}};
    m_layout.setText(layoutText(m_text));
    m_layout.setFont(m_font);
    m_ticks->refresh();
    // Laid out at once at the width it is shown at: the text is shaped once, and its
    // natural width comes from the lines it made.
    layOutAt(wrapWidth());
}

qreal GradientText::wrapWidth() const
{
    return (m_wrap && width() > 0) ? width() : -1;
}

void GradientText::layOutAt(qreal wrapWidth)
{
    const Laid laid = layOut(m_layout, wrapWidth);
    m_natural = laid.natural;
    m_wrapped = laid.wrapped;
    m_laidOutAt = wrapWidth;
    setImplicitSize(std::ceil(m_natural), std::ceil(laid.size.height()));
    update();
}

void GradientText::fitToWidth()
{
    // A text that broke no line and fits the new width lays out the same: nothing to do.
    const qreal width = wrapWidth();
    if (width == m_laidOutAt)
        return;
    const bool fitsBoth = !m_wrapped && (width < 0 || m_natural <= width);
    if (fitsBoth) {
        m_laidOutAt = width;
        return;
    }
    layOutAt(width);
}

void GradientText::paint(QPainter *painter)
{
    if (m_text.isEmpty())
        return;
    const GradientPalette::Palette &palette = readablePalette();
    const double phase = GradientPalette::textPhase(m_text);
    QImage meshImage;
    if (moving()) {
        meshImage = GradientPalette::movingMesh(palette, m_ticks->clock().referenceSeconds(), phase, kMeshSize);
    } else {
        if (m_stillMesh.isNull())
            m_stillMesh = GradientPalette::mesh(palette, phase, kMeshSize);
        meshImage = m_stillMesh;
    }
    QBrush gradient(meshImage);
    gradient.setTransform(QTransform::fromScale(std::max(1.0, width()) / kMeshSize.width(),
                                                std::max(1.0, height()) / kMeshSize.height()));
    painter->setRenderHint(QPainter::SmoothPixmapTransform);

    // The text is drawn from the layout made for the item's size, run by run, so that it is
    // not shaped again for each frame.
    const QPen gradientPen(gradient, 0);
    const QPen plainPen(QBrush(m_plainColor), 0);
    const int fadeFrom = (m_fadeFrom >= 0 && m_fadeOpacity < 1.0) ? m_fadeFrom : int(m_text.size());
    const qreal shownOpacity = painter->opacity();
    auto draw = [&](bool keywordsOnly, QPointF offset) {
        for (const KeywordRuns::Run &run : m_runs) {
            if (keywordsOnly && !run.keyword)
                continue;
            painter->setPen(run.keyword ? gradientPen : plainPen);
            const int start = int(run.start);
            const int end = int(run.start + run.length);
            // The part before the newest word at full strength, the newest word faded in.
            const int split = std::clamp(fadeFrom, start, end);
            for (const QGlyphRun &glyphs : m_layout.glyphRuns(start, split - start))
                painter->drawGlyphRun(offset, glyphs);
            if (split < end) {
                painter->setOpacity(shownOpacity * std::clamp(m_fadeOpacity, 0.0, 1.0));
                for (const QGlyphRun &glyphs : m_layout.glyphRuns(split, end - split))
                    painter->drawGlyphRun(offset, glyphs);
                painter->setOpacity(shownOpacity);
            }
        }
    };
    if (m_animate && hasGradient()) {
        // A soft glow around the gradient glyphs.
        painter->save();
        painter->setOpacity(0.08);
        for (const QPointF offset : {QPointF(-1.5, 0), QPointF(1.5, 0), QPointF(0, -1.5), QPointF(0, 1.5)})
            draw(true, offset);
        painter->restore();
    }
    draw(false, QPointF(0, 0));
}
