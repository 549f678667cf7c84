// SPDX-License-Identifier: MIT
// Which records the workspace shows: two users, two organizations, records with and
// without either.
#include "StoreFixture.h"
#include "model/Candidate.h"
#include "model/InterviewFolder.h"
#include "model/JobPosting.h"
#include "model/Organization.h"
#include "model/User.h"
#include "model/WorkspaceScope.h"

#include <map>

namespace {

// Checks which records a WorkspaceScope keeps for an active organization and a signed-in user.
// SetUp fills the store with a posting, an interview and a folder for each pairing of X, Y or none
// with A, B or none, and labels each with its pair. The tests build scopes from the same keys and
// compare the labels that filter lets through, so both the selection and the order are checked.
// Candidates are tested apart, as they belong to a workspace only through a posting or an
// interview.
class WorkspaceScopeTest : public StoreFixture
{
protected:
    void SetUp() override
    {
        // The base fixture comes first because the inserts below need its context.
        StoreFixture::SetUp();
        // Users must exist before the organizations, since newOrganization looks up users.at("A").
        users = {{"A", newUser("a")}, {"B", newUser("b")}, {"-", nullptr}};
        // A map iterates by key and "-" sorts before the letters, so the loops run "--", "-A",
        // "-B", "X-", "XA" and so on. The expected lists and the fixed indexes 4 and 7 further
        // down depend on this order.
        orgs = {{"X", newOrganization("X")}, {"Y", newOrganization("Y")}, {"-", nullptr}};
        // One posting, interview and folder for every pair "<organization><user>".
        for (const auto &[o, org] : orgs)
            for (const auto &[u, user] : users) {
                const std::string label = o + u;
                auto *posting = context().insert(new JobPosting({.user = user, .title = QString::fromStdString(label),
                                                                 .roleDescription = QStringLiteral("d"),
                                                                 .createdAt = time.now()}));
                posting->setOrganization(org);
                postings.append(posting);
                // An interview has no title, so its candidate name carries the label.
                Interview *interview = newInterview(QString::fromStdString(label));
                interview->setUser(user);
                interview->setOrganization(org);
                interviews.append(interview);
                auto *folder = context().insert(new InterviewFolder({.user = user, .name = QString::fromStdString(label),
                                                                     .createdAt = time.now()}));
                folder->setOrganization(org);
                folders.append(folder);
            }
    }
    User *newUser(const char *id)
    {
        return context().insert(new User({.tokenIdentifier = QString::fromLatin1(id),
                                          .email = QString::fromLatin1(id) + QStringLiteral("@example.com"),
                                          .createdAt = time.now()}));
    }
    Organization *newOrganization(const char *name)
    {
        // Both organizations belong to user A, yet the case "Y" with "B" must keep "YB": what
        // counts is the record's own user, not the organization's.
        return context().insert(new Organization({.user = users.at("A"), .name = QString::fromLatin1(name),
                                                  .iconName = QStringLiteral("building.2.fill"), .createdAt = time.now()}));
    }
    // Callers name Record explicitly, because it cannot be deduced from a lambda passed for the
    // function pointer.
    template<class Record>
    static QStringList labels(const QList<Record *> &records, QString (*label)(const Record *))
    {
        QStringList out;
        for (const Record *r : records)
            out << label(r);
        return out;
    }

    std::map<std::string, User *> users;
    std::map<std::string, Organization *> orgs;
    QList<JobPosting *> postings;
    QList<Interview *> interviews;
    QList<InterviewFolder *> folders;
};

TEST_F(WorkspaceScopeTest, KeepsOnlyRecordsOfTheActiveOrganizationAndTheSignedInUserInTheirOrder)
{
    // Labels are "<organization><user>", "-" for none; the order is the source's.
    const struct
    {
        // The key "-" stands for a null pointer, which sets no limit on that side: "-" with "A"
        // keeps "-A", "XA" and "YA".
        const char *organization, *user;
        QStringList kept;
    } cases[] = {
        {"-", "-", {"--", "-A", "-B", "X-", "XA", "XB", "Y-", "YA", "YB"}},
        {"X", "-", {"X-", "XA", "XB"}},
        {"-", "A", {"-A", "XA", "YA"}},
        {"X", "A", {"XA"}},
        {"Y", "B", {"YB"}},
    };
    for (const auto &c : cases) {
        const WorkspaceScope scope = WorkspaceScope::of(orgs.at(c.organization), users.at(c.user));
        SCOPED_TRACE(std::string(c.organization) + c.user);
        EXPECT_EQ(labels<JobPosting>(scope.filter(postings), [](const JobPosting *p) { return p->title(); }), c.kept);
        EXPECT_EQ(labels<Interview>(scope.filter(interviews),
                                    [](const Interview *i) { return i->candidateName().value_or(QString()); }),
                  c.kept);
        EXPECT_EQ(labels<InterviewFolder>(scope.filter(folders), [](const InterviewFolder *f) { return f->name(); }),
                  c.kept);
    }
}

TEST_F(WorkspaceScopeTest, CandidatesBelongThroughTheirPostingOrElseThroughAnInterview)
{
    // Three pairs without an organization come first (0 to 2), then "X-" at 3 and "XA" at 4. The
    // assertion stops the test if the fixture's order changes.
    JobPosting *postingXA = postings.at(4);
    ASSERT_EQ(postingXA->title(), QStringLiteral("XA"));
    auto *viaPosting = context().insert(new Candidate({.jobPosting = postingXA, .name = QStringLiteral("via posting"),
                                                       .addedAt = time.now()}));
    auto *viaInterview = context().insert(new Candidate({.name = QStringLiteral("via interview"), .addedAt = time.now()}));
    // Y starts at index 6 with "Y-", so "YA" is at 7.
    Interview *interviewYA = interviews.at(7);
    ASSERT_EQ(interviewYA->candidateName(), QStringLiteral("YA"));
    interviewYA->setCandidate(viaInterview);
    auto *loose = context().insert(new Candidate({.name = QStringLiteral("no posting, no interview"), .addedAt = time.now()}));
    const QList<Candidate *> all{viaPosting, viaInterview, loose};
    const auto names = [](const QList<Candidate *> &list) {
        QStringList out;
        for (const Candidate *c : list)
            out << c->name();
        return out;
    };

    // A candidate with neither a posting nor an interview belongs to no workspace.
    EXPECT_EQ(names(WorkspaceScope{}.filter(all)), (QStringList{"via posting", "via interview"}));
    // The posting XA fits both limits. The other candidate's interview lies in Y, so this scope
    // drops it and the next one keeps it.
    EXPECT_EQ(names(WorkspaceScope::of(orgs.at("X"), users.at("A")).filter(all)), QStringList{"via posting"});
    EXPECT_EQ(names(WorkspaceScope::of(orgs.at("Y"), users.at("A")).filter(all)), QStringList{"via interview"});
    EXPECT_EQ(names(WorkspaceScope::of(nullptr, users.at("A")).filter(all)),
              (QStringList{"via posting", "via interview"}));
    // The organization fits the first candidate, but posting and interview are both user A's, so
    // nothing is left for B.
    EXPECT_TRUE(names(WorkspaceScope::of(orgs.at("X"), users.at("B")).filter(all)).isEmpty());
}

} // namespace
