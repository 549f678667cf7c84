// SPDX-License-Identifier: MIT
#pragma once

#include "platform/core/WindowListReader.h"

#include <QByteArray>

#include <cstdint>

struct xcb_connection_t;

/// @brief Reads the window list of an X server (or of XWayland) through xcb.
///
/// The windows are the window manager's client list (EWMH), in stacking order when the
/// manager publishes it; without a window manager they are the root window's mapped
/// children. Minimised, desktop and dock windows are left out. The connection is opened
/// on the first read and again after it broke. Under a Wayland session without XWayland
/// there is no X server, and every read answers none.
class XcbWindowListReader final : public WindowListReader
{
public:
    /// @param display an X display name (":1"); empty: the DISPLAY environment variable.
    explicit XcbWindowListReader(QByteArray display = {});
    ~XcbWindowListReader() override;
    XcbWindowListReader(const XcbWindowListReader &) = delete;
    XcbWindowListReader &operator=(const XcbWindowListReader &) = delete;

    [[nodiscard]] std::optional<DesktopWindowList> read() override;
    [[nodiscard]] QString unavailableReason() const override { return m_reason; }

private:
    bool connect();
    void disconnect();

    QByteArray m_display;
    xcb_connection_t *m_connection = nullptr;
    std::uint32_t m_root = 0;
    QString m_reason;
};
