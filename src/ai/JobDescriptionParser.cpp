// SPDX-License-Identifier: MIT
#include "ai/JobDescriptionParser.h"

#include "ai/AIModelClient.h"
#include "ai/AITranslationService.h"
#include "ai/MatchScoringError.h"
#include "ai/ModelReplyJson.h"
#include "Utilities/Constants.h"
#include "Utilities/Graphemes.h"
#include "Utilities/Json.h"
#include "Utilities/Localization.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// The value is taken without any conversion: a number under "title" gives an empty string, not its
// digits, and a missing key reads as an undefined value that fails the same test.
QString stringField(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : QString();
}

// The list is taken whole or not at all: ["Qt", 3] gives an empty list and drops "Qt" too, so
// callers see no difference between a missing list and a malformed one.
QStringList skillsField(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (!value.isArray())
        return {};
    QStringList skills;
    for (const QJsonValue &element : value.toArray()) {
        if (!element.isString())
            return {};
        skills.append(element.toString());
    }
    return skills;
}

} // namespace

JobDescriptionParser::JobDescriptionParser(const AITranslationService &translator, Sleeper *sleeper)
    : m_translator(translator)
    , m_sleeper(sleeper)
{
}

QString JobDescriptionParser::systemInstruction()
{
    // The key names spelled out here are the ones decode() looks up, so a renamed key has to
    // change in both places or its field comes back empty.
    return QStringLiteral(
               "You are an HR assistant. Extract structured information from this job description. "
               "Return ONLY a JSON object with these fields:\n"
               "{\n"
               "  \"title\": \"The job title\",\n"
               "  \"department\": \"The department or team (e.g. Engineering, Marketing)\",\n"
               "  \"roleDescription\": \"A clean role description \u2014 strip boilerplate, legal disclaimers, "
               "company overview, and section headers. Keep only the core responsibilities and role summary.\",\n"
               "  \"mustHaveSkills\": [\"skill1\", \"skill2\"],\n"
               "  \"niceToHaveSkills\": [\"skill1\", \"skill2\"]\n"
               "}\n"
               "Guidelines:\n"
               "- For skills, separate required/must-have from preferred/nice-to-have/bonus.\n"
               "- If the posting doesn't distinguish, put all skills in mustHaveSkills.\n"
               "- Keep each skill concise (1-4 words).\n"
               "- If a field cannot be determined, use an empty string \"\" or empty array [].\n"
               "- Return ONLY the JSON, no markdown fences, no extra text.")
           + Constants::languageInstruction();
}

ParsedJobDescription JobDescriptionParser::decode(const QString &reply)
{
    QJsonParseError error{};
    // The parser works on UTF-8 bytes, so the offset reported below counts bytes of the text after
    // the fence is removed, not characters of the original reply.
    const QJsonDocument document = QJsonDocument::fromJson(withoutLeadingCodeFence(reply).toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        throw Json::JsonError(QStringLiteral("The reply is not valid JSON: %1 at offset %2")
                                  .arg(error.errorString())
                                  .arg(error.offset));
    // A top-level array such as [] is valid JSON and passes the check above, so it needs its own
    // error.
    if (!document.isObject())
        throw JobDescriptionParsingError();
    const QJsonObject object = document.object();
    // The fields are filled by position. The two skill lists have the same type, so swapping them
    // would still compile.
    return {stringField(object, QStringLiteral("title")), stringField(object, QStringLiteral("department")),
            stringField(object, QStringLiteral("roleDescription")), skillsField(object, QStringLiteral("mustHaveSkills")),
            skillsField(object, QStringLiteral("niceToHaveSkills"))};
}

QCoro::Task<ParsedJobDescription> JobDescriptionParser::localize(ParsedJobDescription parsed) const
{
    const QString target = Constants::translationTargetLanguageCode();
    if (AITranslationService::isNoTranslationTarget(target))
        co_return parsed;
    // The order is fixed: title, department and description at indexes 0 to 2, then the must-have
    // skills, then the nice-to-have ones. The code after the await takes the batch apart by these
    // positions.
    QStringList texts{parsed.title, parsed.department, parsed.roleDescription};
    texts += parsed.mustHaveSkills;
    texts += parsed.niceToHaveSkills;
    const QStringList translated = co_await m_translator.translateBatch(texts, target);
    // Every index below relies on one translation per text, so a batch of another length is
    // dropped as a whole rather than assigned to the wrong fields.
    if (translated.size() != texts.size())
        co_return parsed;

    // With 2 must-have and 3 nice-to-have skills the batch holds 8 texts: indexes 3 and 4 are the
    // must-have skills, and 5 to 7 the rest.
    const qsizetype must = parsed.mustHaveSkills.size();
    ParsedJobDescription out;
    out.title = translated.at(0);
    out.department = translated.at(1);
    out.roleDescription = translated.at(2);
    out.mustHaveSkills = translated.mid(3, must);
    out.niceToHaveSkills = translated.mid(3 + must);
    co_return out;
}

// The text and the token are taken by value because the coroutine suspends, and a reference to a
// caller's temporary could dangle by the time it resumes.
QCoro::Task<ParsedJobDescription> JobDescriptionParser::parse(QString text, CancelToken token) const
{
    const QString system = systemInstruction();
    const QString user = Graphemes::prefix(text, kDescriptionCharacters);
    const QString reply = co_await AIModelClient::reply(AIModelClient::ReplyFormat::Json,
                                                        system, user, kTemperature, kTimeoutSeconds, m_sleeper, token);
    // Decoding comes before translation, so an unreadable reply throws without a translation being
    // requested.
    ParsedJobDescription decoded = decode(reply);
    ParsedJobDescription localized = co_await localize(std::move(decoded));
    co_return localized;
}
