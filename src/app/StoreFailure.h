// SPDX-License-Identifier: MIT
#pragma once

#include "app/LaunchFailure.h"
#include "model/StoreError.h"

#include <QString>

/// @brief What the user sees when the store cannot be opened: the reason, in the launch's
/// failure window (LaunchFailure), until they quit. Nothing on disk is touched here.
namespace StoreFailure {

/// The exit code of a launch that could not open its store.
inline constexpr int kExitCode = LaunchFailure::kExitCode;

/// The sentence that says what a failure of @p kind means and what the user can do.
[[nodiscard]] QString hint(StoreError::Kind kind);

/// The failure window's texts for @p error: the reason is the store's own words.
[[nodiscard]] LaunchFailure::Texts texts(const StoreError &error);

/// Shows why @p error stopped the launch and runs the event loop until the user quits
/// (or the session ends the app). Needs the application object. @return kExitCode.
int showUntilQuit(const StoreError &error);

} // namespace StoreFailure
