// SPDX-License-Identifier: MIT
// velq: no-unity
// The hand-off brief: the whole text of a full candidate in English and Russian, the
// sections that are left out, the recent history, and the timeline event's title.
#include "Golden.h"
#include "ScoringFixture.h"

#include "ai/HandoffSummaryBuilder.h"
#include "model/CandidateTimelineEvent.h"
#include "model/Interview.h"
#include "model/TeamMember.h"
#include "Utilities/Localization.h"
#include "Utilities/UserDefaults.h"

#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Builds candidates that range from a bare name to one with every section filled, runs the brief
// builder on them and compares the text with golden files or literal strings. The helpers put
// their objects into the fixture's context and date them relative to the fixture's clock, so the
// expected day counts stay the same. The language is shared state in two places, the stored
// setting and a translator installed in the application; useLanguage changes them and TearDown
// clears both.
class HandoffSummaryTest : public ScoringFixture
{
protected:
    void SetUp() override
    {
        ScoringFixture::SetUp();
        useLanguage(QStringLiteral("en"));
    }
    void TearDown() override
    {
        // An installed translator serves the whole process, so one left behind would turn the
        // texts of later tests into Russian. It is taken out before the object is destroyed.
        if (m_russian) {
            QCoreApplication::removeTranslator(m_russian.get());
            m_russian.reset();
        }
        UserDefaults::open()->remove(QLatin1String(Constants::kAppLanguageKey));
        ScoringFixture::TearDown();
    }

    void useLanguage(const QString &code)
    {
        // The setting is written on every call, but the translator is loaded once and stays until
        // TearDown. Going from "ru" back to "en" within a test would change only the setting, so
        // the tests check English first.
        UserDefaults::open()->setValue(QLatin1String(Constants::kAppLanguageKey), code);
        if (code == QLatin1String("ru") && !m_russian) {
            m_russian = std::make_unique<QTranslator>();
            // A failed assertion returns from this helper only; the calling test carries on and
            // reports its own mismatches as well.
            ASSERT_TRUE(m_russian->load(QStringLiteral(":/i18n/velq_ru.qm")));
            QCoreApplication::installTranslator(m_russian.get());
        }
    }

    // With less than a full day since it was added, this candidate gets no "In pipeline" line,
    // which keeps the expected texts short. Tests that need the line set another date.
    Candidate *named()
    {
        Candidate::Fields f;
        f.name = QStringLiteral("Grace Hopper");
        f.addedAt = time.now().addSecs(-23 * 3600); // not yet a day
        return context().insert(new Candidate(f));
    }

    void event(Candidate *c, qint64 minutesAgo, const QString &title)
    {
        context().insert(new CandidateTimelineEvent(
            {.candidate = c, .title = title, .occurredAt = time.now().addSecs(-minutesAgo * 60)}));
    }

    /// Every section, and nine events stored out of order (two at the same time).
    Candidate *full()
    {
        Candidate *c = newCandidate(newRole({QStringLiteral("SQL")}), PipelineStatus::Interviewed);
        c->setName(QStringLiteral("Grace Hopper"));
        c->setEmail(QStringLiteral("grace@example.com"));
        c->setExtractedRole(QStringLiteral("Analytics Engineer"));
        c->setExtractedExperience(QStringLiteral("6 years"));
        MatchResult match;
        match.overallScore = 82;
        match.recommendation = MatchResult::Recommendation::GoodMatch;
        match.skillGaps = {QStringLiteral("Airflow"), QStringLiteral("Spark")};
        match.standoutFactors = {QStringLiteral("Open-source maintainer")};
        c->setMatchDetails(match);
        c->setMatchScore(88); // moved by hand since the match: the stored score is shown
        c->setNotes(QStringLiteral("Prefers remote work."));
        // Ten minutes beyond twelve full days, so the day count doesn't sit exactly on a boundary.
        c->setAddedAt(time.now().addDays(-12).addSecs(-600));
        Interview *interview = newInterview(QStringLiteral("Grace"));
        interview->setCandidate(c);
        interview->setAnalysis(InterviewAnalysis{FitLevel::StrongFit, QStringLiteral("s"),
                                                 {QStringLiteral("Clear"), QStringLiteral("Precise")},
                                                 {QStringLiteral("Vague on Airflow")}, QStringLiteral("Move to onsite")});
        // The five most recent are those at 5, 3 and 2 days and the two at 45 minutes. The brief
        // should list Moved to Screening, Interview completed, Note added, Report generated, Prep
        // guide ready; the four from 7 to 12 days ago are only counted.
        const std::pair<qint64, const char *> events[] = {
            {3 * 1440, "Interview completed"}, {12 * 1440, "Added"},          {45, "Report generated"},
            {11 * 1440, "Résumé analysed"},    {5 * 1440, "Moved to Screening"}, {2 * 1440, "Note added"},
            {45, "Prep guide ready"},          {10 * 1440, "Reassigned"},     {7 * 1440, "Status changed"},
        };
        // Inserting in array order is what puts Report generated before Prep guide ready in
        // storage, and the tie between them rests on that. The titles are decoded as UTF-8 because
        // of the accents in one of them.
        for (const auto &[minutes, title] : events)
            event(c, minutes, QString::fromUtf8(title));
        return c;
    }

    // The language code is read at each call, so a useLanguage call takes effect on the next text
    // without building the candidate again.
    QString fullText(const Candidate &c, const std::optional<QString> &notes = std::nullopt,
                     const QTimeZone &zone = QTimeZone::utc())
    {
        return HandoffSummaryBuilder::build(c, notes, time.now(), zone, Constants::appLanguageCode()).fullText;
    }

    std::unique_ptr<QTranslator> m_russian;
};

TEST_F(HandoffSummaryTest, FullBriefInEnglishAndRussian)
{
    // Nine events: the count, then the five most recent listed oldest first (the two at the
    // same time in their stored order).
    Candidate *c = full();
    TestSupport::expectGolden(QStringLiteral("ai/handoff_brief_en.txt"), fullText(*c, QStringLiteral("Call before Friday.")));
    // The same candidate is used again, so stored data such as names, notes and event titles stays
    // as entered, and only the wording the builder adds should change.
    useLanguage(QStringLiteral("ru"));
    TestSupport::expectGolden(QStringLiteral("ai/handoff_brief_ru.txt"), fullText(*c, QStringLiteral("Call before Friday.")));
}

TEST_F(HandoffSummaryTest, ANameAloneGivesProfileAndTimelineOnly)
{
    const HandoffSummaryBuilder::HandoffBrief brief =
        HandoffSummaryBuilder::build(*named(), std::nullopt, time.now(), QTimeZone::utc(), QStringLiteral("en"));
    // Calling build directly shows the separate sections. Assessment, interview and notes are
    // absent optionals, not empty strings, while the timeline is there even with no events.
    EXPECT_EQ(brief.profileSection, QStringLiteral("Grace Hopper\nStatus: New"));
    EXPECT_FALSE(brief.assessmentSection);
    EXPECT_FALSE(brief.interviewSection);
    EXPECT_EQ(brief.timelineSection, QStringLiteral("0 event(s)"));
    EXPECT_FALSE(brief.notesSection);
    EXPECT_EQ(brief.fullText, QStringLiteral("PROFILE\nGrace Hopper\nStatus: New\n\nTIMELINE\n0 event(s)"));
}

TEST_F(HandoffSummaryTest, SectionsAndLinesLeftOut)
{
    const struct
    {
        const char *what;
        std::function<Candidate *()> make;
        // nullopt means no notes were handed over, while QString() is a note that is present
        // without text. Both have to leave out the NOTES section.
        std::optional<QString> handoffNotes;
        const char *expected;
    } cases[] = {
        {"match details without a stored score give no assessment",
         [&] {
             Candidate *c = named();
             MatchResult m;
             m.standoutFactors = {QStringLiteral("Fast")};
             c->setMatchDetails(m);
             return c;
         },
         std::nullopt, "PROFILE\nGrace Hopper\nStatus: New\n\nTIMELINE\n0 event(s)"},
        {"notes present but empty on both sides give no notes",
         [&] {
             Candidate *c = named();
             c->setNotes(QString());
             return c;
         },
         QString(), "PROFILE\nGrace Hopper\nStatus: New\n\nTIMELINE\n0 event(s)"},
        {"hand-off notes alone",
         [&] { return named(); }, QStringLiteral("Knows Go."),
         "PROFILE\nGrace Hopper\nStatus: New\n\nTIMELINE\n0 event(s)\n\nNOTES\nHandoff notes: Knows Go."},
        {"an empty recommendation and no strengths or concerns",
         [&] {
             Candidate *c = named();
             Interview *i = newInterview();
             i->setCandidate(c);
             // With both lists and the recommendation empty, only the line for the overall fit
             // remains under the heading.
             i->setAnalysis(InterviewAnalysis{FitLevel::NotAFit, QStringLiteral("s"), {}, {}, QString()});
             return c;
         },
         std::nullopt,
         "PROFILE\nGrace Hopper\nStatus: New\n\nINTERVIEW RESULTS\nOverall fit: Not the right match\n\nTIMELINE\n0 event(s)"},
        {"the role of the first interview's posting, and a whole day",
         [&] {
             Candidate *c = named();
             // Exactly 24 hours already counts as one day, the other side of the boundary from the
             // 23 hours that named uses.
             c->setAddedAt(time.now().addDays(-1));
             JobPosting *role = newRole({});
             role->setTitle(QStringLiteral("Data Lead"));
             Interview *i = newInterview();
             i->setCandidate(c);
             // The candidate has no role of its own here, so the Role line can only come from this
             // posting. No analysis is set on the interview, so the expected text has no INTERVIEW
             // RESULTS.
             i->setJobPosting(role);
             return c;
         },
         std::nullopt,
         "PROFILE\nGrace Hopper\nRole: Data Lead\nStatus: New\nIn pipeline 1 day(s)\n\nTIMELINE\n0 event(s)"},
    };
    for (const auto &c : cases) {
        // Adds the case's description to a failure, since all cases share the one comparison
        // below.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fullText(*c.make(), c.handoffNotes), QString::fromUtf8(c.expected));
    }
}

TEST_F(HandoffSummaryTest, DaysInPipelineCountLocalDays)
{
    // Five days in Berlin across the spring clock change are 119 hours.
    Candidate *c = named();
    c->setAddedAt(QDateTime::fromString(QStringLiteral("2026-03-26T12:00:00+01:00"), Qt::ISODate));
    const QDateTime now = QDateTime::fromString(QStringLiteral("2026-03-31T12:00:00+02:00"), Qt::ISODate);
    EXPECT_EQ(HandoffSummaryBuilder::daysInPipeline(*c, now, QTimeZone("Europe/Berlin")), 5);
    // In UTC the span runs from 11:00 on 26 March to 10:00 on 31 March, which is 4 days and 23
    // hours, so only 4 full days count. In Berlin it is noon to noon, which gives 5.
    EXPECT_EQ(HandoffSummaryBuilder::daysInPipeline(*c, now, QTimeZone::utc()), 4);
}

TEST_F(HandoffSummaryTest, EventTitles)
{
    auto *ann = context().insert(new TeamMember({.name = QStringLiteral("Ann Lee"), .createdAt = time.now()}));
    // The name contains a placeholder on purpose. If the two names were filled in one after the
    // other, the second would land inside the first and give "Handed off from Bo Ann Lee to %2";
    // both have to be replaced in one step.
    auto *bo = context().insert(new TeamMember({.name = QStringLiteral("Bo %1"), .createdAt = time.now()}));
    EXPECT_EQ(HandoffSummaryBuilder::handoffEventTitle(nullptr, *ann), QStringLiteral("Assigned to Ann Lee"));
    EXPECT_EQ(HandoffSummaryBuilder::handoffEventTitle(bo, *ann), QStringLiteral("Handed off from Bo %1 to Ann Lee"));
    // Only a null previous member gives the "Assigned to" wording; the same person on both sides
    // still reads as a hand-off.
    EXPECT_EQ(HandoffSummaryBuilder::handoffEventTitle(ann, *ann), QStringLiteral("Handed off from Ann Lee to Ann Lee"));
    // handoffEventTitle takes no language argument, so its wording follows the language set for
    // the application.
    useLanguage(QStringLiteral("ru"));
    EXPECT_EQ(HandoffSummaryBuilder::handoffEventTitle(nullptr, *ann), QStringLiteral("Назначен: Ann Lee"));
    EXPECT_EQ(HandoffSummaryBuilder::handoffEventTitle(bo, *ann), QStringLiteral("Передан от Bo %1 к Ann Lee"));
}

} // namespace
