// SPDX-License-Identifier: MIT
#pragma once

#include "Utilities/Localization.h"
#include "Utilities/UserDefaults.h"
#include "live/PipelineTrace.h"

#include <QStringList>

namespace LiveTest {

/// Stores an interface language for one test and removes it afterwards.
class ScopedLanguage
{
public:
    explicit ScopedLanguage(const QString &code) { set(code); }
    ~ScopedLanguage() { UserDefaults::open()->remove(QLatin1String(Constants::kAppLanguageKey)); }
    ScopedLanguage(const ScopedLanguage &) = delete;
    ScopedLanguage &operator=(const ScopedLanguage &) = delete;
    static void set(const QString &code) { UserDefaults::open()->setValue(QLatin1String(Constants::kAppLanguageKey), code); }
};

/// Records the pipeline's debug trace for one test.
class TraceRecorder
{
public:
    TraceRecorder()
    {
        PipelineTrace::setSinkForTesting([this](const QString &line) { lines << line; });
    }
    ~TraceRecorder() { PipelineTrace::setSinkForTesting({}); }
    TraceRecorder(const TraceRecorder &) = delete;
    TraceRecorder &operator=(const TraceRecorder &) = delete;

    [[nodiscard]] QStringList matching(const QString &prefix) const
    {
        QStringList out;
        for (const QString &l : lines) {
            if (l.startsWith(prefix))
                out << l;
        }
        return out;
    }

    QStringList lines;
};

} // namespace LiveTest
