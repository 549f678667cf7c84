// SPDX-License-Identifier: MIT
#include "Utilities/Logging.h"

#include <gtest/gtest.h>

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
