// SPDX-License-Identifier: MIT
#include "platform/core/PulseLibrary.h"

#include "platform/core/SharedLibrary.h"

#include <QLibrary>

namespace PulseLibrary {

VELQ_FUNCTION_TABLE(VELQ_PULSE_FUNCTIONS, "pulse", 0)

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
