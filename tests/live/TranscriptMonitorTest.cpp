// SPDX-License-Identifier: MIT
#include "live/TranscriptMonitor.h"

#include <gtest/gtest.h>

namespace {

using Kind = TriggerType::Kind;

// Skills chosen to overlap: the must-have "Tableau" is contained in the extracted "tableau prep",
// so one sentence can match both and the search order becomes visible.
SessionContext skillsContext()
{
    SessionContext c;
    c.mustHaveSkills = {QStringLiteral("Tableau")};
    c.niceToHaveSkills = {QStringLiteral("dbt")};
    c.extractedSkills = {QStringLiteral("tableau prep"), QStringLiteral("Kubernetes")};
    return c;
}

// Keeps the order of the triggers, since the tests below compare it along with the kinds.
QList<Kind> kinds(const QList<AnalysisTrigger> &triggers)
{
    QList<Kind> out;
    for (const auto &t : triggers)
        out << t.type.kind;
    return out;
}

} // namespace

// Runs candidate speech through the claim patterns. A text gives at most one claim here even when
// several patterns fit, so the rows also pin down which kind goes first.
TEST(TranscriptMonitor, ClaimPatternsOnTheCandidateSide)
{
    struct Case
    {
        const char *text;
        QList<Kind> expected;
    };
    // Patterns ignore case and accept a run of spaces, as in "WORKED   FOR". Digits joined to
    // their unit still count, and a text that fits neither a pattern nor a skill gives an empty
    // list.
    const Case cases[] = {
        {"I managed 12 engineers", {Kind::QuantitativeClaim}},
        {"we grew 30% year over year", {Kind::QuantitativeClaim}},
        {"I spent 4 years there", {Kind::QuantitativeClaim}},   // quantitative wins over "spent \d+"
        {"we served 200users daily", {Kind::QuantitativeClaim}}, // no space needed
        {"I joined them last spring", {Kind::ExperienceClaim}},
        {"I left it there", {Kind::ExperienceClaim}},
        {"the cleft palate project", {Kind::ExperienceClaim}},    // "left" inside a longer word
        {"In My Previous Role we shipped weekly", {Kind::ExperienceClaim}},
        {"I WORKED   FOR a bank", {Kind::ExperienceClaim}},
        {"We used Tableau Prep daily", {Kind::SkillMention}},
        {"I like sunny weather", {}},
    };
    const TranscriptMonitor monitor(skillsContext(), AudioMode::System);
    for (const Case &c : cases) {
        const auto triggers = monitor.detectTriggers(QStringLiteral("candidate"), QString::fromUtf8(c.text), 1000);
        EXPECT_EQ(kinds(triggers), c.expected) << c.text;
        // The trigger and its type both carry the segment as spoken, with its capitals and
        // spacing, although matching ignores case.
        for (const auto &t : triggers) {
            EXPECT_EQ(t.segmentText, QString::fromUtf8(c.text));
            EXPECT_EQ(t.type.text, QString::fromUtf8(c.text));
            EXPECT_EQ(t.speakerId, QStringLiteral("candidate"));
            EXPECT_EQ(t.timeMs, 1000);
        }
    }
}

// A skill mention reports the entry from the skill list, not the words that were said, so one
// skill has one spelling however it is pronounced or transcribed.
TEST(TranscriptMonitor, SkillsAreSearchedMustHaveFirstAndKeepTheirListSpelling)
{
    const TranscriptMonitor monitor(skillsContext(), AudioMode::System);
    // Both "Tableau" and "tableau prep" occur in this text. The must-have list is searched before
    // the extracted skills, so the shorter entry wins.
    const auto triggers = monitor.detectTriggers(QStringLiteral("candidate"), QStringLiteral("we used Tableau Prep daily"), 0);
    ASSERT_EQ(triggers.size(), 1);
    EXPECT_EQ(triggers[0].type, TriggerType::skillMention(QStringLiteral("we used Tableau Prep daily"), QStringLiteral("Tableau")));

    const auto k8s = monitor.detectTriggers(QStringLiteral("system"), QStringLiteral("expert in KUBERNETES"), 0);
    // Stops the test on a wrong size, because indexing an empty list on the next line would be
    // invalid.
    ASSERT_EQ(k8s.size(), 1);
    EXPECT_EQ(k8s[0].type.skill, QStringLiteral("Kubernetes"));
}

// An empty string is contained in every text, so a blank entry must be skipped before the search
// or each sentence would become a skill mention.
TEST(TranscriptMonitor, BlankSkillNeverMatchesEverything)
{
    SessionContext c;
    // The second entry is blank only after trimming. The sentence below has single spaces, so this
    // entry could match it only as an empty string.
    c.mustHaveSkills = {QString(), QStringLiteral("  ")};
    const TranscriptMonitor monitor(c, AudioMode::System);
    EXPECT_TRUE(monitor.detectTriggers(QStringLiteral("candidate"), QStringLiteral("hello there everyone"), 0).isEmpty());
}

// Speaker and audio mode together decide whether a segment is searched for claims, ends the other
// side's turn, or both. The text then decides which claim is found.
TEST(TranscriptMonitor, TriggerTableBySpeakerAndMode)
{
    struct Case
    {
        const char *speaker;
        AudioMode mode;
        const char *text;
        QList<Kind> expected;
    };
    // In microphone mode "microphone" can give both kinds, with the claim first. An unknown
    // speaker is searched for claims in that mode only. Turn ends from the interviewer need no
    // text in system mode, yet in microphone mode "ok" is too short, with or without blanks around
    // it.
    const Case cases[] = {
        {"candidate", AudioMode::System, "I led 5 engineers", {Kind::QuantitativeClaim}},
        {"candidate", AudioMode::Microphone, "I led 5 engineers", {Kind::QuantitativeClaim}},
        {"system", AudioMode::System, "I led 5 engineers", {Kind::QuantitativeClaim}},
        {"system", AudioMode::Microphone, "I led 5 engineers", {Kind::QuantitativeClaim}},
        {"interviewer", AudioMode::System, "I led 5 engineers", {Kind::CandidateTurnEnd}},
        {"interviewer", AudioMode::System, "", {Kind::CandidateTurnEnd}},
        {"interviewer", AudioMode::Microphone, "ok", {}},
        {"interviewer", AudioMode::Microphone, "  ok \n", {}},
        {"interviewer", AudioMode::Microphone, "Tell me more", {Kind::CandidateTurnEnd}},
        {"microphone", AudioMode::System, "I led 5 engineers", {Kind::CandidateTurnEnd}},
        {"microphone", AudioMode::Microphone, "I led 5 engineers", {Kind::QuantitativeClaim, Kind::CandidateTurnEnd}},
        {"microphone", AudioMode::Microphone, "5 people", {Kind::QuantitativeClaim, Kind::CandidateTurnEnd}},
        {"microphone", AudioMode::Microphone, "no", {}},
        {"speaker_2", AudioMode::System, "I led 5 engineers", {}},
        {"speaker_2", AudioMode::Microphone, "I led 5 engineers", {Kind::QuantitativeClaim}},
        {"Candidate", AudioMode::System, "I led 5 engineers", {}}, // ids compare exactly
    };
    for (const Case &c : cases) {
        // The mode is fixed when a monitor is built, so each row gets its own. The empty context
        // has no skills, which keeps skill mentions out of the table.
        const TranscriptMonitor monitor(SessionContext{}, c.mode);
        EXPECT_EQ(kinds(monitor.detectTriggers(QString::fromUtf8(c.speaker), QString::fromUtf8(c.text), 0)), c.expected)
            << c.speaker << " / " << (c.mode == AudioMode::System ? "system" : "microphone") << " / " << c.text;
    }
}

// A turn end in microphone mode needs at least three characters as a reader sees them.
TEST(TranscriptMonitor, TurnEndLengthCountsUserPerceivedCharacters)
{
    // Microphone mode is needed here, because in system mode the interviewer's turn end has no
    // minimum length.
    const TranscriptMonitor monitor(SessionContext{}, AudioMode::Microphone);
    // Two flags are two characters however many code units they take.
    EXPECT_TRUE(monitor.detectTriggers(QStringLiteral("interviewer"), QStringLiteral("🇫🇷🇩🇪"), 0).isEmpty());
    // The third flag reaches the minimum. Counting code units would already have accepted two
    // flags, which take eight.
    EXPECT_EQ(monitor.detectTriggers(QStringLiteral("interviewer"), QStringLiteral("🇫🇷🇩🇪🇮🇹"), 0).size(), 1);
}

// The heuristic works from the trigger alone: its kind gives the claim type and whether it can be
// verified, and its text gives the normalized claim.
TEST(TranscriptMonitor, HeuristicClassification)
{
    const auto classify = [](TriggerType type, const QString &text) {
        return TranscriptMonitor::heuristicClassification({type, text, QStringLiteral("candidate"), 0});
    };
    const QString spaced = QStringLiteral("  Expert in Kubernetes \n");
    // Normalizing trims the ends and lowers the case: "  Expert in Kubernetes \n" becomes "expert
    // in kubernetes".
    EXPECT_EQ(classify(TriggerType::skillMention(spaced, QStringLiteral("Kubernetes")), spaced),
              (ClaimClassification{true, QStringLiteral("skill"), QStringLiteral("expert in kubernetes")}));
    EXPECT_EQ(classify(TriggerType::quantitativeClaim(spaced), spaced).claimType, QStringLiteral("quantitative"));
    EXPECT_EQ(classify(TriggerType::experienceClaim(spaced), spaced).claimType, QStringLiteral("experience"));
    // A turn end still gets the claim type "experience", so the type alone doesn't tell it from a
    // real experience claim; isVerifiable does.
    const ClaimClassification turn = classify(TriggerType::candidateTurnEnd(spaced), spaced);
    EXPECT_FALSE(turn.isVerifiable);
    EXPECT_EQ(turn.claimType, QStringLiteral("experience"));

    // The two leading blanks show the order of steps. Cutting to 120 before trimming would leave
    // 118 letters, while trimming first leaves the full 120.
    const QString longText = QStringLiteral("  ") + QString(300, QLatin1Char('A'));
    const ClaimClassification cut = classify(TriggerType::quantitativeClaim(longText), longText);
    EXPECT_EQ(cut.normalizedClaim, QString(120, QLatin1Char('a')));
}
