// SPDX-License-Identifier: MIT
// velq-fake-services: runs the loopback fakes of every cloud service so that the real
// app can be pointed at them. Prints the environment to use, one `export` line per
// variable, then serves until SIGTERM or SIGINT.
//
// The chat endpoint plays the model of an interview (ScriptedInterview). With
// VELQ_FAKE_TRANSCRIPT_SCRIPT naming a UTF-8 file, the transcription service answers the
// uploads that carry speech with its lines in turn; without it, every upload gets one text.
// WORKOS_NATIVE_REDIRECT_URI, when set, is one more redirect the identity provider allows.
// Google's sign-in and a Gmail mailbox with one application of this week stand behind the
// GMAIL_OAUTH_CLIENT_ID it prints.
//
//   build/test/bin/velq-fake-services > /tmp/fakes.env &
//   sleep 1; set -a; . /tmp/fakes.env; set +a; build/app/bin/velq
#include "FakeConvexBackend.h"
#include "FakeIdentityProvider.h"
#include "FakeMailProviders.h"
#include "FakeOpenAI.h"
#include "FakeServices.h"
#include "FakeTranscription.h"
#include "ScriptedInterview.h"
#include "platform/core/UnixSignalWatcher.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>

#include <csignal>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    FakeServices services;
    if (!services.start()) {
        std::fprintf(stderr, "velq-fake-services: could not listen on 127.0.0.1\n");
        return 1;
    }
    // Every service answers as the real one would for an ordinary session.
    const QString clientID = qEnvironmentVariableIsEmpty("WORKOS_CLIENT_ID")
        ? QStringLiteral("client_VELQ_FAKE")
        : qEnvironmentVariable("WORKOS_CLIENT_ID");
    QStringList redirects{QStringLiteral("velqai://callback"), QStringLiteral("http://127.0.0.1:11437/callback"),
                          QStringLiteral("http://localhost:11437/callback")};
    if (!qEnvironmentVariableIsEmpty("WORKOS_NATIVE_REDIRECT_URI"))
        redirects.append(qEnvironmentVariable("WORKOS_NATIVE_REDIRECT_URI"));
    FakeIdentityProvider identity(services.server(QStringLiteral("WORKOS")), clientID, redirects);
    FakeConvexBackend backend(services.server(QStringLiteral("CONVEX")));
    services.server(QStringLiteral("OPENAI"))->routeHandler("POST", FakeOpenAI::kChatPath, &ScriptedInterview::chatReply);
    FakeTranscription transcription(services.server(QStringLiteral("OPENAI")));
    // A Gmail mailbox behind Google's sign-in, holding one application from this week.
    const QString gmailClientID = QStringLiteral("gmail-client-velq-fake");
    const QString gmailClientSecret = QStringLiteral("gmail-secret-velq-fake");
    FakeMailOAuth googleSignIn(services.server(QStringLiteral("GOOGLE_OAUTH")), QStringLiteral("/o/oauth2/v2/auth"),
                               QStringLiteral("/token"), gmailClientID, gmailClientSecret);
    FakeGmail gmail(services.server(QStringLiteral("GMAIL")),
                    [&googleSignIn](const QString &token) { return googleSignIn.acceptsAccessToken(token); });
    gmail.addMessage(FakeGmail::message(
        QStringLiteral("application-1"), QStringLiteral("Ada Lovelace <ada.lovelace@example.com>"),
        QStringLiteral("Application for Backend Engineer"),
        FakeGmail::part(QStringLiteral("text/plain"),
                        "Hello,\n\nI am applying for the Backend Engineer role. I have six years with Go, "
                        "PostgreSQL and Kafka.\n\nName: Ada Lovelace\nEmail: ada.lovelace@example.com\n"),
        QString::number(QDateTime::currentMSecsSinceEpoch() - 3600 * 1000)));
    if (const QString script = qEnvironmentVariable("VELQ_FAKE_TRANSCRIPT_SCRIPT"); !script.isEmpty()) {
        QFile file(script);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "velq-fake-services: cannot read %s\n", qPrintable(script));
            return 1;
        }
        ScriptedInterview::scriptTranscription(transcription, QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts));
    } else {
        transcription.replyWith(FakeTranscription::textReply(QStringLiteral("This is the fake transcription service.")));
    }

    auto env = services.environment();
    env.insert(QStringLiteral("WORKOS_CLIENT_ID"), clientID);
    env.insert(QStringLiteral("GMAIL_OAUTH_CLIENT_ID"), gmailClientID);
    env.insert(QStringLiteral("GMAIL_OAUTH_CLIENT_SECRET"), gmailClientSecret);
    // Any key will do for the fakes; the base-address overrides keep it on loopback.
    env.insert(QStringLiteral("OPENAI_API_KEY"), QStringLiteral("sk-fake-loopback-only"));
    for (auto it = env.cbegin(); it != env.cend(); ++it)
        std::printf("export %s=%s\n", qPrintable(it.key()), qPrintable(it.value()));
    std::fflush(stdout);

    for (const QString &name : services.names()) {
        QObject::connect(services.server(name), &FakeHttpServer::requestReceived, &app,
                         [name](const RecordedRequest &r) {
                             std::fprintf(stderr, "%s %s %s (%lld bytes)\n", qPrintable(name), r.method.constData(),
                                          qPrintable(r.path), static_cast<long long>(r.body.size()));
                         });
    }

    UnixSignalWatcher watcher({SIGTERM, SIGINT});
    QObject::connect(&watcher, &UnixSignalWatcher::unixSignal, &app, &QCoreApplication::quit);
    return QCoreApplication::exec();
}
