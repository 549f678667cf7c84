// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <QFunctionPointer>

#include <initializer_list>
#include <vector>

class QLibrary;

/// Helpers for libraries the program opens the first time it needs them rather than at
/// start: each one linked into the program costs its loading, relocation and
/// initialisation before main() on every start, although most runs never use it.
namespace SharedLibrary {

/// Loads @p library and looks up every function of @p names, in order, into @p functions.
/// @return an empty text when all are there; else why not, naming the library (and the
/// first missing function), with @p functions left empty.
[[nodiscard]] QString resolveAll(QLibrary &library, std::initializer_list<const char *> names,
                                 std::vector<QFunctionPointer> &functions);

/// The folder this program's own modules are in: "lib/velq" beside the program's folder
/// (build/bin/velq and build/tests/test_x find build/lib/velq; /usr/bin/velq finds
/// /usr/lib/velq).
[[nodiscard]] QString moduleFolder();

/// @return the file name of the program's module @p name (e.g. "resume-readers") in
/// moduleFolder().
[[nodiscard]] QString modulePath(const QString &name);

} // namespace SharedLibrary
