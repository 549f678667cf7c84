// SPDX-License-Identifier: MIT
#include "Utilities/DebugTrace.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace DebugTrace {

namespace {

// Keeps one process-wide sink behind a mutex, with an atomic flag that lets writers leave early
// without locking.
std::mutex g_mutex;
std::shared_ptr<Sink> g_sink;
std::atomic_bool g_enabled{false};

} // namespace

void setSink(Sink sink)
{
    std::lock_guard lock(g_mutex);
    g_sink = sink ? std::make_shared<Sink>(std::move(sink)) : nullptr;
    g_enabled = g_sink != nullptr;
}

bool enabled()
{
    return g_enabled.load(std::memory_order_relaxed);
}

void write(const QString &line)
{
    if (!enabled())
        return;
    std::shared_ptr<Sink> sink;
    {
        // Only the pointer copy is locked, so a sink may itself call setSink() or write(), and a
        // replaced sink lives until its running call ends.
        std::lock_guard lock(g_mutex);
        sink = g_sink;
    }
    if (sink)
        (*sink)(line);
}

} // namespace DebugTrace
