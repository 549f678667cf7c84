// SPDX-License-Identifier: MIT
#include "live/InsightGenerator.h"

#include "ai/AIModelClient.h"
#include "ai/AIModelError.h"
#include "live/AnalysisReplyParser.h"
#include "live/InsightReplyParser.h"
#include "live/SessionState.h"
#include "live/TranscriptMonitor.h"
#include "live/ModelCallCounters.h"
#include "live/PipelineTrace.h"
#include "platform/core/HttpClient.h"
#include "Utilities/Clock.h"
#include "Utilities/Constants.h"
#include "Utilities/Graphemes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringDecoder>

InsightGenerator::InsightGenerator(SessionContext context, std::shared_ptr<SessionState> state, const Clock &clock,
                                   Sleeper &sleeper)
    : m_context(std::move(context))
    , m_state(std::move(state))
    , m_clock(clock)
    , m_sleeper(sleeper)
    , m_geminiAPIKey(Constants::geminiAPIKey().value_or(QString()))
    , m_openAIAPIKey(Constants::openAIAPIKey().value_or(QString()))
{
}

QCoro::Task<std::optional<ClaimClassification>> InsightGenerator::classifyClaim(QString statement, CancelToken token)
{
    const ModelPrompt prompt = InsightPrompts::classifyClaim(m_state->recentTranscript(), statement);
    const std::optional<QJsonObject> reply = co_await modelCall(prompt, token);
    co_return InsightReplyParser::parseClaimClassification(reply, statement);
}

QCoro::Task<std::optional<AIInsight>> InsightGenerator::verifyClaimInsight(AnalysisTrigger trigger, QString claimType,
                                                                           CancelToken token)
{
    const ModelPrompt prompt = InsightPrompts::verifyClaim(m_context, m_state->recentTranscript(), trigger, claimType);
    const std::optional<QJsonObject> reply = co_await modelCall(prompt, token);
    if (!reply)
        co_return std::nullopt;
    co_return InsightReplyParser::parseInsightJSON(*reply, InsightType::ResumeMatch, trigger.timeMs, m_clock.now());
}

QCoro::Task<std::optional<AIInsight>> InsightGenerator::suggestFollowUp(AnalysisTrigger trigger, CancelToken token)
{
    const ModelPrompt prompt = InsightPrompts::suggestFollowUp(m_context, m_state->recentTranscript(),
                                                               m_state->topicsDiscussed(),
                                                               m_state->suggestedFollowUpTopics(), trigger);
    const std::optional<QJsonObject> reply = co_await modelCall(prompt, token);
    if (!reply)
        co_return std::nullopt;
    co_return InsightReplyParser::parseInsightJSON(*reply, InsightType::FollowUp, trigger.timeMs, m_clock.now());
}

QCoro::Task<std::optional<InterviewAnalysis>> InsightGenerator::postInterviewAnalysis(QList<AIInsight> insights)
{
    const ModelPrompt prompt = InsightPrompts::postInterviewAnalysis(m_context, m_state->fullTranscript(), insights);
    const std::optional<QJsonObject> reply = co_await modelCall(prompt, CancelToken());
    if (!reply)
        co_return std::nullopt;
    co_return AnalysisReplyParser::parsePostInterviewAnalysis(*reply, insights);
}

QCoro::Task<std::optional<InterviewerAnalysis>> InsightGenerator::interviewerAnalysis(QList<AIInsight> insights)
{
    const ModelPrompt prompt = InsightPrompts::interviewerAnalysis(m_context, m_state->fullTranscript(), insights);
    const std::optional<QJsonObject> reply = co_await modelCall(prompt, CancelToken());
    if (!reply)
        co_return std::nullopt;
    co_return AnalysisReplyParser::parseInterviewerAnalysis(*reply);
}

// --- the model calls -----------------------------------------------------------------------

namespace {

const QString kOpenAIModel = QStringLiteral("gpt-5.4-mini");

using Provider = AIModelClient::Provider;

struct ProviderNames
{
    const char *counterPrefix; // "gemini" / "openai"
    const char *tracePrefix;   // "gemini" / "openAI"
    const char *failedLog;     // the log line of a failed transfer
    const char *statusLog;     // the log line of a status other than 200
};

ProviderNames namesOf(Provider provider)
{
    if (provider == Provider::Gemini)
        return {"gemini", "gemini", "Gemini call failed: %s", "Gemini API returned status %ld"};
    return {"openai", "openAI", "OpenAI fallback call failed: %s", "OpenAI API returned status %ld"};
}

QString firstChars(const QString &text, qsizetype n)
{
    return Graphemes::prefix(text, n);
}

QString bodyText(const QByteArray &body)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(body);
    return decoder.hasError() ? QString() : text;
}

void traceLine(const std::function<QString()> &compose)
{
    PipelineTrace::write(compose);
}

// The reply after the HTTP status: JSON root, text, object. The text extractor differs
// by provider.
std::optional<QJsonObject> readReply(Provider provider, const QString &operation, const QByteArray &body)
{
    const ProviderNames names = namesOf(provider);
    const QString prefix = QString::fromLatin1(names.counterPrefix);
    const QString trace = QStringLiteral("LiveInsightPipeline.") + QString::fromLatin1(names.tracePrefix);
    const auto shapeInvalid = [&](const char *reason, bool withPayload) {
        traceLine([&]() -> QString {
            QString line = trace + QStringLiteral("ShapeInvalid operation=") + operation + QStringLiteral(" reason=")
                + QString::fromLatin1(reason);
            if (withPayload)
                line += QStringLiteral(" payload=") + firstChars(bodyText(body), 220);
            return line;
        });
        ModelCallCounters::record(prefix + QStringLiteral("_shape_invalid"));
        return std::optional<QJsonObject>();
    };

    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isObject())
        return shapeInvalid("invalid_json_root", false);
    const QJsonObject root = doc.object();

    QString text;
    if (provider == Provider::Gemini) {
        const QJsonValue candidatesValue = root.value(QLatin1String("candidates"));
        const QJsonArray candidates = candidatesValue.toArray();
        const bool allObjects = std::all_of(candidates.cbegin(), candidates.cend(),
                                            [](const QJsonValue &v) { return v.isObject(); });
        if (!candidatesValue.isArray() || candidates.isEmpty() || !allObjects)
            return shapeInvalid("missing_candidates", true);
        QStringList texts;
        for (const QJsonValue &candidate : candidates) {
            const QJsonValue content = candidate.toObject().value(QLatin1String("content"));
            if (!content.isObject())
                continue;
            for (const QJsonValue &part : content.toObject().value(QLatin1String("parts")).toArray()) {
                const QJsonValue t = part.toObject().value(QLatin1String("text"));
                if (t.isString())
                    texts << t.toString();
            }
        }
        text = texts.join(QLatin1Char('\n')).trimmed();
        if (text.isEmpty())
            return shapeInvalid("missing_text", true);
    } else {
        const QJsonValue choicesValue = root.value(QLatin1String("choices"));
        const QJsonArray choices = choicesValue.toArray();
        const bool allObjects = std::all_of(choices.cbegin(), choices.cend(),
                                            [](const QJsonValue &v) { return v.isObject(); });
        const QJsonValue message = choices.isEmpty() ? QJsonValue() : choices.first().toObject().value(QLatin1String("message"));
        if (!choicesValue.isArray() || choices.isEmpty() || !allObjects || !message.isObject())
            return shapeInvalid("missing_choices", true);
        const QJsonValue content = message.toObject().value(QLatin1String("content"));
        if (content.isString()) {
            text = content.toString();
        } else if (content.isArray()) {
            QStringList parts;
            for (const QJsonValue &part : content.toArray()) {
                const QJsonObject p = part.toObject();
                const QJsonValue t = p.value(QLatin1String("text"));
                if (t.isString())
                    parts << t.toString();
                else if (t.isObject() && t.toObject().value(QLatin1String("value")).isString())
                    parts << t.toObject().value(QLatin1String("value")).toString();
            }
            text = parts.join(QLatin1Char('\n'));
        }
        text = text.trimmed();
        if (text.isEmpty())
            return shapeInvalid("missing_content", true);
    }

    const QString cleaned = InsightReplyParser::cleanReplyText(text);
    std::optional<QJsonObject> object = InsightReplyParser::parseModelJSONObject(cleaned);
    if (!object) {
        traceLine([&]() -> QString {
            return trace + QStringLiteral("ParseFailed operation=") + operation + QStringLiteral(" sample=")
                + firstChars(cleaned, 220);
        });
        ModelCallCounters::record(prefix + QStringLiteral("_parse_failed"));
    }
    return object;
}

} // namespace

QCoro::Task<std::optional<QJsonObject>> InsightGenerator::modelCall(ModelPrompt prompt, CancelToken token)
{
    const QString op = prompt.operation;
    traceLine([&]() -> QString {
        return QStringLiteral("LiveInsightPipeline.modelCall start operation=") + op + QStringLiteral(" providers=")
            + (hasGeminiKey() ? QStringLiteral("gemini+") : QString())
            + (hasOpenAIKey() ? QStringLiteral("openai") : QString());
    });
    ModelCallCounters::record(QStringLiteral("attempt"));
    const auto cancelledAt = [&](const char *stage) {
        traceLine([&]() -> QString {
            return QStringLiteral("LiveInsightPipeline.modelCall cancelled operation=") + op + QStringLiteral(" stage=")
                + QString::fromLatin1(stage);
        });
        ModelCallCounters::record(QStringLiteral("cancelled"));
    };
    const auto succeeded = [&](const char *provider) {
        traceLine([&]() -> QString {
            return QStringLiteral("LiveInsightPipeline.modelCall success operation=") + op + QStringLiteral(" provider=")
                + QString::fromLatin1(provider);
        });
        ModelCallCounters::record(QString::fromLatin1(provider) + QStringLiteral("_success"));
    };

    if (token.isCancelled()) {
        cancelledAt("before_provider");
        co_return std::nullopt;
    }
    if (hasGeminiKey()) {
        std::optional<QJsonObject> result = co_await callGemini(prompt, token);
        if (result) {
            succeeded("gemini");
            co_return result;
        }
    }
    if (token.isCancelled()) {
        cancelledAt("after_gemini");
        co_return std::nullopt;
    }
    if (hasOpenAIKey()) {
        std::optional<QJsonObject> result = co_await callOpenAI(prompt, token);
        if (result) {
            succeeded("openai");
            co_return result;
        }
    }
    if (token.isCancelled()) {
        cancelledAt("after_openai");
        co_return std::nullopt;
    }
    traceLine([&]() -> QString { return QStringLiteral("LiveInsightPipeline.modelCall failed operation=") + op; });
    ModelCallCounters::record(QStringLiteral("failed"));
    co_return std::nullopt;
}

namespace {

// Sends one request and reads its reply; shared by both providers.
// Sends through the model client's transport, which puts the key in its header only when
// the address is secure and the key can go into a header as it stands (a blank or a line
// break could end the header and start another): a refused request never leaves.
QCoro::Task<std::optional<QJsonObject>> exchange(Provider provider, QString operation, QString key, QByteArray body,
                                                 std::chrono::milliseconds limit, Sleeper *sleeper, CancelToken token)
{
    const ProviderNames names = namesOf(provider);
    const QString prefix = QString::fromLatin1(names.counterPrefix);
    const QString trace = QStringLiteral("LiveInsightPipeline.") + QString::fromLatin1(names.tracePrefix);

    HttpResponse response;
    bool refused = false;
    try {
        response = co_await AIModelClient::send(provider, key, body, limit, sleeper, token);
    } catch (const CancellationError &) {
        co_return std::nullopt;
    } catch (const AIModelError &) {
        refused = true;
    }
    if (refused) {
        qCCritical(lcLiveInsightPipeline, names.failedLog,
                   "the service address is not secure or the key cannot be sent in a header");
        ModelCallCounters::record(prefix + QStringLiteral("_error"));
        co_return std::nullopt;
    }
    if (token.isCancelled())
        co_return std::nullopt;

    if (response.transportError != QNetworkReply::NoError && !response.hasHttpStatus()) {
        const QString description = response.transportErrorLogText();
        qCCritical(lcLiveInsightPipeline, names.failedLog, qPrintable(description));
        traceLine([&]() -> QString {
            return trace + QStringLiteral("Failed operation=") + operation + QStringLiteral(" error=") + description;
        });
        ModelCallCounters::record(prefix + QStringLiteral("_error"));
        co_return std::nullopt;
    }
    if (response.status != 200) {
        qCCritical(lcLiveInsightPipeline, names.statusLog, static_cast<long>(response.status));
        traceLine([&]() -> QString {
            return trace + QStringLiteral("Status operation=") + operation + QStringLiteral(" status=")
                + QString::number(response.status) + QStringLiteral(" payload=")
                + firstChars(bodyText(response.body), 280);
        });
        ModelCallCounters::record(prefix + QStringLiteral("_non200"));
        co_return std::nullopt;
    }
    QJsonParseError parseError{};
    QJsonDocument::fromJson(response.body, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        const QString description = QStringLiteral("The reply is not valid JSON.");
        qCCritical(lcLiveInsightPipeline, names.failedLog, qPrintable(description));
        traceLine([&]() -> QString {
            return trace + QStringLiteral("Failed operation=") + operation + QStringLiteral(" error=") + description;
        });
        ModelCallCounters::record(prefix + QStringLiteral("_error"));
        co_return std::nullopt;
    }
    co_return readReply(provider, operation, response.body);
}

} // namespace

QCoro::Task<std::optional<QJsonObject>> InsightGenerator::callGemini(ModelPrompt prompt, CancelToken token)
{
    if (m_geminiAPIKey.isEmpty())
        co_return std::nullopt;
    const QJsonObject body{
        {QStringLiteral("system_instruction"),
         QJsonObject{{QStringLiteral("parts"), QJsonArray{QJsonObject{{QStringLiteral("text"), prompt.systemInstruction}}}}}},
        {QStringLiteral("contents"),
         QJsonArray{QJsonObject{
             {QStringLiteral("role"), QStringLiteral("user")},
             {QStringLiteral("parts"), QJsonArray{QJsonObject{{QStringLiteral("text"), prompt.userPrompt}}}}}}},
        {QStringLiteral("generationConfig"),
         QJsonObject{{QStringLiteral("temperature"), prompt.temperature},
                     {QStringLiteral("responseMimeType"), QStringLiteral("application/json")},
                     {QStringLiteral("thinkingConfig"), QJsonObject{{QStringLiteral("thinkingBudget"), 0}}}}},
    };
    // The key travels in a header, never in the address, which proxies and logs keep.
    co_return co_await exchange(Provider::Gemini, prompt.operation, m_geminiAPIKey,
                                QJsonDocument(body).toJson(QJsonDocument::Compact), kGeminiTimeLimit, &m_sleeper,
                                token);
}

QCoro::Task<std::optional<QJsonObject>> InsightGenerator::callOpenAI(ModelPrompt prompt, CancelToken token)
{
    if (m_openAIAPIKey.isEmpty())
        co_return std::nullopt;
    const QJsonObject body{
        {QStringLiteral("model"), kOpenAIModel},
        {QStringLiteral("temperature"), prompt.temperature},
        {QStringLiteral("response_format"), QJsonObject{{QStringLiteral("type"), QStringLiteral("json_object")}}},
        {QStringLiteral("messages"),
         QJsonArray{QJsonObject{{QStringLiteral("role"), QStringLiteral("system")},
                                {QStringLiteral("content"), prompt.systemInstruction}},
                    QJsonObject{{QStringLiteral("role"), QStringLiteral("user")},
                                {QStringLiteral("content"), prompt.userPrompt}}}},
    };
    co_return co_await exchange(Provider::OpenAI, prompt.operation, m_openAIAPIKey,
                                QJsonDocument(body).toJson(QJsonDocument::Compact), kOpenAITimeLimit, &m_sleeper,
                                token);
}
