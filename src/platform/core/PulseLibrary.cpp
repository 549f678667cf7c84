// SPDX-License-Identifier: MIT
#include "platform/core/PulseLibrary.h"

#include "platform/core/SharedLibrary.h"

#include <QLibrary>

namespace PulseLibrary {

namespace {

void assign(Functions &f, const std::vector<QFunctionPointer> &found)
{
    std::size_t index = 0;
#define VELQ_PULSE_SET(name) f.name = reinterpret_cast<decltype(f.name)>(found[index++]);
    VELQ_PULSE_FUNCTIONS(VELQ_PULSE_SET)
#undef VELQ_PULSE_SET
}

const SharedLibrary::FunctionTable<Functions> &loaded()
{
    static QLibrary file(QStringLiteral("pulse"), 0);
#define VELQ_PULSE_NAME(name) #name,
    static const SharedLibrary::FunctionTable<Functions> table =
        SharedLibrary::openTable<Functions>(file, {VELQ_PULSE_FUNCTIONS(VELQ_PULSE_NAME)}, &assign);
#undef VELQ_PULSE_NAME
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

pa_context *newContext(pa_mainloop_api *api, const char *mediaRole)
{
    const Functions &f = functions();
    pa_proplist *props = f.pa_proplist_new();
    f.pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "VELQ");
    if (mediaRole)
        f.pa_proplist_sets(props, PA_PROP_MEDIA_ROLE, mediaRole);
    f.pa_proplist_sets(props, PA_PROP_CONTEXT_FORCE_DISABLE_SHM, "yes");
    pa_context *context = f.pa_context_new_with_proplist(api, "VELQ", props);
    f.pa_proplist_free(props);
    return context;
}

} // namespace PulseLibrary
