// SPDX-License-Identifier: MIT
// The detail sheet's model over a real store: which sections show for which data, the skills
// with their show-more, a status change with its event and calibration, notes, the actions,
// the role menu's scope and a move, and the timeline's order.
#include "CandidateDetailFixture.h"

#include "KeyedRowsModel.h"
#include "TextPicker.h"
#include "ai/Calibration.h"
#include "model/CandidateTimelineDetails.h"
#include "model/RawEnum.h"
#include "Utilities/Localization.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <cmath>
#include <limits>

namespace CandidateDetailModelTestFile {

namespace {

QStringList column(const KeyedRowsModel *rows, const QString &name)
{
    QStringList out;
    for (int i = 0; i < rows->count(); ++i)
        out.append(rows->value(i, name).toString());
    return out;
}

class CandidateDetail : public CandidateDetailFixture
{
};

} // namespace

TEST_F(CandidateDetail, SectionsFollowTheData)
{
    struct Case
    {
        const char *name;
        std::optional<QString> summary;
        std::optional<MatchResult> match;
        QStringList extracted;
        bool summaryShown, matchCard, matchedSkills, extractedSkills;
    };
    const QList<Case> cases = {
        {"nothing but a name", std::nullopt, std::nullopt, {}, false, false, false, false},
        {"blank summary", QStringLiteral("  \n"), std::nullopt, {}, false, false, false, false},
        {"summary and résumé skills", QStringLiteral("Ships things."), std::nullopt, {QStringLiteral("Go")}, true, false,
         false, true},
        {"a match without findings falls back to the résumé", std::nullopt, match({}), {QStringLiteral("Go")}, false, true,
         false, true},
        {"a match without findings and no résumé skills", std::nullopt, match({}), {}, false, true, false, false},
        {"findings win over the résumé", std::nullopt, match({skill(QStringLiteral("Go"), 0.9)}), {QStringLiteral("Go")},
         false, true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Candidate *grace = candidate(backend);
        grace->setExtractedSummary(c.summary);
        grace->setMatchDetails(c.match);
        grace->setExtractedSkills(c.extracted);
        auto model = sheet(grace);
        EXPECT_EQ(!model->summary().isEmpty(), c.summaryShown);
        EXPECT_EQ(model->hasMatch(), c.matchCard);
        EXPECT_EQ(model->showsMatchedSkills(), c.matchedSkills);
        EXPECT_EQ(model->showsExtractedSkills(), c.extractedSkills);
    }

    // Unreadable match data is no match: the résumé's skills show instead.
    Candidate *broken = candidate(backend);
    broken->setMatchDetailsData(QByteArray("{\"overallScore\": 3"));
    broken->setExtractedSkills({QStringLiteral("Rust")});
    auto model = sheet(broken);
    EXPECT_FALSE(model->hasMatch());
    EXPECT_TRUE(model->showsExtractedSkills());
}

TEST_F(CandidateDetail, HeaderLinesAndScoreColumnAreDecidedOnTheirOwn)
{
    Candidate *grace = candidate(backend);
    grace->setExtractedRole(QString());
    grace->setExtractedExperience(QStringLiteral("12 years"));
    grace->setMatchDetails(match({skill(QStringLiteral("Go"), 0.9)}, MatchResult::Recommendation::WeakMatch));
    auto model = sheet(grace);
    EXPECT_TRUE(model->role().isEmpty());
    EXPECT_EQ(model->experience(), QStringLiteral("12 years"));
    EXPECT_FALSE(model->hasScore()) << "no score, yet the match card shows";
    EXPECT_TRUE(model->hasMatch());
    EXPECT_EQ(model->recommendationText(), QStringLiteral("Weak Match"));
    EXPECT_EQ(model->recommendationTint(), QStringLiteral("red"));
    grace->setMatchScore(91);
    settle();
    EXPECT_TRUE(model->hasScore());
    EXPECT_EQ(model->score(), 91);
}

TEST_F(CandidateDetail, FiveSkillsShowAllAndSixShowFiveWithShowMore)
{
    Candidate *five = candidate(backend, QStringLiteral("Five"));
    five->setMatchDetails(match({skill(QStringLiteral("A"), 0.1), skill(QStringLiteral("B"), 0.5), skill(QStringLiteral("C"), 0.3),
                                 skill(QStringLiteral("D"), 0.9), skill(QStringLiteral("E"), 0.7)}));
    auto fiveModel = sheet(five);
    QAbstractItemModelTester fiveTester(fiveModel->skillRows(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(column(fiveModel->skillRows(), QStringLiteral("skill")),
              (QStringList{QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("A")}));
    EXPECT_FALSE(fiveModel->canShowMoreSkills());

    Candidate *six = candidate(backend, QStringLiteral("Six"));
    six->setMatchDetails(match({skill(QStringLiteral("A"), 0.1), skill(QStringLiteral("B"), 0.5), skill(QStringLiteral("C"), 0.3),
                                skill(QStringLiteral("D"), 0.9), skill(QStringLiteral("E"), 0.7), skill(QStringLiteral("F"), -4)}));
    auto model = sheet(six);
    QAbstractItemModelTester tester(model->skillRows(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model->skillCount(), 6);
    EXPECT_EQ(model->skillRows()->count(), 5);
    EXPECT_TRUE(model->canShowMoreSkills());
    EXPECT_EQ(model->showMoreText(), QStringLiteral("Show 1 more skill"));

    QSignalSpy inserted(model->skillRows(), &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(model->skillRows(), &QAbstractItemModel::modelReset);
    model->showAllSkills();
    EXPECT_EQ(model->skillRows()->count(), 6);
    EXPECT_EQ(inserted.count(), 1) << "the sixth row comes in; the five stay";
    EXPECT_EQ(reset.count(), 0);
    EXPECT_FALSE(model->canShowMoreSkills());
    // A confidence below 0 (a file can hold anything) sorts and shows as 0.
    EXPECT_EQ(model->skillRows()->value(5, QStringLiteral("skill")).toString(), QStringLiteral("F"));
    EXPECT_EQ(model->skillRows()->value(5, QStringLiteral("percentText")).toString(), QStringLiteral("0%"));
}

TEST_F(CandidateDetail, ShowMoreTakesThePluralOfItsNumber)
{
    struct Case
    {
        int n;
        const char *english;
        const char *russian;
    };
    const Case cases[] = {
        {1, "Show 1 more skill", "Показать ещё 1 навык"},
        {3, "Show 3 more skills", "Показать ещё 3 навыка"},
        {5, "Show 5 more skills", "Показать ещё 5 навыков"},
        {11, "Show 11 more skills", "Показать ещё 11 навыков"},
        {21, "Show 21 more skills", "Показать ещё 21 навык"},
        {22, "Show 22 more skills", "Показать ещё 22 навыка"},
    };
    for (const Case &c : cases) {
        TextPicker::instance().setLanguage(QStringLiteral("en"));
        EXPECT_EQ(CandidateDetailModel::showMoreTextFor(c.n), QString::fromUtf8(c.english));
        TextPicker::instance().setLanguage(QStringLiteral("ru"));
        EXPECT_EQ(CandidateDetailModel::showMoreTextFor(c.n), QString::fromUtf8(c.russian));
    }
    TextPicker::instance().setLanguage(QStringLiteral("en"));
}

TEST_F(CandidateDetail, AStatusChangeAddsOneEventAndRecalibratesTheRole)
{
    // Four decisions already: the fifth, an offer from this sheet, calibrates the role.
    for (int i = 0; i < 4; ++i)
        candidate(backend, QStringLiteral("Decided %1").arg(i), i < 2 ? PipelineStatus::Offered : PipelineStatus::Rejected);
    Candidate *grace = candidate(backend, QStringLiteral("Grace Hopper"), PipelineStatus::Screening);
    grace->setMatchScore(84);
    grace->setMatchDetails(match({skill(QStringLiteral("Go"), 0.9)}));
    event(grace, CandidateTimelineEvent::Kind::Added, QStringLiteral("Added"), 60);
    auto model = sheet(grace);
    QAbstractItemModelTester tester(model->timeline(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_FALSE(model->calibrated());

    time.advance(std::chrono::minutes(3));
    model->setStatus(3); // offered
    settle();
    EXPECT_EQ(grace->status(), PipelineStatus::Offered);
    EXPECT_EQ(grace->updatedAt(), time.now());
    ASSERT_EQ(grace->timelineEvents().size(), 2);
    ASSERT_EQ(model->timeline()->count(), 2);
    EXPECT_EQ(model->timeline()->value(1, QStringLiteral("title")).toString(), QStringLiteral("Moved to Offered"));
    EXPECT_EQ(model->timeline()->value(1, QStringLiteral("summary")).toString(),
              CandidateTimelineDetails::makeStatusChangeTimelineDetail(*grace, PipelineStatus::Screening, PipelineStatus::Offered));
    EXPECT_TRUE(model->timeline()->value(1, QStringLiteral("isLast")).toBool());
    EXPECT_FALSE(model->timeline()->value(0, QStringLiteral("isLast")).toBool());
    const CandidateTimelineEvent *added = nullptr;
    for (const CandidateTimelineEvent *e : grace->timelineEvents()) {
        if (e->kind() == CandidateTimelineEvent::Kind::StatusChanged)
            added = e;
    }
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->kindRaw(), QStringLiteral("statusChanged"));
    EXPECT_EQ(added->occurredAt(), time.now());
    EXPECT_FALSE(added->metadata().has_value());
    ASSERT_TRUE(backend->calibration().has_value());
    EXPECT_EQ(backend->calibration()->decisionCount, 5);
    EXPECT_TRUE(model->calibrated());
    EXPECT_EQ(model->statusIndex(), 3);

    // The same status again changes nothing.
    time.advance(std::chrono::minutes(1));
    model->setStatus(3);
    settle();
    EXPECT_EQ(grace->timelineEvents().size(), 2);
    EXPECT_EQ(grace->updatedAt(), time.now().addSecs(-60));

    // A move to a status that is no decision adds its event and leaves the calibration.
    const QDateTime calibratedAt = backend->calibration()->computedAt;
    model->setStatus(2);
    settle();
    EXPECT_EQ(grace->timelineEvents().size(), 3);
    EXPECT_EQ(backend->calibration()->computedAt, calibratedAt);
}

TEST_F(CandidateDetail, TheStatusEventTitleIsTheCataloguesInRussian)
{
    TextPicker::instance().setLanguage(QStringLiteral("ru"));
    Candidate *grace = candidate(backend, QStringLiteral("Grace"), PipelineStatus::New);
    auto model = sheet(grace);
    model->setStatus(1);
    ASSERT_EQ(grace->timelineEvents().size(), 1);
    EXPECT_EQ(grace->timelineEvents().first()->title(), catalogueText(QStringLiteral("Moved to %1")).arg(displayName(PipelineStatus::Screening)));
    TextPicker::instance().setLanguage(QStringLiteral("en"));
}

TEST_F(CandidateDetail, NotesAreStoredAsTypedAndAnEmptyTextStoresNone)
{
    Candidate *grace = candidate(backend);
    auto model = sheet(grace);
    EXPECT_FALSE(model->hasNotes());
    time.advance(std::chrono::seconds(5));
    model->setNotes(QStringLiteral("C"));
    EXPECT_EQ(grace->notes(), QStringLiteral("C"));
    EXPECT_EQ(grace->updatedAt(), time.now());
    time.advance(std::chrono::seconds(5));
    model->setNotes(QStringLiteral("Ca"));
    EXPECT_EQ(grace->updatedAt(), time.now()) << "every edit stamps the record";
    settle();
    EXPECT_TRUE(model->hasNotes());

    model->setNotes(QString());
    settle();
    EXPECT_FALSE(grace->notes().has_value()) << "no notes, not an empty text";
    EXPECT_FALSE(model->hasNotes());
    EXPECT_TRUE(grace->timelineEvents().isEmpty()) << "notes add no event";
}

TEST_F(CandidateDetail, ActionsFollowTheRoleTheMembersAndTheStoredTexts)
{
    Candidate *grace = candidate(backend);
    auto model = sheet(grace);
    member(acme, QStringLiteral("Ada"));
    settle();
    EXPECT_FALSE(model->canHandOff()) << "one member is nobody to hand off to";
    TeamMember *alan = member(acme, QStringLiteral("Alan Turing"), 0.6);
    settle();
    EXPECT_TRUE(model->canHandOff());
    EXPECT_FALSE(model->hasAssignee());
    grace->setAssignedTo(alan);
    settle();
    EXPECT_TRUE(model->hasAssignee());
    EXPECT_EQ(model->assigneeName(), QStringLiteral("Alan Turing"));
    EXPECT_EQ(model->assigneeInitials(), QStringLiteral("AT"));

    EXPECT_EQ(model->reportLabel(), QStringLiteral("Generate Report"));
    grace->setSmartReportText(QString());
    settle();
    EXPECT_EQ(model->reportLabel(), QStringLiteral("Report")) << "an empty stored report is still a report";
    EXPECT_EQ(model->prepLabel(), QStringLiteral("Prep Interview"));

    model->openChildSheet(CandidateDetailModel::ChildSheet::HandOff);
    model->openChildSheet(CandidateDetailModel::ChildSheet::Report);
    EXPECT_EQ(opened, (QList{CandidateDetailModel::ChildSheet::HandOff, CandidateDetailModel::ChildSheet::Report}));

    // Without a role: no hand-off and nothing to prepare for.
    Candidate *loose = candidate(nullptr, QStringLiteral("Loose"));
    auto looseModel = sheet(loose);
    EXPECT_FALSE(looseModel->hasPosting());
    EXPECT_FALSE(looseModel->canHandOff());
    EXPECT_FALSE(looseModel->canPrepare());
    EXPECT_TRUE(looseModel->roleOptions().isEmpty());

    // A presenter without child sheets shows no action buttons, and none opens.
    auto bare = sheet(grace, false);
    EXPECT_FALSE(bare->canStartInterview() || bare->canHandOff() || bare->canPrepare() || bare->canReport());
    opened.clear();
    bare->openChildSheet(CandidateDetailModel::ChildSheet::StartInterview);
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(CandidateDetail, TheCalibratedBadgeNeedsFiveDecisionsOnTheCandidatesRole)
{
    Candidate *grace = candidate(backend);
    grace->setMatchScore(70);
    CalibrationProfile profile;
    profile.decisionCount = 4;
    profile.offeredCount = 2;
    profile.rejectedCount = 2;
    profile.computedAt = time.now();
    backend->setCalibration(profile);
    auto model = sheet(grace);
    EXPECT_FALSE(model->calibrated());
    profile.decisionCount = 5;
    profile.rejectedCount = 3;
    backend->setCalibration(profile);
    settle();
    EXPECT_TRUE(model->calibrated());
}

TEST_F(CandidateDetail, TheRoleMenuListsTheWorkspacesOtherRolesAndAMoveClearsTheOldMatch)
{
    Candidate *grace = candidate(backend);
    grace->setMatchScore(88);
    grace->setMatchDetails(match({skill(QStringLiteral("Go"), 0.9)}));
    CalibrationProfile profile;
    profile.decisionCount = 6;
    profile.offeredCount = 3;
    profile.rejectedCount = 3;
    profile.computedAt = time.now();
    backend->setCalibration(profile);
    auto model = sheet(grace);
    ASSERT_TRUE(model->calibrated());

    const QVariantList options = model->roleOptions();
    ASSERT_EQ(options.size(), 1) << "the current role and another workspace's are not offered";
    EXPECT_EQ(options.first().toMap().value(QStringLiteral("title")).toString(), QStringLiteral("Data Engineer"));
    EXPECT_FALSE(model->moveToPosting(foreign->persistentModelID().toString())) << "a role of another workspace";
    EXPECT_EQ(grace->jobPosting(), backend);

    time.advance(std::chrono::minutes(2));
    ASSERT_TRUE(model->moveToPosting(data->persistentModelID().toString()));
    settle();
    EXPECT_EQ(grace->jobPosting(), data);
    EXPECT_FALSE(grace->matchScore().has_value());
    EXPECT_FALSE(grace->matchDetails().has_value());
    EXPECT_EQ(grace->updatedAt(), time.now());
    EXPECT_TRUE(grace->timelineEvents().isEmpty());
    EXPECT_EQ(model->postingTitle(), QStringLiteral("Data Engineer"));
    EXPECT_FALSE(model->hasScore());
    EXPECT_FALSE(model->hasMatch());
    EXPECT_FALSE(model->calibrated()) << "the badge follows the candidate's role now";
    EXPECT_EQ(model->roleOptions().first().toMap().value(QStringLiteral("title")).toString(), QStringLiteral("Backend Engineer"));

    // A workspace with the candidate's role alone: a label, no menu.
    Organization *solo = organization(QStringLiteral("Solo"));
    JobPosting *only = role(solo, QStringLiteral("Only Role"), {});
    Candidate *ada = candidate(only, QStringLiteral("Ada"));
    CandidateDetailModel::Presenter p;
    p.workspacePostings = [this, solo] { return WorkspaceScope::of(solo, nullptr).filter(context().fetch<JobPosting>()); };
    CandidateDetailModel soloModel(ada, p);
    EXPECT_TRUE(soloModel.roleOptions().isEmpty());
}

TEST_F(CandidateDetail, TheTimelineIsOldestFirstAndUpdatedInPlace)
{
    Candidate *grace = candidate(backend);
    event(grace, CandidateTimelineEvent::Kind::NoteAdded, QStringLiteral("Second"), 10);
    event(grace, CandidateTimelineEvent::Kind::Added, QStringLiteral("First"), 30);
    CandidateTimelineEvent *odd = event(grace, CandidateTimelineEvent::Kind::Added, QStringLiteral("Third"), 5);
    odd->setKindRaw(QStringLiteral("somethingNew"));
    auto model = sheet(grace);
    QAbstractItemModelTester tester(model->timeline(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(column(model->timeline(), QStringLiteral("title")),
              (QStringList{QStringLiteral("First"), QStringLiteral("Second"), QStringLiteral("Third")}));
    EXPECT_EQ(model->timeline()->value(2, QStringLiteral("symbol")).toString(),
              CandidateTimelineEvent::symbolName(CandidateTimelineEvent::Kind::Added)) << "an unknown kind reads as added";
    EXPECT_EQ(model->timeline()->value(1, QStringLiteral("symbol")).toString(), QStringLiteral("note.text"));

    QSignalSpy reset(model->timeline(), &QAbstractItemModel::modelReset);
    QSignalSpy inserted(model->timeline(), &QAbstractItemModel::rowsInserted);
    event(grace, CandidateTimelineEvent::Kind::ReportGenerated, QStringLiteral("Fourth"), 0);
    settle();
    EXPECT_EQ(model->timeline()->count(), 4);
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(reset.count(), 0);
    EXPECT_FALSE(model->timeline()->value(2, QStringLiteral("isLast")).toBool());
    EXPECT_TRUE(model->timeline()->value(3, QStringLiteral("isLast")).toBool());
}

TEST_F(CandidateDetail, TheSheetClosesWhenItsCandidateIsDeleted)
{
    Candidate *grace = candidate(backend);
    auto model = sheet(grace);
    QSignalSpy dismissed(model.get(), &CandidateDetailModel::dismissRequested);
    context().deleteRecord(grace);
    settle();
    EXPECT_GE(dismissed.count(), 1);
}

} // namespace CandidateDetailModelTestFile
