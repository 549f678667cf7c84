// SPDX-License-Identifier: MIT
#include "live/PipelineTrace.h"

#include "Utilities/Logging.h"

VELQ_LOGGING_CATEGORY(lcLiveInsightPipeline, "LiveInsightPipeline")
VELQ_LOGGING_CATEGORY(lcLiveInsightTrace, "LiveInsightPipeline.trace")

namespace PipelineTrace {

namespace {

std::function<void(const QString &)> &testSink()
{
    static std::function<void(const QString &)> sink;
    return sink;
}

bool developerSwitch()
{
    static const bool on = qEnvironmentVariable("VELQ_LIVE_TRACE") == QLatin1String("1");
    return on;
}

} // namespace

bool isEnabled()
{
    return testSink() || developerSwitch();
}

void write(const std::function<QString()> &compose)
{
    if (!isEnabled())
        return;
    const QString line = Logging::scrubbed(compose());
    if (testSink()) {
        testSink()(line);
        return;
    }
    qCDebug(lcLiveInsightTrace).noquote() << line;
}

void setSinkForTesting(std::function<void(const QString &)> sink)
{
    testSink() = std::move(sink);
}

} // namespace PipelineTrace
