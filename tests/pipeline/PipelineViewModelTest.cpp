// SPDX-License-Identifier: MIT
// A role's page over a real store: the list follows the store's change sets by moves,
// insertions and removals; the figures and the funnel follow every change; what a row does
// to its candidate (status with recalibration, move to another role of the workspace,
// delete after a confirmation) and the comparison selection.
#include "PipelineFixture.h"

#include "AwaitTask.h"
#include "TextPicker.h"
#include "model/CandidateTimelineEvent.h"
#include "model/Interview.h"

#include <QSignalSpy>

namespace PipelineViewModelTestFile {

using namespace PipelineTest;
using S = PipelineStatus;
using TestSupport::waitUntil;

class PipelinePage : public PipelineFixture
{
};

TEST_F(PipelinePage, ListFollowsTheStoreByMovesInsertionsAndRemovalsNeverAReset)
{
    JobPosting *r = role(QStringLiteral("Backend Engineer"), acme);
    Candidate *ann = candidate(QStringLiteral("Ann"), r, 70);
    candidate(QStringLiteral("Ben"), r, 90);
    Candidate *cal = candidate(QStringLiteral("Cal"), r);
    PipelineViewModel &p = open(r);
    PipelineCandidateList *list = p.candidates();
    QSignalSpy resets(list, &QAbstractItemModel::modelReset);
    QSignalSpy layouts(list, &QAbstractItemModel::layoutChanged);
    QSignalSpy moves(list, &QAbstractItemModel::rowsMoved);
    QSignalSpy changed(list, &QAbstractItemModel::dataChanged);
    // A newly shown page lists by score, high to low.
    EXPECT_EQ(p.sortOrder(), PipelineViewModel::SortOrder::ScoreDesc);
    EXPECT_EQ(rowNames(), (QStringList{"Ben", "Ann", "Cal"}));

    // Scored elsewhere: Cal moves up, and his row shows the score.
    cal->setMatchScore(95);
    settle();
    EXPECT_EQ(rowNames(), (QStringList{"Cal", "Ben", "Ann"}));
    EXPECT_GE(moves.size(), 1);
    EXPECT_EQ(list->data(list->index(0), PipelineCandidateList::MatchScoreRole).toInt(), 95);

    // Added and deleted elsewhere.
    candidate(QStringLiteral("Dee"), r, 80);
    context().deleteRecord(ann);
    settle();
    EXPECT_EQ(rowNames(), (QStringList{"Cal", "Ben", "Dee"}));
    // Another role's candidate does not come in.
    candidate(QStringLiteral("Eve"), role(QStringLiteral("Designer"), acme), 99);
    settle();
    EXPECT_EQ(rowNames(), (QStringList{"Cal", "Ben", "Dee"}));

    // A status change is announced on its row alone.
    changed.clear();
    ASSERT_TRUE(p.changeStatus(idOf(cal), int(S::Interviewed)));
    settle();
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.first().at(0).value<QModelIndex>().row(), 0);
    EXPECT_EQ(list->data(list->index(0), PipelineCandidateList::StatusRole).toString(), QStringLiteral("interviewed"));

    // Re-sorting moves rows too.
    p.setSortOrder(PipelineViewModel::SortOrder::NameAsc);
    EXPECT_EQ(rowNames(), (QStringList{"Ben", "Cal", "Dee"}));
    EXPECT_EQ(resets.size(), 0);
    EXPECT_EQ(layouts.size(), 0);
}

TEST_F(PipelinePage, SortsStablyAndByTheInterfaceLanguagesCollation)
{
    JobPosting *r = role(QStringLiteral("Analyst"), acme);
    candidate(QStringLiteral("Яна"), r, 80, S::New, 3);
    candidate(QStringLiteral("ёлкин"), r, std::nullopt, S::New, 1);
    candidate(QStringLiteral("Борис"), r, 0, S::New, 3);
    candidate(QStringLiteral("елена"), r, 80, S::New, 2);
    PipelineViewModel &p = open(r);
    EXPECT_EQ(rowNames(), (QStringList{"Яна", "елена", "Борис", "ёлкин"}));
    p.setSortOrder(PipelineViewModel::SortOrder::ScoreAsc);
    EXPECT_EQ(rowNames(), (QStringList{"Борис", "Яна", "елена", "ёлкин"}));
    p.setSortOrder(PipelineViewModel::SortOrder::Newest);
    EXPECT_EQ(rowNames(), (QStringList{"ёлкин", "елена", "Яна", "Борис"}));
    TextPicker::instance().setLanguage(QStringLiteral("ru"));
    p.setSortOrder(PipelineViewModel::SortOrder::NameAsc);
    EXPECT_EQ(rowNames(), (QStringList{"Борис", "елена", "ёлкин", "Яна"}));
    EXPECT_EQ(p.sortTitles().at(2), QStringLiteral("Имя (А → Я)"));
    TextPicker::instance().setLanguage(QStringLiteral("en"));
}

TEST_F(PipelinePage, FiguresAndFunnelFollowEveryChange)
{
    JobPosting *r = role(QStringLiteral("Backend Engineer"), acme);
    PipelineViewModel &p = open(r);
    EXPECT_EQ(p.candidateCount(), 0);
    EXPECT_EQ(p.averageText(), QStringLiteral("\u2014"));
    EXPECT_EQ(p.topText(), QStringLiteral("\u2014"));
    EXPECT_EQ(p.candidates()->count(), 0);

    QSignalSpy figures(&p, &PipelineViewModel::figuresChanged);
    Candidate *a = candidate(QStringLiteral("Ann"), r, 90);
    candidate(QStringLiteral("Ben"), r, 40);
    candidate(QStringLiteral("Cal"), r);
    settle();
    EXPECT_EQ(figures.size(), 1);
    EXPECT_EQ(p.candidateCount(), 3);
    EXPECT_EQ(p.averageText(), QStringLiteral("65%"));
    EXPECT_EQ(p.averageTone(), PipelineViewModel::Tone::Green);
    EXPECT_EQ(p.topText(), QStringLiteral("90%"));
    EXPECT_EQ(p.topTone(), PipelineViewModel::Tone::Teal);
    EXPECT_EQ(p.inPipelineCount(), 3);
    EXPECT_EQ(p.funnel()->rows()[0].count, 3);

    // Offering one lowers "In Pipeline" by one and moves one unit in the funnel.
    ASSERT_TRUE(p.changeStatus(idOf(a), int(S::Offered)));
    settle();
    EXPECT_EQ(p.candidateCount(), 3);
    EXPECT_EQ(p.inPipelineCount(), 2);
    EXPECT_EQ(p.funnel()->rows()[0].count, 2);
    EXPECT_EQ(p.funnel()->rows()[3].count, 1);
    EXPECT_DOUBLE_EQ(p.funnel()->rows()[3].fraction, 0.5);
}

TEST_F(PipelinePage, StatusChangeStampsAndRecalibratesOnOfferedAndRejectedOnly)
{
    JobPosting *r = role(QStringLiteral("Backend Engineer"), acme, 0, {QStringLiteral("Go")});
    Candidate *c = candidate(QStringLiteral("Ann"), r, 70);
    context().save();
    PipelineViewModel &p = open(r);
    const QDateTime roleUpdated = r->updatedAt();

    for (S s : {S::Screening, S::Interviewed, S::New}) {
        time.advance(std::chrono::minutes(1));
        ASSERT_TRUE(p.changeStatus(idOf(c), int(s)));
        EXPECT_EQ(c->status(), s);
        EXPECT_EQ(c->updatedAt(), time.now());
        EXPECT_FALSE(r->calibrationData().has_value()) << rawValue(s).toStdString();
        EXPECT_EQ(r->updatedAt(), roleUpdated);
    }
    for (S s : {S::Offered, S::Rejected}) {
        r->setCalibrationData(std::nullopt);
        time.advance(std::chrono::minutes(1));
        ASSERT_TRUE(p.changeStatus(idOf(c), int(s)));
        ASSERT_TRUE(r->calibration().has_value()) << rawValue(s).toStdString();
        EXPECT_EQ(r->calibration()->decisionCount, 1);
        EXPECT_EQ(r->updatedAt(), time.now());
    }
    // No timeline event is written, and a status outside the five is refused.
    EXPECT_TRUE(c->timelineEvents().isEmpty());
    EXPECT_FALSE(p.changeStatus(idOf(c), 5));
    EXPECT_FALSE(p.changeStatus(idOf(c), -1));
    EXPECT_FALSE(p.changeStatus(QStringLiteral("Candidate/999"), 0));
    EXPECT_EQ(c->status(), S::Rejected);
}

TEST_F(PipelinePage, CompareButtonCountsTheSelectionFromTwoOn)
{
    JobPosting *r = role(QStringLiteral("Backend Engineer"), acme);
    QList<Candidate *> cs;
    for (const char *n : {"Ann", "Ben", "Cal", "Dee", "Eve"})
        cs.append(candidate(QString::fromLatin1(n), r, 50));
    PipelineViewModel &p = open(r);
    EXPECT_FALSE(p.canCompare());
    p.toggleComparison(idOf(cs[0]));
    EXPECT_FALSE(p.canCompare());
    EXPECT_TRUE(p.isPickedForComparison(idOf(cs[0])));
    EXPECT_TRUE(p.candidates()->data(p.candidates()->index(0), PipelineCandidateList::SelectedRole).toBool());
    p.toggleComparison(idOf(cs[3]));
    EXPECT_TRUE(p.canCompare());
    EXPECT_EQ(p.compareTitle(), QStringLiteral("Compare (2)"));
    for (int i : {1, 2, 4})
        p.toggleComparison(idOf(cs[i]));
    EXPECT_EQ(p.comparisonCount(), 5);
    EXPECT_EQ(p.compareTitle(), QStringLiteral("Compare (5)"));
    // The comparison lists them in stored order, whatever order they were picked in.
    p.toggleComparison(idOf(cs[2]));
    EXPECT_EQ(p.comparisonCandidateIds(), (QStringList{idOf(cs[0]), idOf(cs[1]), idOf(cs[3]), idOf(cs[4])}));
    p.setShowComparison(true);
    EXPECT_TRUE(p.showComparison());
    TextPicker::instance().setLanguage(QStringLiteral("ru"));
    EXPECT_EQ(p.compareTitle(), QStringLiteral("Сравнить (4)"));
    TextPicker::instance().setLanguage(QStringLiteral("en"));
}

TEST_F(PipelinePage, DeleteThenCancelChangesNothing)
{
    JobPosting *r = role(QStringLiteral("Backend Engineer"), acme);
    Candidate *a = candidate(QStringLiteral("Ann Lee"), r, 80);
    Candidate *b = candidate(QStringLiteral("Ben"), r, 60);
    context().save();
    PipelineViewModel &p = open(r);
    p.toggleComparison(idOf(a));
    p.toggleComparison(idOf(b));

    p.requestDelete(idOf(a));
    EXPECT_TRUE(p.deletePending());
    EXPECT_EQ(p.deleteMessage(), QStringLiteral("This will permanently delete Ann Lee and all their match data."));
    TextPicker::instance().setLanguage(QStringLiteral("ru"));
    EXPECT_EQ(p.deleteMessage(), QStringLiteral("Это безвозвратно удалит Ann Lee и все данные о совпадении."));
    TextPicker::instance().setLanguage(QStringLiteral("en"));
    p.cancelDelete();
    settle();
    EXPECT_FALSE(p.deletePending());
    EXPECT_FALSE(a->isDeleted());
    EXPECT_EQ(p.comparisonCount(), 2);
    EXPECT_FALSE(context().hasChanges());
    EXPECT_EQ(rowNames(), (QStringList{"Ann Lee", "Ben"}));
}

TEST_F(PipelinePage, ConfirmedDeleteRemovesTheRowTheSelectionAndTheTimelineButKeepsInterviews)
{
    JobPosting *r = role(QStringLiteral("Backend Engineer"), acme);
    Candidate *a = candidate(QString(), r, 80);
    Candidate *b = candidate(QStringLiteral("Ben"), r, 60);
    Candidate *c = candidate(QStringLiteral("Cal"), r, 40);
    context().insert(new CandidateTimelineEvent({.candidate = a, .title = QStringLiteral("Added"), .occurredAt = time.now()}));
    Interview *talk = newInterview(QStringLiteral("Nameless"));
    talk->setCandidate(a);
    context().save();
    PipelineViewModel &p = open(r);
    for (Candidate *x : {a, b, c})
        p.toggleComparison(idOf(x));
    EXPECT_EQ(p.comparisonCount(), 3);

    // An empty name leaves the two fixed parts side by side.
    p.requestDelete(idOf(a));
    EXPECT_EQ(p.deleteMessage(), QStringLiteral("This will permanently delete  and all their match data."));
    p.confirmDelete();
    settle();
    EXPECT_FALSE(p.deletePending());
    EXPECT_EQ(p.comparisonCount(), 2);
    EXPECT_TRUE(p.canCompare());
    EXPECT_EQ(rowNames(), (QStringList{"Ben", "Cal"}));
    EXPECT_EQ(p.candidateCount(), 2);

    p.requestDelete(idOf(b));
    p.confirmDelete();
    settle();
    EXPECT_EQ(p.comparisonCount(), 1);
    EXPECT_FALSE(p.canCompare());

    // The store's delete rules: the events go, the interview stays, unlinked.
    testers.clear();
    page.reset();
    lists.reset();
    reopen();
    EXPECT_EQ(context().fetch<Candidate>().size(), 1);
    EXPECT_TRUE(context().fetch<CandidateTimelineEvent>().isEmpty());
    ASSERT_EQ(context().fetch<Interview>().size(), 1);
    EXPECT_EQ(context().fetch<Interview>().first()->candidate(), nullptr);
}

TEST_F(PipelinePage, MoveTargetsAreTheWorkspacesOtherRolesNewestFirst)
{
    JobPosting *mine = role(QStringLiteral("Backend Engineer"), acme, 30);
    Candidate *c = candidate(QStringLiteral("Ann"), mine, 70);
    {
        PipelineViewModel &p = open(mine);
        // Only one role in the workspace: nothing to move to.
        EXPECT_EQ(p.moveTargets()->count(), 0);
        page.reset();
        testers.clear();
    }
    role(QStringLiteral("Designer"), acme, 20);
    role(QStringLiteral("Data Engineer"), acme, 10);
    // Another organization's role and another user's are not offered.
    JobPosting *foreign = role(QStringLiteral("Elsewhere"), organization(QStringLiteral("Northwind"), ada), 5);
    auto *bob = context().insert(new User({.tokenIdentifier = QStringLiteral("user_bob"),
                                           .email = QStringLiteral("bob@example.com"), .createdAt = time.now()}));
    role(QStringLiteral("Bob's"), organization(QStringLiteral("Bobco"), bob), 1);
    PipelineViewModel &p = open(mine);
    QStringList titles;
    for (const JobPosting *t : p.moveTargets()->rows())
        titles.append(t->title());
    EXPECT_EQ(titles, (QStringList{"Data Engineer", "Designer"}));
    // A move to a role outside the workspace is refused and changes nothing.
    EXPECT_FALSE(p.moveCandidate(idOf(c), idOf(foreign)));
    EXPECT_EQ(c->jobPosting(), mine);
    EXPECT_FALSE(p.moveCandidate(idOf(c), idOf(mine)));

    // A role added later is offered at once.
    role(QStringLiteral("Newest"), acme, 0);
    settle();
    EXPECT_EQ(p.moveTargets()->rows().first()->title(), QStringLiteral("Newest"));
}

TEST_F(PipelinePage, MoveClearsTheOldScoreLeavesTheComparisonAndScoresAgainstTheNewRole)
{
    JobPosting *mine = role(QStringLiteral("Backend Engineer"), acme, 10, {QStringLiteral("Go")});
    JobPosting *data = role(QStringLiteral("Data Engineer"), acme, 0, {QStringLiteral("Python"), QStringLiteral("SQL")});
    Candidate *ann = candidate(QStringLiteral("Ann"), mine, 91);
    ann->setResumeText(QStringLiteral("Ann writes Python every day and tunes SQL queries for a living."));
    MatchResult old;
    old.overallScore = 91;
    ann->setMatchDetails(old);
    PipelineViewModel &p = open(mine);
    p.toggleComparison(idOf(ann));
    EXPECT_EQ(p.comparisonCount(), 1);

    time.advance(std::chrono::minutes(5));
    ASSERT_TRUE(p.moveCandidate(idOf(ann), idOf(data)));
    EXPECT_EQ(ann->jobPosting(), data);
    EXPECT_EQ(ann->updatedAt(), time.now());
    // The moved candidate is no longer counted by the compare button.
    EXPECT_EQ(p.comparisonCount(), 0);
    settle();
    // The page is left empty, showing its empty state.
    EXPECT_EQ(p.candidates()->count(), 0);
    EXPECT_EQ(p.candidateCount(), 0);
    EXPECT_EQ(p.averageText(), QStringLiteral("\u2014"));
    EXPECT_TRUE(data->candidates().contains(ann));

    // The old role's score is gone, and the new role's arrives.
    ASSERT_TRUE(waitUntil([&] { return ann->matchDetails().has_value(); }));
    ASSERT_TRUE(ann->matchScore().has_value());
    EXPECT_NE(*ann->matchScore(), 91);
    EXPECT_EQ(*ann->matchScore(), ann->matchDetails()->overallScore);
    QStringList skills;
    const MatchResult scored = *ann->matchDetails();
    for (const SkillMatch &m : scored.skillMatches)
        skills.append(m.skill);
    EXPECT_EQ(skills, (QStringList{"Python", "SQL"}));
    EXPECT_TRUE(p.errorText().isEmpty());
}

TEST_F(PipelinePage, MoveWithoutResumeLeavesTheCandidateUnscored)
{
    JobPosting *mine = role(QStringLiteral("Backend Engineer"), acme, 10);
    JobPosting *other = role(QStringLiteral("Designer"), acme, 0, {QStringLiteral("Figma")});
    Candidate *ann = candidate(QStringLiteral("Ann"), mine, 77);
    PipelineViewModel &p = open(mine);
    ASSERT_TRUE(p.moveCandidate(idOf(ann), idOf(other)));
    settle();
    EXPECT_FALSE(ann->matchScore().has_value());
    EXPECT_FALSE(ann->matchDetails().has_value());
    EXPECT_TRUE(p.errorText().isEmpty());
}

TEST_F(PipelinePage, ACandidateLeavingByAnotherScreenLeavesTheSelectionAndItsSheet)
{
    JobPosting *mine = role(QStringLiteral("Backend Engineer"), acme, 10);
    JobPosting *other = role(QStringLiteral("Designer"), acme, 0);
    Candidate *a = candidate(QStringLiteral("Ann"), mine, 70);
    Candidate *b = candidate(QStringLiteral("Ben"), mine, 60);
    Candidate *c = candidate(QStringLiteral("Cal"), mine, 50);
    PipelineViewModel &p = open(mine);
    for (Candidate *x : {a, b, c})
        p.toggleComparison(idOf(x));
    p.openCandidate(idOf(a));
    EXPECT_EQ(p.selectedCandidateId(), idOf(a));
    // The detail sheet moves Ann; another screen deletes Cal.
    a->setJobPosting(other);
    context().deleteRecord(c);
    settle();
    EXPECT_EQ(p.comparisonCount(), 1);
    EXPECT_TRUE(p.selectedCandidateId().isEmpty());
    EXPECT_EQ(rowNames(), (QStringList{"Ben"}));
}

TEST_F(PipelinePage, TheRoleFollowsItsRecord)
{
    JobPosting *r = role(QStringLiteral("Backend Engineer"), acme, 0, {QStringLiteral("Go")});
    PipelineViewModel &p = open(r);
    EXPECT_EQ(p.department(), QStringLiteral("Engineering"));
    EXPECT_EQ(p.mustHaveSkills(), QStringList{"Go"});
    EXPECT_TRUE(p.niceToHaveSkills().isEmpty());
    QSignalSpy changed(&p, &PipelineViewModel::postingChanged);
    r->setTitle(QStringLiteral("Staff Engineer"));
    r->setDepartment(QString());
    settle();
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(p.title(), QStringLiteral("Staff Engineer"));
    EXPECT_TRUE(p.department().isEmpty());
}

} // namespace PipelineViewModelTestFile
