// SPDX-License-Identifier: MIT
#include "Utilities/ServiceMessage.h"

#include "Utilities/Graphemes.h"
#include "Utilities/LoggingSecrets.h"

#include <QStringDecoder>
#include <QUrl>

namespace ServiceMessage {

namespace {

const QChar kEllipsis(0x2026);
/// Shorter values are not taken for secrets: removing them would garble the words (no real
/// code, token or client secret is this short).
constexpr qsizetype kShortestSecret = 8;

QString withoutSecrets(QString text, const QStringList &secrets)
{
    text = Logging::withoutKnownSecrets(text);
    for (const QString &secret : secrets) {
        if (secret.size() < kShortestSecret)
            continue;
        const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(secret));
        QString jsonEscaped = secret;
        jsonEscaped.replace(QLatin1Char('/'), QLatin1String("\\/"));
        for (const QString &form : {secret, encoded, jsonEscaped})
            text.replace(form, QLatin1String("<redacted>"));
    }
    return text;
}

} // namespace

QString shown(const QString &words, const QStringList &secrets)
{
    return Graphemes::truncated(withoutSecrets(words, secrets).trimmed(), kShownCharacters, kEllipsis);
}

std::optional<QString> shownBody(const QByteArray &body, const QStringList &secrets)
{
    // A sequence cut at the end of what is read waits in the decoder: no error for it.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(QByteArrayView(body).first(std::min(body.size(), kReadBytes)));
    if (utf8.hasError() || text.trimmed().isEmpty())
        return std::nullopt;
    if (body.size() > kReadBytes)
        text += kEllipsis;
    return shown(text, secrets);
}

} // namespace ServiceMessage
