// SPDX-License-Identifier: MIT
// The helpers and accessors of the workspace records.
#include "StoreFixture.h"
#include "model/Candidate.h"
#include "model/CandidateTimelineDetails.h"
#include "model/CandidateTimelineEvent.h"
#include "model/ConsentLog.h"
#include "model/InterviewFolder.h"
#include "model/JobPosting.h"
#include "model/Organization.h"
#include "model/TeamMember.h"
#include "model/User.h"

namespace {

// Checks the workspace records and their helpers: consent, team membership, JSON-backed fields,
// visibility and timeline texts. The builders insert each record through context() and stamp it
// with time.now(), so a test can move the clock with time.advance and then compare timestamps
// exactly. Tests of stored state call reopen() and fetch the record again, and no pointer taken
// before reopen() is used after it. The helpers that need no record are tested with plain TEST,
// outside the store fixture.
class WorkspaceRecords : public StoreFixture
{
protected:
    // The token is the same for each user made here, so tests with two users must tell them apart
    // by e-mail, name or persistent identifier.
    User *newUser(const std::optional<QString> &name = QStringLiteral("Ada Lovelace"),
                  const QString &email = QStringLiteral("ada@example.com"))
    {
        return context().insert(new User({.tokenIdentifier = QStringLiteral("user_01"), .email = email, .name = name,
                                          .createdAt = time.now()}));
    }
    // Inserting an organization does not make its user a member; EnsureUserIsMember counts on that
    // when it expects exactly one member afterwards.
    Organization *newOrganization(User *user, const QString &name = QStringLiteral("Acme"))
    {
        return context().insert(new Organization({.user = user, .name = name, .iconName = QStringLiteral("building.2.fill"),
                                                  .colorHue = 0.52, .createdAt = time.now()}));
    }
    // A null org gives a posting outside any organization. The nice-to-have skills are left out on
    // purpose for JobPostingSkillsAndCalibration, which expects them to be stored as an empty JSON
    // array.
    JobPosting *newPosting(User *user, Organization *org, const QString &title = QStringLiteral("Platform Engineer"))
    {
        auto *p = context().insert(new JobPosting({.user = user, .title = title, .roleDescription = QStringLiteral("d"),
                                                   .mustHaveSkills = {QStringLiteral("Go"), QStringLiteral("SQL")},
                                                   .createdAt = time.now()}));
        p->setOrganization(org);
        return p;
    }
    // With a null posting the candidate has no role, and isVisible then has to decide by the
    // candidate's interviews.
    Candidate *newCandidate(JobPosting *posting, const QString &name = QStringLiteral("Grace Hopper"))
    {
        return context().insert(new Candidate({.jobPosting = posting, .name = name, .addedAt = time.now()}));
    }
    TeamMember *newMember(Organization *org, const QString &name, const QString &email)
    {
        return context().insert(new TeamMember({.organization = org, .name = name, .email = email, .createdAt = time.now()}));
    }
};

TEST_F(WorkspaceRecords, UserStartsWithUpdatedAtAtCreationAndNoAnswers)
{
    User *u = newUser();
    // No updatedAt is passed in newUser, so the record itself has to take it over from createdAt.
    EXPECT_EQ(u->updatedAt(), u->createdAt());
    EXPECT_FALSE(u->companyName());
    EXPECT_FALSE(u->setupCompleted());
    EXPECT_TRUE(u->organizations().isEmpty());
    // Once the stored value is cleared, effectiveUpdatedAt must fall back to createdAt instead of
    // returning nothing.
    u->setUpdatedAt(std::nullopt);
    EXPECT_EQ(u->effectiveUpdatedAt(), u->createdAt());
}

TEST_F(WorkspaceRecords, ConsentNeedsAnAcknowledgedLogOfExactlyThatType)
{
    // The logs pile up on one user, and after each step the answer must still be false. The one
    // valid log therefore has to come last, or it would hide the cases before it.
    User *u = newUser();
    const QString type = QString::fromLatin1(ConsentLog::kRecordingAcknowledgment);
    EXPECT_FALSE(u->hasAcknowledgedConsent(type));
    // A log never attached to the user does not count.
    context().insert(new ConsentLog({.consentType = type, .acknowledged = true, .timestamp = time.now()}));
    EXPECT_FALSE(u->hasAcknowledgedConsent(type));
    // User and type are right here; only the missing acknowledgment keeps this log from counting.
    context().insert(new ConsentLog({.user = u, .consentType = type, .acknowledged = false, .timestamp = time.now()}));
    EXPECT_FALSE(u->hasAcknowledgedConsent(type));
    // These two differ from the type only in case and in a trailing blank. Both are acknowledged,
    // so a comparison that trims or folds case would wrongly report consent.
    context().insert(new ConsentLog({.user = u, .consentType = type.toUpper(), .acknowledged = true, .timestamp = time.now()}));
    context().insert(new ConsentLog({.user = u, .consentType = type + QLatin1Char(' '), .acknowledged = true, .timestamp = time.now()}));
    EXPECT_FALSE(u->hasAcknowledgedConsent(type));
    // One acknowledged log is enough: the earlier unacknowledged log of the same type does not
    // cancel it.
    context().insert(new ConsentLog({.user = u, .consentType = type, .acknowledged = true, .timestamp = time.now()}));
    EXPECT_TRUE(u->hasAcknowledgedConsent(type));
    reopen();
    EXPECT_TRUE(context().fetch<User>().first()->hasAcknowledgedConsent(type));
}

TEST(TeamMemberHelpers, MakeInitials)
{
    // Two or more words give the first character of the first two, so "first second third" becomes
    // "FS"; a single word gives its first two characters, so "solo" becomes "SO". The emoji row
    // splits its expected literal before "D" because D is a hex digit and would otherwise be read
    // as part of the escape.
    const std::pair<const char *, const char *> cases[] = {
        {"first second", "FS"},
        {"first second third", "FS"},
        {"first  second", "FS"},
        {"solo", "SO"},
        {"x", "X"},
        {"You", "YO"},
        {"", ""},
        {"first\tsecond", "FI"},                       // only spaces separate
        {"e\xcc\x81lodie martin", "E\xcc\x81M"},        // a letter with a combining accent is one character
        {"\xc3\xa9mile", "\xc3\x89M"},                  // Unicode upper-casing
        {"\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x92\xbb dev", "\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x92\xbb" "D"}, // emoji ZWJ sequence
        {"\xd0\xb0\xd0\xbd\xd0\xbd\xd0\xb0", "\xd0\x90\xd0\x9d"},
    };
    for (const auto &[name, initials] : cases)
        EXPECT_EQ(TeamMember::makeInitials(QString::fromUtf8(name)), QString::fromUtf8(initials)) << name;
}

TEST(TeamMemberHelpers, RoleFromTitleTestsRecruitFirstThenManagerWords)
{
    // Matching is by substring and ignores case: "Overhead analyst" counts as a hiring manager
    // because it contains "head". The order of the tests shows in "Recruiting Manager", which
    // holds words of both kinds and must come out as Recruiter. A missing or empty title, or one
    // with no known word, gives Interviewer.
    const std::pair<std::optional<QString>, TeamMemberRole> cases[] = {
        {std::nullopt, TeamMemberRole::Interviewer},
        {QString(), TeamMemberRole::Interviewer},
        {QStringLiteral("  Senior RECRUITER \n"), TeamMemberRole::Recruiter},
        {QStringLiteral("Recruiting Manager"), TeamMemberRole::Recruiter},
        {QStringLiteral("Head of Engineering"), TeamMemberRole::HiringManager},
        {QStringLiteral("Tech Lead"), TeamMemberRole::HiringManager},
        {QStringLiteral("Overhead analyst"), TeamMemberRole::HiringManager},
        {QStringLiteral("Software Engineer"), TeamMemberRole::Interviewer},
        {QStringLiteral("HR Manager"), TeamMemberRole::HiringManager},
        {QStringLiteral("Hiring Manager"), TeamMemberRole::HiringManager},
        {QStringLiteral("Team Lead"), TeamMemberRole::HiringManager},
        {QStringLiteral("Engineering Manager"), TeamMemberRole::HiringManager},
        {QStringLiteral("Recruiter"), TeamMemberRole::Recruiter},
        {QStringLiteral("Other"), TeamMemberRole::Interviewer},
    };
    for (const auto &[title, role] : cases)
        EXPECT_EQ(TeamMember::roleFromTitle(title), role) << title.value_or(QStringLiteral("<none>")).toStdString();
}

TEST_F(WorkspaceRecords, MemberRoleKeepsUnknownTextAndReadsItAsRecruiter)
{
    TeamMember *m = newMember(newOrganization(newUser()), QStringLiteral("Bo"), QString());
    EXPECT_EQ(m->avatarInitials(), QStringLiteral("BO"));
    // This is the display text of a role, not its raw value, as the last check of the test shows.
    // Writing it through setRoleRaw therefore makes role() fall back to Recruiter.
    m->setRoleRaw(QStringLiteral("Hiring Manager"));
    EXPECT_EQ(m->role(), TeamMemberRole::Recruiter);
    reopen();
    // The fallback happens on reading only, so the text must come back from the store exactly as
    // it was set.
    TeamMember *stored = context().fetch<TeamMember>().first();
    EXPECT_EQ(stored->roleRaw(), QStringLiteral("Hiring Manager")) << "unknown text is kept, never rewritten";
    EXPECT_EQ(displayName(TeamMemberRole::HiringManager), QStringLiteral("Hiring Manager"));
}

// ensureUserIsMember returns the member it adds, or null if the user is already there by e-mail or
// by name. Each case uses its own organization so that members from one cannot satisfy the next.
TEST_F(WorkspaceRecords, EnsureUserIsMember)
{
    User *u = newUser(QStringLiteral("Ada Lovelace"), QStringLiteral("ada@example.com"));
    // The title has to be set before the user joins, because the new member's role is derived from
    // it: "Engineering Manager" gives HiringManager.
    u->setRole(QStringLiteral("Engineering Manager"));
    Organization *org = newOrganization(u);
    org->setColorHue(0.3);

    // A member whose e-mail matches apart from case and blanks is the user.
    newMember(org, QStringLiteral("Someone"), QStringLiteral("  ADA@example.com "));
    // The member is called "Someone", so only the e-mail can have matched.
    EXPECT_EQ(TeamMember::ensureUserIsMember(org, u, context()), nullptr);
    EXPECT_EQ(org->teamMembers().size(), 1);

    // So is a member with another e-mail but the user's name in other letters.
    Organization *second = newOrganization(u, QStringLiteral("Second"));
    newMember(second, QStringLiteral("ada LOVELACE"), QStringLiteral("other@example.com"));
    EXPECT_EQ(TeamMember::ensureUserIsMember(second, u, context()), nullptr);

    // Otherwise the user joins once, however often this runs.
    Organization *third = newOrganization(u, QStringLiteral("Third"));
    // A hue unlike the 0.3 of the first organization shows that the new member takes its colour
    // from the organization it joins.
    third->setColorHue(0.9);
    TeamMember *added = TeamMember::ensureUserIsMember(third, u, context());
    ASSERT_TRUE(added);
    EXPECT_EQ(added->name(), QStringLiteral("Ada Lovelace"));
    EXPECT_EQ(added->role(), TeamMemberRole::HiringManager);
    EXPECT_DOUBLE_EQ(added->colorHue(), 0.9);
    EXPECT_EQ(added->avatarInitials(), QStringLiteral("AL"));
    EXPECT_TRUE(added->syncID().has_value());
    // The second call finds the member added just above, so it returns null and the count stays at
    // one.
    EXPECT_EQ(TeamMember::ensureUserIsMember(third, u, context()), nullptr);
    EXPECT_EQ(third->teamMembers().size(), 1);

    // Without a name the user is "You".
    User *nameless = newUser(QStringLiteral("   "), QStringLiteral("x@example.com"));
    Organization *fourth = newOrganization(nameless, QStringLiteral("Fourth"));
    TeamMember *you = TeamMember::ensureUserIsMember(fourth, nameless, context());
    ASSERT_TRUE(you);
    EXPECT_EQ(you->name(), QStringLiteral("You"));
    EXPECT_EQ(you->avatarInitials(), QStringLiteral("YO"));
}

TEST_F(WorkspaceRecords, IsEmailTaken)
{
    Organization *org = newOrganization(newUser());
    // This member has an empty address, so a plain comparison would report a blank query as taken.
    // The first two checks below need it to be there.
    TeamMember *noMail = newMember(org, QStringLiteral("A"), QString());
    TeamMember *bo = newMember(org, QStringLiteral("Bo"), QStringLiteral("bo@example.com"));
    Q_UNUSED(noMail);
    EXPECT_FALSE(TeamMember::isEmailTaken(QString(), org));
    EXPECT_FALSE(TeamMember::isEmailTaken(QStringLiteral("   "), org));
    // The query is trimmed and compared without regard to case, line break included.
    EXPECT_TRUE(TeamMember::isEmailTaken(QStringLiteral("  BO@Example.com\n"), org));
    // The third argument leaves one member out of the search, so a member can keep their own
    // address when it is checked again.
    EXPECT_FALSE(TeamMember::isEmailTaken(QStringLiteral("bo@example.com"), org, bo));
    EXPECT_FALSE(TeamMember::isEmailTaken(QStringLiteral("cy@example.com"), org));
}

TEST_F(WorkspaceRecords, FolderEffectiveUpdatedAt)
{
    auto *f = context().insert(new InterviewFolder({.name = QStringLiteral("F"), .createdAt = time.now()}));
    // No updatedAt was given, so the effective time is the creation time until one is set.
    EXPECT_EQ(f->effectiveUpdatedAt(), time.now());
    f->setUpdatedAt(time.now().addSecs(60));
    EXPECT_EQ(f->effectiveUpdatedAt(), time.now().addSecs(60));
}

TEST_F(WorkspaceRecords, JobPostingSkillsAndCalibration)
{
    User *u = newUser();
    JobPosting *p = newPosting(u, nullptr);
    // The skills are held as compact JSON bytes, and an unset list is "[]" and not empty bytes.
    EXPECT_EQ(p->mustHaveSkillsData(), QByteArrayLiteral("[\"Go\",\"SQL\"]"));
    EXPECT_EQ(p->mustHaveSkills(), (QStringList{QStringLiteral("Go"), QStringLiteral("SQL")}));
    EXPECT_EQ(p->niceToHaveSkillsData(), QByteArrayLiteral("[]"));
    EXPECT_EQ(p->createdAt(), p->updatedAt());
    EXPECT_FALSE(p->calibration());
    // This is valid JSON but an object, not an array. The accessor must read it as an empty list.
    p->setNiceToHaveSkillsData(QByteArrayLiteral("{\"a\":1}"));
    EXPECT_TRUE(p->niceToHaveSkills().isEmpty());

    // The clock has to move first. Without this, a stamp made by mistake would equal createdAt and
    // the check below would pass anyway.
    time.advance(std::chrono::minutes(1));
    p->setTitle(QStringLiteral("Renamed"));
    p->setIsActive(false);
    EXPECT_EQ(p->updatedAt(), p->createdAt()) << "plain writes never stamp";

    CalibrationProfile profile;
    profile.skillWeights.insert(QStringLiteral("Go"), {1.25, 3, 1});
    profile.decisionCount = 4;
    profile.offeredCount = 3;
    profile.rejectedCount = 1;
    profile.computedAt = time.now();
    // Unlike setTitle and setIsActive, this setter stamps updatedAt with the current time, one
    // minute after createdAt.
    p->setCalibration(profile);
    EXPECT_EQ(p->updatedAt(), time.now());
    reopen();
    // The old pointer belongs to the context before reopen(), so p is fetched anew before it is
    // used again.
    p = context().fetch<JobPosting>().first();
    ASSERT_TRUE(p->calibration());
    EXPECT_DOUBLE_EQ(p->calibration()->skillWeights.value(QStringLiteral("Go")).value, 1.25);
    EXPECT_EQ(p->calibration()->computedAt, time.now());
    time.advance(std::chrono::minutes(1));
    // Clearing is a write as well: it stores the JSON text "null", which reads back as no
    // calibration, and it stamps the new time.
    p->setCalibration(std::nullopt);
    EXPECT_EQ(p->calibrationData(), QByteArrayLiteral("null"));
    EXPECT_FALSE(p->calibration());
    EXPECT_EQ(p->updatedAt(), time.now());
}

TEST_F(WorkspaceRecords, CandidateJsonPropertiesStampUpdatedAtOtherWritesDoNot)
{
    Candidate *c = newCandidate(nullptr);
    EXPECT_TRUE(c->extractedSkills().isEmpty());
    // An array of numbers is not a list of skill names, so it reads as empty, though the raw bytes
    // are valid JSON.
    c->setExtractedSkillsData(QByteArrayLiteral("[1,2]"));
    EXPECT_TRUE(c->extractedSkills().isEmpty());

    time.advance(std::chrono::minutes(1));
    // Status and score are plain fields. Their setters leave updatedAt at addedAt although a
    // minute has passed.
    c->setStatus(PipelineStatus::Screening);
    c->setMatchScore(80);
    EXPECT_EQ(c->updatedAt(), c->addedAt());
    // The list already read as empty, yet setting it replaces the unreadable bytes with "[]" and
    // stamps updatedAt.
    c->setExtractedSkills({});
    EXPECT_EQ(c->extractedSkillsData(), QByteArrayLiteral("[]"));
    EXPECT_EQ(c->updatedAt(), time.now());

    time.advance(std::chrono::minutes(1));
    // There were no details before, so this changes nothing a reader sees, but the write still
    // stores "null" and stamps the time.
    c->setMatchDetails(std::nullopt);
    EXPECT_EQ(c->matchDetailsData(), QByteArrayLiteral("null"));
    EXPECT_FALSE(c->matchDetails());
    EXPECT_EQ(c->updatedAt(), time.now());

    time.advance(std::chrono::minutes(1));
    c->setPrepGuide(InterviewPrepGuide{{}, {}, {}, {}, QStringLiteral("Focus on depth.")});
    EXPECT_EQ(c->updatedAt(), time.now());
    reopen();
    EXPECT_EQ(context().fetch<Candidate>().first()->prepGuide()->summary, QStringLiteral("Focus on depth."));
}

TEST_F(WorkspaceRecords, CandidateStatusTextIsExactAndUnknownTextIsKept)
{
    Candidate *c = newCandidate(nullptr);
    // Raw values must match to the letter: neither a capital nor a leading blank is accepted.
    EXPECT_FALSE(fromRawValue<PipelineStatus>(u"Screening"));
    EXPECT_FALSE(fromRawValue<PipelineStatus>(u" new"));
    c->setStatusRaw(QStringLiteral("archived"));
    reopen();
    c = context().fetch<Candidate>().first();
    // An unknown status reads as no status at all, whereas an unknown member role falls back to a
    // default. Callers have to handle the empty case.
    EXPECT_FALSE(c->status());
    EXPECT_EQ(c->statusRaw(), QStringLiteral("archived"));
}

// A candidate's posting decides if there is one; only without a posting do the interviews count.
// An absent organization or user sets no limit on that side.
TEST_F(WorkspaceRecords, IsVisibleOverOrganizationsAndUsers)
{
    User *me = newUser();
    User *other = newUser(QStringLiteral("Other"), QStringLiteral("o@example.com"));
    Organization *mine = newOrganization(me);
    Organization *theirs = newOrganization(other, QStringLiteral("Theirs"));
    const auto orgId = mine->persistentModelID();
    const auto userId = me->persistentModelID();

    Candidate *inMine = newCandidate(newPosting(me, mine));
    Candidate *inTheirs = newCandidate(newPosting(other, theirs));
    // An interview in my organization does not pull in a candidate whose role is elsewhere.
    Interview *crossing = newInterview();
    crossing->setOrganization(mine);
    crossing->setCandidate(inTheirs);

    Candidate *noPosting = newCandidate(nullptr, QStringLiteral("Walk-in"));
    Interview *viaPosting = newInterview();
    viaPosting->setJobPosting(inMine->jobPosting()); // takes the posting's organization and user
    viaPosting->setCandidate(noPosting);
    // This interview exists but carries no organization, so it makes the candidate visible without
    // a scope and hides them once an organization is asked for.
    Candidate *orphanInterview = newCandidate(nullptr, QStringLiteral("Nowhere"));
    newInterview()->setCandidate(orphanInterview); // neither organization nor posting
    Candidate *nothing = newCandidate(nullptr, QStringLiteral("Nothing"));

    struct Case
    {
        const char *name;
        Candidate *candidate;
        std::optional<PersistentIdentifier> org;
        std::optional<PersistentIdentifier> user;
        bool visible;
    };
    // For "interview through posting", the candidate has no role, but viaPosting took organization
    // and user from the posting in mine, so both limits hold. For "role elsewhere despite
    // interview", the posting lies in theirs and settles the matter before the crossing interview
    // can count. With neither role nor interview, a candidate stays hidden even without limits.
    const Case cases[] = {
        {"own role", inMine, orgId, userId, true},
        {"role elsewhere despite interview", inTheirs, orgId, std::nullopt, false},
        {"role elsewhere, no scope", inTheirs, std::nullopt, std::nullopt, true},
        {"role of another user", inTheirs, std::nullopt, userId, false},
        {"interview through posting", noPosting, orgId, userId, true},
        {"interview with neither, org given", orphanInterview, orgId, std::nullopt, false},
        {"interview with neither, no scope", orphanInterview, std::nullopt, std::nullopt, true},
        {"no role, no interviews", nothing, std::nullopt, std::nullopt, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.candidate->isVisible(c.org, c.user), c.visible) << c.name;
}

TEST_F(WorkspaceRecords, LatestInterviewIsNewestFirstInOrderOnTies)
{
    Candidate *c = newCandidate(nullptr);
    EXPECT_EQ(c->latestInterview(), nullptr);
    Interview *a = newInterview();
    Interview *b = newInterview();
    // a is attached before b, and with equal creation times this order alone decides, so swapping
    // the two lines would change the first result.
    a->setCandidate(c);
    b->setCandidate(c);
    EXPECT_EQ(c->latestInterview(), a) << "equal times keep relationship order";
    b->setCreatedAt(time.now().addSecs(1));
    EXPECT_EQ(c->latestInterview(), b);
}

TEST_F(WorkspaceRecords, TimelineKindFallsBackToAddedAndKeepsItsText)
{
    auto *e = context().insert(new CandidateTimelineEvent({.candidate = newCandidate(nullptr),
                                                           .kind = CandidateTimelineEvent::Kind::PrepGenerated,
                                                           .title = QStringLiteral("Prep guide generated"),
                                                           .occurredAt = time.now()}));
    EXPECT_EQ(e->kindRaw(), QStringLiteral("prepGenerated"));
    EXPECT_EQ(CandidateTimelineEvent::symbolName(e->kind()), QStringLiteral("lightbulb.max.fill"));
    EXPECT_DOUBLE_EQ(CandidateTimelineEvent::hue(e->kind()), 0.12);
    // No kind has this exact text, so kind() gives Added while kindRaw() keeps what was written.
    e->setKindRaw(QStringLiteral("StatusChanged"));
    EXPECT_EQ(e->kind(), CandidateTimelineEvent::Kind::Added);
    EXPECT_EQ(e->kindRaw(), QStringLiteral("StatusChanged"));
}

TEST_F(WorkspaceRecords, TimelineDetailTexts)
{
    using namespace CandidateTimelineDetails;
    Candidate *c = newCandidate(nullptr);
    // The two statuses come from the arguments, not from the candidate. With no score set yet, the
    // text ends after the move.
    EXPECT_EQ(makeStatusChangeTimelineDetail(*c, PipelineStatus::New, PipelineStatus::Screening),
              QStringLiteral("Moved from New to Screening."));

    MatchResult match;
    match.recommendation = MatchResult::Recommendation::GoodMatch;
    // Strong means a confidence of at least 0.7: Kubernetes at 0.7 is named, Rust at 0.69 is not.
    // At most three are named, in list order and not by confidence, so Go at 0.8 is dropped
    // because SQL, Kubernetes and Terraform come first.
    const std::pair<const char *, double> skills[] = {{"SQL", 0.9}, {"Kubernetes", 0.7}, {"Rust", 0.69}, {"Terraform", 1}, {"Go", 0.8}};
    for (const auto &[skill, confidence] : skills)
        match.skillMatches.append({QString::fromLatin1(skill), true, confidence, std::nullopt});
    match.skillMatches.append({QStringLiteral("Java"), false, 0.95, std::nullopt});
    c->setMatchScore(82);
    c->setMatchDetails(match);
    EXPECT_EQ(makeStatusChangeTimelineDetail(*c, PipelineStatus::Screening, PipelineStatus::Interviewed),
              QStringLiteral("Moved from Screening to Interviewed. Match score 82% with strong SQL, Kubernetes, Terraform skills."));
    // With each confidence at 0.5 no skill is strong, and the sentence gives the score alone. The
    // candidate needs setMatchDetails again, as this loop changes only the local match.
    for (SkillMatch &m : match.skillMatches)
        m.confidence = 0.5;
    c->setMatchScore(40);
    c->setMatchDetails(match);
    EXPECT_EQ(makeStatusChangeTimelineDetail(*c, PipelineStatus::New, PipelineStatus::Rejected),
              QStringLiteral("Moved from New to Rejected. Match score: 40%."));

    Interview *i = newInterview();
    EXPECT_EQ(makeInterviewCompletedTimelineDetail(*i), QStringLiteral("Interview wrapped up"));
    // The analysis has no concerns and an empty recommendation, so both sentences are left out.
    // The summary text "unused" must not appear either.
    i->setAnalysis(InterviewAnalysis{FitLevel::GoodFit, QStringLiteral("unused"), {QStringLiteral("Depth")}, {}, QString()});
    EXPECT_EQ(makeInterviewCompletedTimelineDetail(*i), QString::fromUtf8("Interview completed — Good Fit. Strengths: Depth."));
    // Three strengths and three concerns go in and the first two of each come out, strengths
    // joined by "and", concerns by a comma.
    i->setAnalysis(InterviewAnalysis{FitLevel::NotAFit, QString(), {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")},
                                     {QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z")}, QStringLiteral("Pass")});
    EXPECT_EQ(makeInterviewCompletedTimelineDetail(*i),
              QString::fromUtf8("Interview completed — Not the right match. Strengths: A and B. Concerns: X, Y. Recommendation: Pass."));

    User *u = newUser();
    JobPosting *from = newPosting(u, nullptr, QStringLiteral("Backend"));
    JobPosting *to = newPosting(u, nullptr, QStringLiteral("Platform"));
    EXPECT_EQ(makeReassignmentTimelineDetail(*from, *to), QStringLiteral("Reassigned from 'Backend' to 'Platform'."));

    Candidate *imported = newCandidate(to, QStringLiteral("Lin"));
    EXPECT_EQ(makeInboxImportTimelineDetail(*imported), QStringLiteral("Joined the Platform pipeline"));
    imported->setExtractedRole(QStringLiteral("SRE"));
    // An empty experience counts as none, so the wording is "background as SRE" and not a sentence
    // with a gap in it.
    imported->setExtractedExperience(QString());
    EXPECT_EQ(makeInboxImportTimelineDetail(*imported), QStringLiteral("Joined the Platform pipeline Resume indicates background as SRE."));
    imported->setExtractedExperience(QStringLiteral("6 years"));
    // Without a posting the pipeline sentence is dropped and the resume sentence stands alone; the
    // next check, with neither, gets the general text.
    imported->setJobPosting(nullptr);
    EXPECT_EQ(makeInboxImportTimelineDetail(*imported), QStringLiteral("Resume indicates 6 years experience as SRE."));
    EXPECT_EQ(makeInboxImportTimelineDetail(*newCandidate(nullptr)), QStringLiteral("Added to the pipeline"));

    EXPECT_EQ(makePrepGuideTimelineDetail(*imported, 0), QString::fromUtf8("Prep guide ready — 0 questions for Lin"));
    EXPECT_EQ(makeReportTimelineDetail(*imported), QStringLiteral("Report ready for Lin"));
}

} // namespace
