// SPDX-License-Identifier: MIT
#pragma once

#include <QUrl>

/// @brief Opens a web address in the user's default browser. The app's layer goes
/// through the desktop; tests put a headless browser or an HTTP client in its place.
class UrlOpener
{
public:
    virtual ~UrlOpener() = default;
    /// @return whether the desktop took the URL.
    virtual bool openUrl(const QUrl &url) = 0;
};
