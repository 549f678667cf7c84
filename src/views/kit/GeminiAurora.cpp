// SPDX-License-Identifier: MIT
#include "GeminiAurora.h"

#include "AnimationClock.h"
#include "AuroraPainter.h"
#include "Motion.h"
#include "TickSubscription.h"

#include <QCoreApplication>
#include <QMutex>
#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGRendererInterface>
#include <QSGOpacityNode>
#include <QSGTransformNode>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <cstring>

/// Hands finished frames back to the item, unless the item is gone.
struct GeminiAurora::Mailbox
{
    QMutex mutex;
    GeminiAurora *target = nullptr;
};

namespace {

QThreadPool &renderPool()
{
    // The shared tables are made before any frame, so they outlive the frames being
    // drawn; the pool finishes its frames before the application goes away.
    (void)AuroraPainter::Fields::shared();
    (void)AuroraPainter::grainTexture();
    // Frames are drawn on the global pool: Qt's painter does not split its own work
    // across that pool again when it already runs on it, which would cost more in
    // thread hand-offs than it gains on images this small.
    QThreadPool *pool = QThreadPool::globalInstance();
    static const bool once = [] {
        qAddPostRoutine([] { QThreadPool::globalInstance()->waitForDone(); });
        return true;
    }();
    Q_UNUSED(once);
    return *pool;
}

} // namespace

GeminiAurora::GeminiAurora(QQuickItem *parent)
    : QQuickItem(parent)
    , m_mailbox(std::make_shared<Mailbox>())
{
    setFlag(ItemHasContents);
    m_mailbox->target = this;
    m_ticks = new TickSubscription(
        this, [] { return !Motion::instance().reduceMotion(); }, [this] { onTick(); });
    connect(m_ticks, &TickSubscription::subscribedChanged, this, &GeminiAurora::animatingChanged);
    connect(&Motion::instance(), &Motion::reduceMotionChanged, this, &GeminiAurora::refresh);
    connect(this, &QQuickItem::visibleChanged, this, &GeminiAurora::refresh);
}

GeminiAurora::~GeminiAurora()
{
    // Taking the item out of its window, the base class's destructor moves the
    // subscription once more: nothing of this class may hear of it.
    disconnect(m_ticks, nullptr, this, nullptr);
    const QMutexLocker lock(&m_mailbox->mutex);
    m_mailbox->target = nullptr;
}

void GeminiAurora::componentComplete()
{
    QQuickItem::componentComplete();
    refresh();
}

void GeminiAurora::itemChange(ItemChange change, const ItemChangeData &data)
{
    QQuickItem::itemChange(change, data);
    if (change == ItemSceneChange) {
        // The first picture is asked for once the window has shown a frame with the item
        // in it (a window is exposed some time after it is shown), so that drawing it takes
        // no processor time from that frame, the first of a screen that opens with an
        // aurora. The colours come in a moment later, as they would while being drawn.
        disconnect(m_exposure);
        m_shown = false;
        if (data.window) {
            m_exposure = connect(data.window, &QQuickWindow::frameSwapped, this, [this] {
                if (!m_shown && Motion::isOnScreen(this)) {
                    m_shown = true;
                    m_shownAtMs = m_ticks->clock().monotonicMs();
                    disconnect(m_exposure);
                    requestFrame();
                }
            }, Qt::QueuedConnection);
            QMetaObject::invokeMethod(this, &GeminiAurora::refresh, Qt::QueuedConnection);
        }
    }
}

void GeminiAurora::setLevel(float level)
{
    if (level == m_input)
        return;
    m_input = level;
    Q_EMIT levelChanged();
    // The value the item is created with is not a change.
    if (!isComponentComplete())
        return;
    m_level.change(level, Motion::instance().reduceMotion());
    updatePace();
    Q_EMIT displayLevelChanged();
    if (Motion::instance().reduceMotion())
        requestFrame();
}

void GeminiAurora::setHueRotation(double degrees)
{
    if (m_hueRotation == degrees)
        return;
    m_hueRotation = degrees;
    Q_EMIT lookChanged();
    requestFrame();
}

void GeminiAurora::setExtraBlur(double points)
{
    if (m_extraBlur == points)
        return;
    m_extraBlur = points;
    Q_EMIT lookChanged();
    requestFrame();
}

void GeminiAurora::setBottomFade(double points)
{
    if (m_bottomFade == points)
        return;
    m_bottomFade = points;
    Q_EMIT lookChanged();
    requestFrame();
}

void GeminiAurora::setMirrored(bool mirrored)
{
    if (m_mirrored == mirrored)
        return;
    m_mirrored = mirrored;
    Q_EMIT lookChanged();
    requestFrame();
}

void GeminiAurora::setTopFade(double points)
{
    if (m_topFade == points)
        return;
    m_topFade = points;
    Q_EMIT lookChanged();
    requestFrame();
}

void GeminiAurora::setRenderScale(double scale)
{
    if (!(scale > 0) || m_renderScale == scale)
        return;
    m_renderScale = scale;
    Q_EMIT lookChanged();
    requestFrame();
}

void GeminiAurora::setStrength(double strength)
{
    const double value = std::isfinite(strength) ? std::clamp(strength, 0.0, 1.0) : 1.0;
    if (m_strength == value)
        return;
    m_strength = value;
    Q_EMIT lookChanged();
    // Translucent pictures show their strength as an opacity; opaque ones are made anew.
    if (hasBackdrop())
        requestFrame();
    else
        update();
}

void GeminiAurora::setBackdrop(const QColor &colour)
{
    const QColor value = colour.isValid() ? colour : QColor(Qt::transparent);
    if (m_backdrop == value)
        return;
    m_backdrop = value;
    Q_EMIT lookChanged();
    requestFrame();
}

void GeminiAurora::setFrameRate(double framesPerSecond)
{
    const double rate = framesPerSecond > 0 && std::isfinite(framesPerSecond) ? framesPerSecond : 0.0;
    if (m_frameRate == rate)
        return;
    m_frameRate = rate;
    updatePace();
    Q_EMIT lookChanged();
}

void GeminiAurora::setStartDelay(int milliseconds)
{
    const int delay = std::max(0, milliseconds);
    if (m_startDelay == delay)
        return;
    m_startDelay = delay;
    Q_EMIT lookChanged();
}

bool GeminiAurora::animating() const
{
    return m_ticks->isSubscribed();
}

void GeminiAurora::refresh()
{
    m_ticks->refresh();
    requestFrame();
}

void GeminiAurora::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        requestFrame();
}

GeminiAurora::Blend GeminiAurora::blendAt(double time, int count)
{
    if (count <= 1 || !std::isfinite(time))
        return {};
    double u = std::fmod(time / double(keySpacing), double(count));
    if (u < 0)
        u += count;
    Blend blend;
    blend.first = std::clamp(int(std::floor(u)), 0, count - 1);
    blend.second = (blend.first + 1) % count;
    blend.mix = std::clamp(u - std::floor(u), 0.0, 1.0);
    return blend;
}

double GeminiAurora::stretchFor(double level, double madeAt)
{
    // The curtains' height is 0.52 + 0.28 × level of the canvas, everything else the same.
    return (0.52 + 0.28 * level) / (0.52 + 0.28 * madeAt);
}

double GeminiAurora::fadeFor(double level, double madeAt)
{
    return std::clamp(AuroraPainter::coreOpacity(level) / AuroraPainter::coreOpacity(madeAt), 0.0, 1.0);
}

float GeminiAurora::motionTime()
{
    return static_cast<float>(m_ticks->clock().auroraSeconds() * 0.75 - m_timeOrigin);
}

void GeminiAurora::onTick()
{
    m_level.step();
    Q_EMIT displayLevelChanged();
    updatePace();
    const qint64 period = framePeriodMs();
    if (period > 0 && m_lastFrameMs >= 0) {
        // Frames are due on one grid of the clock's time for every item of the same rate, so
        // that two auroras of a screen ask the window for the same repaint rather than one each.
        const auto slot = [period](qint64 ms) { return ms >= 0 ? ms / period : (ms - period + 1) / period; };
        if (slot(m_ticks->clock().monotonicMs()) == slot(m_lastFrameMs))
            return;
    }
    requestFrame();
}

qint64 GeminiAurora::framePeriodMs() const
{
    if (m_frameRate <= 0)
        return 0;
    // Whole milliseconds, as the clock keeps its pace, so that its ticks and the frames'
    // periods stay on one grid.
    return std::max<qint64>(AnimationClock::kInterval.count(), std::llround(1000.0 / m_frameRate));
}

void GeminiAurora::updatePace()
{
    // While the level eases every tick moves it; at rest a capped aurora needs a tick only
    // for each of its frames.
    const qint64 period = framePeriodMs();
    m_ticks->setInterval(period > 0 && m_level.settled() ? std::chrono::milliseconds(period)
                                                         : std::chrono::milliseconds(AnimationClock::kInterval));
}

GeminiAurora::Look GeminiAurora::look() const
{
    // A translucent aurora's strength is only its pictures' opacity; an opaque one's is in them.
    const bool opaque = hasBackdrop();
    return Look{size(),
                m_renderScale,
                pixelScale(),
                m_hueRotation,
                m_extraBlur,
                m_topFade,
                m_bottomFade,
                opaque ? m_backdrop.rgb() : QRgb(0),
                opaque ? m_strength : 1.0,
                Motion::instance().reduceMotion(),
                m_mirrored};
}

double GeminiAurora::pixelScale() const
{
    // The grain is drawn at the screen's resolution. A wide extra blur (two points or more)
    // smooths it into an even haze at any resolution, so a blurred aurora keeps its pictures
    // at the render scale.
    const double ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    return m_extraBlur >= 2.0 ? m_renderScale : std::max(m_renderScale, ratio);
}

void GeminiAurora::requestFrame()
{
    if (!isComponentComplete() || !m_shown || !Motion::isOnScreen(this) || !window()->isExposed() || width() <= 0
        || height() <= 0)
        return;
    // Before the first picture, the start delay; the clock's ticks ask again until it is over.
    if (m_framesDrawn == 0 && !m_busy && m_startDelay > 0 && !Motion::instance().reduceMotion()
        && m_ticks->clock().monotonicMs() - m_shownAtMs < m_startDelay)
        return;
    if (m_pictures.isEmpty() || look() != m_look) {
        requestPictures();
        return;
    }
    // The pictures are there: moving is only showing them anew.
    if (Motion::instance().reduceMotion() || m_busy)
        return;
    m_lastFrameMs = m_ticks->clock().monotonicMs();
    ++m_framesShown;
    Q_EMIT framesChanged();
    update();
}

void GeminiAurora::requestPictures()
{
    if (m_busy) {
        m_pending = true;
        return;
    }
    const bool still = Motion::instance().reduceMotion();
    AuroraPainter::Frame frame;
    frame.size = size();
    frame.level = m_level.display();
    frame.scale = m_renderScale;
    frame.pixelScale = pixelScale();
    frame.hueRotation = m_hueRotation;
    frame.extraBlur = m_extraBlur;
    frame.topFade = m_topFade;
    frame.bottomFade = m_bottomFade;
    m_look = look();
    m_requestedLevel = frame.level;
    m_busy = true;
    m_lastFrameMs = m_ticks->clock().monotonicMs();
    const int generation = ++m_generation;
    const int count = still ? 1 : keyPictureCount;
    // The software renderer scales a texture up with the processor at every frame: it gets
    // its pictures at the window's pixels, scaled up once here.
    const qreal ratio = window()->effectiveDevicePixelRatio();
    const QSize screenPixels = window()->rendererInterface()->graphicsApi() == QSGRendererInterface::Software
        ? QSize(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)))
        : QSize();
    Q_EMIT framesChanged();
    const QColor backdrop = hasBackdrop() ? m_backdrop : QColor();
    renderPool().start([frame, count, generation, screenPixels, mirrored = m_mirrored, backdrop, strength = m_strength,
                        mailbox = m_mailbox]() mutable {
        QList<QImage> textures;
        for (int k = 0; k < count; ++k) {
            frame.time = float(k) * keySpacing;
            const QImage image = AuroraPainter::render(AuroraPainter::Fields::shared(), frame);
            QImage texture = screenPixels.isEmpty() || image.size() == screenPixels
                ? image
                : image.scaled(screenPixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            if (mirrored)
                texture = std::move(texture).mirrored(false, true);
            if (backdrop.isValid())
                texture = overBackdrop(texture, backdrop, strength);
            textures.append(texture);
            const bool last = k == count - 1;
            const StillRows still = last ? stillRowsOf(textures) : StillRows{};
            const QMutexLocker lock(&mailbox->mutex);
            if (!mailbox->target)
                return;
            QMetaObject::invokeMethod(
                mailbox->target,
                [target = mailbox->target, generation, k, last, image, texture, still] {
                    target->pictureReady(generation, k, last, image, texture, still);
                },
                Qt::QueuedConnection);
        }
    });
}

GeminiAurora::StillRows GeminiAurora::stillRowsOf(const QList<QImage> &pictures)
{
    if (pictures.isEmpty())
        return {};
    const QImage &first = pictures.constFirst();
    const int rows = first.height();
    const auto same = [&](int y) {
        const qsizetype bytes = qsizetype(first.width()) * first.depth() / 8;
        for (qsizetype k = 1; k < pictures.size(); ++k) {
            const QImage &other = pictures.at(k);
            if (other.size() != first.size() || other.format() != first.format()
                || std::memcmp(first.constScanLine(y), other.constScanLine(y), bytes) != 0)
                return false;
        }
        return true;
    };
    int top = 0;
    while (top < rows && same(top))
        ++top;
    if (top == rows)
        return {rows, 0};
    int bottom = 0;
    while (same(rows - 1 - bottom))
        ++bottom;
    constexpr int margin = 2;
    return {std::max(0, top - margin), std::max(0, bottom - margin)};
}

QImage GeminiAurora::overBackdrop(const QImage &texture, const QColor &backdrop, double strength)
{
    QImage opaque(texture.size(), QImage::Format_RGB32);
    if (opaque.isNull())
        return texture;
    opaque.fill(QColor(backdrop.red(), backdrop.green(), backdrop.blue()));
    QPainter painter(&opaque);
    painter.setOpacity(std::clamp(strength, 0.0, 1.0));
    painter.drawImage(0, 0, texture);
    return opaque;
}

QList<double> GeminiAurora::opacitiesFor(Blend blend, int count, bool opaque)
{
    QList<double> opacities(std::max(0, count), 0.0);
    if (blend.first < 0 || blend.first >= count || blend.second < 0 || blend.second >= count)
        return opacities;
    if (blend.first == blend.second) {
        opacities[blend.first] = 1.0;
        return opacities;
    }
    if (!opaque) {
        opacities[blend.first] = 1.0 - blend.mix;
        opacities[blend.second] = blend.mix;
        return opacities;
    }
    // Pictures are drawn in their order: the later of the two goes over the earlier, shown whole.
    const bool secondLater = blend.second > blend.first;
    opacities[secondLater ? blend.first : blend.second] = 1.0;
    opacities[secondLater ? blend.second : blend.first] = secondLater ? blend.mix : 1.0 - blend.mix;
    return opacities;
}

void GeminiAurora::pictureReady(int generation, int index, bool last, const QImage &picture, const QImage &texture,
                                StillRows still)
{
    if (generation != m_generation)
        return;
    if (index == 0) {
        m_pictures = {picture};
        m_textures = {texture};
        m_madeAtLevel = m_requestedLevel;
        m_still = {};
        ++m_pictureGeneration;
    } else {
        m_pictures.append(picture);
        m_textures.append(texture);
    }
    ++m_framesDrawn;
    if (last) {
        m_still = still;
        m_busy = false;
        // The motion starts from the first picture, where the still one stood.
        m_timeOrigin = m_ticks->clock().auroraSeconds() * 0.75;
    }
    Q_EMIT framesChanged();
    update();
    if (last && m_pending) {
        m_pending = false;
        requestFrame();
    }
}

bool GeminiAurora::landsOnWholePixels(QSize texture) const
{
    // Only the software renderer gets its pictures at the window's pixels; with the other
    // renderers the graphics hardware scales them, and smoothing costs nothing there.
    const QQuickWindow *w = window();
    if (!w || w->rendererInterface()->graphicsApi() != QSGRendererInterface::Software)
        return false;
    const qreal ratio = w->effectiveDevicePixelRatio();
    // Where the item's corners land in the window's pixels: a picture of as many pixels,
    // moved by whole pixels and at most mirrored, is drawn pixel for pixel.
    const QPointF origin = mapToScene(QPointF(0, 0)) * ratio;
    const QPointF right = mapToScene(QPointF(width(), 0)) * ratio - origin;
    const QPointF down = mapToScene(QPointF(0, height())) * ratio - origin;
    const auto whole = [](qreal v) { return std::abs(v - std::round(v)) < 1e-3; };
    return whole(origin.x()) && whole(origin.y()) && std::abs(right.y()) < 1e-3 && std::abs(down.x()) < 1e-3
        && std::abs(std::abs(right.x()) - texture.width()) < 1e-3 && std::abs(std::abs(down.y()) - texture.height()) < 1e-3;
}

QSGNode *GeminiAurora::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    // Under the root: one opacity node with an image node for each key picture, then, once
    // all of them are there, one opacity node holding the still rows above and below.
    auto *root = static_cast<QSGTransformNode *>(old);
    if (m_pictures.isEmpty()) {
        delete root;
        m_nodePictures = 0;
        return nullptr;
    }
    if (!root) {
        root = new QSGTransformNode;
        m_nodePictures = 0;
    }
    if (m_nodeGeneration != m_pictureGeneration) {
        while (QSGNode *child = root->firstChild()) {
            root->removeChildNode(child);
            delete child;
        }
        m_nodeGeneration = m_pictureGeneration;
        m_nodePictures = 0;
    }
    // Textures are made once for each picture; later frames only change opacities and the
    // stretch.
    const auto imageOf = [](QSGNode *fade) { return static_cast<QSGImageNode *>(fade->firstChild()); };
    for (; m_nodePictures < m_pictures.size(); ++m_nodePictures) {
        auto *fade = new QSGOpacityNode;
        QSGImageNode *image = window()->createImageNode();
        image->setOwnsTexture(true);
        image->setFiltering(QSGTexture::Linear);
        image->setTexture(window()->createTextureFromImage(m_textures.at(m_nodePictures)));
        fade->appendChildNode(image);
        // Before the still rows' node: that one is made only once every picture is there.
        root->appendChildNode(fade);
    }
    const bool complete = !m_busy && m_pictures.size() == keyPictureCount;
    auto *still = root->childCount() > m_nodePictures ? static_cast<QSGOpacityNode *>(root->lastChild()) : nullptr;
    if (!still && complete) {
        // The still rows share the first picture's texture.
        still = new QSGOpacityNode;
        for (int part = 0; part < 2; ++part) {
            QSGImageNode *image = window()->createImageNode();
            image->setFiltering(QSGTexture::Linear);
            image->setTexture(imageOf(root->firstChild())->texture());
            still->appendChildNode(image);
        }
        root->appendChildNode(still);
    }
    const bool moving = !Motion::instance().reduceMotion() && complete;
    const Blend blend = moving ? blendAt(motionTime(), keyPictureCount) : Blend{};
    const double level = m_level.display();
    const double fade = moving ? fadeFor(level, m_madeAtLevel) : 1.0;
    const double stretch = moving ? stretchFor(level, m_madeAtLevel) : 1.0;
    const QSize texture = m_textures.constFirst().size();
    // A picture that lands on the window's pixels one for one looks the same sampled either
    // way; the software renderer copies it straight then, where smoothing would send every
    // pixel through its slow transformed path.
    const QSGTexture::Filtering filtering =
        stretch == 1.0 && landsOnWholePixels(texture) ? QSGTexture::Nearest : QSGTexture::Linear;
    // While the pictures stand at their own height, the rows they share are drawn once and
    // only the rows between cross-fade. (Stretched, the parts would meet at fractions of a
    // pixel and show their seams.)
    const int rows = texture.height();
    const bool split = moving && stretch == 1.0 && still && m_still.top + m_still.bottom > 0;
    const int top = split ? std::min(m_still.top, rows) : 0;
    const int bottom = split ? std::min(m_still.bottom, rows - top) : 0;
    const double perRow = rows > 0 ? height() / rows : 0.0;
    // Image nodes count any setting as a change, and the renderer repaints what they cover:
    // only what differs is set.
    const auto place = [&](QSGImageNode *image, int from, int to) {
        const QRectF source(0, from, texture.width(), to - from);
        const QRectF target(0, from * perRow, width(), (to - from) * perRow);
        if (image->sourceRect() != source)
            image->setSourceRect(source);
        if (image->rect() != target)
            image->setRect(target);
        if (image->filtering() != filtering)
            image->setFiltering(filtering);
    };
    const bool anyMoving = top + bottom < rows;
    const bool opaque = hasBackdrop();
    // Translucent pictures carry their strength as an opacity, opaque ones within them.
    const double shown = fade * (opaque ? 1.0 : m_strength);
    const QList<double> opacities = opacitiesFor(blend, keyPictureCount, opaque);
    int k = 0;
    for (QSGNode *child = root->firstChild(); child && k < m_nodePictures; child = child->nextSibling(), ++k) {
        auto *opacity = static_cast<QSGOpacityNode *>(child);
        opacity->setOpacity(anyMoving ? opacities.value(k) * shown : 0.0);
        place(imageOf(opacity), top, rows - bottom);
    }
    if (still) {
        still->setOpacity(split ? shown : 0.0);
        place(static_cast<QSGImageNode *>(still->firstChild()), 0, top);
        place(static_cast<QSGImageNode *>(still->lastChild()), rows - bottom, rows);
    }
    // Stretched up from the bottom edge, where the curtains stand (down from the top edge,
    // where they hang, when mirrored).
    const float edge = m_mirrored ? 0.0f : float(height());
    QMatrix4x4 matrix;
    matrix.translate(0, edge);
    matrix.scale(1, float(stretch));
    matrix.translate(0, -edge);
    // A transform node set anew counts as moved, and everything under it is repainted.
    if (root->matrix() != matrix)
        root->setMatrix(matrix);
    return root;
}
