// SPDX-License-Identifier: MIT
#include "GeminiAurora.h"

#include "AnimationClock.h"
#include "AuroraPainter.h"
#include "Motion.h"
#include "TickSubscription.h"

#include <QCoreApplication>
#include <QMutex>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QThreadPool>

#include <algorithm>
#include <cmath>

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

void GeminiAurora::setFrameRate(double framesPerSecond)
{
    const double rate = framesPerSecond > 0 && std::isfinite(framesPerSecond) ? framesPerSecond : 0.0;
    if (m_frameRate == rate)
        return;
    m_frameRate = rate;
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

void GeminiAurora::onTick()
{
    m_level.step();
    Q_EMIT displayLevelChanged();
    if (m_frameRate > 0 && m_lastFrameMs >= 0) {
        // A tick comes every kInterval: the frame is due at the tick nearest its time.
        const double period = 1000.0 / m_frameRate;
        const auto half = double(AnimationClock::kInterval.count()) / 2.0;
        if (double(m_ticks->clock().monotonicMs() - m_lastFrameMs) < period - half)
            return;
    }
    requestFrame();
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
    if (m_busy) {
        m_pending = true;
        return;
    }
    AuroraPainter::Frame frame;
    frame.size = size();
    frame.level = m_level.display();
    frame.time = Motion::instance().reduceMotion() ? 0.0f : static_cast<float>(m_ticks->clock().auroraSeconds()) * 0.75f;
    frame.scale = m_renderScale;
    // The grain is drawn at the screen's resolution. A wide extra blur (two points or more)
    // smooths it into an even haze at any resolution, so a blurred aurora keeps its frame
    // at the render scale.
    frame.pixelScale = m_extraBlur >= 2.0 ? m_renderScale : std::max(m_renderScale, window()->effectiveDevicePixelRatio());
    frame.hueRotation = m_hueRotation;
    frame.extraBlur = m_extraBlur;
    frame.topFade = m_topFade;
    frame.bottomFade = m_bottomFade;
    m_busy = true;
    m_lastFrameMs = m_ticks->clock().monotonicMs();
    Q_EMIT framesChanged();
    renderPool().start([frame, mailbox = m_mailbox] {
        QImage image = AuroraPainter::render(AuroraPainter::Fields::shared(), frame);
        const QMutexLocker lock(&mailbox->mutex);
        if (mailbox->target) {
            QMetaObject::invokeMethod(
                mailbox->target, [target = mailbox->target, image] { target->frameReady(image); }, Qt::QueuedConnection);
        }
    });
}

void GeminiAurora::frameReady(const QImage &frame)
{
    m_frame = frame;
    m_newFrame = true;
    m_busy = false;
    ++m_framesDrawn;
    Q_EMIT framesChanged();
    update();
    if (m_pending) {
        m_pending = false;
        requestFrame();
    }
}

QSGNode *GeminiAurora::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<QSGImageNode *>(old);
    if (m_frame.isNull()) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = window()->createImageNode();
        node->setOwnsTexture(true);
        node->setFiltering(QSGTexture::Linear);
        m_newFrame = true;
    }
    if (m_newFrame) {
        node->setTexture(window()->createTextureFromImage(m_frame));
        m_newFrame = false;
    }
    node->setRect(boundingRect());
    return node;
}
