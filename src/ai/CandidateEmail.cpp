// SPDX-License-Identifier: MIT
#include "ai/CandidateEmail.h"

#include "ai/AIModelClient.h"
#include "ai/CandidateReport.h"
#include "ai/GenerationError.h"
#include "model/Candidate.h"
#include "model/Interview.h"
#include "model/JobPosting.h"
#include "Utilities/Blanks.h"
#include "Utilities/Constants.h"
#include "Utilities/Graphemes.h"
#include "Utilities/Localization.h"

namespace CandidateEmail {

namespace {

const QString kListJoin = QStringLiteral(", ");

// An absent text and an empty one both count as missing; one of blanks alone counts as text.
bool nonEmpty(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

// The candidate's own role wins. Otherwise the role of the first interview in the list is taken,
// which may be null as well, so callers must check the result.
const JobPosting *postingAppliedFor(const Candidate &candidate)
{
    if (const JobPosting *own = candidate.jobPosting())
        return own;
    const QList<Interview *> interviews = candidate.interviews();
    return interviews.isEmpty() ? nullptr : interviews.first()->jobPosting();
}

// The name line is written even for an empty name, so this block is never empty and can always
// open the context.
QString identityBlock(const Candidate &candidate)
{
    QString block = QStringLiteral("Name: ") + candidate.name();
    if (nonEmpty(candidate.extractedRole()))
        block += QStringLiteral("\nRole: ") + *candidate.extractedRole();
    if (nonEmpty(candidate.extractedExperience()))
        block += QStringLiteral("\nExperience: ") + *candidate.extractedExperience();
    // An address that is set is told even when it is empty.
    if (const auto email = candidate.email())
        block += QStringLiteral("\nEmail: ") + *email;
    return block;
}

// Only the interview that latestInterview() gives is looked at: when it has no analysis the block
// is empty, and no other interview is tried. The fit and recommendation lines are written whatever
// they hold, while empty lists are left out.
QString interviewBlock(const Candidate &candidate)
{
    const Interview *latest = candidate.latestInterview();
    const auto analysis = latest ? latest->analysis() : std::nullopt;
    if (!analysis)
        return {};
    QString block = QStringLiteral("Interview Performance:\n  Overall Fit: ") + analysis->fitDisplayName();
    if (!analysis->strengths.isEmpty())
        block += QStringLiteral("\n  Strengths: ") + analysis->strengths.join(kListJoin);
    if (!analysis->concerns.isEmpty())
        block += QStringLiteral("\n  Concerns: ") + analysis->concerns.join(kListJoin);
    block += QStringLiteral("\n  Recommendation: ") + analysis->recommendation;
    // Whole minutes, rounded down: 1799 seconds read as 29 minutes, and anything under 60 as 0.
    if (const auto seconds = latest->recordedDuration())
        block += QStringLiteral("\n  Duration: ") + QString::number(qint64(*seconds / 60)) + QStringLiteral(" minutes");
    return block;
}

// The heading brings its own blank line before it, so an absent context leaves no gap in either of
// the user prompts.
QString additionalContextText(const std::optional<QString> &additionalContext)
{
    // Present but empty still says so: the composer decides what it passes.
    return additionalContext ? QStringLiteral("\n\nAdditional context:\n") + *additionalContext : QString();
}

// One key is enough to go ahead. Both stream functions ask this before they build a prompt.
bool anyModelKey()
{
    return Constants::geminiAPIKey() || Constants::openAIAPIKey();
}

/// The stream of a draft that cannot be made: nothing, then @p error.
QCoro::AsyncGenerator<EmailStreamToken> failed(GenerationError error)
{
    throw error;
    // Never reached, but it makes this function a coroutine. Without it the error would be thrown
    // at the call and not when the stream is read.
    co_return;
}

/// Asks the model and hands out the reply's tokens. Holds only the prompts: the records
/// were read when they were made.
QCoro::AsyncGenerator<EmailStreamToken> draft(QString system, QString user, Sleeper *sleeper, CancelToken token)
{
    // Nothing is handed out until the whole reply is in, and an error from the client leaves
    // through this co_await and ends the stream. The prompts belong to the coroutine, but the
    // sleeper is a bare pointer: one that the caller passes must outlive the stream.
    const QString reply =
        co_await AIModelClient::reply(AIModelClient::ReplyFormat::Text,
                                      std::move(system), std::move(user), kTemperature, kTimeoutSeconds, sleeper, token);
    const QList<EmailStreamToken> tokens = splitReply(reply);
    for (const EmailStreamToken &token : tokens) {
        // The list is const, so co_yield gets a copy of its own, which stays alive until the
        // reader asks for the next token.
        EmailStreamToken next = token;
        co_yield next;
    }
}

/// Spaces and tabs off both ends; other white space stays.
QString withoutSpacesAndTabs(const QString &line)
{
    // The two ends move towards each other and stop when they meet, so a line of blanks alone
    // gives an empty string. For two spaces, "Hi" and a tab, begin stops at 2 and end at 4, which
    // leaves "Hi".
    qsizetype begin = 0;
    qsizetype end = line.size();
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (begin < end && blank(line.at(begin)))
        ++begin;
    while (end > begin && blank(line.at(end - 1)))
        --end;
    return line.mid(begin, end - begin);
}

} // namespace

// Each phrase brings its own article, because systemPrompt() puts it straight after "Write " and
// before " that is ": "Write a follow-up email that is friendly, concise, and professional".
QString kindPhrase(EmailIntent intent)
{
    switch (intent) {
    case EmailIntent::Invite: return QStringLiteral("an interview invitation email");
    case EmailIntent::Offer: return QStringLiteral("an offer letter email");
    case EmailIntent::Rejection: return QStringLiteral("a respectful application update / rejection email");
    case EmailIntent::FollowUp: return QStringLiteral("a follow-up email");
    case EmailIntent::Acknowledgment: return QStringLiteral("an application acknowledgment email");
    case EmailIntent::Reschedule: return QStringLiteral("a professional interview reschedule notification email");
    }
    // The switch has no default, so a compiler can warn about an intent without a phrase. A value
    // outside the enumeration gives an empty phrase and leaves a hole in the sentence.
    return {};
}

QString tonePhrase(EmailIntent intent)
{
    switch (intent) {
    case EmailIntent::Invite: return QStringLiteral("warm, enthusiastic, and professional");
    case EmailIntent::Offer: return QStringLiteral("excited, congratulatory, and professional");
    case EmailIntent::Rejection: return QStringLiteral("empathetic, respectful, and encouraging");
    case EmailIntent::FollowUp: return QStringLiteral("friendly, concise, and professional");
    case EmailIntent::Acknowledgment: return QStringLiteral("warm, reassuring, and professional");
    case EmailIntent::Reschedule: return QStringLiteral("apologetic, accommodating, and professional");
    }
    return {};
}

// Blocks with nothing to say are left out before the join, so exactly one blank line stands
// between the blocks that remain.
QString buildCandidateContext(const Candidate &candidate)
{
    QStringList blocks{identityBlock(candidate)};
    if (const JobPosting *posting = postingAppliedFor(candidate)) {
        QString block = QStringLiteral("Applied for: ") + posting->title();
        if (nonEmpty(posting->department()))
            block += QStringLiteral(" (") + *posting->department() + QLatin1Char(')');
        blocks.append(block);
    }
    // Read once and used twice: for the match block, and below to decide whether the plain skill
    // list is needed.
    const auto match = candidate.matchDetails();
    if (const QString block = CandidateReport::matchBlock(candidate, match); !block.isEmpty())
        blocks.append(block);
    if (nonEmpty(candidate.extractedSummary()))
        blocks.append(QStringLiteral("AI Summary: ") + *candidate.extractedSummary());
    // The test is on the stored match and not on its block: a match keeps this list out even when
    // matchBlock() returned nothing.
    if (const QStringList skills = candidate.extractedSkills(); !match && !skills.isEmpty())
        blocks.append(QStringLiteral("Skills: ") + skills.join(kListJoin));
    if (const QString block = interviewBlock(candidate); !block.isEmpty())
        blocks.append(block);
    if (nonEmpty(candidate.notes()))
        blocks.append(QStringLiteral("Notes: ") + Graphemes::prefix(*candidate.notes(), kNotesCharacters));
    return blocks.join(QStringLiteral("\n\n"));
}

QString systemPrompt(Audience audience, const QString &organizationName, EmailIntent intent, const QString &senderName)
{
    // Both texts must end in "Sign off as ", since the quoted sender name is put right after them.
    // Only the recipient's text allows for a missing name, because a typed-in recipient may have
    // none.
    const QString rules =
        audience == Audience::Candidate
            ? QStringLiteral(".\n\nRules:\n- Personalize using candidate context. Reference specific skills, experience, "
                             "or interview observations.\n- 3-5 short paragraphs max. First name in greeting. Sign off as ")
            : QStringLiteral(".\n\nRules:\n- Use the recipient name in the greeting if provided, otherwise use a "
                             "professional generic greeting.\n- 3-5 short paragraphs max. Sign off as ");
    // The format asked for at the end is what splitReply() takes apart: subject, a line of "---",
    // then the body. Change the two together.
    return QStringLiteral("You are an expert HR communication assistant at ") + organizationName
           + QStringLiteral(".\nWrite ") + kindPhrase(intent) + QStringLiteral(" that is ") + tonePhrase(intent) + rules
           + QLatin1Char('"') + senderName + QLatin1Char('"')
           + QStringLiteral(".\n- No placeholder brackets. No email headers. Modern professional tone.")
           + Constants::languageInstruction()
           + QStringLiteral("\n\nOutput format (STRICTLY follow this):\nFirst line: the email subject (NO prefix, just "
                            "the subject text)\nSecond line: exactly ---\nRemaining lines: the email body");
}

QString candidateUserPrompt(const QString &candidateContext, const std::optional<QString> &additionalContext)
{
    return QStringLiteral("Candidate context:\n") + candidateContext + additionalContextText(additionalContext)
           + QStringLiteral("\n\nWrite the email now.");
}

QString recipientUserPrompt(const std::optional<QString> &recipientName, const std::optional<QString> &recipientEmail,
                            const std::optional<QString> &additionalContext)
{
    QString info;
    if (nonEmpty(recipientName))
        info += QStringLiteral("Recipient name: ") + *recipientName + QLatin1Char('\n');
    if (nonEmpty(recipientEmail))
        info += QStringLiteral("Recipient email: ") + *recipientEmail + QLatin1Char('\n');
    // Used only when both name and address are absent or empty, so the model is told that nothing
    // is known and does not face an empty section.
    if (info.isEmpty())
        info = localizeText(QStringLiteral("No specific recipient information provided."),
                            QStringLiteral("Сведений о получателе нет."));
    return QStringLiteral("Recipient context:\n") + info + additionalContextText(additionalContext)
           + QStringLiteral("\n\nWrite the email now.");
}

QList<EmailStreamToken> splitReply(const QString &reply)
{
    // Every kind of line break ends a line (a Windows "\r\n" once): a subject must hold none,
    // since a mail program would take the rest for headers or a body of its own.
    QString text = reply;
    // Pairs must be replaced before the single characters. Otherwise "\r\n" would turn into two
    // line breaks, and each line of the body would be followed by an empty one.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (QChar &c : text) {
        if (Blanks::isLineBreak(c))
            c = QLatin1Char('\n');
    }
    const QStringList lines = text.split(QLatin1Char('\n'));

    // Splitting an empty text still gives one empty line, so first() is valid and an empty reply
    // yields an empty subject.
    QList<EmailStreamToken> tokens{{EmailStreamToken::Kind::Subject, withoutSpacesAndTabs(lines.first())}};
    // The value for a reply without a separator: the body then starts at the second line.
    qsizetype bodyStart = 1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Any line that contains the three dashes will do, so "----" or dashes with blanks around
        // them also separate. Only the first such line counts; later ones stay in the body. For
        // "Hello", "---", "", "Dear Ann," the match is at 1, the body starts at 2, and trimming
        // removes the empty line.
        if (lines.at(i).contains(QStringLiteral("---"))) {
            bodyStart = i + 1;
            break;
        }
    }
    // When the separator is the last line, bodyStart equals the number of lines and only the
    // subject is returned.
    if (bodyStart < lines.size()) {
        const QString body = lines.mid(bodyStart).join(QLatin1Char('\n')).trimmed();
        if (!body.isEmpty())
            tokens.append({EmailStreamToken::Kind::BodyDelta, body});
    }
    return tokens;
}

// An ordinary function and not a coroutine: its body runs at the call, so the references are done
// with when it returns, and draft() owns the finished prompts. As a coroutine it would read the
// candidate only when the stream is first read, when the record may be gone.
QCoro::AsyncGenerator<EmailStreamToken> streamCandidateEmail(const Candidate &candidate, const QString &organizationName,
                                                             EmailIntent intent, const QString &senderName,
                                                             const std::optional<QString> &additionalContext,
                                                             Sleeper *sleeper, CancelToken token)
{
    // The missing key is reported through the stream, so a caller handles it in the same place as
    // an error from the model.
    if (!anyModelKey())
        return failed(GenerationError::noApiKey());
    QString system = systemPrompt(Audience::Candidate, organizationName, intent, senderName);
    QString user = candidateUserPrompt(buildCandidateContext(candidate), additionalContext);
    return draft(std::move(system), std::move(user), sleeper, std::move(token));
}

QCoro::AsyncGenerator<EmailStreamToken> streamRecipientEmail(const std::optional<QString> &recipientName,
                                                             const std::optional<QString> &recipientEmail,
                                                             const QString &organizationName, EmailIntent intent,
                                                             const QString &senderName,
                                                             const std::optional<QString> &additionalContext,
                                                             Sleeper *sleeper, CancelToken token)
{
    // The same check as for a candidate, made before the prompts are built.
    if (!anyModelKey())
        return failed(GenerationError::noApiKey());
    QString system = systemPrompt(Audience::Recipient, organizationName, intent, senderName);
    QString user = recipientUserPrompt(recipientName, recipientEmail, additionalContext);
    return draft(std::move(system), std::move(user), sleeper, std::move(token));
}

} // namespace CandidateEmail
