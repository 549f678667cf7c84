// SPDX-License-Identifier: MIT
#include "live/TranscriptMonitor.h"

#include "Utilities/Graphemes.h"

#include <QRegularExpression>

namespace {

// Sorts transcript segments into triggers by speaker and wording, using two fixed patterns and the
// skill lists of the session context. detectTriggers() first tests the candidate's side for one
// claim, then the interviewer's side for a turn end. heuristicClassification() later turns such a
// trigger into a claim record without a model. Nothing is remembered between segments, so repeated
// text triggers again.
constexpr auto kPatternOptions =
    QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption;

// No word boundaries on purpose: "left" also matches inside longer words, and a unit
// may follow the digits with or without spaces.
const QRegularExpression &quantitativePattern()
{
    // Compiled once, on first use. Matches "5 years", "40%" or "12 engineers"; a number written as
    // a word does not match.
    static const QRegularExpression pattern(
        QStringLiteral(R"(\d+\s*(years?|months?|%|\$\d+|users?|clients?|projects?|customers?|engineers?|people|team members?))"),
        kPatternOptions);
    return pattern;
}

const QRegularExpression &experiencePattern()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"((worked\s+(at|for|with)|joined|left|spent\s+\d+|my\s+(previous|last|current)\s+(role|company|job|position)))"),
        kPatternOptions);
    return pattern;
}

} // namespace

TranscriptMonitor::TranscriptMonitor(SessionContext context, AudioMode audioMode)
    : m_context(std::move(context))
    , m_audioMode(audioMode)
{
}

// In microphone mode the speaker "microphone" belongs to both sides, as isInterviewerSide()
// accepts it too; that is how one segment can give two triggers. In system mode it is the
// interviewer's only.
bool TranscriptMonitor::isCandidateSide(const QString &speakerId, AudioMode mode)
{
    if (speakerId == QLatin1String("candidate"))
        return true;
    return speakerId != QLatin1String("interviewer")
        && (mode == AudioMode::Microphone || speakerId == QLatin1String("system"));
}

bool TranscriptMonitor::isInterviewerSide(const QString &speakerId)
{
    return speakerId == QLatin1String("interviewer") || speakerId == QLatin1String("microphone");
}

QList<AnalysisTrigger> TranscriptMonitor::detectTriggers(const QString &speakerId, const QString &text,
                                                          double startTimeMs) const
{
    QList<AnalysisTrigger> triggers;
    const auto add = [&](TriggerType type) { triggers.append({std::move(type), text, speakerId, startTimeMs}); };

    if (isCandidateSide(speakerId, m_audioMode)) {
        if (quantitativePattern().match(text).hasMatch()) {
            add(TriggerType::quantitativeClaim(text));
        } else if (experiencePattern().match(text).hasMatch()) {
            add(TriggerType::experienceClaim(text));
        } else {
            const QString lowered = text.toLower();
            // List order sets priority: a must-have skill is reported before a nice-to-have or a
            // résumé skill, even if the other stands earlier in the sentence. Matching is by
            // substring, so "Java" is also found in "JavaScript".
            for (const QStringList *list : {&m_context.mustHaveSkills, &m_context.niceToHaveSkills, &m_context.extractedSkills}) {
                auto hit = std::find_if(list->cbegin(), list->cend(),
                                        [&](const QString &skill) {
                                            // A blank entry would match every sentence.
                                            return !skill.trimmed().isEmpty() && lowered.contains(skill.toLower());
                                        });
                if (hit != list->cend()) {
                    // Passes the skill as its list spells it, not as lowered for the search.
                    add(TriggerType::skillMention(text, *hit));
                    break;
                }
            }
        }
    }

    if (isInterviewerSide(speakerId)) {
        // Outside system mode, text under three characters after trimming, such as "ok", does not
        // count as a turn.
        if (m_audioMode == AudioMode::System || Graphemes::count(text.trimmed()) >= 3)
            add(TriggerType::candidateTurnEnd(text));
    }
    return triggers;
}

ClaimClassification TranscriptMonitor::heuristicClassification(const AnalysisTrigger &trigger)
{
    ClaimClassification c;
    // Lowering and trimming give the same claim for texts that differ only in case or outer
    // spaces; the cut keeps it to 120 characters.
    c.normalizedClaim = Graphemes::prefix(trigger.segmentText.toLower().trimmed(), 120);
    c.isVerifiable = true;
    // Without a default branch, compilers can warn when a new kind is not handled here.
    switch (trigger.type.kind) {
    case TriggerType::Kind::QuantitativeClaim: c.claimType = QStringLiteral("quantitative"); break;
    case TriggerType::Kind::ExperienceClaim: c.claimType = QStringLiteral("experience"); break;
    case TriggerType::Kind::SkillMention: c.claimType = QStringLiteral("skill"); break;
    case TriggerType::Kind::CandidateTurnEnd:
        c.claimType = QStringLiteral("experience");
        // A turn end holds the interviewer's words, so there is no candidate claim to check.
        c.isVerifiable = false;
        break;
    }
    return c;
}
