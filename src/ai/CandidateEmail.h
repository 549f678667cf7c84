// SPDX-License-Identifier: MIT
#pragma once

#include "model/EmailIntent.h"
#include "Utilities/CancelToken.h"

#include <QCoroAsyncGenerator>
#include <QList>
#include <QString>

#include <optional>

class Candidate;
class Sleeper;

/// @brief One piece of a drafted e-mail: the subject line, or text to append to the body.
struct EmailStreamToken
{
    enum class Kind { Subject, BodyDelta };
    Kind kind = Kind::Subject;
    QString text;

    friend bool operator==(const EmailStreamToken &, const EmailStreamToken &) = default;
};

/// @brief A recruiter's e-mail to a candidate (or to someone typed in by hand) written by a
/// language model for one of the six intents. The draft arrives as a stream: the subject,
/// then at most one piece of body, once the whole reply is in.
///
/// Failures end the stream: GenerationError::noApiKey when no model key is configured as the
/// stream is made (no service is asked), otherwise the model client's own error. Reads the
/// records it is given while the stream is made and nothing afterwards; writes nothing.
namespace CandidateEmail {

inline constexpr double kTemperature = 0.7;
inline constexpr double kTimeoutSeconds = 30;
inline constexpr qsizetype kNotesCharacters = 500;

/// Whom the e-mail is written for: a candidate record, or a recipient typed in by hand.
enum class Audience { Candidate, Recipient };

/// "an interview invitation email", … as the prompt names the kind of e-mail.
[[nodiscard]] QString kindPhrase(EmailIntent intent);
/// "warm, enthusiastic, and professional", … as the prompt names the tone.
[[nodiscard]] QString tonePhrase(EmailIntent intent);

/// @brief What the model is told about @p candidate: identity, role applied for, match,
/// résumé summary, skills (only without a match), the latest analysed interview and notes.
[[nodiscard]] QString buildCandidateContext(const Candidate &candidate);

/// The system prompt, with the interface language's instruction for a language other than English.
[[nodiscard]] QString systemPrompt(Audience audience, const QString &organizationName, EmailIntent intent,
                                   const QString &senderName);
[[nodiscard]] QString candidateUserPrompt(const QString &candidateContext, const std::optional<QString> &additionalContext);
[[nodiscard]] QString recipientUserPrompt(const std::optional<QString> &recipientName,
                                          const std::optional<QString> &recipientEmail,
                                          const std::optional<QString> &additionalContext);

/// @brief Splits a whole reply into its tokens: the first line (spaces and tabs trimmed) as
/// the subject, always; the body from the line after the first line holding "---" (or from
/// the second line when none does), trimmed, when anything is left. Every line break ends a
/// line (Blanks::isLineBreak; a Windows "\r\n" counts once), and the body's come out as "\n".
[[nodiscard]] QList<EmailStreamToken> splitReply(const QString &reply);

/// @brief Drafts an e-mail about @p candidate, signed by @p senderName for @p organizationName.
/// @p additionalContext, when present (even empty), is passed on to the model as such.
/// The prompts are made at once; the model is asked when the stream is first read.
[[nodiscard]] QCoro::AsyncGenerator<EmailStreamToken>
streamCandidateEmail(const Candidate &candidate, const QString &organizationName, EmailIntent intent,
                     const QString &senderName, const std::optional<QString> &additionalContext,
                     Sleeper *sleeper = nullptr, CancelToken token = {});

/// @brief Drafts an e-mail to someone without a candidate record.
[[nodiscard]] QCoro::AsyncGenerator<EmailStreamToken>
streamRecipientEmail(const std::optional<QString> &recipientName, const std::optional<QString> &recipientEmail,
                     const QString &organizationName, EmailIntent intent, const QString &senderName,
                     const std::optional<QString> &additionalContext, Sleeper *sleeper = nullptr,
                     CancelToken token = {});

} // namespace CandidateEmail
