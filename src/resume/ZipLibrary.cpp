// SPDX-License-Identifier: MIT
#include "resume/ZipLibrary.h"

#include "platform/core/SharedLibrary.h"

#include <QLibrary>

namespace ResumeReaders::ZipLibrary {

namespace {

struct Loaded
{
    Functions functions;
    QString error;
};

const Loaded &loaded()
{
    static const Loaded library = [] {
        Loaded result;
        // Kept open for the rest of the process: the functions stay in use.
        static QLibrary file(QStringLiteral("zip"), 4);
        std::vector<QFunctionPointer> found;
#define VELQ_ZIP_NAME(name) #name,
        result.error = SharedLibrary::resolveAll(file, {VELQ_ZIP_FUNCTIONS(VELQ_ZIP_NAME)}, found);
#undef VELQ_ZIP_NAME
        if (!result.error.isEmpty())
            return result;
        std::size_t index = 0;
        Functions &f = result.functions;
#define VELQ_ZIP_SET(name) f.name = reinterpret_cast<decltype(f.name)>(found[index++]);
        VELQ_ZIP_FUNCTIONS(VELQ_ZIP_SET)
#undef VELQ_ZIP_SET
        return result;
    }();
    return library;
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
