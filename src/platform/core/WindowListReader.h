// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QString>

#include <optional>

/// @brief One top-level window the user can see.
struct DesktopWindow
{
    /// The application's class name (X11 WM_CLASS class), e.g. "zoom", "Google-chrome".
    QString owner;
    /// The application's instance name (X11 WM_CLASS instance), e.g. "google-chrome".
    QString instance;
    /// The window's title; a browser's window carries its front tab's page title.
    QString title;
};

/// @brief The visible top-level windows, front-most first, and the application in front.
struct DesktopWindowList
{
    QList<DesktopWindow> windows;
    /// The owner of the active window; empty when none is known.
    QString frontOwner;
};

/// @brief Reads the desktop's window list.
class WindowListReader
{
public:
    virtual ~WindowListReader() = default;
    /// @return the windows, or none when the desktop cannot be read (see unavailableReason()).
    [[nodiscard]] virtual std::optional<DesktopWindowList> read() = 0;
    /// Why the last read() returned none, in English, for the log.
    [[nodiscard]] virtual QString unavailableReason() const = 0;
};
