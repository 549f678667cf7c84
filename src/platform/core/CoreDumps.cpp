// SPDX-License-Identifier: MIT
#include "platform/core/CoreDumps.h"

#include <sys/prctl.h>
#include <sys/resource.h>

namespace CoreDumps {

bool keepProcessOut()
{
    // No core file even where the system would write one for a process that is not
    // dumpable (fs.suid_dumpable=2 writes it for root to read).
    const struct rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    return ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 0;
}

} // namespace CoreDumps
