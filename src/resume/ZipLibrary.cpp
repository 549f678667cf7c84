// SPDX-License-Identifier: MIT
#include "resume/ZipLibrary.h"

#include "platform/core/SharedLibrary.h"

#include <QLibrary>

namespace ResumeReaders::ZipLibrary {

namespace {

void assign(Functions &f, const std::vector<QFunctionPointer> &found)
{
    std::size_t index = 0;
#define VELQ_ZIP_SET(name) f.name = reinterpret_cast<decltype(f.name)>(found[index++]);
    VELQ_ZIP_FUNCTIONS(VELQ_ZIP_SET)
#undef VELQ_ZIP_SET
}

const SharedLibrary::FunctionTable<Functions> &loaded()
{
    static QLibrary file(QStringLiteral("zip"), 4);
#define VELQ_ZIP_NAME(name) #name,
    static const SharedLibrary::FunctionTable<Functions> table =
        SharedLibrary::openTable<Functions>(file, {VELQ_ZIP_FUNCTIONS(VELQ_ZIP_NAME)}, &assign);
#undef VELQ_ZIP_NAME
    return table;
}

} // namespace

QString load()
{
    return loaded().error;
}

const Functions &functions()
{
    Q_ASSERT(loaded().error.isEmpty());
    return loaded().functions;
}

} // namespace ResumeReaders::ZipLibrary
