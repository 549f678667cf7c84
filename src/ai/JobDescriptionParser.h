// SPDX-License-Identifier: MIT
#pragma once

#include "ai/ParsedJobDescription.h"
#include "Utilities/CancelToken.h"

#include <QCoroTask>
#include <QString>

class AITranslationService;
class Sleeper;

/// @brief Turns a pasted job description into a job posting's fields through a language
/// model (Gemini first when its key is set, then OpenAI), in the translation target language.
///
/// Holds no state of its own; concurrent calls are independent.
class JobDescriptionParser
{
public:
    static constexpr double kTemperature = 0.2;
    static constexpr double kTimeoutSeconds = 30;
    static constexpr qsizetype kDescriptionCharacters = 12000;

    /// @param translator brings the fields into the target language; must outlive the parser.
    /// @param sleeper bounds the model requests; the process sleeper when null.
    explicit JobDescriptionParser(const AITranslationService &translator, Sleeper *sleeper = nullptr);

    /// @brief Asks the model about @p text (its first 12000 characters, as given).
    /// @throws AIModelError, NetworkError, Json::JsonError (the reply is not JSON) or
    /// JobDescriptionParsingError (the reply is JSON but not an object).
    QCoro::Task<ParsedJobDescription> parse(QString text, CancelToken token = {}) const;

    /// The model's instructions, word for word, with the language suffix.
    [[nodiscard]] static QString systemInstruction();
    /// @brief Reads a reply: a code fence around it is removed, anything else must be the JSON
    /// object itself. A field that is missing or of another type is empty; a skill list
    /// with any element that is not a string is empty.
    [[nodiscard]] static ParsedJobDescription decode(const QString &reply);
    /// @brief The fields translated in one batch into the target language; unchanged for an
    /// English target or when the translation does not come back whole.
    QCoro::Task<ParsedJobDescription> localize(ParsedJobDescription parsed) const;

private:
    const AITranslationService &m_translator;
    Sleeper *m_sleeper;
};
