// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace TestSupport {

/// @brief Where the test programs find what the build put beside them.
///
/// The folders are compiled into one file only, so that the rest of the tests are
/// the same whatever folder the checkout sits in.
struct TestPaths
{
    /// `tests/data`, or a path under it.
    static QString data(const QString &relative = {});
    /// The checkout's root (`tests/data/../..`), or a path under it.
    static QString source(const QString &relative = {});
};

} // namespace TestSupport
