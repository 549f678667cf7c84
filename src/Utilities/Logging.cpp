// SPDX-License-Identifier: MIT
#include "Utilities/Logging.h"

#include "Utilities/Constants.h"
#include "Utilities/LoggingSecrets.h"

#include <QMutex>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <cstdio>

// Strips secrets from log lines and from other texts handed to it. Configuration and session code
// register values in one mutex-guarded store; secretValues() joins them with the environment's,
// withoutKnownSecrets() replaces those values, and scrubbed() then applies patterns for
// credentials nobody registered. Once installMessageHandler() has run, Qt's messages pass through
// scrubbingHandler(), which scrubs, formats and writes them to standard error.
VELQ_LOGGING_CATEGORY(lcApp, "app")
VELQ_LOGGING_CATEGORY(lcNetwork, "network")

namespace Logging {

namespace {

constexpr auto kRedacted = "<redacted>";
/// Shorter values are not taken for secrets: removing them would garble every line.
constexpr qsizetype kMinSecretLength = 4;

// The mutex guards both lists and is not recursive. Code holding it must not log, because the
// handler calls scrubbed(), which locks it again on the same thread.
struct KnownSecrets
{
    QMutex mutex;
    QStringList configured; ///< from the configuration files
    QStringList session;
};

KnownSecrets &knownSecrets()
{
    static KnownSecrets secrets;
    return secrets;
}

/// Every secret value scrubbed() removes, longest first, so that a secret holding another
/// one goes whole.
QStringList secretValues()
{
    QStringList values;
    {
        // The lock covers just the copy, so the environment reads and the encoding below run
        // without it.
        KnownSecrets &known = knownSecrets();
        const QMutexLocker lock(&known.mutex);
        values = known.configured + known.session;
    }
    // The environment is read afresh, as configuration reads it.
    for (const QString &key : secretKeys()) {
        const QByteArray name = key.toUtf8();
        if (qEnvironmentVariableIsSet(name.constData())) {
            if (const auto value = Constants::normalizedValue(qEnvironmentVariable(name.constData())))
                values.append(*value);
        }
    }
    QStringList out;
    for (const QString &value : std::as_const(values)) {
        if (value.size() < kMinSecretLength)
            continue;
        out.append(value);
        // A secret may also show up inside a URL: "ab/cd" is added a second time as "ab%2Fcd". A
        // value of unreserved characters encodes to itself and is not added twice.
        const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(value));
        if (encoded != value)
            out.append(encoded);
    }
    out.removeDuplicates();
    // With "abcd" and "abcdef" both known, replacing the shorter first would leave "<redacted>ef"
    // in the text.
    std::sort(out.begin(), out.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    return out;
}

// Group 1 of each pattern is the part scrubbed() keeps, so a new pattern needs one too; the key
// shapes at the end have an empty group for that reason. For example, password=hunter2&x=1 becomes
// password=<redacted>&x=1, as the value ends at "&".
const QList<QRegularExpression> &secretPatterns()
{
    static const QList<QRegularExpression> patterns = [] {
        const auto opts = QRegularExpression::UseUnicodePropertiesOption | QRegularExpression::CaseInsensitiveOption;
        return QList<QRegularExpression>{
            // Authorization headers.
            QRegularExpression(QStringLiteral(R"((\b(?:bearer|basic)\s+)[A-Za-z0-9._~+/=\-]+)"), opts),
            // Credential-looking names followed by a value, in query strings, key=value log
            // pairs and JSON.
            QRegularExpression(
                QStringLiteral(R"((\b(?:access_token|refresh_token|id_token|api[_-]?key|x-goog-api-key|client_secret|)"
                               R"(code_verifier|password|secret|token|key)\b["']?\s*[:=]\s*["']?)[^\s"'&,;}]+)"),
                opts),
            // Authorization codes in redirect URLs.
            QRegularExpression(QStringLiteral(R"(([?&]code=)[^&\s"']+)"), opts),
            // Provider key shapes that can appear anywhere.
            QRegularExpression(QStringLiteral(R"(()\bsk-[A-Za-z0-9_\-]{8,})")),
            QRegularExpression(QStringLiteral(R"(()\bAIza[0-9A-Za-z_\-]{20,})")),
        };
    }();
    return patterns;
}

void scrubbingHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const QString line = qFormatLogMessage(type, context, scrubbed(message));
    std::fprintf(stderr, "%s\n", qUtf8Printable(line));
    // Flushed before the possible abort, since std::abort() need not flush open streams.
    std::fflush(stderr);
    if (type == QtFatalMsg)
        std::abort();
}

} // namespace

const QStringList &secretKeys()
{
    static const QStringList keys = [] {
        QStringList out;
        for (const char *key : {"OPENAI_API_KEY", "GEMINI_API_KEY", "GMAIL_OAUTH_CLIENT_SECRET", "OUTLOOK_OAUTH_CLIENT_SECRET"})
            out += Constants::withTwin(QString::fromLatin1(key));
        return out;
    }();
    return keys;
}

QString withoutKnownSecrets(const QString &text)
{
    QString out = text;
    for (const QString &secret : secretValues())
        out.replace(secret, QLatin1StringView(kRedacted));
    return out;
}

QString scrubbed(const QString &line)
{
    // Known values go first: a pattern stops at a comma, so for the secret "ab,cdef" it would cut
    // "key=ab,cdef" to "key=<redacted>,cdef", and the whole value would no longer be found.
    QString out = withoutKnownSecrets(line);
    for (const auto &pattern : secretPatterns())
        out.replace(pattern, QStringLiteral("\\1") + QLatin1StringView(kRedacted));
    return out;
}

// Replaces the whole list, so a value absent from the latest load is no longer removed; session
// secrets stay.
void setConfiguredSecrets(const QStringList &values)
{
    KnownSecrets &known = knownSecrets();
    const QMutexLocker lock(&known.mutex);
    known.configured = values;
}

void addSessionSecret(const QString &value)
{
    KnownSecrets &known = knownSecrets();
    const QMutexLocker lock(&known.mutex);
    // Each value is stored once and not counted, so a single removal drops it however often it was
    // added.
    if (!value.isEmpty() && !known.session.contains(value))
        known.session.append(value);
}

void removeSessionSecret(const QString &value)
{
    KnownSecrets &known = knownSecrets();
    const QMutexLocker lock(&known.mutex);
    known.session.removeAll(value);
}

void clearSessionSecrets()
{
    KnownSecrets &known = knownSecrets();
    const QMutexLocker lock(&known.mutex);
    known.session.clear();
}

void installMessageHandler()
{
    qSetMessagePattern(QStringLiteral("%{time yyyy-MM-ddTHH:mm:ss.zzz} %{if-category}%{category} %{endif}%{type}: %{message}"));
    qInstallMessageHandler(scrubbingHandler);
    // Loads the configuration files now, so that their secrets are known before any line.
    (void)Constants::dotEnvValues();
}

} // namespace Logging
