// SPDX-License-Identifier: MIT
#pragma once

#include "platform/core/UrlOpener.h"

/// @brief Opens URLs with the desktop's default handler (xdg-open through QDesktopServices).
class DesktopUrlOpener final : public UrlOpener
{
public:
    bool openUrl(const QUrl &url) override;
};
