// SPDX-License-Identifier: MIT
#include "live/InsightReplyParser.h"

#include "ai/ModelReplyJson.h"
#include "live/PipelineTrace.h"
#include "live/SessionState.h"
#include "Utilities/Graphemes.h"
#include "Utilities/Localization.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace InsightReplyParser {

namespace {

std::optional<QJsonObject> objectOf(const QByteArray &bytes)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

std::optional<QString> stringAsIs(const QJsonValue &v)
{
    if (!v.isString())
        return std::nullopt;
    return v.toString();
}

// An array counts only when every entry is a string.
QStringList stringList(const QJsonValue &v)
{
    if (!v.isArray())
        return {};
    QStringList out;
    for (const QJsonValue &e : v.toArray()) {
        if (!e.isString())
            return {};
        out << e.toString();
    }
    return out;
}

// An array counts only when every entry is an object.
std::optional<QJsonArray> objectArray(const QJsonValue &v)
{
    if (!v.isArray())
        return std::nullopt;
    const QJsonArray array = v.toArray();
    for (const QJsonValue &e : array) {
        if (!e.isObject())
            return std::nullopt;
    }
    return array;
}

} // namespace

QString cleanReplyText(const QString &text)
{
    return withoutCodeFences(text);
}

std::optional<QJsonObject> parseModelJSONObject(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    if (auto whole = objectOf(utf8))
        return whole;
    const std::optional<QString> piece = extractFirstJSONObject(text);
    if (!piece)
        return std::nullopt;
    return objectOf(piece->toUtf8());
}

QString sortedKeysText(const QJsonObject &json)
{
    QStringList keys = json.keys(); // QJsonObject keeps its keys sorted
    std::sort(keys.begin(), keys.end());
    for (QString &k : keys)
        k = QLatin1Char('"') + k + QLatin1Char('"');
    return QLatin1Char('[') + keys.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QString citationText(double timeMs)
{
    const auto [minutes, seconds] = transcriptMinutesSeconds(timeMs);
    const QString secondsText = QStringLiteral("%1").arg(seconds, 2, 10, QLatin1Char('0'));
    return localizeText(QStringLiteral("at %1:%2"), QStringLiteral("на %1:%2"))
        .arg(QString::number(minutes), secondsText);
}

std::optional<AIInsight> parseInsightJSON(const QJsonObject &json, InsightType defaultType, double triggerTimeMs,
                                          const QDateTime &now)
{
    const auto title = readTrimmedString(json.value(QLatin1String("title")));
    const auto body = readTrimmedString(json.value(QLatin1String("body")));
    if (!title || !body) {
        PipelineTrace::write([&]() -> QString {
            return QStringLiteral("LiveInsightPipeline.parseInsightJSON missingCoreFields keys=") + sortedKeysText(json);
        });
        return std::nullopt;
    }

    AIInsight insight;
    insight.id = QUuid::createUuid();
    insight.type = defaultType;
    if (const auto typeText = stringAsIs(json.value(QLatin1String("type")))) {
        if (const auto type = fromRawValue<InsightType>(*typeText))
            insight.type = *type;
    }
    insight.title = *title;
    insight.body = *body;

    insight.urgency = InsightUrgency::Medium;
    if (const auto urgency = stringAsIs(json.value(QLatin1String("urgency")))) {
        if (*urgency == QLatin1String("low"))
            insight.urgency = InsightUrgency::Low;
        else if (*urgency == QLatin1String("high"))
            insight.urgency = InsightUrgency::High;
    }
    if (const auto verdict = stringAsIs(json.value(QLatin1String("verdict"))))
        insight.verdict = fromRawValue<InsightVerdict>(*verdict);
    insight.highlightedQuote = stringAsIs(json.value(QLatin1String("highlightedQuote")));
    insight.reasoning = stringAsIs(json.value(QLatin1String("reasoning")));
    insight.references = stringList(json.value(QLatin1String("references")));
    insight.keywords = stringList(json.value(QLatin1String("keywords")));
    insight.agentSteps = parseAgentSteps(json.value(QLatin1String("agentSteps")));
    insight.citation = citationText(triggerTimeMs);
    insight.timestamp = now;
    return insight;
}

QList<AgentStep> parseAgentSteps(const QJsonValue &value)
{
    QList<AgentStep> steps;
    const auto array = objectArray(value);
    if (!array)
        return steps;
    for (const QJsonValue &e : *array) {
        if (auto step = parseAgentStep(e.toObject()))
            steps.append(std::move(*step));
    }
    return steps;
}

std::optional<AgentStep> parseAgentStep(const QJsonObject &json)
{
    const auto kindText = stringAsIs(json.value(QLatin1String("kind")));
    const auto kind = kindText ? fromRawValue<AgentStepKind>(*kindText) : std::nullopt;
    const auto label = stringAsIs(json.value(QLatin1String("label")));
    if (!kind || !label)
        return std::nullopt;
    AgentStep step;
    step.id = QUuid::createUuid();
    step.kind = *kind;
    step.label = *label;
    step.detail = stringAsIs(json.value(QLatin1String("detail")));
    step.keywords = stringList(json.value(QLatin1String("keywords")));
    step.reasoning = stringAsIs(json.value(QLatin1String("reasoning")));
    if (const auto citations = objectArray(json.value(QLatin1String("citations")))) {
        for (const QJsonValue &c : *citations) {
            if (auto citation = parseCitation(c.toObject()))
                step.citations.append(std::move(*citation));
        }
    }
    return step;
}

std::optional<StepCitation> parseCitation(const QJsonObject &json)
{
    const auto source = stringAsIs(json.value(QLatin1String("source")));
    if (!source)
        return std::nullopt;
    StepCitation citation;
    citation.id = QUuid::createUuid();
    citation.source = *source;
    citation.quote = stringAsIs(json.value(QLatin1String("quote")));
    citation.detail = stringAsIs(json.value(QLatin1String("detail")));
    return citation;
}

std::optional<QString> readTrimmedString(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

std::optional<bool> readLenientBool(const QJsonValue &value)
{
    if (value.isBool())
        return value.toBool();
    if (value.isString()) {
        const QString text = value.toString().trimmed().toLower();
        if (text == QLatin1String("true") || text == QLatin1String("yes") || text == QLatin1String("1"))
            return true;
        if (text == QLatin1String("false") || text == QLatin1String("no") || text == QLatin1String("0"))
            return false;
        return std::nullopt;
    }
    if (value.isDouble()) {
        const double number = value.toDouble();
        if (std::isfinite(number) && std::trunc(number) == number)
            return number != 0;
    }
    return std::nullopt;
}

std::optional<ClaimClassification> parseClaimClassification(const std::optional<QJsonObject> &json,
                                                            const QString &statement)
{
    if (!json)
        return std::nullopt;
    ClaimClassification c;
    c.isVerifiable = readLenientBool(json->value(QLatin1String("isVerifiable"))).value_or(false);
    c.claimType = readTrimmedString(json->value(QLatin1String("claimType"))).value_or(QStringLiteral("general"));
    c.normalizedClaim = readTrimmedString(json->value(QLatin1String("normalizedClaim")))
                            .value_or(readTrimmedString(json->value(QLatin1String("normalized")))
                                          .value_or(statement.trimmed()));
    if (c.normalizedClaim.isEmpty()) {
        PipelineTrace::write([&]() -> QString {
            return QStringLiteral("LiveInsightPipeline.classifyClaim parseFailed keys=") + sortedKeysText(*json);
        });
        return std::nullopt;
    }
    PipelineTrace::write([&]() -> QString {
        return QStringLiteral("LiveInsightPipeline.classifyClaim parsed isVerifiable=")
            + (c.isVerifiable ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral(" claimType=")
            + c.claimType + QStringLiteral(" normalizedLen=") + QString::number(Graphemes::count(c.normalizedClaim));
    });
    return c;
}

} // namespace InsightReplyParser
