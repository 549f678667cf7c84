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

/// A table of a library's functions, and why it could not be filled (empty when it was).
template <typename Functions>
struct FunctionTable
{
    Functions functions;
    QString error;
};

/// Opens the library @p library (kept open for the rest of the process: the functions stay
/// in use) and fills a table of its functions @p names, in order, through @p assign.
template <typename Functions>
FunctionTable<Functions> openTable(QLibrary &library, std::initializer_list<const char *> names,
                                   void (*assign)(Functions &, const std::vector<QFunctionPointer> &))
{
    FunctionTable<Functions> table;
    std::vector<QFunctionPointer> found;
    table.error = resolveAll(library, names, found);
    if (table.error.isEmpty())
        assign(table.functions, found);
    return table;
}

#define VELQ_FUNCTION_TABLE_NAME_(name) #name,
#define VELQ_FUNCTION_TABLE_SET_(name) f.name = reinterpret_cast<decltype(f.name)>(found[index++]);

/// Defines, in the namespace it stands in, `QString load()` and `const Functions &functions()`
/// over the functions @p LIST names (an X-macro list; `Functions` has one member for each),
/// looked up in the library @p NAME of major version @p VERSION on the first call.
#define VELQ_FUNCTION_TABLE(LIST, NAME, VERSION)                                                          \
    namespace {                                                                                           \
    const SharedLibrary::FunctionTable<Functions> &loaded()                                               \
    {                                                                                                     \
        static QLibrary file(QStringLiteral(NAME), VERSION);                                              \
        static const SharedLibrary::FunctionTable<Functions> table = SharedLibrary::openTable<Functions>( \
            file, {LIST(VELQ_FUNCTION_TABLE_NAME_)},                                                      \
            [](Functions &f, const std::vector<QFunctionPointer> &found) {                                \
                std::size_t index = 0;                                                                    \
                LIST(VELQ_FUNCTION_TABLE_SET_)                                                            \
            });                                                                                           \
        return table;                                                                                     \
    }                                                                                                     \
    }                                                                                                     \
    QString load()                                                                                        \
    {                                                                                                     \
        return loaded().error;                                                                            \
    }                                                                                                     \
    const Functions &functions()                                                                          \
    {                                                                                                     \
        Q_ASSERT(loaded().error.isEmpty());                                                               \
        return loaded().functions;                                                                        \
    }

/// The folder this program's own modules are in: "lib/velq" beside the program's folder
/// (build/bin/velq and build/tests/test_x find build/lib/velq; /usr/bin/velq finds
/// /usr/lib/velq).
[[nodiscard]] QString moduleFolder();

/// @return the file name of the program's module @p name (e.g. "resume-readers") in
/// moduleFolder().
[[nodiscard]] QString modulePath(const QString &name);

} // namespace SharedLibrary
