// SPDX-License-Identifier: MIT
// The hand-off sheet's model over a real store file: the teammates offered, the last five
// events of the timeline, the brief's sections as the notes are typed, the day count, the
// assessment badge, and the hand-off itself as it reaches the file.
#include "../model/StoreFixture.h"

#include "HandoffSheetViewModel.h"
#include "ai/HandoffSummaryBuilder.h"
#include "model/CandidateTimelineEvent.h"
#include "model/JobPosting.h"
#include "model/MatchResult.h"
#include "model/TeamMember.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTimeZone>

namespace HandoffSheetTestFile {

namespace {

class HandoffSheet : public StoreFixture
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        Organization::Fields o;
        o.name = QStringLiteral("Acme");
        o.createdAt = time.now();
        organization = context().insert(new Organization(o));
        JobPosting::Fields j;
        j.title = QStringLiteral("Staff Engineer");
        j.createdAt = time.now();
        posting = context().insert(new JobPosting(j));
        posting->setOrganization(organization);
        Candidate::Fields c;
        c.name = QStringLiteral("Ann Lee");
        c.email = QStringLiteral("ann@example.com");
        c.addedAt = time.now();
        c.jobPosting = posting;
        ann = context().insert(new Candidate(c));
    }

    TeamMember *member(const QString &name, const QString &roleRaw = QStringLiteral("recruiter"))
    {
        TeamMember::Fields f;
        f.organization = organization;
        f.name = name;
        f.email = name.toLower().remove(QLatin1Char(' ')) + QStringLiteral("@acme.test");
        f.colorHue = 0.3;
        f.createdAt = time.now();
        auto *m = context().insert(new TeamMember(f));
        m->setRoleRaw(roleRaw);
        return m;
    }

    CandidateTimelineEvent *event(const QString &title, const QDateTime &at, const QString &kind = QStringLiteral("added"))
    {
        auto *e = context().insert(new CandidateTimelineEvent({.candidate = ann, .title = title, .occurredAt = at}));
        e->setKindRaw(kind);
        return e;
    }

    static QStringList memberNames(const HandoffMemberModel &members)
    {
        QStringList out;
        for (int row = 0; row < members.rowCount(); ++row)
            out.append(members.data(members.index(row), HandoffMemberModel::NameRole).toString());
        return out;
    }

    std::unique_ptr<HandoffSheetViewModel> sheet()
    {
        return std::make_unique<HandoffSheetViewModel>(ann, organization, time);
    }

    Organization *organization = nullptr;
    JobPosting *posting = nullptr;
    Candidate *ann = nullptr;
};

TEST_F(HandoffSheet, TeammatesAreSortedByCodePointStablyWithoutTheCurrentAssignee)
{
    TeamMember *zoe = member(QStringLiteral("Zoe"));
    TeamMember *sam1 = member(QStringLiteral("Sam"));
    member(QStringLiteral("adam"));
    TeamMember *sam2 = member(QStringLiteral("Sam"), QStringLiteral("hiring_manager"));
    member(QStringLiteral("Émile"));
    member(QStringLiteral("Bea"), QStringLiteral("not-a-role"));

    struct Case
    {
        TeamMember *assignee;
        QStringList shown;
    };
    const Case cases[] = {
        {nullptr, {"Bea", "Sam", "Sam", "Zoe", "adam", "Émile"}},
        {zoe, {"Bea", "Sam", "Sam", "adam", "Émile"}},
        {sam2, {"Bea", "Sam", "Zoe", "adam", "Émile"}},
    };
    for (const Case &c : cases) {
        ann->setAssignedTo(c.assignee);
        auto model = sheet();
        QAbstractItemModelTester tester(model->members(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        EXPECT_EQ(memberNames(*model->members()), c.shown);
    }
    // Equal names keep the store's order; an unknown role reads as a recruiter.
    ann->setAssignedTo(nullptr);
    auto model = sheet();
    EXPECT_EQ(model->members()->memberAt(1), sam1);
    EXPECT_EQ(model->members()->memberAt(2), sam2);
    EXPECT_EQ(model->members()->data(model->members()->index(0), HandoffMemberModel::RoleNameRole), QStringLiteral("Recruiter"));
    EXPECT_EQ(model->members()->data(model->members()->index(2), HandoffMemberModel::RoleNameRole),
              QStringLiteral("Hiring Manager"));

    // An organization whose only member is the assignee offers nobody and cannot hand off.
    for (TeamMember *m : organization->teamMembers()) {
        if (m != zoe)
            context().deleteRecord(m);
    }
    ann->setAssignedTo(zoe);
    auto lonely = sheet();
    EXPECT_FALSE(lonely->hasMembers());
    lonely->selectMember(0);
    EXPECT_FALSE(lonely->canHandOff());
}

TEST_F(HandoffSheet, SevenEventsShowTheCountAndTheFiveLatestOldestFirst)
{
    auto model = sheet();
    QAbstractItemModelTester tester(model->timeline(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model->timelineCount(), 0);
    EXPECT_EQ(model->timeline()->rowCount(), 0);

    const QDateTime base = time.now();
    // Stored out of order; "E5a" and "E5b" share a time and keep their stored order.
    for (const auto &[title, minutes] : QList<std::pair<const char *, int>>{
             {"E3", 3}, {"E1", 1}, {"E5a", 5}, {"E5b", 5}, {"E2", 2}, {"E6", 6}, {"E4", 4}})
        event(QString::fromLatin1(title), base.addSecs(60 * minutes), QStringLiteral("somethingElse"));
    QCoreApplication::processEvents(); // the store announces its change set once per turn
    EXPECT_EQ(model->timelineCount(), 7);
    ASSERT_EQ(model->timeline()->rowCount(), 5);
    QStringList titles;
    for (int row = 0; row < 5; ++row) {
        const QModelIndex i = model->timeline()->index(row);
        titles.append(i.data(HandoffTimelineModel::TitleRole).toString());
        EXPECT_EQ(i.data(HandoffTimelineModel::IsLastRole).toBool(), row == 4);
        EXPECT_EQ(i.data(HandoffTimelineModel::SymbolRole).toString(), QStringLiteral("person.badge.plus"));
        EXPECT_DOUBLE_EQ(i.data(HandoffTimelineModel::HueRole).toDouble(), 0.56);
    }
    EXPECT_EQ(titles, (QStringList{"E3", "E4", "E5a", "E5b", "E6"}));
}

TEST_F(HandoffSheet, TheBriefsNotesFollowTheEditorAndTheBadgeFollowsTheRecommendation)
{
    auto model = sheet();
    EXPECT_FALSE(model->hasNotesSection());
    model->setHandoffNotes(QStringLiteral(" "));
    EXPECT_TRUE(model->hasNotesSection()) << "blanks are notes too";
    EXPECT_EQ(model->notesSection(), QStringLiteral("Handoff notes:  "));
    model->setHandoffNotes(QString());
    EXPECT_FALSE(model->hasNotesSection());
    ann->setNotes(QStringLiteral("Prefers mornings"));
    model->setHandoffNotes(QStringLiteral("Strong on SQL"));
    EXPECT_EQ(model->notesSection(), QStringLiteral("Existing notes: Prefers mornings\nHandoff notes: Strong on SQL"));

    // The label and colour follow the recommendation; the percentage is the candidate's score.
    MatchResult match;
    match.overallScore = 40;
    match.recommendation = MatchResult::Recommendation::WeakMatch;
    match.standoutFactors = {QStringLiteral("Led a migration")};
    match.skillGaps = {QStringLiteral("Go"), QStringLiteral("Kafka")};
    ann->setMatchDetails(match);
    EXPECT_FALSE(model->showAssessment()) << "no score, no assessment";
    ann->setMatchScore(82);
    EXPECT_TRUE(model->showAssessment());
    EXPECT_EQ(model->badgeText(), QStringLiteral("82% · Weak Match"));
    EXPECT_EQ(model->badgeColor(), QColor::fromHsvF(0.93f, 0.6f, 0.78f));
    const QVariantList chips = model->assessmentChips();
    ASSERT_EQ(chips.size(), 3);
    EXPECT_EQ(chips.at(0).toMap().value(QStringLiteral("text")), QStringLiteral("Led a migration"));
    EXPECT_FALSE(chips.at(0).toMap().value(QStringLiteral("gap")).toBool());
    EXPECT_TRUE(chips.at(2).toMap().value(QStringLiteral("gap")).toBool());
}

TEST_F(HandoffSheet, DaysInPipelineShowFromTheFirstWholeDay)
{
    struct Case
    {
        int hoursAgo;
        int days;
        QString text;
    };
    for (const Case &c : {Case{23, 0, QString()}, Case{49, 2, QStringLiteral("2d in pipeline")}, Case{-5, 0, QString()}}) {
        ann->setAddedAt(time.now().addSecs(-3600 * c.hoursAgo));
        auto model = sheet();
        EXPECT_EQ(model->daysInPipeline(), c.days) << c.hoursAgo;
        EXPECT_EQ(model->pipelineText(), c.text) << c.hoursAgo;
    }
}

TEST_F(HandoffSheet, HandingOffAssignsRecordsTheBriefAndReachesTheFile)
{
    member(QStringLiteral("Sam Park"));
    member(QStringLiteral("Zoe Kim"));
    ann->setNotes(QStringLiteral("Prefers mornings"));
    context().save();

    // The first hand-off assigns; the second names who had the candidate before. The store is
    // read afresh after each, so members are found by name.
    const QList<std::pair<QString, QString>> handOffs = {
        {QStringLiteral("Sam Park"), QStringLiteral("Assigned to Sam Park")},
        {QStringLiteral("Zoe Kim"), QStringLiteral("Handed off from Sam Park to Zoe Kim")},
    };
    for (const auto &[to, title] : handOffs) {
        time.advance(std::chrono::hours(1));
        organization = ann->jobPosting()->organization();
        auto model = sheet();
        QSignalSpy dismissed(model.get(), &HandoffSheetViewModel::dismissRequested);
        EXPECT_FALSE(model->canHandOff());
        model->handOff();
        EXPECT_EQ(dismissed.count(), 0) << "nobody picked: nothing happens";
        int row = -1;
        for (int r = 0; r < model->members()->rowCount(); ++r) {
            if (model->members()->memberAt(r)->name() == to)
                row = r;
        }
        ASSERT_GE(row, 0) << qPrintable(to);
        model->selectMember(row);
        EXPECT_TRUE(model->canHandOff());
        EXPECT_EQ(model->handOffText(), QStringLiteral("Hand Off to ") + to);
        model->setHandoffNotes(QStringLiteral("Call after 5"));
        const QString expectedBrief = HandoffSummaryBuilder::build(*ann, QStringLiteral("Call after 5"), time.now(),
                                                                   QTimeZone::systemTimeZone(), QStringLiteral("en"))
                                          .fullText;
        model->handOff();
        EXPECT_EQ(dismissed.count(), 1);
        ASSERT_NE(ann->assignedTo(), nullptr);
        EXPECT_EQ(ann->assignedTo()->name(), to);
        EXPECT_EQ(ann->updatedAt(), time.now());
        EXPECT_EQ(ann->notes(), QStringLiteral("Prefers mornings")) << "the candidate's notes are left alone";
        model.reset();

        reopen();
        ann = context().fetch<Candidate>().first();
        ASSERT_NE(ann->assignedTo(), nullptr);
        EXPECT_EQ(ann->assignedTo()->name(), to);
        EXPECT_EQ(ann->updatedAt(), time.now());
        const QList<CandidateTimelineEvent *> events = HandoffTimelineModel::sorted(ann->timelineEvents());
        ASSERT_FALSE(events.isEmpty());
        const CandidateTimelineEvent *stored = events.last();
        EXPECT_EQ(stored->kindRaw(), QStringLiteral("handedOff"));
        EXPECT_EQ(stored->title(), title);
        EXPECT_EQ(stored->aiSummary(), expectedBrief);
        EXPECT_TRUE(stored->aiSummary()->contains(QStringLiteral("Handoff notes: Call after 5")));
        EXPECT_EQ(stored->metadata(), std::nullopt);
        EXPECT_EQ(stored->occurredAt(), time.now());
    }
}

} // namespace

} // namespace HandoffSheetTestFile
