// SPDX-License-Identifier: MIT
#include "ai/AITranslationService.h"

#include "ai/LanguageDetector.h"
#include "ai/ModelReplyJson.h"
#include "ai/ModelReplyLimits.h"
#include "platform/core/HttpClient.h"
#include "Utilities/Constants.h"
#include "Utilities/Graphemes.h"
#include "Utilities/Localization.h"
#include "Utilities/Logging.h"
#include "Utilities/ServiceEndpoints.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkRequest>

#include <cmath>

// Turns a list of texts into a list of the same length through one chat-completions request. The
// texts are numbered into a JSON payload and sent with the system prompt, and the reply's items
// are then written by index over a copy of the inputs, so an entry the model skips keeps its
// source text. translateText() detects the language first and sends its text through
// translateSingle() and translateBatch() only when needed. A cancelled request, a bad status or an
// unreadable reply travels as nullopt, which parseTranslations() turns back into the inputs.
VELQ_LOGGING_CATEGORY(lcTranslation, "translation")

using namespace std::chrono_literals;

namespace {

constexpr auto kRequestTimeLimit = 25s;
// Counted in graphemes after trimming: "Hello" (5) falls short, "Thanks" (6) is long enough to go
// to the detector.
constexpr qsizetype kMinimumDetectableCharacters = 6;

// Used twice per reply: on the HTTP body and on the JSON text inside the message. Valid JSON that
// is not an object, such as [1], gives nullopt just like a syntax error.
std::optional<QJsonObject> parseObject(const QString &text)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

/// An index as the reply wrote it: a JSON number with no fractional part.
std::optional<qint64> integerIndex(const QJsonValue &value)
{
    // A quoted index such as "0" is a string and is refused here, not converted.
    if (!value.isDouble())
        return std::nullopt;
    const double d = value.toDouble();
    // 2.0 passes and 1.5 fails the floor test. The magnitude bound lies just under 2^53, so the
    // double still holds whole numbers exactly and the cast to qint64 cannot overflow.
    if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9.0e15)
        return std::nullopt;
    return static_cast<qint64>(d);
}

} // namespace

// Both pointers are borrowed, not owned. Null is replaced here, so the methods use the members
// without testing them.
AITranslationService::AITranslationService(Sleeper *sleeper, const LanguageDetector *detector)
    : m_sleeper(sleeper ? sleeper : &Sleeper::system())
    , m_detector(detector ? detector : &LanguageDetector::shared())
{
}

std::optional<QString> AITranslationService::detectLanguage(const QString &text) const
{
    // Trimming comes before the count, so that padding cannot lift a short text over the minimum.
    const QString trimmed = text.trimmed();
    if (Graphemes::count(trimmed) < kMinimumDetectableCharacters)
        return std::nullopt;
    return m_detector->dominantLanguage(trimmed);
}

bool AITranslationService::shouldTranslate(const QString &text, const QString &target) const
{
    if (AITranslationService::isNoTranslationTarget(target))
        return false;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    const std::optional<QString> detected = detectLanguage(trimmed);
    // An unknown language counts as needing translation: "Hi" with target "ru" is too short to
    // detect, so the result is true.
    return !detected || *detected != target;
}

QString AITranslationService::systemPrompt()
{
    // The keys in the sample object are the ones parseTranslations() reads, so the two must change
    // together. Mentioning JSON in the messages is also what the API requires when the json_object
    // response format is requested.
    return QStringLiteral("You are a senior product localizer for a recruiting application.\nTranslate each item into ")
        + Constants::translationTargetLanguageName()
        + QStringLiteral(" with natural, fluent, user-facing style.\n"
                         "Preserve intent, nuance, and emotional tone; avoid literal robotic wording.\n"
                         "Keep names, numbers, product names, URLs, and formatting intact.\n"
                         "Return only JSON:\n"
                         "{\"translations\":[{\"index\":0,\"text\":\"...\"}]}");
}

QString AITranslationService::itemsPayload(const QStringList &texts)
{
    QJsonArray items;
    // The index ties each answer to its input, whatever order the model replies in. "a" and "b"
    // become {"items":[{"index":0,"text":"a"},{"index":1,"text":"b"}]}.
    for (qsizetype i = 0; i < texts.size(); ++i)
        items.append(QJsonObject{{QStringLiteral("index"), i}, {QStringLiteral("text"), texts.at(i)}});
    const QByteArray bytes = QJsonDocument(QJsonObject{{QStringLiteral("items"), items}}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(bytes);
}

// The strings are taken by value because the coroutine suspends during the request, and references
// could dangle by the time it resumes.
QCoro::Task<std::optional<QJsonObject>> AITranslationService::requestTranslation(QString systemPrompt, QString payload,
                                                                                  CancelToken token) const
{
    const std::optional<QString> key = Constants::openAIAPIKey();
    // The key is placed in a raw header below, so one that fails the header check ends the call
    // before a request is built.
    if (!key || !HttpClient::isHeaderSafe(*key))
        co_return std::nullopt;
    const QUrl url = Constants::openAIChatURL();
    // The request carries the key and the user's texts, so it is not sent to an address that fails
    // the transport check.
    if (!url.isValid() || !ServiceEndpoints::isSecureTransport(url))
        co_return std::nullopt;

    QNetworkRequest request(url);
    request.setRawHeader(QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + key->toLatin1());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setAttribute(HttpClient::kReplyLimitAttribute, QVariant::fromValue(ModelReplyLimits::kReplyBytes));
    // json_object asks the model for a single object at the top level, the only shape
    // parseObject() accepts.
    const QJsonObject body{
        {QStringLiteral("model"), Constants::translationModel()},
        {QStringLiteral("temperature"), 0.1},
        {QStringLiteral("response_format"), QJsonObject{{QStringLiteral("type"), QStringLiteral("json_object")}}},
        {QStringLiteral("messages"),
         QJsonArray{QJsonObject{{QStringLiteral("role"), QStringLiteral("system")}, {QStringLiteral("content"), systemPrompt}},
                    QJsonObject{{QStringLiteral("role"), QStringLiteral("user")}, {QStringLiteral("content"), payload}}}},
    };

    // Declared outside the try block so that the status and body can still be read after it.
    HttpResponse response;
    try {
        response = co_await HttpClient::send(request, QByteArrayLiteral("POST"),
                                             QJsonDocument(body).toJson(QJsonDocument::Compact), kRequestTimeLimit,
                                             m_sleeper, token);
    } catch (const CancellationError &) {
        // Cancellation ends as nullopt like other failures, so the batch methods hand back the
        // input texts. Other exception types are not caught here.
        co_return std::nullopt;
    }
    // A reply over the size limit is refused even with status 200.
    if (response.status != 200 || response.tooLarge) {
        qCWarning(lcTranslation, "AITranslationService.request failed status=%d timedOut=%d tooLarge=%d",
                  response.status, response.timedOut ? 1 : 0, response.tooLarge ? 1 : 0);
        co_return std::nullopt;
    }

    const std::optional<QJsonObject> reply = parseObject(QString::fromUtf8(response.body));
    // Each step falls back to an empty value when its level is missing or has another type, so the
    // single test below covers a body that is not JSON, an empty choices array and a message
    // without text.
    const QJsonArray choices = reply ? reply->value(QStringLiteral("choices")).toArray() : QJsonArray();
    const QJsonValue message = choices.isEmpty() ? QJsonValue() : choices.first().toObject().value(QStringLiteral("message"));
    const QJsonValue content = message.toObject().value(QStringLiteral("content"));
    if (!message.isObject() || !content.isString()) {
        qCWarning(lcTranslation, "AITranslationService.request failed reason=unexpected-reply");
        co_return std::nullopt;
    }

    // The content is a string that itself holds JSON, hence the second parse. The whole text is
    // tried first, and only if that fails is an object searched for inside it, as in: Sure!
    // {"translations":[]}
    const QString cleaned = withoutCodeFences(content.toString());
    if (auto object = parseObject(cleaned))
        co_return object;
    if (const std::optional<QString> found = extractFirstJSONObject(cleaned))
        co_return parseObject(*found);
    co_return std::nullopt;
}

QStringList AITranslationService::parseTranslations(const std::optional<QJsonObject> &reply, const QStringList &texts,
                                                   int *usable)
{
    // Reset before the early returns, so that they report zero and not the caller's old value.
    if (usable)
        *usable = 0;
    if (!reply)
        return texts;
    const QJsonValue value = reply->value(QStringLiteral("translations"));
    const QJsonArray items = value.toArray();
    // One item that is not an object discards the whole reply, while a bad index or text inside an
    // object only skips that item.
    if (!value.isArray() || items.isEmpty()
        || !std::all_of(items.cbegin(), items.cend(), [](const QJsonValue &v) { return v.isObject(); }))
        return texts;

    // Starting from a copy of the inputs keeps the result the same length as texts, which the
    // callers rely on when they read it by position.
    QStringList result = texts;
    for (const QJsonValue &entry : items) {
        const QJsonObject item = entry.toObject();
        const std::optional<qint64> index = integerIndex(item.value(QStringLiteral("index")));
        // With three texts the indexes 0 to 2 are accepted; 3 or -1 is skipped, which keeps the
        // write below inside the list.
        if (!index || *index < 0 || *index >= texts.size())
            continue;
        const QJsonValue text = item.value(QStringLiteral("text"));
        if (!text.isString())
            continue;
        const QString translated = text.toString().trimmed();
        // A blank answer must not wipe out the source text.
        if (translated.isEmpty())
            continue;
        result[*index] = translated;
        // Counts accepted items, not distinct entries: if index 0 comes twice, the later text wins
        // and the count is 2.
        if (usable)
            ++*usable;
    }
    return result;
}

QCoro::Task<QStringList> AITranslationService::translateBatch(QStringList texts, QString target, CancelToken token) const
{
    // Drops the replied flag, so a caller that must tell a failed request from unchanged texts
    // needs translateBatchReporting() instead.
    const BatchTranslation batch = co_await translateBatchReporting(std::move(texts), std::move(target), token);
    QStringList out = batch.texts;
    co_return out;
}

QCoro::Task<BatchTranslation> AITranslationService::translateBatchReporting(QStringList texts, QString target,
                                                                            CancelToken token) const
{
    BatchTranslation out;
    // Set first, so that the early return already carries the inputs, with replied still false.
    out.texts = texts;
    if (isNoTranslationTarget(target) || texts.isEmpty() || !Constants::openAIAPIKey())
        co_return out;
    const std::optional<QJsonObject> reply = co_await requestTranslation(systemPrompt(), itemsPayload(texts), token);
    int usable = 0;
    out.texts = parseTranslations(reply, texts, &usable);
    // One usable item is enough: with 1 of 5 translated, replied is true and the other four
    // entries are still the source texts.
    out.replied = usable > 0;
    co_return out;
}

QCoro::Task<QString> AITranslationService::translateSingle(QString text, QString target) const
{
    QStringList one;
    one.append(text);
    const QStringList result = co_await translateBatch(one, target);
    co_return result.isEmpty() ? text : result.first();
}

QCoro::Task<TextTranslation> AITranslationService::translateText(QString text, QString target) const
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        co_return TextTranslation{text, std::nullopt, false};
    // Detected here as well as inside shouldTranslate(), because the source language is returned
    // even when no translation is needed.
    const std::optional<QString> source = detectLanguage(trimmed);
    if (!shouldTranslate(trimmed, target))
        co_return TextTranslation{text, source, false};
    // The trimmed text is sent, so the answer has no outer whitespace, while the early returns
    // give back the text as it came.
    const QString answer = co_await translateSingle(trimmed, target);
    if (answer.isEmpty())
        co_return TextTranslation{text, source, false};
    co_return TextTranslation{answer, source, true};
}

QString AITranslationService::localizedTerm(const QString &term)
{
    static const QHash<QString, QString> labels = {
        {QStringLiteral("resume"), QStringLiteral("Resume")},
        {QStringLiteral("skills"), QStringLiteral("Skills")},
        {QStringLiteral("interview"), QStringLiteral("Interview")},
        {QStringLiteral("match analysis"), QStringLiteral("Match Analysis")},
        {QStringLiteral("profile"), QStringLiteral("Profile")},
    };
    // The keys are lower case to match this lookup: "SKILLS" finds the label "Skills". Spaces are
    // not trimmed, so " skills" comes back unchanged.
    const auto it = labels.constFind(term.toLower());
    return it == labels.constEnd() ? term : catalogueText(*it);
}

const QHash<QString, QString> &AITranslationService::statusPhraseTable()
{
    // Built once on first use; initialisation of a local static is thread-safe, and the returned
    // reference stays valid afterwards.
    static const QHash<QString, QString> table = [] {
        const std::pair<const char *, const char *> phrases[] = {
            {"analyzing", "Анализируем…"},
            {"evaluating", "Оцениваем…"},
            {"reasoning", "Рассуждаем…"},
            {"analyzing conversation flow", "Анализируем ход беседы…"},
            {"monitoring transcript", "Отслеживаем расшифровку…"},
            {"cross-referencing resume", "Сверяем с резюме…"},
            {"checking context", "Проверяем контекст…"},
            {"forming conclusion", "Формируем вывод…"},
        };
        QHash<QString, QString> out;
        for (const auto &[english, russian] : phrases) {
            const QString key = QString::fromUtf8(english);
            // Each phrase is stored with three dots and with the single ellipsis character, so
            // eight phrases give sixteen keys. A bare "analyzing" is not a key.
            out.insert(key + QStringLiteral("..."), QString::fromUtf8(russian));
            out.insert(key + QStringLiteral("…"), QString::fromUtf8(russian));
        }
        return out;
    }();
    return table;
}

bool AITranslationService::isNoTranslationTarget(const QString &target)
{
    return target.isEmpty() || target == QLatin1String("en");
}
