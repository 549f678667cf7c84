// SPDX-License-Identifier: MIT
#include "integrations/InboxMessageSource.h"

#include "integrations/InboxOAuth.h"
#include "integrations/MailText.h"
#include "platform/core/HttpClient.h"
#include "platform/core/NetworkError.h"
#include "Utilities/BackgroundWork.h"
#include "Utilities/Clock.h"
#include "Utilities/Json.h"
#include "Utilities/Localization.h"
#include "Utilities/ServiceEndpoints.h"
#include "Utilities/ServiceMessage.h"

#include <QCoroFuture>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QUrlQuery>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

/// A message reply may carry inline parts; a list reply is small.
constexpr qint64 kMessageReplyLimit = 25 * 1024 * 1024;
// This also caps Outlook's list, whose entries carry the previews that become the message bodies.
constexpr qint64 kListReplyLimit = 4 * 1024 * 1024;

/// "Gmail sync failed: " and its Russian, before why.
InboxSyncError readFailure(InboxProvider provider, const QString &english, const QString &shown)
{
    const QString name = InboxProviders::displayName(provider);
    // The first text goes to what() and stays English; the second is what the interface shows. An
    // HTTP 503 from Gmail without usable words reads "Gmail sync failed: HTTP 503" in English.
    return InboxSyncError::transport(name + QStringLiteral(" sync failed: ") + english,
                                     localizeText(name + QStringLiteral(" sync failed: "),
                                                  QStringLiteral("Не удалось получить почту из ") + name + QStringLiteral(": "))
                                         + shown);
}

// For a reason that has no translation, such as the provider's own words: the prefix is still
// localized, the reason is the same in both texts.
InboxSyncError readFailure(InboxProvider provider, const QString &words)
{
    return readFailure(provider, words, words);
}

/// A reply that is not what the provider documents.
InboxSyncError unreadableReply(InboxProvider provider, const Json::JsonError &e)
{
    return readFailure(provider, e.message(),
                       localizeText(e.message(), QStringLiteral("ответ сервиса не удалось прочитать.")));
}

/// The connection can no longer be renewed.
InboxSyncError reconnectFailure(InboxProvider provider)
{
    const QString name = InboxProviders::displayName(provider);
    // The result has the kind transport, like everything readFailure() makes, so kind() does not
    // tell a lost connection from another failed read.
    return readFailure(provider, InboxOAuthError::reconnectRequired(provider).errorDescription(),
                       localizeText(InboxOAuthError::reconnectRequired(provider).errorDescription(),
                                    name + QStringLiteral(" больше не подключён: срок входа истёк или доступ отозван. "
                                                          "Подключите ")
                                        + name + QStringLiteral(" снова, чтобы продолжить импорт.")));
}

/// Runs @p work on the thread pool; the caller resumes on its own thread with the result.
template<typename T>
QCoro::Task<T> offMainThread(std::function<T()> work)
{
    // A Json::JsonError thrown inside the work comes out of the co_await below, and the callers
    // here catch it around offMainThread().
    QFuture<T> future = Background::run<T>(std::move(work));
    T value = co_await future;
    co_return value;
}

/// Requests of one source: the bearer token, the one renewal per read on a 401, and the
/// judging of replies that both providers share.
class RestMailSource : public InboxMessageSource
{
public:
    RestMailSource(InboxProvider provider, QString token, InboxSourceOptions options)
        : m_provider(provider)
        , m_token(std::move(token))
        , m_options(std::move(options))
    {
    }

    [[nodiscard]] InboxProvider provider() const override { return m_provider; }

protected:
    // Without a clock in the options, the system clock answers.
    [[nodiscard]] QDateTime now() const { return (m_options.clock ? *m_options.clock : Clock::system()).now(); }
    // Both listRecentMessages() overrides call this first, and nextMessage() does not. One renewal
    // therefore serves the list and all the messages fetched after it.
    void startRead() { m_renewedThisRead = false; }

    /// The body of a 2xx reply to GET @p url. @throws InboxSyncError
    QCoro::Task<QByteArray> get(QUrl url, qint64 replyLimit)
    {
        // At most two passes: a pass returns, throws or continues, and it continues only on
        // attempt 0, after a renewal.
        for (int attempt = 0;; ++attempt) {
            // Checked inside the loop, so that a token just renewed is judged too before it goes
            // into a header.
            if (!HttpClient::isHeaderSafe(m_token))
                throw InboxSyncError::missingAccessToken(m_provider);
            QNetworkRequest request(url);
            request.setRawHeader("Authorization", "Bearer " + m_token.toUtf8());
            request.setRawHeader("Accept", "application/json");
            // A redirect comes back as an ordinary 3xx reply, which the status test further down
            // turns into an error.
            request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
            request.setAttribute(HttpClient::kReplyLimitAttribute, replyLimit);
            QByteArray method("GET");
            QByteArray noBody;
            HttpResponse reply =
                co_await HttpClient::send(request, std::move(method), std::move(noBody), kRequestTimeLimit, m_options.sleeper);
            // Tested ahead of isComplete(), so that a reply over the limit is reported as too
            // large and not as a transport failure.
            if (reply.tooLarge)
                throw readFailure(m_provider, QStringLiteral("the reply is larger than VELQ accepts"),
                                  localizeText(QStringLiteral("the reply is larger than VELQ accepts"),
                                               QStringLiteral("ответ больше, чем VELQ может принять")));
            // No reply, one cut off, or one that stalled past the time limit.
            if (!reply.isComplete())
                throw readFailure(m_provider, reply.transportErrorLogText(), reply.transportErrorText());
            // This has to come before the general isSuccess() test, which would report an expired
            // token as a plain failure and never reach the renewal.
            if (reply.status == 401) {
                if (attempt == 0 && !m_renewedThisRead && m_options.renewal) {
                    // Set before the wait, so a renewal that throws also uses up the read's one
                    // attempt. Later messages answered with 401 then fail at once instead of
                    // asking for a token again.
                    m_renewedThisRead = true;
                    co_await renew();
                    continue;
                }
                // Reached when the renewed token is refused as well, when this read has already
                // used its renewal, or when the options hold none.
                throw reconnectFailure(m_provider);
            }
            // Not followed: the request carries the sign-in token. The body of a redirect
            // is a page for a browser, nothing a failure line can use.
            if (reply.status >= 300 && reply.status < 400) {
                const QString english =
                    QStringLiteral("the service sent the request to another address (HTTP %1), which VELQ does not follow.")
                        .arg(reply.status);
                throw readFailure(m_provider, english,
                                  localizeText(english, QStringLiteral("сервис перенаправил запрос на другой адрес "
                                                                       "(HTTP %1), а VELQ по нему не переходит.")
                                                            .arg(reply.status)));
            }
            // What is left here are the statuses outside 2xx that are neither 401 nor a redirect,
            // for example 403, 429 or 500.
            if (!reply.isSuccess()) {
                // The provider's own words, without the token it may echo, or its status.
                const QString words = ServiceMessage::shownBody(reply.body, {m_token})
                                          .value_or(QStringLiteral("HTTP %1").arg(reply.status));
                throw readFailure(m_provider, words);
            }
            QByteArray body = std::move(reply.body);
            co_return body;
        }
    }

    // Protected, because the subclasses name the provider in the errors they throw themselves.
    InboxProvider m_provider;

private:
    // Replaces m_token with a fresh one and turns the renewal's two error types into
    // InboxSyncError, the type get() promises. It needs m_options.renewal to be set, which get()
    // tests before the call. When the renewal throws, the old token stays in place.
    QCoro::Task<void> renew()
    {
        QString renewed;
        try {
            renewed = co_await m_options.renewal->renewAccessToken();
        } catch (const InboxOAuthError &e) {
            if (e.kind() == InboxOAuthError::Kind::reconnectRequired)
                throw reconnectFailure(m_provider);
            // m_token still holds the old token here, since it is replaced only after the try
            // block.
            throw readFailure(m_provider, ServiceMessage::shown(e.errorDescription(), {m_token}));
        } catch (const NetworkError &e) {
            // This error brings both texts itself: what() for the log and errorDescription() for
            // the interface.
            throw readFailure(m_provider, QString::fromUtf8(e.what()), e.errorDescription());
        }
        // Trimmed as the factory trims the first token. Later requests of this source use it too.
        m_token = renewed.trimmed();
    }

    QString m_token;
    InboxSourceOptions m_options;
    // Cleared by startRead(), set by get() just before it renews.
    bool m_renewedThisRead = false;
};

// Gmail's list reply yields identifiers only, so a message costs a request of its own.
// listRecentMessages() fills m_ids, and nextMessage() walks it with m_next, fetching one message
// per step and passing over those that fail.
class GmailSource final : public RestMailSource
{
public:
    using RestMailSource::RestMailSource;

    QCoro::Task<int> listRecentMessages(int limit) override
    {
        startRead();
        // Emptied before the first wait, so that a list that fails leaves no identifiers of an
        // earlier read for nextMessage() to hand out.
        m_ids.clear();
        m_next = 0;
        QUrl list = ServiceEndpoints::url(CloudService::Gmail, QStringLiteral("/gmail/v1/users/me/messages"));
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("maxResults"), QString::number(std::max(limit, 1)));
        // Gmail's search syntax: messages in the inbox from the last 14 days. Older ones are not
        // listed even when fewer than the limit are found.
        query.addQueryItem(QStringLiteral("q"), QStringLiteral("in:inbox newer_than:14d"));
        list.setQuery(query);

        QByteArray reply = co_await get(list, kListReplyLimit);
        // The lambda owns the reply's bytes, so the work on the pool does not depend on a local of
        // this coroutine.
        std::function<QStringList()> read = [reply = std::move(reply)] {
            QStringList found;
            const QJsonObject o = Json::parseObject(reply);
            // A reply without "messages" is an empty list, not an error. An entry without a string
            // "id", however, throws and fails the whole list.
            if (const auto refs = Json::readOptionalArray(o, QStringLiteral("messages"))) {
                for (const QJsonValue &ref : *refs)
                    found.append(Json::readString(Json::toObject(ref, QStringLiteral("message")), QStringLiteral("id")));
            }
            return found;
        };
        QStringList ids;
        try {
            ids = co_await offMainThread<QStringList>(std::move(read));
        } catch (const Json::JsonError &e) {
            // Converted so that a caller meets one error type, whether the request or its reply
            // was bad.
            throw unreadableReply(m_provider, e);
        }
        // Cuts a reply that holds more than was asked for: limit 5 with 7 identifiers keeps the
        // first 5. The max() matters for a negative limit, because mid() takes a length of -1 as
        // "up to the end". A limit of 0 still sends a request for one message, but keeps none.
        m_ids = ids.mid(0, std::max(limit, 0));
        co_return static_cast<int>(m_ids.size());
    }

    QCoro::Task<std::optional<InboxProviderMessage>> nextMessage() override
    {
        while (m_next < m_ids.size()) {
            // The cursor moves before the request, so a message that fails is not asked for again
            // and the loop always comes to an end.
            const QString id = m_ids.at(m_next++);
            // TolerantMode keeps the escapes made by toPercentEncoding(): "a/b" goes out as
            // "a%2Fb". The default mode would encode the percent sign again and send "a%252Fb".
            QUrl url = ServiceEndpoints::baseUrl(CloudService::Gmail);
            // The identifier is one path segment whatever it holds.
            url.setPath(url.path() + QStringLiteral("/gmail/v1/users/me/messages/")
                            + QString::fromLatin1(QUrl::toPercentEncoding(id)),
                        QUrl::TolerantMode);
            // The full format brings the headers and the MIME tree with its body data under
            // "payload", which makeGmailMessage() reads.
            url.setQuery(QStringLiteral("format=full"));
            if (!url.isValid())
                continue;
            // One message that cannot be read leaves the others.
            try {
                QByteArray reply = co_await get(url, kMessageReplyLimit);
                // now() is evaluated while the lambda is being made, so the clock is read by the
                // calling coroutine and not on the pool thread.
                std::function<InboxProviderMessage()> read = [reply = std::move(reply), at = now()] {
                    return InboxMessages::makeGmailMessage(Json::parseObject(reply), at);
                };
                InboxProviderMessage message = co_await offMainThread<InboxProviderMessage>(std::move(read));
                co_return message;
            } catch (const InboxSyncError &) {
            } catch (const Json::JsonError &) {
            }
        }
        co_return std::nullopt;
    }

private:
    QStringList m_ids;
    // Index into m_ids of the next message to fetch; equal to its size once all have been tried.
    qsizetype m_next = 0;
};

// Outlook's list already carries what a message needs, so one request serves the whole read and
// nextMessage() only hands out what is held. The price is that one malformed entry fails the list,
// where Gmail would skip that message.
class OutlookSource final : public RestMailSource
{
public:
    using RestMailSource::RestMailSource;

    QCoro::Task<int> listRecentMessages(int limit) override
    {
        startRead();
        m_listed.clear();
        // The inbox only, not every folder (sent mail is not an application).
        QUrl url = ServiceEndpoints::url(
            CloudService::MicrosoftGraph,
            QStringLiteral("/v1.0/me/mailFolders/inbox/messages?$top=%1"
                           "&$select=id,subject,from,bodyPreview,receivedDateTime&$orderby=receivedDateTime%20desc")
                .arg(std::max(limit, 1)));
        // arg() fills only the lowest-numbered marker, here %1, so the "%20" before "desc"
        // survives as an encoded blank. A second arg() on that string would take it for marker 20
        // and overwrite it.
        if (!url.isValid())
            throw InboxSyncError::invalidResponse();
        QByteArray reply = co_await get(url, kListReplyLimit);
        // Previews only: the list holds every message's text, and it is small.
        std::function<QList<InboxProviderMessage>()> read = [reply = std::move(reply), at = now()] {
            QList<InboxProviderMessage> out;
            // "value" is required, unlike Gmail's "messages": a reply without it is an error, and
            // an empty mailbox has to send an empty array.
            const QJsonArray entries = Json::readArray(Json::parseObject(reply), QStringLiteral("value"));
            for (const QJsonValue &entry : entries)
                out.append(InboxMessages::makeOutlookMessage(Json::toObject(entry, QStringLiteral("message")), at));
            return out;
        };
        QList<InboxProviderMessage> decoded;
        try {
            decoded = co_await offMainThread<QList<InboxProviderMessage>>(std::move(read));
        } catch (const Json::JsonError &e) {
            throw unreadableReply(m_provider, e);
        }
        // The same cut as for Gmail, with the same guard against a negative length.
        m_listed = decoded.mid(0, std::max(limit, 0));
        co_return static_cast<int>(m_listed.size());
    }

    QCoro::Task<std::optional<InboxProviderMessage>> nextMessage() override
    {
        if (m_listed.isEmpty())
            co_return std::nullopt;
        // Taken out of the list, so the source lets go of a message as it hands it over.
        std::optional<InboxProviderMessage> message = m_listed.takeFirst();
        co_return message;
    }

private:
    // Messages not yet handed out, in the order the service sent them, which the request asks to
    // be newest first.
    QList<InboxProviderMessage> m_listed;
};

} // namespace

// Drives the two steps to their end and lets an error of the listing pass to the caller. The
// number listed is not used, because it can exceed what arrives: with 5 listed and 2 unreadable,
// the result holds 3 messages.
QCoro::Task<QList<InboxProviderMessage>> InboxMessageSource::fetchRecentMessages(int limit)
{
    QList<InboxProviderMessage> messages;
    co_await listRecentMessages(limit);
    for (;;) {
        std::optional<InboxProviderMessage> message = co_await nextMessage();
        if (!message)
            break;
        messages.append(std::move(*message));
    }
    co_return messages;
}

// The English text goes to the base class for what(). An empty shown text falls back to it, so
// errorDescription() is not left blank by a caller that gives one text.
InboxSyncError::InboxSyncError(Kind kind, const QString &english, const QString &shown)
    : std::runtime_error(english.toStdString())
    , m_kind(kind)
    , m_shown(shown.isEmpty() ? english : shown)
{
}

// Stands for more than an absent token: the factory also throws it for a provider that cannot
// connect, and get() for a token that may not go into a header.
InboxSyncError InboxSyncError::missingAccessToken(InboxProvider provider)
{
    const QString name = InboxProviders::displayName(provider);
    const QString english = QStringLiteral("Add an access token for ") + name + QStringLiteral(" before syncing.");
    return InboxSyncError(Kind::missingAccessToken, english,
                          localizeText(english, QStringLiteral("Подключите ") + name + QStringLiteral(", чтобы получать почту.")));
}

// Both texts are taken as they are; the "sync failed" prefix is added by readFailure(), not here.
InboxSyncError InboxSyncError::transport(const QString &message, const QString &shown)
{
    return InboxSyncError(Kind::transport, message, shown);
}

InboxSyncError InboxSyncError::invalidResponse()
{
    const QString english = QStringLiteral("Inbox provider returned an unexpected response.");
    return InboxSyncError(Kind::invalidResponse, english,
                          localizeText(english, QStringLiteral("Почтовый сервис прислал неожиданный ответ.")));
}

std::unique_ptr<InboxMessageSource> makeInboxMessageSource(InboxProvider provider, QString accessToken,
                                                           InboxSourceOptions options)
{
    // Trimmed before the test, so that a token of nothing but blanks counts as none.
    accessToken = accessToken.trimmed();
    if (accessToken.isEmpty() || !InboxProviders::canConnect(provider))
        throw InboxSyncError::missingAccessToken(provider);
    if (provider == InboxProvider::gmail)
        return std::make_unique<GmailSource>(provider, accessToken, std::move(options));
    // Whatever canConnect() accepts besides Gmail ends up here, so a new provider needs its own
    // branch before canConnect() lets it through.
    return std::make_unique<OutlookSource>(provider, accessToken, std::move(options));
}

namespace InboxMessages {

std::optional<QString> trimmedNonEmpty(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    return t;
}

std::optional<QString> decodeBase64URLText(const std::optional<QString> &data, const QString &charset)
{
    if (!data || data->isEmpty())
        return std::nullopt;
    QString text = *data;
    // Maps the URL alphabet to the standard one. Text already in the standard alphabet passes
    // unchanged, so both are accepted.
    text.replace(QLatin1Char('-'), QLatin1Char('+')).replace(QLatin1Char('_'), QLatin1Char('/'));
    // Restores the padding the sender may leave out: "SGk" has 3 characters, becomes "SGk=" and
    // decodes to "Hi".
    while (text.size() % 4 != 0)
        text.append(QLatin1Char('='));
    for (const QChar c : std::as_const(text)) {
        // The bound of 0x80 is needed because isLetterOrNumber() also accepts letters and digits
        // of other scripts. Testing here, before toLatin1(), catches them while they are still
        // recognizable. A line break inside the data is refused as well.
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != QLatin1Char('+') && c != QLatin1Char('/')
            && c != QLatin1Char('='))
            return std::nullopt;
    }
    // Without the abort option, Qt skips invalid input silently and returns whatever is left; with
    // it, the result tests false.
    const auto result = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    return MailText::decode(*result, charset);
}

std::optional<QString> gmailHeaderValue(const QString &name, const QJsonArray &headers)
{
    for (const QJsonValue &h : headers) {
        const QJsonObject o = h.toObject();
        // A matching header whose value is empty or not a string gives an empty string, not
        // nullopt, so a caller's value_or() fallback applies only when the header is absent.
        if (o.value(QStringLiteral("name")).toString().compare(name, Qt::CaseInsensitive) == 0)
            return o.value(QStringLiteral("value")).toString();
    }
    return std::nullopt;
}

namespace {

// True for empty text too, as all_of() holds for an empty range.
bool isBlank(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
}

// The first usable text of each kind met during the walk. collectBodies() fills it, and
// extractGmailBodyText() prefers plain, then html, then other.
struct BodyCandidates
{
    std::optional<QString> plain;
    std::optional<QString> html;
    std::optional<QString> other;
};

/// Pre-order walk: each node's own data, then its parts, each in the charset its
/// Content-Type names.
void collectBodies(const QJsonObject &node, BodyCandidates &found)
{
    if (found.plain)
        return;
    const QString mime = node.value(QStringLiteral("mimeType")).toString().toLower();
    const QJsonArray headers = node.value(QStringLiteral("headers")).toArray();
    const QString charset = MailText::charsetOf(gmailHeaderValue(QStringLiteral("Content-Type"), headers).value_or(QString()));
    // A container such as multipart/alternative usually has no data of its own; the value is then
    // undefined, isString() is false, and the walk goes on to the parts.
    const QJsonValue data = node.value(QStringLiteral("body")).toObject().value(QStringLiteral("data"));
    if (data.isString()) {
        const std::optional<QString> text = decodeBase64URLText(data.toString(), charset);
        // A part of nothing but blanks is no body: the next one may say something.
        if (text && !isBlank(*text)) {
            // No test for an earlier plain text is needed: the function returns at the top once
            // one is found.
            if (mime.contains(QLatin1String("text/plain")))
                found.plain = text;
            else if (mime.contains(QLatin1String("text/html"))) {
                // Tested inside the branch and not in its condition, so that a second HTML part is
                // dropped here instead of falling through and being kept as other, with its
                // markup.
                if (!found.html)
                    found.html = text;
            } else if (!found.other && !mime.startsWith(QLatin1String("image/"))
                       && !mime.startsWith(QLatin1String("application/")) && !mime.startsWith(QLatin1String("audio/"))
                       && !mime.startsWith(QLatin1String("video/"))) {
                // Reached by types such as text/calendar and by a part that names no type. Media
                // and application parts are kept out, since their bytes may happen to decode as
                // text.
                found.other = text;
            }
        }
    }
    // Depth first, in document order. With an HTML part followed by a plain one, the HTML is
    // noted, the plain text is found next, and the walk ends with the plain text preferred.
    for (const QJsonValue &part : node.value(QStringLiteral("parts")).toArray()) {
        collectBodies(part.toObject(), found);
        if (found.plain)
            return;
    }
}

// Throws Json::JsonError at the first field of a wrong type and otherwise changes nothing. It has
// to run before the body is collected, because toObject(), toArray() and toString() there turn a
// wrong type into an empty value without a word. Absent fields pass, but a header must have both
// name and value.
void requireShape(const QJsonObject &payload)
{
    // The fields read must have the types the provider documents; anything else means the
    // reply is not a message.
    (void)Json::readOptionalString(payload, QStringLiteral("mimeType"));
    if (const auto headers = Json::readOptionalArray(payload, QStringLiteral("headers"))) {
        for (const QJsonValue &h : *headers) {
            const QJsonObject o = Json::toObject(h, QStringLiteral("header"));
            (void)Json::readString(o, QStringLiteral("name"));
            (void)Json::readString(o, QStringLiteral("value"));
        }
    }
    if (const auto body = Json::readOptionalObject(payload, QStringLiteral("body")))
        (void)Json::readOptionalString(*body, QStringLiteral("data"));
    // Recursive, so a malformed part at any depth rejects the whole message.
    if (const auto parts = Json::readOptionalArray(payload, QStringLiteral("parts"))) {
        for (const QJsonValue &p : *parts)
            requireShape(Json::toObject(p, QStringLiteral("part")));
    }
}

} // namespace

std::optional<QString> extractGmailBodyText(const QJsonObject &payload)
{
    BodyCandidates found;
    collectBodies(payload, found);
    if (found.plain)
        return found.plain;
    if (found.html) {
        // HTML may leave no text, for example when it holds just a picture; the other part then
        // gets its turn.
        const QString text = MailText::htmlToText(*found.html);
        if (!text.isEmpty())
            return text;
    }
    return found.other;
}

QDateTime parseGmailInternalDate(const std::optional<QString> &text, const QDateTime &now)
{
    if (!text || text->isEmpty() || text->front().isSpace() || text->back().isSpace())
        return now;
    bool ok = false;
    const double ms = text->toDouble(&ok);
    if (!ok || !std::isfinite(ms) || std::fabs(ms) > 253402300799000.0)
        return now;
    // "1714558830000" gives 2024-05-01T10:20:30Z.
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(ms)), Qt::UTC);
}

QDateTime parseOutlookReceivedDate(const std::optional<QString> &text, const QDateTime &now)
{
    // Narrower than Qt::ISODate, which would also take a date without a time.
    static const QRegularExpression form(QStringLiteral(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(Z|[+-]\d{2}:\d{2})$)"));
    if (!text || !form.match(*text).hasMatch())
        return now;
    const QDateTime parsed = QDateTime::fromString(*text, Qt::ISODate);
    // The pattern checks the shape only: "2024-02-30T10:00:00Z" matches but is no date, so now is
    // used. "2024-05-01T12:20:30+02:00" becomes 10:20:30 UTC.
    return parsed.isValid() ? parsed.toUTC() : now;
}

InboxProviderMessage makeGmailMessage(const QJsonObject &reply, const QDateTime &now)
{
    InboxProviderMessage m;
    m.provider = InboxProvider::gmail;
    m.externalID = Json::readString(reply, QStringLiteral("id"));
    // Gmail's short extract of the message, used below wherever the subject or the body is
    // missing.
    const std::optional<QString> snippet = Json::readOptionalString(reply, QStringLiteral("snippet"));
    const std::optional<QString> internalDate = Json::readOptionalString(reply, QStringLiteral("internalDate"));
    if (const auto payload = Json::readOptionalObject(reply, QStringLiteral("payload"))) {
        // Comes before the lenient reads that follow, which rely on the types being right.
        requireShape(*payload);
        const QJsonArray headers = payload->value(QStringLiteral("headers")).toArray();
        m.fromHeader = gmailHeaderValue(QStringLiteral("From"), headers).value_or(QString());
        // The snippet replaces a missing Subject header, while a header that is present but empty
        // leaves the subject empty.
        m.subject = gmailHeaderValue(QStringLiteral("Subject"), headers).value_or(snippet.value_or(QString()));
        m.body = extractGmailBodyText(*payload).value_or(snippet.value_or(QString()));
    } else {
        m.subject = snippet.value_or(QString());
        m.body = snippet.value_or(QString());
    }
    m.receivedAt = parseGmailInternalDate(internalDate, now);
    return m;
}

InboxProviderMessage makeOutlookMessage(const QJsonObject &entry, const QDateTime &now)
{
    InboxProviderMessage m;
    m.provider = InboxProvider::outlook;
    m.externalID = Json::readString(entry, QStringLiteral("id"));
    std::optional<QString> name;
    std::optional<QString> address;
    if (const auto from = Json::readOptionalObject(entry, QStringLiteral("from"))) {
        if (const auto email = Json::readOptionalObject(*from, QStringLiteral("emailAddress"))) {
            if (const auto n = Json::readOptionalString(*email, QStringLiteral("name")))
                name = trimmedNonEmpty(*n);
            if (const auto a = Json::readOptionalString(*email, QStringLiteral("address")))
                address = trimmedNonEmpty(*a);
        }
    }
    // Name and address are joined in the form of a From header, so that both providers fill
    // fromHeader alike. With one of the two, that one stands alone; with neither, the header is
    // empty.
    if (name && address)
        m.fromHeader = *name + QStringLiteral(" <") + *address + QLatin1Char('>');
    else
        m.fromHeader = address.value_or(name.value_or(QString()));
    // Absent and blank subjects both become empty; unlike for Gmail, the preview does not step in.
    m.subject = trimmedNonEmpty(Json::readOptionalString(entry, QStringLiteral("subject")).value_or(QString()))
                    .value_or(QString());
    // The preview is all the text the list request selects, so the body may be just the start of a
    // longer message.
    m.body = trimmedNonEmpty(Json::readOptionalString(entry, QStringLiteral("bodyPreview")).value_or(QString()))
                 .value_or(QString());
    m.receivedAt = parseOutlookReceivedDate(Json::readOptionalString(entry, QStringLiteral("receivedDateTime")), now);
    return m;
}

} // namespace InboxMessages
