// SPDX-License-Identifier: MIT
#pragma once

#include "model/InterviewPrepGuide.h"
#include "Utilities/CancelToken.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

class AITranslationService;
class Candidate;
class JobPosting;
class Sleeper;

/// @brief Makes an interview prep guide for one candidate and one role: by a language model
/// when a key is configured (Gemini first, then OpenAI), otherwise from a fixed English
/// template. Either guide comes back in the translation target language. Reads the records
/// it is given and writes nothing; storing the guide is the caller's.
namespace PrepGuideGenerator {

inline constexpr double kTemperature = 0.5;
inline constexpr double kTimeoutSeconds = 30;
inline constexpr qsizetype kResumeCharacters = 8000;

/// Keeps the first of each name compared trimmed and case-folded; drops blank names.
[[nodiscard]] QStringList dedupeSkillNames(const QStringList &names);
/// Keeps the first question of each exact wording.
[[nodiscard]] QList<PrepQuestion> dedupeQuestions(const QList<PrepQuestion> &questions);
/// The candidates' skill gaps as written, most frequent first, ties in text order.
[[nodiscard]] QStringList peerSkillGapPatterns(const QList<Candidate *> &candidates);

/// @brief The template guide, in English; never fails. @p allCandidates are the role's
/// candidates, @p candidate among them.
[[nodiscard]] InterviewPrepGuide localGuide(const Candidate &candidate, const JobPosting &jobPosting,
                                            const QList<Candidate *> &allCandidates, const QString &companyName);

/// The candidate's profile, the role, the match, the résumé and the peers already interviewed.
[[nodiscard]] QString buildContext(const Candidate &candidate, const JobPosting &jobPosting,
                                   const QList<Candidate *> &allCandidates);
[[nodiscard]] QString systemInstruction(const QString &companyName);
[[nodiscard]] QString userPrompt(const QString &context);
/// @brief Reads a model reply (code fences removed) as a guide.
/// @throws GenerationError::parseError when it is not one guide object.
[[nodiscard]] InterviewPrepGuide parseReply(const QString &reply);

/// Translates every text of @p guide into the target language; unchanged when the
/// translator skips, fails or returns another number of texts.
QCoro::Task<InterviewPrepGuide> localize(const AITranslationService &translator, InterviewPrepGuide guide);

/// @brief Makes the guide. @throws GenerationError::parseError for an unreadable reply, or the
/// model client's error. Without any key it never fails.
QCoro::Task<InterviewPrepGuide> generate(const AITranslationService &translator, const Candidate &candidate,
                                         const JobPosting &jobPosting, QList<Candidate *> allCandidates,
                                         QString companyName, Sleeper *sleeper = nullptr, CancelToken token = {});

} // namespace PrepGuideGenerator
