// SPDX-License-Identifier: MIT
#pragma once

#include "Utilities/Constants.h"

#include <QMutex>

#include <any>
#include <map>
#include <memory>
#include <string>

/// Internals of the configuration unit: its sources and the values it computes once.
namespace Constants::detail {

/// The two maps loaded once per process, and the values computed from them once.
struct Sources
{
    ConfigMap dotEnv;
    ConfigMap propertyList;
    QMutex mutex;
    std::map<std::string, std::any> once;
};

/// The sources of this process, loaded on first use.
[[nodiscard]] std::shared_ptr<Sources> currentSources();

/// @brief Computes a value once per process (thread-safe) and keeps it.
///
/// @p compute runs outside the lock, so that it may read other values computed once;
/// when two threads race, the first stored result wins and both get it.
template<typename T, typename Compute>
T once(const char *name, Compute compute)
{
    const std::shared_ptr<Sources> sources = currentSources();
    {
        const QMutexLocker lock(&sources->mutex);
        const auto it = sources->once.find(name);
        if (it != sources->once.end())
            return std::any_cast<T>(it->second);
    }
    T value = compute();
    const QMutexLocker lock(&sources->mutex);
    const auto [it, inserted] = sources->once.emplace(name, std::any(std::move(value)));
    return std::any_cast<T>(it->second);
}

} // namespace Constants::detail
