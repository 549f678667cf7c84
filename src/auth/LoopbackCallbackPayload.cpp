// SPDX-License-Identifier: MIT
#include "auth/LoopbackCallbackPayload.h"

#include <QSet>
#include <QStringDecoder>
#include <QStringList>
#include <QUrl>

namespace {

// Turns the text of a browser request, or a custom-scheme URL, into the four OAuth values. For a
// request, split() isolates target and body, parseParameters() decodes the pairs and
// fromParameters() picks the known keys; extractPayload() runs that chain. fromCallbackURL() takes
// its own path with different decoding and duplicate rules. contentLength() and
// isBackendCallbackWithoutOAuth() answer the listener's side questions: how much body to expect,
// and whether an empty request hit the backend path. Nothing here keeps state between calls.
const QString kCrLf = QStringLiteral("\r\n");
const QString kBlankLine = QStringLiteral("\r\n\r\n");

// Keeps a missing key (nullopt) apart from a key with an empty value, which isEmpty() counts as
// present.
std::optional<QString> valueOf(const QHash<QString, QString> &parameters, const QString &key)
{
    const auto it = parameters.constFind(key);
    if (it == parameters.constEnd())
        return std::nullopt;
    return *it;
}

bool isHex(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

/// "+" becomes a space, then %XX escapes are decoded as UTF-8. A malformed escape or bytes
/// that are not UTF-8 leave the text with only the "+" replaced.
QString formDecoded(QString text)
{
    // The "+" has to go first: "1+1%2B2" becomes "1 1+2", while the other order would also turn
    // the escaped plus into a space.
    text.replace(QLatin1Char('+'), QLatin1Char(' '));
    // Checks every escape before decoding any, so one bad escape keeps them all: "%41%zz" stays as
    // it is rather than becoming "A%zz".
    for (qsizetype i = text.indexOf(QLatin1Char('%')); i >= 0; i = text.indexOf(QLatin1Char('%'), i + 1)) {
        if (i + 2 >= text.size() || !isHex(text.at(i + 1)) || !isHex(text.at(i + 2)))
            return text;
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion to QString is what runs the decoder, so hasError() is meaningful only after
    // this line. "%FF" is a valid escape but not UTF-8, and is returned undecoded.
    const QString decoded = utf8.decode(QByteArray::fromPercentEncoding(text.toUtf8()));
    return utf8.hasError() ? text : decoded;
}

struct RequestParts
{
    QString target;
    QString body;
};

/// The target of the request line and the body after the blank line.
std::optional<RequestParts> split(const QString &request)
{
    const QStringList lines = request.split(kCrLf, Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return std::nullopt;
    // "GET /callback?code=1 HTTP/1.1" gives three words, of which the second is the target; a line
    // with fewer than two is no request.
    const QStringList words = lines.first().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() < 2)
        return std::nullopt;
    RequestParts parts{words.at(1), {}};
    const qsizetype blank = request.indexOf(kBlankLine);
    if (blank >= 0)
        parts.body = request.mid(blank + kBlankLine.size());
    return parts;
}

} // namespace

LoopbackCallbackPayload LoopbackCallbackPayload::fromParameters(const QHash<QString, QString> &parameters)
{
    LoopbackCallbackPayload p;
    p.code = valueOf(parameters, QStringLiteral("code"));
    p.state = valueOf(parameters, QStringLiteral("state"));
    p.error = valueOf(parameters, QStringLiteral("error"));
    p.errorDescription = valueOf(parameters, QStringLiteral("error_description"));
    // The camel-case spelling is a fallback only; an empty "error_description" still counts as
    // present and wins.
    if (!p.errorDescription)
        p.errorDescription = valueOf(parameters, QStringLiteral("errorDescription"));
    return p;
}

LoopbackCallbackPayload LoopbackCallbackPayload::fromCallbackURL(const QUrl &url)
{
    QHash<QString, QString> first;
    QSet<QString> seen;
    // The query is split while still encoded, so an escaped "&" cannot cut a value: "code=a%26b"
    // is one item and yields "a&b". Unlike parseParameters(), a "+" stays a plus here.
    for (const QString &item : url.query(QUrl::FullyEncoded).split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        const QString name = QUrl::fromPercentEncoding(item.left(eq < 0 ? item.size() : eq).toUtf8());
        if (seen.contains(name))
            continue;
        // The name is marked as seen even without "=", so in "code&code=x" the first item decides
        // and code is absent.
        seen.insert(name);
        if (eq >= 0)
            first.insert(name, QUrl::fromPercentEncoding(item.mid(eq + 1).toUtf8()));
    }
    LoopbackCallbackPayload p;
    p.code = valueOf(first, QStringLiteral("code"));
    p.state = valueOf(first, QStringLiteral("state"));
    p.error = valueOf(first, QStringLiteral("error"));
    p.errorDescription = valueOf(first, QStringLiteral("error_description"));
    return p;
}

namespace LoopbackRequest {

QHash<QString, QString> parseParameters(const QString &text)
{
    QHash<QString, QString> out;
    QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('?')))
        t.remove(0, 1);
    if (t.startsWith(QLatin1Char('#')))
        t.remove(0, 1);
    for (const QString &piece : t.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const qsizetype eq = piece.indexOf(QLatin1Char('='));
        const QString key = eq < 0 ? piece : piece.left(eq);
        const QString value = eq < 0 ? QString() : piece.mid(eq + 1);
        // Keys and values are decoded after the split, so escaped separators stay inside their
        // piece; insert() lets the last duplicate win.
        out.insert(formDecoded(key), formDecoded(value));
    }
    return out;
}

qint64 contentLength(const QByteArray &header)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(header);
    if (utf8.hasError())
        return 0;
    for (const QString &line : text.split(kCrLf)) {
        if (!line.toLower().startsWith(QLatin1String("content-length:")))
            continue;
        bool ok = false;
        const qint64 n = line.mid(line.indexOf(QLatin1Char(':')) + 1).trimmed().toLongLong(&ok);
        // The first matching header line decides; an unreadable or negative number there gives 0
        // without looking further.
        return ok && n > 0 ? n : 0;
    }
    return 0;
}

std::optional<LoopbackCallbackPayload> extractPayload(const QString &request)
{
    const auto parts = split(request);
    if (!parts)
        return std::nullopt;
    QString target = parts->target.trimmed();
    if (target.isEmpty())
        return std::nullopt;
    // QUrl needs a scheme and host to parse the usual "/callback?code=1" as a path and query; the
    // host added here is never read back.
    if (!target.startsWith(QLatin1String("http://")) && !target.startsWith(QLatin1String("https://")))
        target.prepend(QLatin1String("http://127.0.0.1"));
    const QUrl url(target);
    if (!url.isValid())
        return std::nullopt;

    QHash<QString, QString> parameters = parseParameters(url.query(QUrl::FullyEncoded));
    // Each fallback runs only when the earlier source had no parameters at all: a query of "x=1"
    // keeps the fragment and body from being read, and the result is nullopt.
    if (parameters.isEmpty())
        parameters = parseParameters(url.fragment(QUrl::FullyEncoded));
    if (parameters.isEmpty() && !parts->body.isEmpty())
        parameters = parseParameters(parts->body);

    const LoopbackCallbackPayload payload = LoopbackCallbackPayload::fromParameters(parameters);
    if (payload.isEmpty())
        return std::nullopt;
    return payload;
}

bool isBackendCallbackWithoutOAuth(const QString &request)
{
    const auto parts = split(request);
    if (!parts || !parts->body.isEmpty())
        return false;
    QString target = parts->target.trimmed();
    if (target.isEmpty())
        return false;
    if (!target.startsWith(QLatin1String("http")))
        target.prepend(QLatin1String("http://127.0.0.1"));
    const QUrl url(target);
    if (!url.isValid())
        return false;
    // Only the request's path is lowercased, so kBackendCallbackPath itself must stay in lower
    // case.
    return url.path().toLower() == QLatin1String(kBackendCallbackPath) && url.query(QUrl::FullyEncoded).isEmpty()
        && url.fragment(QUrl::FullyEncoded).isEmpty();
}

} // namespace LoopbackRequest
