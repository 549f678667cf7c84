// SPDX-License-Identifier: MIT
#pragma once

#include "Utilities/Constants.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace TestSupport {

/// @brief Known configuration for one test: environment variables set or removed for its
/// lifetime (restored afterwards), and the `.env.local` map and property list replaced
/// (empty unless given), so that a developer's own `.env.local` never leaks into a test.
class ScopedConfiguration
{
public:
    explicit ScopedConfiguration(const ConfigMap &dotEnv = {}, const ConfigMap &propertyList = {})
    {
        Constants::overrideSourcesForTesting(dotEnv, propertyList);
        // Keys a test expects to be unset unless it sets them.
        for (const char *key : {"OPENAI_API_KEY", "VITE_OPENAI_API_KEY", "GEMINI_API_KEY", "VITE_GEMINI_API_KEY",
                                "VELQ_TRANSLATION_TARGET_LANGUAGE", "VITE_VELQ_TRANSLATION_TARGET_LANGUAGE",
                                "VELQ_TRANSLATION_MODEL", "VITE_VELQ_TRANSLATION_MODEL",
                                "VELQ_TRANSLATION_STREAM_ENABLED", "VITE_VELQ_TRANSLATION_STREAM_ENABLED",
                                "VELQ_TRANSLATION_MAX_BATCH_SEGMENTS", "VITE_VELQ_TRANSLATION_MAX_BATCH_SEGMENTS"})
            unset(key);
    }
    ~ScopedConfiguration()
    {
        for (auto it = m_saved.crbegin(); it != m_saved.crend(); ++it) {
            if (it->second)
                qputenv(it->first.constData(), *it->second);
            else
                qunsetenv(it->first.constData());
        }
        Constants::overrideSourcesForTesting({}, {});
    }
    ScopedConfiguration(const ScopedConfiguration &) = delete;
    ScopedConfiguration &operator=(const ScopedConfiguration &) = delete;

    /// Sets the environment variable @p name for the rest of the test.
    void set(const char *name, const QString &value)
    {
        save(name);
        qputenv(name, value.toUtf8());
    }
    /// Removes the environment variable @p name for the rest of the test.
    void unset(const char *name)
    {
        save(name);
        qunsetenv(name);
    }
    /// Replaces the `.env.local` map and the property list (and forgets values read once).
    static void sources(const ConfigMap &dotEnv, const ConfigMap &propertyList = {})
    {
        Constants::overrideSourcesForTesting(dotEnv, propertyList);
    }

private:
    void save(const char *name)
    {
        for (const auto &entry : m_saved) {
            if (entry.first == name)
                return;
        }
        m_saved.append({QByteArray(name),
                        qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt});
    }

    QList<std::pair<QByteArray, std::optional<QByteArray>>> m_saved;
};

} // namespace TestSupport
