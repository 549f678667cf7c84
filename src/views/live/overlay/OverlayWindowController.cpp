// SPDX-License-Identifier: MIT
#include "OverlayWindowController.h"

#include "LiveSessionViewModel.h"
#include "Motion.h"
#include "X11WindowStates.h"
#include "live/InterviewCoordinator.h"
#include "model/Interview.h"
#include "model/ModelContext.h"
#include "Utilities/Logging.h"
#include "Utilities/UserDefaults.h"

#include <QGuiApplication>
#include <QMouseEvent>

#include <algorithm>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>
#include <QVariantAnimation>
#include <QtNumeric>

namespace {

constexpr int kResizeMs = 300;

bool isTextField(const QQuickItem *item)
{
    return item && (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"));
}

/// The topmost visible, enabled item under @p scenePoint.
QQuickItem *itemAt(QQuickItem *item, const QPointF &scenePoint)
{
    if (!item->isVisible() || !item->isEnabled())
        return nullptr;
    // Topmost first: the highest z, and among equals the one made last. Popups live in an
    // overlay item of very high z that may have been made before the panel's content.
    QList<QQuickItem *> children = item->childItems();
    std::reverse(children.begin(), children.end());
    std::stable_sort(children.begin(), children.end(), [](const QQuickItem *a, const QQuickItem *b) { return a->z() > b->z(); });
    for (QQuickItem *child : std::as_const(children)) {
        if (QQuickItem *found = itemAt(child, scenePoint))
            return found;
    }
    return item->contains(item->mapFromScene(scenePoint)) ? item : nullptr;
}

} // namespace

OverlayWindowController::OverlayWindowController(InterviewCoordinator &coordinator, QQmlEngine &engine,
                                                 LiveSessionViewModel *session, QObject *parent)
    : QObject(parent)
    , m_coordinator(coordinator)
    , m_engine(engine)
    , m_state(new OverlayState(this))
    , m_session(session)
    , m_positionSettle(new QTimer(this))
    , m_withdrawWait(new QTimer(this))
{
    if (!m_session) {
        m_session = new LiveSessionViewModel(this);
        m_session->setCoordinator(&coordinator);
    }
    m_positionSettle->setSingleShot(true);
    m_positionSettle->setInterval(kPositionSettleMs);
    connect(m_positionSettle, &QTimer::timeout, this, &OverlayWindowController::savePosition);
    m_withdrawWait->setInterval(kWithdrawPollMs);
    connect(m_withdrawWait, &QTimer::timeout, this, [this] {
        // A window manager that never answers does not keep the panel away for good.
        if (X11WindowStates::isWithdrawn(*m_panel) || ++m_withdrawPolls >= kWithdrawPolls)
            showNow();
    });
    qCInfo(lcApp, "[OverlayWindow] Controller initialized, isActive=%d", int(coordinator.isActive()));
    // The panel follows the edges of the coordinator's active flag as they happen.
    connect(&m_coordinator, &InterviewCoordinator::isActiveChanged, this, &OverlayWindowController::followActive);
    connect(m_state, &OverlayState::isExpandedChanged, this, &OverlayWindowController::followExpanded);
    m_lastActive = coordinator.isActive();
    if (m_lastActive) {
        qCInfo(lcApp, "[OverlayWindow] Interview already active at init — showing panel");
        show();
    }
}

OverlayWindowController::~OverlayWindowController()
{
    if (m_resize)
        m_resize->stop();
    if (m_panel && (m_panel->isVisible() || m_positionSettle->isActive()))
        savePosition();
}

bool OverlayWindowController::isVisible() const
{
    return m_panel && (m_panel->isVisible() || m_withdrawWait->isActive());
}

QSize OverlayWindowController::currentSize() const
{
    return m_state->isExpanded() ? kExpandedSize : kCompactSize;
}

void OverlayWindowController::followActive()
{
    const bool active = m_coordinator.isActive();
    if (!active && m_lastActive) {
        qCInfo(lcApp, "[OverlayWindow] Interview stopped — hiding panel");
        if (m_panel)
            hidePanel();
    } else if (active && !m_lastActive) {
        qCInfo(lcApp, "[OverlayWindow] Interview started — showing panel");
        m_state->setIsExpanded(true);
        m_state->setSelectedTab(int(InterviewCoordinator::DetailTab::Insights));
        show();
    }
    m_lastActive = active;
}

void OverlayWindowController::followExpanded()
{
    if (isVisible())
        resizeTo(currentSize());
}

void OverlayWindowController::makePanel()
{
    QQmlComponent component(&m_engine, QUrl(QStringLiteral("qrc:/VELQ/Live/OverlayPanel.qml")));
    QObject *object = component.createWithInitialProperties(
        {{QStringLiteral("coordinator"), QVariant::fromValue(&m_coordinator)},
         {QStringLiteral("session"), QVariant::fromValue(m_session)},
         {QStringLiteral("overlayState"), QVariant::fromValue(m_state)}});
    auto *window = qobject_cast<QQuickWindow *>(object);
    if (!window) {
        qCWarning(lcApp, "[OverlayWindow] Panel could not be made: %s", qUtf8Printable(component.errorString()));
        delete object;
        return;
    }
    QQmlEngine::setObjectOwnership(window, QQmlEngine::CppOwnership);
    m_panel.reset(window);
    // A tool window above the others that the window manager never gives focus to.
    window->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    window->setMinimumSize(kCompactSize);
    const QSize size = currentSize();
    window->resize(size);
    m_storedPosition = storedPosition();
    window->setPosition(initialPosition(size));

    // The user drags it: the place is written once the panel stands still.
    connect(window, &QWindow::xChanged, this, &OverlayWindowController::noteMove);
    connect(window, &QWindow::yChanged, this, &OverlayWindowController::noteMove);
    connect(window, &QWindow::visibleChanged, this, &OverlayWindowController::visibleChanged);
    connect(window, &QQuickWindow::activeFocusItemChanged, this, &OverlayWindowController::followFocus);
    window->installEventFilter(this);
    connect(window, &QWindow::activeChanged, this, [this] {
        if (!m_editingText || m_panel->isActive())
            return;
        // The user went back to another window: the panel stops taking focus, and the next
        // click into a field asks for it again.
        m_editingText = false;
        m_panel->setFlag(Qt::WindowDoesNotAcceptFocus, true);
        if (QQuickItem *item = m_panel->activeFocusItem())
            item->setFocus(false);
    });
    qCInfo(lcApp, "[OverlayWindow] Panel created");
    Q_EMIT panelCreated();
}

void OverlayWindowController::show()
{
    if (!m_panel)
        makePanel();
    if (!m_panel)
        return;
    // Hidden a moment ago: the window manager may not have let it go yet, and a map before
    // that is taken for the old window (its place and states are lost). The panel counts as
    // shown meanwhile, so that a toggle cancels it.
    if (!m_panel->isVisible() && !X11WindowStates::isWithdrawn(*m_panel)) {
        if (!m_withdrawWait->isActive()) {
            m_withdrawPolls = 0;
            m_withdrawWait->start();
            Q_EMIT visibleChanged();
        }
        return;
    }
    showNow();
}

void OverlayWindowController::showNow()
{
    m_withdrawWait->stop();
    if (m_resize)
        m_resize->stop();
    m_panel->resize(currentSize());
    // The window manager forgets the desktop states of a hidden window: asked at every show,
    // before it and once more after it (see X11WindowStates).
    X11WindowStates::requestOnAllDesktops(*m_panel);
    m_panel->show();
    m_panel->raise();
    X11WindowStates::requestOnAllDesktops(*m_panel);
    qCInfo(lcApp, "[OverlayWindow] Panel shown (expanded=%d)", int(m_state->isExpanded()));
}

void OverlayWindowController::hidePanel()
{
    if (m_resize)
        m_resize->stop();
    if (m_withdrawWait->isActive()) {
        m_withdrawWait->stop();
        Q_EMIT visibleChanged();
    }
    savePosition();
    m_panel->hide();
    qCInfo(lcApp, "[OverlayWindow] Panel hidden");
}

void OverlayWindowController::toggle()
{
    if (isVisible()) {
        hidePanel();
        return;
    }
    m_state->setIsExpanded(true);
    m_state->setSelectedTab(int(InterviewCoordinator::DetailTab::Insights));
    show();
}

void OverlayWindowController::toggleExpanded()
{
    if (!isVisible())
        return;
    m_state->setIsExpanded(!m_state->isExpanded());
}

void OverlayWindowController::noteMove()
{
    if (isVisible())
        m_positionSettle->start();
}

void OverlayWindowController::resizeTo(QSize size)
{
    if (!m_panel)
        return;
    if (m_resize) {
        m_resize->stop();
        m_resize->deleteLater();
    }
    // The top edge stays where it is: the panel grows or shrinks downwards.
    if (Motion::instance().reduceMotion() || m_panel->size() == size) {
        m_panel->resize(size);
        return;
    }
    auto *animation = new QVariantAnimation(this);
    animation->setStartValue(m_panel->size());
    animation->setEndValue(size);
    animation->setDuration(kResizeMs);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        if (m_panel)
            m_panel->resize(value.toSize());
    });
    m_resize = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

bool OverlayWindowController::eventFilter(QObject *watched, QEvent *event)
{
    // A window that never has the focus gives none of its items the keyboard: a press on
    // a text field is what asks for it.
    if (m_panel && watched == m_panel.get() && event->type() == QEvent::MouseButtonPress && !m_editingText) {
        const auto *press = static_cast<QMouseEvent *>(event);
        for (QQuickItem *item = itemAt(m_panel->contentItem(), press->scenePosition()); item; item = item->parentItem()) {
            if (isTextField(item)) {
                beginEditing();
                break;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

void OverlayWindowController::beginEditing()
{
    m_editingText = true;
    m_panel->setFlag(Qt::WindowDoesNotAcceptFocus, false);
    m_panel->requestActivate();
}

void OverlayWindowController::followFocus()
{
    // Typing needs the keyboard: the panel takes focus while a text field is edited, and
    // gives it up again when the editing ends.
    QQuickItem *item = m_panel ? m_panel->activeFocusItem() : nullptr;
    const bool editing = isTextField(item);
    if (editing == m_editingText)
        return;
    if (editing) {
        beginEditing();
        return;
    }
    m_editingText = false;
    m_panel->setFlag(Qt::WindowDoesNotAcceptFocus, true);
}

void OverlayWindowController::savePosition()
{
    m_positionSettle->stop();
    if (!m_panel || m_storedPosition == m_panel->position())
        return;
    auto defaults = UserDefaults::open();
    defaults->setValue(QLatin1String(kPositionXKey), m_panel->x());
    defaults->setValue(QLatin1String(kPositionYKey), m_panel->y());
    m_storedPosition = m_panel->position();
    ++m_positionWrites;
}

std::optional<QPoint> OverlayWindowController::storedPosition()
{
    auto defaults = UserDefaults::open();
    const QString xKey = QLatin1String(kPositionXKey);
    const QString yKey = QLatin1String(kPositionYKey);
    if (!defaults->contains(xKey) || !defaults->contains(yKey))
        return std::nullopt;
    bool xOk = false;
    bool yOk = false;
    const double x = defaults->value(xKey).toString().toDouble(&xOk);
    const double y = defaults->value(yKey).toString().toDouble(&yOk);
    if (!xOk || !yOk || !qIsFinite(x) || !qIsFinite(y) || qAbs(x) > 1e6 || qAbs(y) > 1e6)
        return std::nullopt;
    return QPoint(qRound(x), qRound(y));
}

bool OverlayWindowController::isOnSomeScreen(QPoint origin, QSize size)
{
    // The bar along the panel's top edge, by which it is dragged back.
    const QRect bar(origin, QSize(size.width(), qMin(size.height(), kCompactSize.height())));
    const auto screens = QGuiApplication::screens();
    for (const QScreen *screen : screens) {
        const QRect shown = bar.intersected(screen->geometry());
        if (shown.width() >= kMinimumShownPart.width() && shown.height() >= kMinimumShownPart.height())
            return true;
    }
    return false;
}

QPoint OverlayWindowController::initialPosition(QSize size)
{
    if (const auto stored = storedPosition(); stored && isOnSomeScreen(*stored, size))
        return *stored;
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    const QRect area = screen->availableGeometry();
    return area.center() - QPoint(size.width() / 2, size.height() / 2);
}
