// SPDX-License-Identifier: MIT
#pragma once

/// @brief Files of the checkout and programs of the build that benchmarks use.
///
/// Defined in a file that the build writes, so that the benchmarks themselves compile the
/// same in any checkout.
namespace BenchPaths {

/// `tests/data/resume`: the résumé fixtures.
const char *resumeFixtures();
/// The start-up probes: the app's path to its sign-in screen and a minimal window.
const char *startupApp();
const char *startupMinimal();

} // namespace BenchPaths
