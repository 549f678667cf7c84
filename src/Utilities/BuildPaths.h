// SPDX-License-Identifier: MIT
#pragma once

/// @brief Folders of the checkout the program was built from.
///
/// Defined in a file that the build writes, the only object that differs between two
/// checkouts of the same commit.
namespace BuildPaths {

/// The folder of the configuration sources (`src/Utilities`), where `.env.local` is
/// looked for first.
const char *configSourceDir();

} // namespace BuildPaths
