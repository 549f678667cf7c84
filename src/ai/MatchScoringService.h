// SPDX-License-Identifier: MIT
#pragma once

#include "model/CalibrationProfile.h"
#include "model/MatchResult.h"
#include "Utilities/CancelToken.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

class AITranslationService;
class Sleeper;

/// @brief Scores a résumé against a role: by a language model when an OpenAI key is
/// configured (Gemini first when its key is set too), otherwise on the device
/// (LocalMatchScorer). Either way the result comes back in the translation target language.
///
/// Holds no state of its own; concurrent calls are independent. A failing model is never
/// replaced by local scoring: its error reaches the caller (AIModelError, NetworkError,
/// Json::JsonError or MatchScoringError). Every number of a model's reply is checked finite
/// and clamped (score 0…100, confidence 0…1) before it enters the result.
class MatchScoringService
{
public:
    static constexpr double kTemperature = 0.2;
    static constexpr double kTimeoutSeconds = 30;
    static constexpr qsizetype kResumeCharacters = 12000;
    static constexpr qsizetype kRoleDescriptionCharacters = 500;

    /// What one scoring is asked: the résumé and the role as they stand.
    struct Request
    {
        QString resumeText;
        QStringList mustHaveSkills;
        QStringList niceToHaveSkills;
        QString roleDescription;
        std::optional<CalibrationProfile> calibration;

        /// Equal when a scoring of one would send exactly what a scoring of the other sends.
        [[nodiscard]] bool sameInputs(const Request &other) const;
    };

    /// @param translator brings results into the target language; must outlive the service.
    /// @param sleeper bounds the model requests; the process sleeper when null.
    explicit MatchScoringService(const AITranslationService &translator, Sleeper *sleeper = nullptr);

    /// @brief Scores @p request. @throws MatchScoringError for a blank résumé or a role
    /// without skills and description; the model's, network's or reply's error otherwise.
    QCoro::Task<MatchResult> score(Request request, CancelToken token = {}) const;

    /// The model's instructions, word for word, with the language suffix and, from enough
    /// decisions on, the calibration section.
    [[nodiscard]] static QString systemInstruction(const Request &request);
    /// The résumé's first 12000 characters, without a label.
    [[nodiscard]] static QString userPrompt(const Request &request);
    /// @brief Reads a model's reply as a match result. The reply may be wrapped in a code
    /// fence; otherwise it must be the JSON object itself. A fractional or out-of-range score
    /// is rounded and clamped to 0…100, a confidence clamped to 0…1.
    /// @throws Json::JsonError for text that is not such an object (a key missing, a value
    /// of another type, an unknown recommendation); MatchScoringError::parseError for a
    /// number that is not finite.
    [[nodiscard]] static MatchResult parseResponse(const QString &reply);
    /// @brief Translates the result into the target language; a translated skill keeps its
    /// scored name in SkillMatch::sourceSkill.
    QCoro::Task<MatchResult> localize(MatchResult result) const;

private:
    const AITranslationService &m_translator;
    Sleeper *m_sleeper;
};
