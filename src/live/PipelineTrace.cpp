// SPDX-License-Identifier: MIT
#include "live/PipelineTrace.h"

#include "Utilities/DebugTrace.h"
#include "Utilities/Logging.h"

// Checks the trace first, then composes, scrubs and writes, so scrubbing sees the whole line with
// its values filled in.
VELQ_LOGGING_CATEGORY(lcLiveInsightPipeline, "LiveInsightPipeline")

namespace PipelineTrace {

void write(const std::function<QString()> &compose)
{
    if (!DebugTrace::enabled())
        return;
    DebugTrace::write(Logging::scrubbed(compose()));
}

} // namespace PipelineTrace
