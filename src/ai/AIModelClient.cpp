// SPDX-License-Identifier: MIT
#include "ai/AIModelClient.h"

#include "ai/AIModelError.h"
#include "ai/ModelReplyLimits.h"
#include "ai/ServerSentEvents.h"
#include "platform/core/HttpClient.h"
#include "platform/core/NetworkError.h"
#include "Utilities/Constants.h"
#include "Utilities/Json.h"
#include "Utilities/Localization.h"
#include "Utilities/Logging.h"
#include "Utilities/ServiceMessage.h"
#include "Utilities/ServiceEndpoints.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkRequest>

#include <cmath>

// Puts a system instruction and a user prompt to Gemini or OpenAI over HTTP and digs the reply
// text out of their different JSON shapes. The provider calls build a body, send it with a request
// from providerRequest(), and check the size, then that an HTTP status came, then that it is 200,
// before they read any text. replyFromEither() sits above them: it tries Gemini first and turns to
// OpenAI when that fails, unless the call was cancelled. Failures travel as exceptions through the
// awaited tasks.
VELQ_LOGGING_CATEGORY(lcAIModel, "ai-model")

namespace AIModelClient {

namespace {

const QString kGeminiPath = QStringLiteral("/v1beta/models/gemini-3-flash-preview:generateContent");

} // namespace

QNetworkRequest providerRequest(Provider provider, const QString &key)
{
    const QUrl url = provider == Provider::Gemini ? ServiceEndpoints::url(CloudService::Gemini, kGeminiPath)
                                                  : Constants::openAIChatURL();
    // A key goes into a header: anything but visible ASCII (a line break, a space, a control
    // character) could split or forge headers, so such a key forms no request.
    if (!url.isValid() || !ServiceEndpoints::isSecureTransport(url) || !HttpClient::isHeaderSafe(key))
        throw AIModelError::invalidURL();
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // However the service misbehaves, a reply costs at most this much memory.
    request.setAttribute(HttpClient::kReplyLimitAttribute, QVariant::fromValue(ModelReplyLimits::kReplyBytes));
    // The key check above must stay ahead of this: visible ASCII passes through toLatin1()
    // unchanged, while a character outside Latin-1 would be replaced and a different key sent.
    if (provider == Provider::Gemini)
        request.setRawHeader(QByteArrayLiteral("x-goog-api-key"), key.toLatin1());
    else
        request.setRawHeader(QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + key.toLatin1());
    return request;
}

// Parameters are taken by value because the coroutine can be suspended long after the caller's own
// arguments are gone. A refusal by providerRequest() is thrown inside the coroutine, so it reaches
// the caller when the task is awaited.
QCoro::Task<HttpResponse> send(Provider provider, QString key, QByteArray body, std::chrono::milliseconds timeLimit,
                               Sleeper *sleeper, CancelToken token)
{
    const QNetworkRequest request = providerRequest(provider, key);
    co_return co_await HttpClient::send(request, QByteArrayLiteral("POST"), body, timeLimit, sleeper, token);
}

namespace {

const QString kOpenAIModel = QStringLiteral("gpt-5.4-mini");

// Turns seconds into whole milliseconds: 2.5 gives 2500, while 0, -1, NaN and infinity all give 60
// seconds.
std::chrono::milliseconds timeLimit(double seconds)
{
    // A missing or nonsensical limit is no reason to wait forever.
    if (!std::isfinite(seconds) || seconds <= 0)
        return std::chrono::seconds(60);
    // The cap of one day comes before the multiplication, so a huge value cannot overflow the
    // integer: 100000 seconds becomes 86400000 ms.
    return std::chrono::milliseconds(std::llround(std::min(seconds, 86400.0) * 1000.0));
}


/// Parses a 200 reply body: not JSON is the JSON error; JSON that is not an object has no
/// reply text.
QJsonObject replyObject(const QByteArray &body)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    // An empty body is not valid JSON either, so it ends here and not in the parse error below.
    if (error.error != QJsonParseError::NoError)
        throw Json::JsonError(localizeText(QStringLiteral("The AI service's reply could not be read: it is not valid JSON."),
                                           QStringLiteral("Не удалось прочитать ответ сервиса ИИ: это не JSON.")));
    if (!doc.isObject())
        throw AIModelError::parseError();
    return doc.object();
}

// A missing key yields an undefined value, for which toArray() is empty. So an absent field, an
// empty array and a first element of another type all end in the same parse error. Elements after
// the first are ignored.
QJsonObject firstObject(const QJsonValue &value)
{
    const QJsonArray array = value.toArray();
    if (!value.isArray() || array.isEmpty() || !array.first().isObject())
        throw AIModelError::parseError();
    return array.first().toObject();
}

// Checked explicitly because toObject() would turn a missing or wrongly typed field into an empty
// object without complaint.
QJsonObject object(const QJsonValue &value)
{
    if (!value.isObject())
        throw AIModelError::parseError();
    return value.toObject();
}

// A JSON null or a missing field is a parse error, but an empty string passes as a valid reply.
QString text(const QJsonValue &value)
{
    if (!value.isString())
        throw AIModelError::parseError();
    // size() counts UTF-16 units, so an emoji outside the basic plane counts as two. A text of
    // exactly the limit is accepted.
    if (value.toString().size() > ModelReplyLimits::kTextCharacters)
        throw AIModelError::replyTooLarge();
    return value.toString();
}

// Adds to send() the checks both unstreamed calls share. A status other than 200 is still returned
// normally, so the caller must test it before reading the body.
QCoro::Task<HttpResponse> post(Provider provider, QString key, QByteArray body, double timeoutSeconds, Sleeper *sleeper,
                               CancelToken token)
{
    HttpResponse response = co_await send(provider, key, body, timeLimit(timeoutSeconds), sleeper, token);
    // Tested first, so that an oversized reply is reported as such and not as a network or status
    // failure.
    if (response.tooLarge)
        throw AIModelError::replyTooLarge();
    if (!response.hasHttpStatus())
        throw NetworkError(response);
    co_return response;
}

/// The text of a failed provider call, as the user may read it.
QString describeFailure(const std::exception &e)
{
    // The known types are asked for their own description because what() is the text meant for the
    // log. It serves only as the fallback for other exceptions.
    if (const auto *model = dynamic_cast<const AIModelError *>(&e))
        return model->errorDescription();
    if (const auto *network = dynamic_cast<const NetworkError *>(&e))
        return network->errorDescription();
    if (const auto *json = dynamic_cast<const Json::JsonError *>(&e))
        return json->message();
    if (const auto *stream = dynamic_cast<const IncompleteStreamError *>(&e))
        return stream->errorDescription();
    return QString::fromUtf8(e.what());
}

/// The "error.message" of a provider's JSON error body, without any known secret and cut to
/// a length a message can have; empty when the body carries none.
QString providerMessage(const QByteArray &body)
{
    // No error check is needed: a body that is not JSON gives a null document, its object() is
    // empty, and each further lookup yields an undefined value, which ends as an empty string.
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    const QJsonValue message = doc.object().value(QStringLiteral("error")).toObject().value(QStringLiteral("message"));
    return message.isString() ? ServiceMessage::shown(message.toString()) : QString();
}

} // namespace

QCoro::Task<QString> callGemini(ReplyFormat format, QString systemInstruction, QString userPrompt, double temperature,
                                double timeoutSeconds, Sleeper *sleeper, CancelToken token)
{
    const QString mimeType =
        format == ReplyFormat::Json ? QStringLiteral("application/json") : QStringLiteral("text/plain");
    const QString key = Constants::geminiAPIKey().value_or(QString());
    const QJsonObject body{
        {QStringLiteral("system_instruction"),
         QJsonObject{{QStringLiteral("parts"), QJsonArray{QJsonObject{{QStringLiteral("text"), systemInstruction}}}}}},
        {QStringLiteral("contents"),
         QJsonArray{QJsonObject{{QStringLiteral("role"), QStringLiteral("user")},
                                {QStringLiteral("parts"), QJsonArray{QJsonObject{{QStringLiteral("text"), userPrompt}}}}}}},
        {QStringLiteral("generationConfig"),
         QJsonObject{{QStringLiteral("temperature"), temperature},
                     {QStringLiteral("responseMimeType"), mimeType},
                     {QStringLiteral("thinkingConfig"), QJsonObject{{QStringLiteral("thinkingBudget"), 0}}}}},
    };

    const HttpResponse response =
        co_await post(Provider::Gemini, key, Json::compact(body), timeoutSeconds, sleeper, token);
    if (response.status != 200) {
        // Only the status is logged. The service's own words go into the exception below, after
        // providerMessage() has removed the secrets.
        qCCritical(lcAIModel, "Gemini returned status %d", response.status);
        const QString message = providerMessage(response.body);
        if (message.isEmpty())
            throw AIModelError::apiError(QStringLiteral("Gemini API returned status %1.").arg(response.status),
                                         QStringLiteral("Сервис Gemini ответил ошибкой %1.").arg(response.status));
        // The status is made a string so that both values fit one arg(status, message) call, which
        // fills the places in a single pass. With chained arg() calls, a "%1" or "%2" inside the
        // service's message could be taken for a place to fill. Status 429 with "Quota exceeded"
        // gives "Gemini API returned status 429: Quota exceeded".
        const QString status = QString::number(response.status);
        throw AIModelError::apiError(QStringLiteral("Gemini API returned status %1: %2").arg(status, message),
                                     QStringLiteral("Сервис Gemini ответил ошибкой %1: %2").arg(status, message));
    }
    // The text is read from candidates[0].content.parts[0].text; a break anywhere along that path
    // is a parse error.
    const QJsonObject candidate = firstObject(replyObject(response.body).value(QStringLiteral("candidates")));
    const QJsonObject part = firstObject(object(candidate.value(QStringLiteral("content"))).value(QStringLiteral("parts")));
    co_return text(part.value(QStringLiteral("text")));
}

namespace {

QString openAIKey()
{
    return Constants::openAIAPIKey().value_or(QString());
}

// Shared by the plain and the streamed call, so both ask the same thing; streamOpenAI() only adds
// the "stream" flag.
QJsonObject openAIBody(const QString &systemInstruction, const QString &userPrompt, double temperature)
{
    return QJsonObject{
        {QStringLiteral("model"), kOpenAIModel},
        {QStringLiteral("temperature"), temperature},
        {QStringLiteral("messages"),
         QJsonArray{QJsonObject{{QStringLiteral("role"), QStringLiteral("system")}, {QStringLiteral("content"), systemInstruction}},
                    QJsonObject{{QStringLiteral("role"), QStringLiteral("user")}, {QStringLiteral("content"), userPrompt}}}},
    };
}

AIModelError openAIStatusError(int status)
{
    return AIModelError::apiError(QStringLiteral("OpenAI API returned status %1.").arg(status),
                                  QStringLiteral("Сервис OpenAI ответил ошибкой %1.").arg(status));
}

/// The state of one streamed reply while its bytes arrive.
struct StreamReading
{
    // Lives as long as the stream, because one event can be spread over several network pieces.
    ServerSentEventDecoder decoder;
    OpenAIStreamText text;
    // An exception raised while reading, kept until the transfer has ended and streamOpenAI() can
    // rethrow it.
    std::exception_ptr failure;
};

} // namespace

QCoro::Task<QString> callOpenAI(QString systemInstruction, QString userPrompt, double temperature, double timeoutSeconds,
                                Sleeper *sleeper, CancelToken token)
{
    const QString key = openAIKey();
    const QJsonObject body = openAIBody(systemInstruction, userPrompt, temperature);
    const HttpResponse response =
        co_await post(Provider::OpenAI, key, Json::compact(body), timeoutSeconds, sleeper, token);
    if (response.status != 200)
        throw openAIStatusError(response.status);
    // The text is read from choices[0].message.content.
    const QJsonObject choice = firstObject(replyObject(response.body).value(QStringLiteral("choices")));
    co_return text(object(choice.value(QStringLiteral("message"))).value(QStringLiteral("content")));
}

QCoro::Task<QString> streamOpenAI(QString systemInstruction, QString userPrompt, double temperature,
                                  double timeoutSeconds, TextProgress progress, Sleeper *sleeper, CancelToken token)
{
    const QNetworkRequest request = providerRequest(Provider::OpenAI, openAIKey());
    QJsonObject body = openAIBody(systemInstruction, userPrompt, temperature);
    body.insert(QStringLiteral("stream"), true);

    // Shared between this coroutine and the reader, so the state stays valid for as long as either
    // of them holds it.
    auto reading = std::make_shared<StreamReading>();
    HttpClient::BodyReader reader = [reading, progress](const QByteArray &piece) {
        try {
            bool grew = false;
            // add() must stand left of the ||: with grew first, the short circuit would skip every
            // event after the first that brought text.
            for (const ServerSentEvent &event : reading->decoder.feed(piece))
                grew = !reading->text.add(event).isEmpty() || grew;
            // Called at most once for each piece: three events arriving together give one call
            // with the text of all three.
            if (grew && progress)
                progress(reading->text.text());
            return true;
        } catch (...) {
            // Catches what the decoder, the text or the progress callback throws, so that nothing
            // unwinds through the transport; returning false tells it to stop.
            reading->failure = std::current_exception();
            return false;
        }
    };
    const HttpResponse response = co_await HttpClient::sendStreaming(request, QByteArrayLiteral("POST"), Json::compact(body),
                                                                     timeLimit(timeoutSeconds), reader, sleeper, token);
    // Comes before the checks of the response: a transfer stopped by the reader may look cut off,
    // and the real cause would be lost.
    if (reading->failure)
        std::rethrow_exception(reading->failure);
    if (response.tooLarge)
        throw AIModelError::replyTooLarge();
    if (!response.hasHttpStatus())
        throw NetworkError(response);
    if (response.status != 200)
        throw openAIStatusError(response.status);
    // Cut off (or out of time) after the reply began: whatever came is not the answer.
    if (!response.isComplete() || response.timedOut)
        throw IncompleteStreamError();
    // A transfer that ended normally can still lack the end of the reply, so the decoder is closed
    // first and only then is the finished text asked for.
    reading->decoder.finish();
    co_return reading->text.finishedText();
}

namespace {

QCoro::Task<QString> replyFromEither(ReplyFormat format, QString systemInstruction, QString userPrompt,
                                     double temperature, double timeoutSeconds, bool streamed, TextProgress progress,
                                     Sleeper *sleeper, CancelToken token)
{
    // The failure is stored and acted on after the handler, since co_await is not allowed inside a
    // catch block. This copy is in the interface language, the next one in English for what().
    std::optional<QString> geminiFailure;
    QString geminiFailureInEnglish;
    if (Constants::geminiAPIKey()) {
        std::optional<QString> answer;
        try {
            answer = co_await callGemini(format, systemInstruction, userPrompt, temperature, timeoutSeconds, sleeper,
                                         token);
        } catch (const CancellationError &) {
            // Must not reach the handler below, or a cancelled call would count as a Gemini
            // failure and go on to OpenAI.
            throw;
        } catch (const std::exception &e) {
            // Dropped when OpenAI can answer instead; kept to say why nothing came otherwise.
            geminiFailure = describeFailure(e);
            geminiFailureInEnglish = QString::fromUtf8(e.what());
        }
        // Delivered outside the try block, so an exception from the progress callback goes to the
        // caller and is not mistaken for a failure of Gemini.
        if (answer) {
            if (progress)
                progress(*answer);
            co_return *answer;
        }
    }
    if (!Constants::openAIAPIKey()) {
        // "No key" only when there truly is none: a configured Gemini that failed says how.
        if (geminiFailure)
            throw AIModelError::apiError(QStringLiteral("Gemini request failed: %1").arg(geminiFailureInEnglish),
                                         QStringLiteral("Запрос к Gemini не удался: %1").arg(*geminiFailure));
        throw AIModelError::noAPIKeyConfigured();
    }
    // OpenAI gets the full time limit again: with 30 seconds, a Gemini call that timed out and the
    // OpenAI call after it can take about 60 together.
    if (streamed)
        co_return co_await streamOpenAI(systemInstruction, userPrompt, temperature, timeoutSeconds, progress, sleeper, token);
    co_return co_await callOpenAI(systemInstruction, userPrompt, temperature, timeoutSeconds, sleeper, token);
}

} // namespace

QCoro::Task<QString> reply(ReplyFormat format, QString systemInstruction, QString userPrompt, double temperature,
                           double timeoutSeconds, Sleeper *sleeper, CancelToken token)
{
    // The empty callback is never called, as progress is tested before use.
    co_return co_await replyFromEither(format, systemInstruction, userPrompt, temperature, timeoutSeconds, false, {},
                                       sleeper, token);
}

QCoro::Task<QString> streamedReply(ReplyFormat format, QString systemInstruction, QString userPrompt,
                                   double temperature, double timeoutSeconds, TextProgress progress, Sleeper *sleeper,
                                   CancelToken token)
{
    co_return co_await replyFromEither(format, systemInstruction, userPrompt, temperature, timeoutSeconds, true,
                                       std::move(progress), sleeper, token);
}

} // namespace AIModelClient
