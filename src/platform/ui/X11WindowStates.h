// SPDX-License-Identifier: MIT
#pragma once

class QWindow;

/// @brief The desktop states of a window that Qt has no flag for, asked of an EWMH
/// window manager on X11 (XWayland included). Elsewhere these do nothing.
namespace X11WindowStates {

/// @brief Asks that @p window be shown on every desktop (sticky), and above the others when
/// it has Qt::WindowStaysOnTopHint. Call it before each show, and once more right after it:
/// a hidden window carries the states as properties the window manager reads when it maps
/// the window, and a shown one asks by message. The window manager clears those properties
/// when it lets a hidden window go, which it may do only after a quick show has written
/// them; the message after the show comes to it after the map, and so is never lost.
/// @return whether the request was made (the app runs on X11).
bool requestOnAllDesktops(QWindow &window);

/// @brief Whether the window manager has let @p window go after it was hidden (its WM_STATE
/// is gone or Withdrawn), so that it may be shown again. A window shown again before that
/// races the window manager, which may then take the new map for the old window and drop
/// the new one's place and states; a client waits for the withdrawal first. True where
/// there is no X11, for a window never shown, and with no window manager at all.
[[nodiscard]] bool isWithdrawn(const QWindow &window);

} // namespace X11WindowStates
