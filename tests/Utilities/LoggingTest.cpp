// SPDX-License-Identifier: MIT
#include "ScopedConfiguration.h"
#include "auth/AuthError.h"
#include "sync/CloudSyncError.h"
#include "Utilities/Logging.h"
#include "Utilities/LoggingSecrets.h"

#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <cstdio>

#include <unistd.h>

TEST(LogScrubbing, SecretsNeverReachTheLog)
{
    struct Case
    {
        const char *line;
        const char *secret;
    };
    const Case cases[] = {
        {"Authorization: Bearer eyJhbGciOiJIUzI1NiJ9.payload.sig", "eyJhbGciOiJIUzI1NiJ9"},
        {"GET /v1beta/models/x:generateContent?key=AIzaSyA1234567890abcdefghij", "AIzaSyA1234567890"},
        {"AuthService.refresh refresh_token=rt_01HXYZ status=ok", "rt_01HXYZ"},
        {R"(body {"access_token": "at-secret-value", "expires_in": 300})", "at-secret-value"},
        {"calling with sk-proj-abcdefghijklmnop", "sk-proj-abcdefghijklmnop"},
        {"redirect http://127.0.0.1:11437/callback?code=01JCODE&state=s1", "01JCODE"},
        {"client_secret=GOCSPX-abc password: hunter2", "GOCSPX-abc"},
    };
    for (const Case &c : cases) {
        const QString out = Logging::scrubbed(QString::fromUtf8(c.line));
        EXPECT_FALSE(out.contains(QString::fromUtf8(c.secret))) << qPrintable(out);
        EXPECT_TRUE(out.contains(QStringLiteral("<redacted>"))) << qPrintable(out);
    }
    EXPECT_FALSE(Logging::scrubbed(QStringLiteral("password: hunter2")).contains(QStringLiteral("hunter2")));
}

TEST(LogScrubbing, OrdinaryLinesPassUnchanged)
{
    for (const char *line : {"InterviewCoordinator.startInterview user=3 mode=system",
                             "LiveInsightPipeline.skip reason=cooldown", "TranscriptionService.transcribeChunk start id=7",
                             "HTTP status code=429 retry in 2s", "[OverlayWindow] Panel shown (expanded=1)"}) {
        EXPECT_EQ(Logging::scrubbed(QString::fromUtf8(line)), QString::fromUtf8(line));
    }
}

TEST(LogScrubbing, EveryConfiguredSecretGoesWhateverItsShape)
{
    // Values with no recognisable shape, from the environment, `.env.local` and the
    // property list, and a token of the session.
    TestSupport::ScopedConfiguration config({{QStringLiteral("VITE_GEMINI_API_KEY"), QStringLiteral(" gm9f8e7d6c5b ")}},
                                            {{QStringLiteral("OUTLOOK_OAUTH_CLIENT_SECRET"), QStringLiteral("Tq~8Q~outlook")}});
    config.set("OPENAI_API_KEY", QStringLiteral("Zq7xPlainProjectKey"));
    config.set("GMAIL_OAUTH_CLIENT_SECRET", QStringLiteral("p@ss/w0rd+42"));
    config.set("OPENAI_TRANSCRIPTION_MODEL", QStringLiteral("whisper-plain-model"));
    Logging::addSessionSecret(QStringLiteral("session.token.value"));

    const QString line = QStringLiteral(
        "error: Incorrect API key provided: Zq7xPlainProjectKey; gemini gm9f8e7d6c5b; outlook Tq~8Q~outlook; "
        "gmail p@ss/w0rd+42 sent as p%40ss%2Fw0rd%2B42; session session.token.value; model whisper-plain-model");
    const QString out = Logging::scrubbed(line);
    for (const char *secret : {"Zq7xPlainProjectKey", "gm9f8e7d6c5b", "Tq~8Q~outlook", "p@ss/w0rd+42",
                               "p%40ss%2Fw0rd%2B42", "session.token.value"})
        EXPECT_FALSE(out.contains(QLatin1String(secret))) << secret << ": " << qPrintable(out);
    EXPECT_TRUE(out.contains(QStringLiteral("model whisper-plain-model"))) << qPrintable(out);
    EXPECT_EQ(out.count(QStringLiteral("<redacted>")), 6) << qPrintable(out);

    Logging::removeSessionSecret(QStringLiteral("session.token.value"));
    EXPECT_TRUE(Logging::scrubbed(QStringLiteral("session.token.value")).contains(QStringLiteral("session.token.value")));
}

TEST(LogScrubbing, ServiceErrorTextsShownToTheUserCarryNoSecret)
{
    // The identity provider's and the backend's own words end up on screen.
    TestSupport::ScopedConfiguration config;
    config.set("OPENAI_API_KEY", QStringLiteral("Zq7xPlainProjectKey"));
    Logging::addSessionSecret(QStringLiteral("opaque.session.token"));
    const QString echoed = QStringLiteral("invalid grant for Zq7xPlainProjectKey and opaque.session.token");
    for (const QString &text : {AuthError::tokenExchangeFailed(echoed, 400).errorDescription(),
                                AuthError::providerDeniedAuthorization(echoed).errorDescription(),
                                AuthError::invalidTokenResponse(echoed).errorDescription(),
                                CloudSyncError::convexError(echoed).errorDescription(),
                                CloudSyncError::transport(echoed).errorDescription()}) {
        EXPECT_FALSE(text.contains(QStringLiteral("Zq7xPlainProjectKey"))) << qPrintable(text);
        EXPECT_FALSE(text.contains(QStringLiteral("opaque.session.token"))) << qPrintable(text);
        EXPECT_TRUE(text.contains(QStringLiteral("invalid grant for"))) << qPrintable(text);
    }
    Logging::removeSessionSecret(QStringLiteral("opaque.session.token"));
}

TEST(LogScrubbing, TheInstalledHandlerWritesScrubbedLines)
{
    TestSupport::ScopedConfiguration config;
    config.set("GEMINI_API_KEY", QStringLiteral("Plain0Gemini0Key"));
    QTemporaryFile capture;
    ASSERT_TRUE(capture.open());
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    ASSERT_GE(saved, 0);
    ASSERT_GE(::dup2(capture.handle(), STDERR_FILENO), 0);
    const QtMessageHandler previous = qInstallMessageHandler(nullptr);
    Logging::installMessageHandler();
    qCWarning(lcNetwork, "request failed: key Plain0Gemini0Key was refused");
    qInstallMessageHandler(previous);
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);

    capture.seek(0);
    const QString written = QString::fromUtf8(capture.readAll());
    EXPECT_TRUE(written.contains(QStringLiteral("request failed: key <redacted> was refused"))) << qPrintable(written);
    EXPECT_FALSE(written.contains(QStringLiteral("Plain0Gemini0Key")));
}
