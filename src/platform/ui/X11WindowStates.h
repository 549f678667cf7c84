// SPDX-License-Identifier: MIT
#pragma once

class QWindow;

/// @brief The desktop states of a window that Qt has no flag for, asked of an EWMH
/// window manager on X11 (XWayland included). Elsewhere these do nothing.
namespace X11WindowStates {

/// @brief Asks that @p window be shown on every desktop (sticky). Call it before each
/// show: the window manager forgets a window's states when it is hidden.
/// @return whether the request was made (the app runs on X11).
bool requestOnAllDesktops(QWindow &window);

} // namespace X11WindowStates
