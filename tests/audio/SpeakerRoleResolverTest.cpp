// SPDX-License-Identifier: MIT
#include "audio/SpeakerRoleResolver.h"

#include <gtest/gtest.h>

namespace {

using Role = SpeakerSemanticRole;

/// One segment fed to a resolver, in order, with the decision it must get.
struct Step
{
    // The id the segment arrives with, either an audio source such as "microphone" or a role id
    // that is already decided.
    QString speakerId;
    QString text;
    AudioMode mode;
    Role role;
    // The role's id when a role was found, otherwise the id that went in: "microphone" can come
    // back as "interviewer", while "speaker_2" stays "speaker_2" when the role is unknown.
    QString speakerIdOut;
    double confidence;
    // The rules that decided, joined by commas. A cue rule carries the number of matched phrases,
    // as in "interviewer_cues=1".
    QString reason;
};

// Runs all steps through one resolver, passed by reference, so the role found in one step is the
// turn history the next one sees. Reordering or removing a step can change what later ones must
// expect.
void expectSteps(SpeakerRoleResolver &resolver, const std::vector<Step> &steps)
{
    for (const Step &s : steps) {
        // The checks below do not stop the loop, so the trace tells which segment a failure
        // belongs to.
        SCOPED_TRACE(QString(s.speakerId + QStringLiteral(": ") + s.text).toStdString());
        const SpeakerRoleResolution r = resolver.resolve(s.speakerId, s.text, s.mode);
        EXPECT_EQ(r.role, s.role);
        EXPECT_EQ(r.speakerId, s.speakerIdOut);
        EXPECT_DOUBLE_EQ(r.confidence, s.confidence);
        EXPECT_EQ(r.reason, s.reason);
    }
}

// The first two ids name audio sources and still need resolving. The last two are role ids, which
// the resolver returns and also accepts as decided input.
const QString kMic = QStringLiteral("microphone");
const QString kSystem = QStringLiteral("system");
const QString kInterviewer = QStringLiteral("interviewer");
const QString kCandidate = QStringLiteral("candidate");

// A tie goes to the role opposite the last one resolved. The first step leaves Interviewer behind
// and the next three do not change that, so "Sure." becomes Candidate and "Okay." flips back to
// Interviewer. Had the already_candidate step been recorded, "Sure." would come out as
// Interviewer. The blank text also shows that emptiness is checked before the system source's lean
// to the candidate.
TEST(SpeakerRoleResolver, FixedRulesComeFirstAndKeepTheTurnHistory)
{
    SpeakerRoleResolver resolver;
    resolver.configure(QStringLiteral("Interviewer"), QStringLiteral("Candidate"));
    expectSteps(resolver, {
        {kMic, QStringLiteral("Tell me about your last project?"), AudioMode::Microphone, Role::Interviewer,
         kInterviewer, 0.92, QStringLiteral("question_marks,interviewer_cues=1")},
        // Already known ids, empty text: the history is untouched.
        {kInterviewer, QString(), AudioMode::Microphone, Role::Interviewer, kInterviewer, 1.0,
         QStringLiteral("already_interviewer")},
        {kCandidate, QStringLiteral("anything"), AudioMode::System, Role::Candidate, kCandidate, 1.0,
         QStringLiteral("already_candidate")},
        {kSystem, QStringLiteral(" \n\t "), AudioMode::System, Role::Unknown, kSystem, 0.1,
         QStringLiteral("empty_text")},
        // So the tie still alternates against the question.
        {kMic, QStringLiteral("Sure."), AudioMode::Microphone, Role::Candidate, kCandidate, 0.55,
         QStringLiteral("turn_alternation_tiebreak")},
        {kMic, QStringLiteral("Okay."), AudioMode::Microphone, Role::Interviewer, kInterviewer, 0.55,
         QStringLiteral("turn_alternation_tiebreak")},
    });
}

// In system mode the source id decides when the text gives nothing: "system" leans to the
// candidate at 0.63, "microphone" is taken for the interviewer at 0.98. The microphone-mode step
// must stay first, since with a role in the history the same text would alternate instead of
// staying unknown.
TEST(SpeakerRoleResolver, SourceRulesAndDefaults)
{
    SpeakerRoleResolver resolver;
    expectSteps(resolver, {
        // No signal and no history in microphone mode: unknown, the id unchanged.
        {QStringLiteral("speaker_2"), QStringLiteral("Right."), AudioMode::Microphone, Role::Unknown,
         QStringLiteral("speaker_2"), 0.45, QStringLiteral("heuristic_default")},
        {kSystem, QStringLiteral("Right."), AudioMode::System, Role::Candidate, kCandidate, 0.63,
         QStringLiteral("system_source_prior_candidate")},
        {kMic, QStringLiteral("ok"), AudioMode::System, Role::Interviewer, kInterviewer, 0.98,
         QStringLiteral("system_mode_microphone_source")},
    });
    // A role found by a source rule enters the history too, just like one found by scoring.
    EXPECT_EQ(resolver.lastResolvedRole(), Role::Interviewer);
    // configure starts a fresh history.
    resolver.configure(std::nullopt, std::nullopt);
    EXPECT_EQ(resolver.lastResolvedRole(), Role::Unknown);
}

TEST(SpeakerRoleResolver, CuesCountOncePerPhraseAndRespectTheirBlanks)
{
    const QString normalizedStart = SpeakerRoleResolver::normalize(QStringLiteral("I worked at a bank"));
    EXPECT_EQ(SpeakerRoleResolver::countCues(normalizedStart, SpeakerRoleResolver::candidateCues()), 0);
    const QString inner = SpeakerRoleResolver::normalize(QStringLiteral("Yes, I worked at a bank"));
    EXPECT_EQ(SpeakerRoleResolver::countCues(inner, SpeakerRoleResolver::candidateCues()), 2);
    // Different phrases that match within the same few words each count, giving 3 here, whereas
    // repeating one phrase in the next check still counts as 1.
    EXPECT_EQ(SpeakerRoleResolver::countCues(QStringLiteral("я работала"), SpeakerRoleResolver::candidateCues()), 3);
    EXPECT_EQ(SpeakerRoleResolver::countCues(QStringLiteral("tell me, tell me"), SpeakerRoleResolver::interviewerCues()),
              1);
    // Adding or removing a cue means updating these sizes.
    EXPECT_EQ(SpeakerRoleResolver::interviewerCues().size(), 17u);
    EXPECT_EQ(SpeakerRoleResolver::candidateCues().size(), 20u);

    // Two and three cues give the same 0.92, as cue points stop growing at two. The second step
    // stays with Candidate although the candidate spoke last, because alternation settles ties and
    // this is none.
    SpeakerRoleResolver resolver;
    expectSteps(resolver, {
        {kMic, QStringLiteral("Yes, I worked at a bank"), AudioMode::Microphone, Role::Candidate, kCandidate, 0.92,
         QStringLiteral("candidate_cues=2")},
        {kMic, QStringLiteral("Я работала"), AudioMode::Microphone, Role::Candidate, kCandidate, 0.92,
         QStringLiteral("candidate_cues=3")},
    });
}

// Naming someone points to the other role: whoever says the candidate's name is taken for the
// interviewer, and the reverse. The id "s1" gets both roles below, so the decision follows the
// segment's text and not an earlier result for that id.
TEST(SpeakerRoleResolver, NamesCountWhenAddressedAndNeverWhenTheyCollide)
{
    SpeakerRoleResolver labels;
    labels.configure(QStringLiteral("Interviewer"), QStringLiteral("Candidate"));
    // The labels as names: "candidate" followed by a colon is a mention of the candidate.
    expectSteps(labels, {
        {QStringLiteral("s1"), QStringLiteral("Next candidate: welcome"), AudioMode::Microphone, Role::Interviewer,
         kInterviewer, 0.84, QStringLiteral("mentions_candidate_name")},
    });

    SpeakerRoleResolver named;
    // Names are trimmed and compared without letter case, so the padded name still matches the
    // lower-case one in the text.
    named.configure(QStringLiteral("  Пётр "), QStringLiteral("Anna"));
    expectSteps(named, {
        // Yo and ie match alike; the interviewer's name gives the candidate two points.
        {QStringLiteral("s1"), QStringLiteral("Thanks петр, that helps"), AudioMode::Microphone, Role::Candidate,
         kCandidate, 0.76, QStringLiteral("mentions_interviewer_name")},
        {QStringLiteral("s1"), QStringLiteral("anna"), AudioMode::Microphone, Role::Interviewer, kInterviewer, 0.84,
         QStringLiteral("mentions_candidate_name")},
    });

    // The two names are equal once case is ignored, so a mention cannot tell the roles apart and
    // scores for neither. With no other signal and no history, the result is unknown.
    SpeakerRoleResolver collision;
    collision.configure(QStringLiteral("Alex"), QStringLiteral("alex"));
    EXPECT_TRUE(collision.namesCollision());
    expectSteps(collision, {
        {QStringLiteral("s1"), QStringLiteral("alex, hello"), AudioMode::Microphone, Role::Unknown,
         QStringLiteral("s1"), 0.45, QStringLiteral("heuristic_default")},
    });

    // A one-letter name is not matched, even before a comma or colon. For longer names the
    // character after the name matters and the one before does not: "joann, hi" mentions "ann",
    // but in "joanna" a letter follows.
    EXPECT_FALSE(SpeakerRoleResolver::textMentionsName(QStringLiteral("a"), QStringLiteral("a b a, a:")));
    EXPECT_TRUE(SpeakerRoleResolver::textMentionsName(QStringLiteral("ann"), QStringLiteral("joann, hi")));
    EXPECT_FALSE(SpeakerRoleResolver::textMentionsName(QStringLiteral("ann"), QStringLiteral("joanna")));
}

// The order of the steps matters: 80 characters score nothing, and the result is unknown because
// the history is still empty. One more character gives the candidate a single point, with
// confidence 0.63.
TEST(SpeakerRoleResolver, LongStatementsLeanToTheCandidateFromTheEightyFirstCharacter)
{
    const QString eighty = QString(80, QLatin1Char('x'));
    SpeakerRoleResolver resolver;
    expectSteps(resolver, {
        {kMic, eighty, AudioMode::Microphone, Role::Unknown, kMic, 0.45, QStringLiteral("heuristic_default")},
        {kMic, eighty + QLatin1Char('x'), AudioMode::Microphone, Role::Candidate, kCandidate, 0.63,
         QStringLiteral("long_statement_no_question")},
        // A question mark takes the long statement's point away: 2 to 0.
        {kMic, eighty + QLatin1Char('?'), AudioMode::Microphone, Role::Interviewer, kInterviewer, 0.76,
         QStringLiteral("question_marks")},
    });
}

// The reason reports all four matched cues although they earn no more points than two would. In
// the second step the last role is Interviewer, so the tie goes to Candidate.
TEST(SpeakerRoleResolver, QuestionMarksAndCuesAreCapped)
{
    SpeakerRoleResolver resolver;
    expectSteps(resolver, {
        // 3 for many question marks + 4 for two or more cues.
        {QStringLiteral("s"), QStringLiteral("Can you tell me??? Could you walk me through it???"),
         AudioMode::Microphone, Role::Interviewer, kInterviewer, 0.92, QStringLiteral("question_marks,interviewer_cues=4")},
        // Both sides score: 2 against 2 goes to the tie rule, which alternates.
        {QStringLiteral("s"), QStringLiteral("So we shipped it?"), AudioMode::Microphone, Role::Candidate, kCandidate,
         0.55, QStringLiteral("question_marks,candidate_cues=1,turn_alternation_tiebreak")},
    });
}

TEST(SpeakerRoleResolver, RolesHaveRawValues)
{
    // Each role must survive the trip to its raw value and back. A text that is no raw value, such
    // as "Candidate" with a capital, gives an empty optional and not Role::Unknown.
    for (const Role role : {Role::Interviewer, Role::Candidate, Role::Unknown})
        EXPECT_EQ(speakerSemanticRoleFromRawValue(speakerSemanticRoleRawValue(role)), role);
    EXPECT_FALSE(speakerSemanticRoleFromRawValue(QStringLiteral("Candidate")));
}

} // namespace
