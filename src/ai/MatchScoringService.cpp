// SPDX-License-Identifier: MIT
#include "ai/MatchScoringService.h"

#include "ai/AIModelClient.h"
#include "ai/AITranslationService.h"
#include "ai/Calibration.h"
#include "ai/LocalMatchScorer.h"
#include "ai/MatchScoringError.h"
#include "ai/ModelReplyJson.h"
#include "Utilities/Constants.h"
#include "Utilities/Graphemes.h"
#include "Utilities/Json.h"
#include "Utilities/Localization.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

namespace {

/// A model number made safe: finite, then within [low, high]. A value that is not a number
/// is left for the strict reader to reject with its own message.
QJsonValue boundedNumber(const QJsonValue &value, double low, double high, bool integer)
{
    // Returned unchanged, so a score sent as a string such as "85" is not converted here.
    if (!value.isDouble())
        return value;
    const double d = value.toDouble();
    // The JSON reader already refuses numbers beyond a double's range; a value that is
    // not finite all the same must never reach an integer conversion.
    if (!std::isfinite(d))
        throw MatchScoringError::parseError();
    // Limiting comes before rounding, which keeps the integer conversion in range: for a 0 to 100
    // score, 150 becomes 100 and 84.5 becomes 85.
    const double bounded = std::clamp(d, low, high);
    return integer ? QJsonValue(qint64(std::llround(bounded))) : QJsonValue(bounded);
}

// Empty in two cases: there is no profile, or the profile yields no section. Callers treat both
// alike.
std::optional<QString> calibrationSection(const std::optional<CalibrationProfile> &profile)
{
    return profile ? Calibration::promptSection(*profile) : std::nullopt;
}

} // namespace

// Calibration is compared by the text it adds to the prompt, so two profiles with the same section
// are equal, as are no profile and one without a section. Skill lists must match in order and
// letter case as well.
bool MatchScoringService::Request::sameInputs(const Request &other) const
{
    return resumeText == other.resumeText && mustHaveSkills == other.mustHaveSkills
           && niceToHaveSkills == other.niceToHaveSkills && roleDescription == other.roleDescription
           && calibrationSection(calibration) == calibrationSection(other.calibration);
}

MatchScoringService::MatchScoringService(const AITranslationService &translator, Sleeper *sleeper)
    : m_translator(translator)
    , m_sleeper(sleeper)
{
}

// The role's requirements go into the instructions and the résumé is sent separately by
// userPrompt(). Only the role description is shortened; the skills are joined in full.
QString MatchScoringService::systemInstruction(const Request &request)
{
    const QString join = QStringLiteral(", ");
    QString prompt =
        QStringLiteral("You are an expert HR recruiter evaluating a candidate's resume against job requirements. "
                       "Analyze the resume and return a JSON match assessment.\n"
                       "\n"
                       "Job Requirements:\n"
                       "- Role: ")
        + Graphemes::prefix(request.roleDescription, kRoleDescriptionCharacters)
        + QStringLiteral("\n- Must-have skills: ") + request.mustHaveSkills.join(join)
        + QStringLiteral("\n- Nice-to-have skills: ") + request.niceToHaveSkills.join(join)
        + QStringLiteral(
            "\n"
            "\n"
            "Return ONLY a JSON object with this exact structure:\n"
            "{\n"
            "  \"overallScore\": 0-100,\n"
            "  \"skillMatches\": [\n"
            "    {\"skill\": \"skill name\", \"found\": true/false, \"confidence\": 0.0-1.0, \"evidence\": \"brief quote or null\"}\n"
            "  ],\n"
            "  \"skillGaps\": [\"missing skill 1\", \"missing skill 2\"],\n"
            "  \"standoutFactors\": [\"notable strength 1\", \"notable strength 2\"],\n"
            "  \"summary\": \"2-3 sentence assessment for the hiring manager\",\n"
            "  \"recommendation\": \"strong_match|good_match|partial_match|weak_match\"\n"
            "}\n"
            "\n"
            "Score guide: 85-100 = strong_match, 65-84 = good_match, 40-64 = partial_match, 0-39 = weak_match.\n"
            "Evaluate ALL listed skills. Return ONLY the JSON, no markdown fences.")
        + Constants::languageInstruction();
    // The section goes last, after the language instruction and a blank line. Without one, the
    // prompt ends with the language instruction.
    if (const std::optional<QString> section = calibrationSection(request.calibration))
        prompt += QStringLiteral("\n\n") + *section;
    return prompt;
}

QString MatchScoringService::userPrompt(const Request &request)
{
    return Graphemes::prefix(request.resumeText, kResumeCharacters);
}

// Numbers are brought into range on the raw JSON before MatchResult::fromJson() reads it, so a
// slightly excessive value such as a confidence of 1.2 becomes 1 instead of reaching the result.
MatchResult MatchScoringService::parseResponse(const QString &reply)
{
    QJsonObject object = Json::parseObject(withoutLeadingCodeFence(reply).toUtf8());
    const QString scoreKey = QStringLiteral("overallScore");
    // A missing score is not filled in; the key stays absent and the reader decides what that
    // means.
    if (object.contains(scoreKey))
        object.insert(scoreKey, boundedNumber(object.value(scoreKey), 0, 100, true));

    const QString matchesKey = QStringLiteral("skillMatches");
    if (object.value(matchesKey).isArray()) {
        QJsonArray matches = object.value(matchesKey).toArray();
        for (qsizetype i = 0; i < matches.size(); ++i) {
            // An element that is not an object stays in its place for the reader to judge.
            if (!matches.at(i).isObject())
                continue;
            // Qt's JSON containers hand out copies, so the edited match has to be put back into
            // the array, and the array back into the object, or the changes would be lost.
            QJsonObject match = matches.at(i).toObject();
            const QString confidenceKey = QStringLiteral("confidence");
            if (match.contains(confidenceKey))
                match.insert(confidenceKey, boundedNumber(match.value(confidenceKey), 0, 1, false));
            // The scored name is ours to record, never the model's to claim.
            match.remove(QStringLiteral("sourceSkill"));
            matches.replace(i, match);
        }
        object.insert(matchesKey, matches);
    }
    return MatchResult::fromJson(object);
}

// Takes its own copy of the result and keeps it unmoved through the translation, because the
// original skill names are needed afterwards for comparison.
QCoro::Task<MatchResult> MatchScoringService::localize(MatchResult result) const
{
    const QString target = Constants::translationTargetLanguageCode();
    MatchResult translated = co_await m_translator.translateMatchResult(result, target);
    // Matches are paired by position, and checking both sizes keeps the indexes valid if the lists
    // differ in length.
    for (qsizetype i = 0; i < translated.skillMatches.size() && i < result.skillMatches.size(); ++i) {
        SkillMatch &match = translated.skillMatches[i];
        const SkillMatch &scored = result.skillMatches.at(i);
        // Only a name that the translation changed gets its source recorded; an unchanged name
        // needs no link back to the scored one.
        if (match.skill != scored.skill)
            match.sourceSkill = scored.sourceName();
    }
    co_return translated;
}

QCoro::Task<MatchResult> MatchScoringService::score(Request request, CancelToken token) const
{
    // Read once, before any suspension, so the choice between model and local scoring is fixed for
    // the whole call.
    const bool modelPath = Constants::openAIAPIKey().has_value();
    // The résumé is checked first, so a request that lacks both a résumé and requirements reports
    // the missing résumé. Both checks apply to local scoring too.
    if (request.resumeText.trimmed().isEmpty())
        throw MatchScoringError::noResumeText();
    // A description of blanks is a description: only the empty one counts as none.
    if (request.mustHaveSkills.isEmpty() && request.niceToHaveSkills.isEmpty() && request.roleDescription.isEmpty())
        throw MatchScoringError::noJobRequirements();

    MatchResult result;
    if (!modelPath) {
        // Without an OpenAI key the assessment is made here, whatever other key is set.
        result = LocalMatchScorer::score(request.resumeText, request.mustHaveSkills, request.niceToHaveSkills,
                                         request.roleDescription);
    } else {
        // Both prompts are locals of the coroutine, so they stay alive while the request is
        // suspended.
        const QString system = systemInstruction(request);
        const QString user = userPrompt(request);
        const QString reply = co_await AIModelClient::reply(AIModelClient::ReplyFormat::Json,
                                                            system, user, kTemperature, kTimeoutSeconds, m_sleeper, token);
        // A failed request or an unreadable reply leaves as an exception; the local scorer is not
        // used as a fallback once the model path is chosen.
        result = parseResponse(reply);
    }
    // Both paths end here, so a locally made assessment goes through translation just like a
    // model's.
    MatchResult localized = co_await localize(std::move(result));
    co_return localized;
}
