// SPDX-License-Identifier: MIT
#pragma once

#include "Utilities/Localization.h"
#include "Utilities/UserDefaults.h"
#include "Utilities/DebugTrace.h"
#include "FakeGemini.h"
#include "FakeOpenAI.h"
#include "ScopedConfiguration.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace LiveTest {

/// Stores an interface language for one test and removes it afterwards.
class ScopedLanguage
{
public:
    explicit ScopedLanguage(const QString &code) { set(code); }
    // The key is removed, not put back to an earlier value, so a language stored before the test
    // is gone afterwards.
    ~ScopedLanguage() { UserDefaults::open()->remove(QLatin1String(Constants::kAppLanguageKey)); }
    // A copy would remove the stored language when it died, while the first object was still in
    // use.
    ScopedLanguage(const ScopedLanguage &) = delete;
    ScopedLanguage &operator=(const ScopedLanguage &) = delete;
    // Being static, this can also switch the language in the middle of a test. A living
    // ScopedLanguage still removes it at the end.
    static void set(const QString &code) { UserDefaults::open()->setValue(QLatin1String(Constants::kAppLanguageKey), code); }
};

/// Records the developer trace for one test.
class TraceRecorder
{
public:
    TraceRecorder()
    {
        // The sink captures this, so the object must not be copied, and the destructor unhooks the
        // sink before lines is destroyed.
        DebugTrace::setSink([this](const QString &line) { lines << line; });
    }
    ~TraceRecorder() { DebugTrace::setSink({}); }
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

inline const QString kOpenAIKey = QStringLiteral("sk-canary-openai-live-0123456789");
inline const QString kGeminiKey = QStringLiteral("AIzaCanaryGeminiLive0123456789abcd");

/// Loopback Gemini and OpenAI with the app pointed at them, known configuration and an
/// English interface.
class ModelServices
{
public:
    ModelServices()
    {
        // Both servers listen before their addresses are read below. EXPECT is used because a
        // fatal ASSERT cannot return from a constructor.
        EXPECT_TRUE(openaiServer.listen());
        EXPECT_TRUE(geminiServer.listen());
        config.set("VELQ_TEST_OPENAI_BASE_URL", openaiServer.baseUrl().toString());
        config.set("VELQ_TEST_GEMINI_BASE_URL", geminiServer.baseUrl().toString());
    }
    void bothKeys()
    {
        config.set("OPENAI_API_KEY", kOpenAIKey);
        config.set("GEMINI_API_KEY", kGeminiKey);
    }
    // This sets one key and leaves the other as it is, so calling both single-key methods amounts
    // to bothKeys. No key is set until one of them is called.
    void openAIKeyOnly() { config.set("OPENAI_API_KEY", kOpenAIKey); }
    void geminiKeyOnly() { config.set("GEMINI_API_KEY", kGeminiKey); }

    TestSupport::ScopedConfiguration config;
    ScopedLanguage language{QStringLiteral("en")};
    // The servers are declared before the fakes, which receive pointers to them.
    FakeHttpServer openaiServer;
    FakeHttpServer geminiServer;
    FakeOpenAI openai{&openaiServer};
    FakeGemini gemini{&geminiServer};
};

} // namespace LiveTest
