// SPDX-License-Identifier: MIT
// The ten record classes together: schema shape, both ends of every relationship, and
// the delete rules checked in the reopened file.
#include "StoreFixture.h"
#include "model/Candidate.h"
#include "model/CandidateTimelineEvent.h"
#include "model/ConsentLog.h"
#include "model/InterviewFolder.h"
#include "model/JobPosting.h"
#include "model/Organization.h"
#include "model/Schema.h"
#include "model/SqliteConnection.h"
#include "model/SqliteStatement.h"
#include "model/TeamMember.h"
#include "model/User.h"

namespace {

// Gives a fresh UUID on each call, in upper case and without braces.
QString newSyncID() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

/// One user's workspace: two organizations, each with a role, a candidate in it with a
/// timeline, a member it is assigned to, a folder and an interview; plus a candidate
/// outside every role whose only interview belongs to the first organization.
class Workspace : public StoreFixture
{
public:
    using StoreFixture::context;

    // Parents are inserted before children because each child takes a pointer to its parent. The
    // test classes call this themselves; until then the store has no workspace and user is null.
    void build()
    {
        ModelContext &c = context();
        user = c.insert(new User({.tokenIdentifier = QStringLiteral("user_01"), .email = QStringLiteral("ada@example.com"),
                                  .name = QStringLiteral("Ada Lovelace"), .createdAt = time.now()}));
        c.insert(new ConsentLog({.user = user, .consentType = QStringLiteral("recording_acknowledgment"), .acknowledged = true,
                                 .timestamp = time.now()}));
        // Both passes build the same shape, so deleting from organization 0 must leave
        // organization 1's half in place. The number n ends up in the names and in sortOrder,
        // which organization() searches by.
        for (int n = 0; n < 2; ++n) {
            auto *org = c.insert(new Organization({.syncID = newSyncID(), .user = user, .name = QStringLiteral("Org %1").arg(n),
                                                   .iconName = QStringLiteral("building.2.fill"), .colorHue = 0.52,
                                                   .sortOrder = n, .createdAt = time.now()}));
            auto *posting = c.insert(new JobPosting({.syncID = newSyncID(), .user = user, .title = QStringLiteral("Role %1").arg(n),
                                                     .roleDescription = QStringLiteral("Build things"),
                                                     .mustHaveSkills = {QStringLiteral("Go")}, .createdAt = time.now()}));
            posting->setOrganization(org);
            auto *member = c.insert(new TeamMember({.syncID = newSyncID(), .organization = org, .name = QStringLiteral("Member %1").arg(n),
                                                    .email = QStringLiteral("m%1@example.com").arg(n), .createdAt = time.now()}));
            // The deletion cases repeat the names "Candidate 0" and "Loose" in their SQL. Renaming
            // a candidate here would make such a query match no row and pass with a count of 0.
            auto *candidate = c.insert(new Candidate({.syncID = newSyncID(), .jobPosting = posting,
                                                      .name = QStringLiteral("Candidate %1").arg(n), .addedAt = time.now()}));
            candidate->setAssignedTo(member);
            c.insert(new CandidateTimelineEvent({.candidate = candidate, .title = QStringLiteral("Added"), .occurredAt = time.now()}));
            auto *folder = c.insert(new InterviewFolder({.syncID = newSyncID(), .user = user, .name = QStringLiteral("Folder %1").arg(n),
                                                         .iconName = QString(), .createdAt = time.now()}));
            folder->setOrganization(org);
            Interview *interview = newInterview(QStringLiteral("Candidate %1").arg(n));
            interview->setUser(user);
            interview->setOrganization(org);
            interview->setJobPosting(posting);
            interview->setCandidate(candidate);
            interview->setFolder(folder);
            newSegment(interview, 0);
            newSegment(interview, 1);
        }
        // Outside every role, assigned to the first organization's member.
        auto *loose = c.insert(new Candidate({.syncID = newSyncID(), .name = QStringLiteral("Loose"), .addedAt = time.now()}));
        // This link crosses from a candidate outside every role to a member of an organization, so
        // deleting the member, the organization or the user must clear it and keep the candidate.
        loose->setAssignedTo(organization(0)->teamMembers().first());
        Interview *looseInterview = newInterview(QStringLiteral("Loose"));
        // No user or role is set on this interview, so when the user is deleted it can go only by
        // way of the organization.
        looseInterview->setOrganization(organization(0));
        looseInterview->setCandidate(loose);
        // Reopening makes every test start from records read back from the file. The user pointer
        // belongs to the earlier context, so it is fetched again.
        reopen();
        user = context().fetch<User>().first();
    }

    // Selects by sortOrder, so it does not depend on the order of fetched records. There must be a
    // match, since first() is not allowed on an empty list; build() creates 0 and 1.
    Organization *organization(int n) const
    {
        return context().fetch<Organization>({.predicate = [n](const Organization &o) { return o.sortOrder() == n; }}).first();
    }

    /// Row counts by table, read from the file.
    QMap<QString, qint64> counts() const
    {
        QMap<QString, qint64> out;
        // A separate connection sees what has been written to the file, not pending changes in the
        // context, so callers reopen the store before counting.
        SqliteConnection db(storePath());
        for (const EntityDescription *e : Schema::shared().entities())
            out.insert(e->className,
                       db.queryInt(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(e->className).toUtf8().constData()));
        return out;
    }
    // Runs one statement on its own connection and returns its integer result, so the SQL should
    // be a single count.
    qint64 query(const char *sql) const
    {
        SqliteConnection db(storePath());
        return db.queryInt(sql);
    }

    // Set by build(), and only valid until the next reopen, after which it has to be fetched
    // again.
    User *user = nullptr;
};

TEST(WorkspaceSchema, ClassesInOrderWithTheirPropertyCounts)
{
    // Position matters as well as content: the loop compares the classes one by one in schema
    // order.
    const QList<std::pair<QString, int>> expected{
        {QStringLiteral("User"), 18},       {QStringLiteral("Interview"), 27},      {QStringLiteral("TranscriptSegment"), 15},
        {QStringLiteral("ConsentLog"), 4},  {QStringLiteral("JobPosting"), 14},     {QStringLiteral("Candidate"), 29},
        {QStringLiteral("InterviewFolder"), 10}, {QStringLiteral("Organization"), 11},
        {QStringLiteral("CandidateTimelineEvent"), 6}, {QStringLiteral("TeamMember"), 9},
    };
    const auto &entities = Schema::shared().entities();
    // Stops the test on a size mismatch, because the loop indexes entities by the length of
    // expected.
    ASSERT_EQ(entities.size(), expected.size());
    int relationships = 0;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(entities.at(i)->className, expected.at(i).first);
        EXPECT_EQ(entities.at(i)->propertyCount(), expected.at(i).second) << expected.at(i).first.toStdString();
        // Only the to-many side is counted, so a relationship with a to-one at its other end adds
        // one to the total and not two.
        relationships += static_cast<int>(entities.at(i)->toManys.size());
    }
    EXPECT_EQ(relationships, 16);
    EXPECT_EQ(Schema::versionString(), QStringLiteral("1.0.0"));
}

TEST_F(Workspace, FileColumnsMatchTheStoredProperties)
{
    // No workspace is built, since the tables have to exist as soon as the fixture has opened the
    // store.
    SqliteConnection db(storePath());
    for (const EntityDescription *e : Schema::shared().entities()) {
        SqliteStatement columns(db, "SELECT count(*) FROM pragma_table_info(?)");
        columns.bindText(1, e->className);
        ASSERT_TRUE(columns.step());
        // Every attribute and to-one reference is a column, beside the row id.
        EXPECT_EQ(columns.columnInt(0), e->attributes.size() + e->toOnes.size() + 1) << e->className.toStdString();
    }
}

TEST_F(Workspace, AssigningEitherEndOfEveryKindOfRelationshipUpdatesTheOther)
{
    build();
    Organization *org = organization(0);
    Interview *interview = org->interviews().first();
    InterviewFolder *other = organization(1)->interviewFolders().first();
    // Only the interview's end is set. The new folder must gain the interview and the old one must
    // lose it, without either list being touched here.
    interview->setFolder(other);
    EXPECT_TRUE(other->interviews().contains(interview));
    EXPECT_FALSE(org->interviewFolders().first()->interviews().contains(interview));

    Candidate *candidate = organization(1)->jobPostings().first()->candidates().first();
    TeamMember *member = org->teamMembers().first();
    // The candidate moves from organization 1's member to organization 0's, so both the gain and
    // the loss are visible from the member side.
    candidate->setAssignedTo(member);
    EXPECT_TRUE(member->assignedCandidates().contains(candidate));
    EXPECT_FALSE(organization(1)->teamMembers().first()->assignedCandidates().contains(candidate));

    // Starts without a user, to cover a link made after insertion from nothing, not from an
    // earlier owner.
    auto *log = context().insert(new ConsentLog({.consentType = QStringLiteral("x"), .timestamp = time.now()}));
    EXPECT_FALSE(user->consentLogs().contains(log));
    log->setUser(user);
    EXPECT_TRUE(user->consentLogs().contains(log));

    // The row id is noted because the interview pointer belongs to the context that reopen()
    // replaces. The id finds the same record in the new one.
    const qint64 interviewRow = interview->persistentModelID().rowId;
    reopen();
    Interview *stored = context().model<Interview>(interviewRow);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->folder()->name(), QStringLiteral("Folder 1"));
    EXPECT_TRUE(stored->folder()->interviews().contains(stored));
}

// One row of the deletion table: which record to delete, what must remain, and which link must
// have been cleared.
struct DeletionCase
{
    // Also becomes the suffix of the generated test name, so it has to be unique and made of
    // characters GoogleTest allows there.
    const char *name;
    // Runs after build(), against the reopened store. It is called from outside the class, which
    // is why Workspace makes context() public.
    std::function<PersistentModel *(Workspace &)> pick;
    // Tables left out are not checked. For organization 0 the interviews drop from 3 to 1, its own
    // and the loose candidate's, and the segments from 4 to 2. Candidates drop only to 2, because
    // "Loose" is in no role.
    QMap<QString, qint64> expectedCounts;
    const char *mustHoldSql; ///< a count query that must give 0 (a link that should be cleared)
};

// Joins the workspace fixture to GoogleTest's parameter interface, so each DeletionCase runs on a
// workspace of its own.
class WorkspaceDeletion : public Workspace, public ::testing::WithParamInterface<DeletionCase>
{
};

TEST_P(WorkspaceDeletion, LeavesNoOrphansAndClearsLinksInTheReopenedFile)
{
    build();
    PersistentModel *victim = GetParam().pick(*this);
    ASSERT_TRUE(victim);
    context().deleteRecord(victim);
    // The results are read after reopening, so they show what the deletion left in the file and
    // not just in memory.
    reopen();
    const QMap<QString, qint64> found = counts();
    for (auto it = GetParam().expectedCounts.cbegin(); it != GetParam().expectedCounts.cend(); ++it)
        EXPECT_EQ(found.value(it.key()), it.value()) << it.key().toStdString();
    // SQLite returns a row for each reference whose target is missing, so 0 means that no deleted
    // record is still pointed to.
    EXPECT_EQ(query("SELECT count(*) FROM pragma_foreign_key_check"), 0);
    // A null query means the case has no link to check, only counts.
    if (GetParam().mustHoldSql) {
        EXPECT_EQ(query(GetParam().mustHoldSql), 0) << GetParam().mustHoldSql;
    }
}

// The built workspace: User 1, ConsentLog 1, Organization 2, JobPosting 2, TeamMember 2,
// Candidate 3, CandidateTimelineEvent 2, InterviewFolder 2, Interview 3, TranscriptSegment 4.
INSTANTIATE_TEST_SUITE_P(
    Rules, WorkspaceDeletion,
    ::testing::Values(
        DeletionCase{"User", [](Workspace &w) -> PersistentModel * { return w.context().fetch<User>().first(); },
                     {{"User", 0}, {"ConsentLog", 0}, {"Organization", 0}, {"JobPosting", 0}, {"TeamMember", 0},
                      {"Candidate", 1}, {"CandidateTimelineEvent", 0}, {"InterviewFolder", 0}, {"Interview", 0},
                      {"TranscriptSegment", 0}},
                     "SELECT count(*) FROM \"Candidate\" WHERE \"assignedTo\" IS NOT NULL"},
        DeletionCase{"Organization", [](Workspace &w) -> PersistentModel * { return w.organization(0); },
                     {{"User", 1}, {"ConsentLog", 1}, {"Organization", 1}, {"JobPosting", 1}, {"TeamMember", 1},
                      {"Candidate", 2}, {"CandidateTimelineEvent", 1}, {"InterviewFolder", 1}, {"Interview", 1},
                      {"TranscriptSegment", 2}},
                     "SELECT count(*) FROM \"Candidate\" WHERE \"name\" = 'Loose' AND \"assignedTo\" IS NOT NULL"},
        DeletionCase{"JobPosting",
                     [](Workspace &w) -> PersistentModel * { return w.organization(0)->jobPostings().first(); },
                     {{"JobPosting", 1}, {"Candidate", 2}, {"CandidateTimelineEvent", 1}, {"Interview", 3}, {"TranscriptSegment", 4}},
                     "SELECT count(*) FROM \"Interview\" WHERE \"candidateName\" = 'Candidate 0' AND "
                     "(\"jobPosting\" IS NOT NULL OR \"candidate\" IS NOT NULL)"},
        DeletionCase{"Candidate",
                     [](Workspace &w) -> PersistentModel * { return w.organization(0)->jobPostings().first()->candidates().first(); },
                     {{"Candidate", 2}, {"CandidateTimelineEvent", 1}, {"Interview", 3}, {"JobPosting", 2}},
                     "SELECT count(*) FROM \"Interview\" WHERE \"candidateName\" = 'Candidate 0' AND \"candidate\" IS NOT NULL"},
        DeletionCase{"Interview",
                     [](Workspace &w) -> PersistentModel * { return w.organization(0)->jobPostings().first()->interviews().first(); },
                     {{"Interview", 2}, {"TranscriptSegment", 2}, {"Candidate", 3}, {"InterviewFolder", 2}}, nullptr},
        DeletionCase{"InterviewFolder",
                     [](Workspace &w) -> PersistentModel * { return w.organization(0)->interviewFolders().first(); },
                     {{"InterviewFolder", 1}, {"Interview", 3}, {"TranscriptSegment", 4}},
                     "SELECT count(*) FROM \"Interview\" WHERE \"candidateName\" = 'Candidate 0' AND \"folder\" IS NOT NULL"},
        DeletionCase{"TeamMember",
                     [](Workspace &w) -> PersistentModel * { return w.organization(0)->teamMembers().first(); },
                     {{"TeamMember", 1}, {"Candidate", 3}},
                     "SELECT count(*) FROM \"Candidate\" WHERE \"name\" IN ('Loose', 'Candidate 0') AND \"assignedTo\" IS NOT NULL"},
        DeletionCase{"ConsentLog", [](Workspace &w) -> PersistentModel * { return w.context().fetch<ConsentLog>().first(); },
                     {{"ConsentLog", 0}, {"User", 1}}, nullptr},
        DeletionCase{"CandidateTimelineEvent",
                     [](Workspace &w) -> PersistentModel * { return w.context().fetch<CandidateTimelineEvent>().first(); },
                     {{"CandidateTimelineEvent", 1}, {"Candidate", 3}}, nullptr}),
    [](const ::testing::TestParamInfo<DeletionCase> &info) { return std::string(info.param.name); });

// Unlike the parameterised cases, this one does not reopen the store: it checks the objects
// themselves right after the deletion.
TEST_F(Workspace, DeletedUserLeavesNothingReachableInMemory)
{
    build();
    // Collected before the deletion because a fetch afterwards would not be expected to return
    // them. The pointers are read again at the end, so the objects must outlive deleteRecord.
    const QList<Interview *> interviews = context().fetch<Interview>();
    // Being outside every role, this candidate is the one record that the user's deletion must not
    // reach.
    Candidate *loose = context().fetch<Candidate>({.predicate = [](const Candidate &c) { return c.name() == QStringLiteral("Loose"); }}).first();
    context().deleteRecord(user);
    for (const EntityDescription *e : Schema::shared().entities()) {
        // Every class is visited, so any registered record other than the loose candidate fails,
        // whatever its type.
        for (PersistentModel *record : context().registeredModels(*e))
            EXPECT_EQ(record, loose) << e->className.toStdString() << " survived";
    }
    // Both of the survivor's links led into the deleted organization: the member it was assigned
    // to and its only interview. Neither may leave a pointer behind.
    EXPECT_EQ(loose->assignedTo(), nullptr);
    EXPECT_TRUE(loose->interviews().isEmpty());
    // Covers all three interviews, including the loose one, which has no user of its own.
    for (Interview *i : interviews)
        EXPECT_TRUE(i->isDeleted());
}

} // namespace
