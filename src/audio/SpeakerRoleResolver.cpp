// SPDX-License-Identifier: MIT
#include "audio/SpeakerRoleResolver.h"

#include "Utilities/Graphemes.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

// Turns one transcript segment into a speaker role with a confidence and a list of reason tags.
// configure() stores both names in normalised form and clears the turn history. resolve() first
// tries fixed answers based on the speaker id, then adds points to two scores from names, question
// marks and cue phrases. The gap between the scores picks the role and, through confidenceFor(),
// the confidence. m_lastResolvedRole carries over between calls and settles close scores, so the
// same text can get another role when segments come in a different order.
const QString kInterviewer = QStringLiteral("interviewer");
const QString kCandidate = QStringLiteral("candidate");

// Entries must already be in the form normalize() produces, lower-case and with "е" for "ё",
// because countCues() compares them as they stand.
const std::array<QString, 17> kInterviewerCues = {
    QStringLiteral("tell me"),       QStringLiteral("walk me through"), QStringLiteral("can you"),
    QStringLiteral("could you"),     QStringLiteral("why did you"),     QStringLiteral("how did you"),
    QStringLiteral("what did you"),  QStringLiteral("please describe"), QStringLiteral("let's discuss"),
    QStringLiteral("расскажите"),    QStringLiteral("опишите"),         QStringLiteral("как вы"),
    QStringLiteral("почему вы"),     QStringLiteral("что вы"),          QStringLiteral("могли бы"),
    QStringLiteral("можете"),        QStringLiteral("поделитесь"),
};

// The blanks are part of the match: " i " finds the word inside a sentence but not the letter in
// "this". Phrases may overlap, so "yes, i worked here" counts two cues, " i " and " i worked ".
const std::array<QString, 20> kCandidateCues = {
    QStringLiteral(" i "),         QStringLiteral(" i'm "),          QStringLiteral(" i've "),
    QStringLiteral(" i was "),     QStringLiteral(" i worked "),     QStringLiteral(" i built "),
    QStringLiteral(" i led "),     QStringLiteral(" my experience"), QStringLiteral(" we "),
    QStringLiteral(" our team"),   QStringLiteral("на прошлом месте"), QStringLiteral("я "),
    QStringLiteral("мой опыт"),    QStringLiteral("мы "),            QStringLiteral("я работал"),
    QStringLiteral("я работала"),  QStringLiteral("я сделал"),       QStringLiteral("я сделала"),
    QStringLiteral("я руководил"), QStringLiteral("опыт"),
};

std::optional<QString> normalizedName(const std::optional<QString> &name)
{
    if (!name)
        return std::nullopt;
    QString normalized = SpeakerRoleResolver::normalize(*name);
    if (normalized.isEmpty())
        return std::nullopt;
    return normalized;
}

// Uses the size of the gap, not its sign: scores of 1 and 4 give 3 and so 0.84. The role matters
// only at a gap of 0, where a role settled by a tie rule gets 0.55 and Unknown gets 0.45.
double confidenceFor(SpeakerSemanticRole role, int diff)
{
    switch (std::abs(diff)) {
    case 0:
        return role == SpeakerSemanticRole::Unknown ? 0.45 : 0.55;
    case 1:
        return 0.63;
    case 2:
        return 0.76;
    case 3:
        return 0.84;
    default:
        return 0.92;
    }
}

} // namespace

QString speakerSemanticRoleRawValue(SpeakerSemanticRole role)
{
    switch (role) {
    case SpeakerSemanticRole::Interviewer:
        return kInterviewer;
    case SpeakerSemanticRole::Candidate:
        return kCandidate;
    case SpeakerSemanticRole::Unknown:
        break;
    }
    return QStringLiteral("unknown");
}

std::optional<SpeakerSemanticRole> speakerSemanticRoleFromRawValue(const QString &raw)
{
    if (raw == kInterviewer)
        return SpeakerSemanticRole::Interviewer;
    if (raw == kCandidate)
        return SpeakerSemanticRole::Candidate;
    if (raw == QLatin1String("unknown"))
        return SpeakerSemanticRole::Unknown;
    return std::nullopt;
}

std::span<const QString> SpeakerRoleResolver::interviewerCues()
{
    return kInterviewerCues;
}

std::span<const QString> SpeakerRoleResolver::candidateCues()
{
    return kCandidateCues;
}

QString SpeakerRoleResolver::normalize(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QString();
    QString out = trimmed.toLower();
    out.replace(QLatin1Char('\n'), QLatin1Char(' '));
    out.replace(QLatin1Char('\t'), QLatin1Char(' '));
    // Lower-casing comes first, so this one replacement covers the capital letter too; "Артём" and
    // "Артем" then compare equal.
    out.replace(QChar(0x0451), QChar(0x0435));
    return out;
}

void SpeakerRoleResolver::configure(const std::optional<QString> &interviewerName,
                                    const std::optional<QString> &candidateName)
{
    m_interviewerNameNormalized = normalizedName(interviewerName);
    m_candidateNameNormalized = normalizedName(candidateName);
    // With equal names a mention cannot tell who is being addressed, so resolve() skips both name
    // rules. Two absent names are not a collision.
    m_namesCollision = m_interviewerNameNormalized && m_candidateNameNormalized
        && *m_interviewerNameNormalized == *m_candidateNameNormalized;
    m_lastResolvedRole = SpeakerSemanticRole::Unknown;
}

bool SpeakerRoleResolver::textMentionsName(const QString &name, const QString &text)
{
    if (Graphemes::count(name) < 2)
        return false;
    // A blank in front of the name is enough, whatever follows: "thanks, anna." matches through "
    // anna".
    return text == name || text.contains(name + QLatin1Char(' ')) || text.contains(QLatin1Char(' ') + name)
        || text.contains(name + QLatin1Char(',')) || text.contains(name + QLatin1Char(':'));
}

int SpeakerRoleResolver::countCues(const QString &text, std::span<const QString> cues)
{
    // A phrase counts once, however often it occurs in the text.
    return int(std::count_if(cues.begin(), cues.end(), [&](const QString &cue) { return text.contains(cue); }));
}

SpeakerRoleResolution SpeakerRoleResolver::resolve(const QString &speakerId, const QString &text, AudioMode mode)
{
    // Ids that already name a role leave m_lastResolvedRole as it was, so these segments take no
    // part in turn alternation.
    if (speakerId == kInterviewer)
        return {SpeakerSemanticRole::Interviewer, kInterviewer, 1.0, QStringLiteral("already_interviewer")};
    if (speakerId == kCandidate)
        return {SpeakerSemanticRole::Candidate, kCandidate, 1.0, QStringLiteral("already_candidate")};
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {SpeakerSemanticRole::Unknown, speakerId, 0.1, QStringLiteral("empty_text")};
    if (mode == AudioMode::System && speakerId == QLatin1String("microphone")) {
        m_lastResolvedRole = SpeakerSemanticRole::Interviewer;
        return {SpeakerSemanticRole::Interviewer, kInterviewer, 0.98, QStringLiteral("system_mode_microphone_source")};
    }

    int interviewerScore = 0;
    int candidateScore = 0;
    QStringList tags;
    const QString normalized = normalize(text);

    // One point alone gives Candidate at 0.63. A single question mark makes it 1 against 2, still
    // close enough for the tie rules, while two marks make it 1 against 3 and give Interviewer.
    if (mode == AudioMode::System && speakerId == QLatin1String("system")) {
        candidateScore = 1;
        tags.append(QStringLiteral("system_source_prior_candidate"));
    }
    if (!m_namesCollision) {
        // Speakers address the other side by name, so each name counts for the opposite role.
        if (m_candidateNameNormalized && textMentionsName(*m_candidateNameNormalized, normalized)) {
            interviewerScore = 3;
            tags.append(QStringLiteral("mentions_candidate_name"));
        }
        if (m_interviewerNameNormalized && textMentionsName(*m_interviewerNameNormalized, normalized)) {
            candidateScore += 2;
            tags.append(QStringLiteral("mentions_interviewer_name"));
        }
    }
    const int questionMarks = int(trimmed.count(QLatin1Char('?')));
    if (questionMarks > 0) {
        // One mark adds 2 and two or more add 3, so a run of marks cannot outweigh everything
        // else.
        interviewerScore += std::min(2 * questionMarks, 3);
        tags.append(QStringLiteral("question_marks"));
    }
    if (const int n = countCues(normalized, kInterviewerCues); n >= 1) {
        interviewerScore += std::min(2 * n, 4);
        tags.append(QStringLiteral("interviewer_cues=") + QString::number(n));
    }
    if (const int n = countCues(normalized, kCandidateCues); n >= 1) {
        candidateScore += std::min(2 * n, 4);
        tags.append(QStringLiteral("candidate_cues=") + QString::number(n));
    }
    if (Graphemes::count(normalized) > 80 && questionMarks == 0) {
        candidateScore += 1;
        tags.append(QStringLiteral("long_statement_no_question"));
    }

    // Negative favours the interviewer. "Can you tell me?" from a microphone in microphone mode
    // has two cues (4) and one mark (2), so diff is 0 - 6 = -6: Interviewer at 0.92.
    const int diff = candidateScore - interviewerScore;
    SpeakerSemanticRole role = SpeakerSemanticRole::Unknown;
    if (diff >= 2) {
        role = SpeakerSemanticRole::Candidate;
    } else if (diff <= -2) {
        role = SpeakerSemanticRole::Interviewer;
    } else if (interviewerScore > 0 && candidateScore == 0) {
        role = SpeakerSemanticRole::Interviewer;
    } else if (candidateScore > 0 && interviewerScore == 0) {
        // Reached with a single candidate point, from the system source or from a long statement.
        role = SpeakerSemanticRole::Candidate;
    } else if (m_lastResolvedRole == SpeakerSemanticRole::Interviewer) {
        // Here the gap is below 2 and either both sides have points or neither has, so the turn is
        // taken to have passed to the other speaker.
        role = SpeakerSemanticRole::Candidate;
        tags.append(QStringLiteral("turn_alternation_tiebreak"));
    } else if (m_lastResolvedRole == SpeakerSemanticRole::Candidate) {
        role = SpeakerSemanticRole::Interviewer;
        tags.append(QStringLiteral("turn_alternation_tiebreak"));
    } else if (mode == AudioMode::System && speakerId == QLatin1String("system")) {
        role = SpeakerSemanticRole::Candidate;
    }
    // An undecided segment keeps the earlier role, so alternation continues from the last known
    // speaker.
    if (role != SpeakerSemanticRole::Unknown)
        m_lastResolvedRole = role;

    SpeakerRoleResolution out;
    out.role = role;
    out.speakerId = role == SpeakerSemanticRole::Unknown ? speakerId : speakerSemanticRoleRawValue(role);
    out.confidence = confidenceFor(role, diff);
    out.reason = tags.isEmpty() ? QStringLiteral("heuristic_default") : tags.join(QLatin1Char(','));
    return out;
}
