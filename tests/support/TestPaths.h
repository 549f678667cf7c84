// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace TestSupport {

/// @brief Where the test programs find what the build put beside them.
///
/// The folders are compiled into one small file that the build writes, so that the rest
/// of the tests are the same whatever folder the checkout sits in.
struct TestPaths
{
    /// `tests/data`, or a path under it.
    static QString data(const QString &relative = {});
    /// The checkout's root (`tests/data/../..`), or a path under it.
    static QString source(const QString &relative = {});
    /// The app's program (`velq`), started by the tests that run it as a user would.
    static QString appProgram();
    /// The program that saves to a store until it is killed (the crash test's writer).
    static QString storeWriterProgram();
};

/// What the build writes into its generated file.
namespace BuildPaths {
const char *testDataDir();
const char *appProgram();
const char *storeWriterProgram();
} // namespace BuildPaths

} // namespace TestSupport
