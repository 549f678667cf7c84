// SPDX-License-Identifier: MIT
#pragma once

#include "model/StoreError.h"

#include <QString>

/// @brief What the user sees when the store cannot be opened: the reason, in a window of
/// its own (StoreFailureWindow.qml), until they quit. Nothing on disk is touched here.
namespace StoreFailure {

/// The exit code of a launch that could not open its store.
inline constexpr int kExitCode = 1;

/// The sentence that says what a failure of @p kind means and what the user can do.
[[nodiscard]] QString hint(StoreError::Kind kind);

/// Shows why @p error stopped the launch and runs the event loop until the user quits
/// (or the session ends the app). Needs the application object. @return kExitCode.
int showUntilQuit(const StoreError &error);

} // namespace StoreFailure
