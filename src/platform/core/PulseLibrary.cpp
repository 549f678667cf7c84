// SPDX-License-Identifier: MIT
#include "platform/core/PulseLibrary.h"

#include "platform/core/SharedLibrary.h"

#include <QLibrary>

namespace PulseLibrary {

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
        static QLibrary file(QStringLiteral("pulse"), 0);
        std::vector<QFunctionPointer> found;
#define VELQ_PULSE_NAME(name) #name,
        result.error = SharedLibrary::resolveAll(file, {VELQ_PULSE_FUNCTIONS(VELQ_PULSE_NAME)}, found);
#undef VELQ_PULSE_NAME
        if (!result.error.isEmpty())
            return result;
        std::size_t index = 0;
        Functions &f = result.functions;
#define VELQ_PULSE_SET(name) f.name = reinterpret_cast<decltype(f.name)>(found[index++]);
        VELQ_PULSE_FUNCTIONS(VELQ_PULSE_SET)
#undef VELQ_PULSE_SET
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

} // namespace PulseLibrary
