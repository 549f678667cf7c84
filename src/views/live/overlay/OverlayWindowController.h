// SPDX-License-Identifier: MIT
#pragma once

#include "OverlayState.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class InterviewCoordinator;
class LiveSessionViewModel;
class QQmlEngine;
class QQuickWindow;
class QTimer;
class QVariantAnimation;

/// @brief Owns the small floating panel that shows the live interview above the call.
///
/// The panel is a frameless tool window that stays on top, shows on every desktop and
/// does not take focus from the call (it accepts focus only while one of its text fields
/// is being edited). It is made on first show and then reused. It follows the
/// coordinator: shown, expanded on the Insights tab, when an interview starts; hidden when
/// it stops. Between those moments the user may hide and show it ("Toggle Overlay") and
/// switch it between its expanded and compact sizes ("Toggle Overlay Size"); the top edge
/// stays in place. Its position is kept in the user defaults across launches; a stored
/// position that no connected screen shows is ignored and the panel is centred. While the
/// user drags it, the place is only noted: a settings write syncs the file to disk twice,
/// far too slow for every motion event, so it is written once the panel has stood still
/// for kPositionSettleMs, and at once when it is hidden or the app quits.
class OverlayWindowController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("main() makes the overlay")
    Q_PROPERTY(OverlayState *state READ state CONSTANT)
    Q_PROPERTY(bool isVisible READ isVisible NOTIFY visibleChanged)

public:
    static constexpr QSize kExpandedSize{480, 620};
    static constexpr QSize kCompactSize{320, 56};
    static constexpr const char *kPositionXKey = "overlayWindowPositionX";
    static constexpr const char *kPositionYKey = "overlayWindowPositionY";
    /// How much of the panel's compact bar a screen must show for a stored position to count.
    static constexpr QSize kMinimumShownPart{48, 24};
    /// How long the panel stands still before its new place is written.
    static constexpr int kPositionSettleMs = 400;
    /// How often, and how many times at most, a panel shown again soon after it was hidden
    /// looks whether the window manager has let it go before it maps it again. A busy
    /// machine's window manager may take seconds, and a panel mapped before it lets go loses
    /// its place; only one that has stopped answering is given up on, after ten seconds.
    static constexpr int kWithdrawPollMs = 10;
    static constexpr int kWithdrawPolls = 1000;

    /// @param engine makes the panel's content (the app's QML engine).
    /// @param session what the panel shows of the running interview and the choices made on
    /// it, shared with the main window's live screens; when null the panel has one of its own.
    OverlayWindowController(InterviewCoordinator &coordinator, QQmlEngine &engine,
                            LiveSessionViewModel *session = nullptr, QObject *parent = nullptr);
    ~OverlayWindowController() override;

    [[nodiscard]] OverlayState *state() const { return m_state; }
    /// The panel, once it was first shown; nullptr before.
    [[nodiscard]] QQuickWindow *panel() const { return m_panel.get(); }
    [[nodiscard]] bool isVisible() const;

    /// Makes the panel if needed and shows it at the size of the current layout, without
    /// taking focus.
    Q_INVOKABLE void show();
    /// Hides a visible panel (keeping its position); otherwise shows it expanded on Insights.
    Q_INVOKABLE void toggle();
    /// Switches a visible panel between expanded and compact; nothing while it is hidden.
    Q_INVOKABLE void toggleExpanded();
    /// Stores the panel's origin under the two position keys, unless that place is already
    /// stored.
    void savePosition();
    /// How many times this controller wrote the position to the settings.
    [[nodiscard]] int positionWrites() const { return m_positionWrites; }

    /// The stored origin, when both keys hold numbers.
    [[nodiscard]] static std::optional<QPoint> storedPosition();
    /// Whether some connected screen shows at least kMinimumShownPart of a panel of
    /// @p size at @p origin.
    [[nodiscard]] static bool isOnSomeScreen(QPoint origin, QSize size);
    /// Where a new panel of @p size goes: the stored origin when a screen shows it, else
    /// the centre of the primary screen.
    [[nodiscard]] static QPoint initialPosition(QSize size);

protected:
    /// Watches the panel's presses: one on a text field asks for the focus.
    bool eventFilter(QObject *watched, QEvent *event) override;

Q_SIGNALS:
    void visibleChanged();
    /// The panel was made (once).
    void panelCreated();

private:
    void followActive();
    void followExpanded();
    void makePanel();
    void hidePanel();
    /// Maps the panel now (show() waits for the window manager first when it must).
    void showNow();
    void resizeTo(QSize size);
    /// The panel moved: its place is written once it stands still.
    void noteMove();
    void followFocus();
    /// The panel takes the focus for typing into a field.
    void beginEditing();
    [[nodiscard]] QSize currentSize() const;

    InterviewCoordinator &m_coordinator;
    QQmlEngine &m_engine;
    OverlayState *m_state;
    LiveSessionViewModel *m_session;
    std::unique_ptr<QQuickWindow> m_panel;
    QPointer<QVariantAnimation> m_resize;
    QTimer *m_positionSettle;
    /// Runs while a show waits for the window manager to let the hidden panel go.
    QTimer *m_withdrawWait;
    int m_withdrawPolls = 0;
    /// The place last written or read from the settings.
    std::optional<QPoint> m_storedPosition;
    int m_positionWrites = 0;
    bool m_lastActive = false;
    bool m_editingText = false;
};
