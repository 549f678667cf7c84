// SPDX-License-Identifier: MIT
#include "platform/core/SharedLibrary.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>


namespace SharedLibrary {

QString resolveAll(QLibrary &library, std::initializer_list<const char *> names, std::vector<QFunctionPointer> &functions)
{
    functions.clear();
    if (!library.load())
        return QStringLiteral("%1 could not be loaded: %2").arg(library.fileName(), library.errorString());
    std::vector<QFunctionPointer> found;
    found.reserve(names.size());
    for (const char *name : names) {
        const QFunctionPointer function = library.resolve(name);
        if (!function)
            return QStringLiteral("%1 has no function %2").arg(library.fileName(), QString::fromLatin1(name));
        found.push_back(function);
    }
    functions = std::move(found);
    return {};
}

QString moduleFolder()
{
    // The program's own file, whatever folder it was started from and whether or not an
    // application object exists yet.
    const QFileInfo program(QStringLiteral("/proc/self/exe"));
    const QDir folder = QFileInfo(program.canonicalFilePath()).dir();
    return QDir::cleanPath(folder.filePath(QStringLiteral("../lib/velq")));
}

QString modulePath(const QString &name)
{
    return moduleFolder() + QStringLiteral("/libvelq-") + name + QStringLiteral(".so");
}

} // namespace SharedLibrary
