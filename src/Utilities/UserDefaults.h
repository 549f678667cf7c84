// SPDX-License-Identifier: MIT
#pragma once

#include <QSettings>

#include <memory>

/// @brief The user defaults: small per-user settings ("AppLanguage", window positions, …)
/// in the app's settings file under the XDG configuration folder.
///
/// Every reader opens its own instance (instances of one process share their cache, so a
/// write is seen at once by the next read), which makes them safe to use from any thread.
namespace UserDefaults {

/// @return a settings object over the app's user defaults.
[[nodiscard]] std::unique_ptr<QSettings> open();

} // namespace UserDefaults
