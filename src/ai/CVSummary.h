// SPDX-License-Identifier: MIT
#pragma once

#include "Utilities/CancelToken.h"
#include "Utilities/Sleeper.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

class AITranslationService;

/// @brief The model's short summary of a résumé. Every field is always there: what the
/// model did not give is empty.
struct CVSummary
{
    QString candidateName;     ///< as the model writes it (original script, romanised in parentheses)
    QString currentRole;       ///< most recent job title
    QString yearsOfExperience; ///< free text, such as "5 years"
    QStringList keySkills;     ///< in the model's order
    QString summary;           ///< two or three sentences for the interviewer

    friend bool operator==(const CVSummary &, const CVSummary &) = default;
};

namespace CVExtraction {

/// Most characters (user-perceived) of a résumé that reach the model.
inline constexpr qsizetype kSummaryInputCharacters = 12000;

/// @return the system instruction of the summary request, asking for @p languageName
/// (the English name of the interface language).
[[nodiscard]] QString summarySystemInstruction(const QString &languageName);

/// @brief Reads the model's reply. A reply that begins with a code fence loses every
/// "```json" and "```"; the rest must be exactly one JSON value.
/// @throws Json::JsonError when it is not JSON; CVExtractionError::parseError when it is
/// not an object. Fields of another type than asked give empty values, never an error.
[[nodiscard]] CVSummary parseSummary(const QString &reply);

/// @brief Translates the role, experience, summary and skills (never the name) into the
/// translation target language in one batch; hands the summary back unchanged for an
/// English or empty target, or when the batch comes back with another length.
QCoro::Task<CVSummary> localizeSummary(CVSummary summary, const AITranslationService *translator);

/// @brief Asks the model for the summary of @p resumeText (its first 12000 characters) and
/// translates it. Needs an OpenAI key even when Gemini is configured (Gemini is asked
/// first when it is, OpenAI after any Gemini failure).
/// @throws CVExtractionError::apiError without an OpenAI key; AIModelError, NetworkError or
/// Json::JsonError from the request; what parseSummary() throws.
/// @param translator translates the result; a service of its own when null.
QCoro::Task<CVSummary> summarize(QString resumeText, const AITranslationService *translator = nullptr,
                                 Sleeper *sleeper = nullptr, CancelToken token = {});

} // namespace CVExtraction
