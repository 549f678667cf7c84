// SPDX-License-Identifier: MIT
#include "ai/CVSummary.h"

#include "ai/AIModelClient.h"
#include "ai/AITranslationService.h"
#include "resume/CVExtractionError.h"
#include "Utilities/Constants.h"
#include "Utilities/Graphemes.h"
#include "Utilities/Json.h"
#include "Utilities/Localization.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace CVExtraction {

namespace {

constexpr double kSummaryTemperature = 0.2;
constexpr double kSummaryTimeoutSeconds = 30;

// A missing key, null or another type gives an empty string: {"yearsOfExperience": 5} yields "",
// not "5".
QString stringField(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : QString();
}

// All or nothing: ["C++", 3] gives an empty list, not a list with only "C++".
QStringList stringListField(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (!value.isArray())
        return {};
    QStringList list;
    for (const QJsonValue &item : value.toArray()) {
        if (!item.isString())
            return {};
        list.append(item.toString());
    }
    return list;
}

} // namespace

// The field names in this text are the keys parseSummary() reads. Renaming one only here would
// leave that field empty without an error.
QString summarySystemInstruction(const QString &languageName)
{
    const QString &l = languageName;
    return QStringList{
        QStringLiteral("You are an HR assistant. Extract key information from this resume/CV. The CV may be in any language — respond in ")
            + l + QStringLiteral(". Translate foreign-language content to ") + l
            + QStringLiteral(". Return ONLY a JSON object with these fields:"),
        QStringLiteral("{"),
        QStringLiteral("  \"candidateName\": \"Full Name (keep original script if non-Latin, add romanized in parentheses)\","),
        QStringLiteral("  \"currentRole\": \"Most recent job title in English\","),
        QStringLiteral("  \"yearsOfExperience\": \"e.g. 5 years\","),
        QStringLiteral("  \"keySkills\": [\"skill1\", \"skill2\", \"skill3\", \"skill4\", \"skill5\"],"),
        QStringLiteral("  \"summary\": \"2-3 sentence brief in ") + l
            + QStringLiteral(" for an HR interviewer to quickly prepare for the call. Mention standout achievements and relevant experience.\""),
        QStringLiteral("}"),
        QStringLiteral("If a field cannot be determined, use an empty string \"\" — never use placeholder text. Return ONLY the JSON, no markdown fences, no extra text."),
    }
        .join(QLatin1Char('\n'));
}

CVSummary parseSummary(const QString &reply)
{
    QString text = reply.trimmed();
    // Fences are removed only when the reply starts with one, so backticks inside an unfenced
    // reply's strings survive. The "```json" form has to go first: removing the bare fence first
    // would leave the word json before the object and make the parse fail.
    if (text.startsWith(QLatin1String("```"))) {
        text.remove(QStringLiteral("```json"));
        text.remove(QStringLiteral("```"));
        text = text.trimmed();
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    // Text that is not JSON and JSON that is not an object raise different exception types, so a
    // caller that handles both must catch both.
    if (error.error != QJsonParseError::NoError)
        throw Json::JsonError(error.errorString());
    if (!document.isObject())
        throw CVExtractionError::parseError();
    const QJsonObject object = document.object();
    // Absent or mistyped fields become empty values, so {} gives an empty summary and not an
    // error.
    return CVSummary{
        .candidateName = stringField(object, QStringLiteral("candidateName")),
        .currentRole = stringField(object, QStringLiteral("currentRole")),
        .yearsOfExperience = stringField(object, QStringLiteral("yearsOfExperience")),
        .keySkills = stringListField(object, QStringLiteral("keySkills")),
        .summary = stringField(object, QStringLiteral("summary")),
    };
}

// Returns the summary unchanged when no translation is wanted. The candidate's name is not sent,
// so it keeps its spelling.
QCoro::Task<CVSummary> localizeSummary(CVSummary summary, const AITranslationService *translator)
{
    const QString target = Constants::translationTargetLanguageCode();
    if (target.isEmpty() || target == QLatin1String("en"))
        co_return summary;
    // Three fixed positions come first and the skills last, so their number can vary: two skills
    // make five texts, with the skills at 3 and 4.
    const QStringList texts = QStringList{summary.currentRole, summary.yearsOfExperience, summary.summary} + summary.keySkills;
    // Declared outside the if block so that a translator created here lives in the coroutine frame
    // until the awaited batch has finished.
    std::unique_ptr<AITranslationService> own;
    if (!translator) {
        own = std::make_unique<AITranslationService>();
        translator = own.get();
    }
    const QStringList translated = co_await translator->translateBatch(texts, target);
    // at() requires a valid index, so the size is checked before the positions are read.
    if (translated.size() != texts.size())
        co_return summary;
    CVSummary result = summary;
    result.currentRole = translated.at(0);
    result.yearsOfExperience = translated.at(1);
    result.summary = translated.at(2);
    // Takes everything after the fixed positions; with no skills this is an empty list.
    result.keySkills = translated.mid(3);
    co_return result;
}

QCoro::Task<CVSummary> summarize(QString resumeText, const AITranslationService *translator, Sleeper *sleeper,
                                 CancelToken token)
{
    // Checked first, so that a missing key gives the user a readable message and no request is
    // made. As this is a coroutine, the exception reaches the caller when it awaits the task.
    if (!Constants::openAIAPIKey())
        throw CVExtractionError::apiError(
            localizeText(QStringLiteral("AI service is currently unavailable. Please contact your workspace administrator."),
                         QStringLiteral("Сервис ИИ сейчас недоступен. Обратитесь к администратору рабочего пространства.")));
    const QString instruction = summarySystemInstruction(Constants::appLanguageName());
    // Cutting by graphemes keeps a long resume within the input limit without splitting a visible
    // character.
    const QString prompt = Graphemes::prefix(resumeText, kSummaryInputCharacters);
    const QString reply =
        co_await AIModelClient::reply(AIModelClient::ReplyFormat::Json,
                                      instruction, prompt, kSummaryTemperature, kSummaryTimeoutSeconds, sleeper, token);
    // Exceptions from the model call and from parsing pass through to the caller, whereas a
    // translation without usable items leaves the parsed texts in place.
    CVSummary parsed = parseSummary(reply);
    CVSummary localized = co_await localizeSummary(std::move(parsed), translator);
    co_return localized;
}

} // namespace CVExtraction
