// SPDX-License-Identifier: MIT
#include "Utilities/Logging.h"

#include <QRegularExpression>

#include <cstdio>

VELQ_LOGGING_CATEGORY(lcApp, "app")
VELQ_LOGGING_CATEGORY(lcNetwork, "network")

namespace Logging {

namespace {

constexpr auto kRedacted = "<redacted>";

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
    std::fflush(stderr);
    if (type == QtFatalMsg)
        std::abort();
}

} // namespace

QString scrubbed(const QString &line)
{
    QString out = line;
    for (const auto &pattern : secretPatterns())
        out.replace(pattern, QStringLiteral("\\1") + QLatin1StringView(kRedacted));
    return out;
}

void installMessageHandler()
{
    qSetMessagePattern(QStringLiteral("%{time yyyy-MM-ddTHH:mm:ss.zzz} %{if-category}%{category} %{endif}%{type}: %{message}"));
    qInstallMessageHandler(scrubbingHandler);
}

} // namespace Logging
