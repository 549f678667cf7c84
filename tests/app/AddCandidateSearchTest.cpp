// SPDX-License-Identifier: MIT
// The add-candidate sheet's role link, existing-candidate search and profile links, on a
// real store file and the loopback model fake.
#include "AddCandidateSheet.h"
#include "AddCandidateFixture.h"

#include "ProfileLinks.h"

using namespace std::chrono_literals;
using AddCandidateTest::AddCandidateFixture;
using TestSupport::waitUntil;

namespace {

// Drives the sheet's view model directly, with no screen: a test sets a search text, picks a row
// or types a link, then reads back the lists, the form and the store. Searches fill result lists,
// and picking by row refers to the list as it stands at that moment, so the search has to be set
// first. Picking a role or a candidate can start a scoring that ends later, which the tests await
// through a signal spy. The titles() and names() helpers keep the order of the results, so a
// comparison checks ranking as well as content.
class AddCandidateSearch : public AddCandidateFixture
{
protected:
    static QStringList titles(const QList<JobPosting *> &postings)
    {
        QStringList out;
        for (const JobPosting *p : postings)
            out << p->title();
        return out;
    }
    static QStringList names(const QList<Candidate *> &candidates)
    {
        QStringList out;
        for (const Candidate *c : candidates)
            out << c->name();
        return out;
    }
};

} // namespace

// The second argument of role() is its age, a larger number being older. The closed role and the
// one in the other workspace would both match by title, so they show that activity and workspace
// are tested as well.
TEST_F(AddCandidateSearch, RolesMatchByTitleOrDepartmentAmongTheWorkspacesActiveRoles)
{
    JobPosting *platform = role(QStringLiteral("Platform Engineer"), 50);
    platform->setDepartment(QStringLiteral("Infrastructure"));
    JobPosting *noDepartment = role(QStringLiteral("Designer"), 49);
    // A role without a department must pass through the department comparison without matching and
    // still be found by its title.
    noDepartment->setDepartment(std::nullopt);
    role(QStringLiteral("Closed Engineer"), 48)->setIsActive(false);
    role(QStringLiteral("Elsewhere Engineer"), 47, other);
    // Seven roles are more than the list shows. Their ages run from 9 for Backend 1 down to 3 for
    // Backend 7.
    for (int i = 1; i <= 7; ++i)
        role(QStringLiteral("Backend %1").arg(i), 10 - i); // Backend 7 is the newest
    struct Case
    {
        const char *query;
        QStringList listed;
    };
    // Blanks around the query are ignored and letter case does not count. For "engineering" all
    // seven Backend roles match by department, and the newest five, 7 to 3, are listed. "Platform
    // Engineer" does not contain that longer word and its own department is Infrastructure, so it
    // stays out.
    const Case cases[] = {
        {"   ", {}},
        {"  infra\t", {QStringLiteral("Platform Engineer")}}, // a department-only match
        {"designer", {QStringLiteral("Designer")}},
        {"engineering", // the department of every role here but the designer's and the platform role's
         {QStringLiteral("Backend 7"), QStringLiteral("Backend 6"), QStringLiteral("Backend 5"), QStringLiteral("Backend 4"),
          QStringLiteral("Backend 3")}},
        {"closed", {}},
        {"elsewhere", {}},
        {"BACKEND",
         {QStringLiteral("Backend 7"), QStringLiteral("Backend 6"), QStringLiteral("Backend 5"), QStringLiteral("Backend 4"),
          QStringLiteral("Backend 3")}},
        {"nothing like it", {}},
    };
    // One sheet serves all the queries, so an empty result straight after a full one, such as
    // "closed" after "engineering", also shows that the old rows are gone.
    AddCandidateSheet &vm = openSheet();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.query);
        vm.setPostingSearch(QString::fromUtf8(c.query));
        const QStringList expected = c.listed;
        // The plain list, the row model and the flag that opens the list must agree for every
        // query.
        EXPECT_EQ(titles(vm.filteredPostings()), expected);
        EXPECT_EQ(vm.postingResults()->count(), expected.size());
        EXPECT_EQ(vm.showsPostingResults(), !expected.isEmpty());
    }
}

// A score belongs to a resume together with a role. The resume comes first here, so each pick of a
// role is what sets off a scoring.
TEST_F(AddCandidateSearch, PickingARoleEmptiesTheSearchClearingDropsTheMatchAndTheNextRoleIsScored)
{
    JobPosting *backend = role(QStringLiteral("Backend Engineer"), 1);
    role(QStringLiteral("Data Engineer"));
    AddCandidateSheet &vm = openSheet();
    QSignalSpy scored(&vm, &AddCandidateSheet::scoringFinished);
    dropAndAnalyse(vm, writeResume(QStringLiteral("Grace Hopper, compilers.")));
    EXPECT_FALSE(vm.isScoring()) << "no role, no scoring";
    vm.setPostingSearch(QStringLiteral("backend"));
    ASSERT_EQ(vm.postingResults()->count(), 1);
    // The argument is a row in the current results, which is why the count is checked first.
    vm.selectPostingAt(0);
    EXPECT_EQ(vm.selectedPosting(), backend);
    EXPECT_TRUE(vm.postingSearch().isEmpty());
    EXPECT_FALSE(vm.showsPostingResults());
    EXPECT_EQ(vm.subtitle(), QStringLiteral("Backend Engineer"));
    // The resume was analysed before any role was known; picking the role scores it without a new
    // drop.
    ASSERT_TRUE(waitUntil([&] { return scored.count() == 1; }));
    EXPECT_TRUE(vm.hasMatch());

    vm.clearPosting();
    // The match was made for the role just removed, so it goes with it.
    EXPECT_FALSE(vm.hasMatch());
    EXPECT_TRUE(vm.postingSearch().isEmpty());
    vm.setPostingSearch(QStringLiteral("data"));
    vm.selectPostingAt(0);
    ASSERT_TRUE(waitUntil([&] { return scored.count() == 2; }));
    EXPECT_TRUE(vm.hasMatch());
    // One request for each of the two picks; neither the drop nor the clearing caused one.
    EXPECT_EQ(scoreRequests, 2);
}

TEST_F(AddCandidateSearch, ExistingCandidatesMatchByNameRoleOrEmailWithinTheWorkspace)
{
    JobPosting *backend = role(QStringLiteral("Backend Engineer"), 5);
    JobPosting *data = role(QStringLiteral("Data Engineer"));
    JobPosting *foreign = role(QStringLiteral("Foreign"), 1, other);
    // Places a candidate's last update the given number of minutes before the fixture's present,
    // 30 minutes being 1800 seconds. It returns the record so that a single further field can be
    // set on it.
    auto make = [&](const QString &name, JobPosting *posting, int minutesAgo) {
        Candidate *c = candidate(name, posting);
        c->setUpdatedAt(time.now().addSecs(-60LL * minutesAgo));
        return c;
    };
    make(QStringLiteral("Ada Lovelace"), data, 30)->setEmail(QStringLiteral("ADA@example.com"));
    make(QStringLiteral("Grace Brewster Hopper"), data, 29);
    make(QStringLiteral("Linus"), backend, 28)->setExtractedRole(QStringLiteral("Kernel Hacker"));
    make(QStringLiteral("Ada Foreign"), foreign, 27);
    make(QStringLiteral("Ada Unlinked"), nullptr, 26); // neither a role nor an interview: in no workspace
    // Sam 1 was updated 19 minutes ago and Sam 7 only 13, so the five latest are Sam 7 down to Sam
    // 3.
    for (int i = 1; i <= 7; ++i)
        make(QStringLiteral("Sam %1").arg(i), data, 20 - i); // Sam 7 is the latest updated
    struct Case
    {
        const char *what;
        bool withRole;
        const char *query;
        QStringList listed;
    };
    // The query is looked for as one piece of text: "grace hopper" misses "Grace Brewster Hopper",
    // while "brewster hop" occurs in it. "aDa" would also fit Ada Foreign and Ada Unlinked, who
    // are left out because of their workspace. Linus is hidden only when the sheet is opened for
    // his own role.
    const Case cases[] = {
        {"letter case", false, "aDa", {QStringLiteral("Ada Lovelace")}},
        {"e-mail", false, "ada@", {QStringLiteral("Ada Lovelace")}},
        {"extracted role", false, "kernel", {QStringLiteral("Linus")}},
        {"an inner blank is matched as it stands", false, "grace hopper", {}},
        {"an inner blank that occurs", false, "brewster hop", {QStringLiteral("Grace Brewster Hopper")}},
        {"tabs only", false, "\t\t", {}},
        {"the role's own candidates left out", true, "linus", {}},
        {"seven give the five latest", false, "sam",
         {QStringLiteral("Sam 7"), QStringLiteral("Sam 6"), QStringLiteral("Sam 5"), QStringLiteral("Sam 4"),
          QStringLiteral("Sam 3")}},
        {"another workspace left out", false, "foreign", {}},
        {"no workspace left out", false, "unlinked", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Whether a role is selected is decided when the sheet opens, so every case opens its own.
        AddCandidateSheet &vm = openSheet(c.withRole ? backend : nullptr);
        vm.setExistingSearch(QString::fromUtf8(c.query));
        EXPECT_EQ(names(vm.existingMatches()), c.listed);
        EXPECT_EQ(vm.existingResults()->count(), c.listed.size());
        EXPECT_EQ(vm.showsExistingResults(), !c.listed.isEmpty());
    }
}

// The form already holds an analysed resume and a typed link when the first candidate is picked,
// so the test shows what a stored record replaces and what it leaves alone.
TEST_F(AddCandidateSearch, ChoosingACandidateFillsTheFormAdoptsItsRoleOnceAndClearingKeepsBoth)
{
    JobPosting *data = role(QStringLiteral("Data Engineer"));
    Candidate *ada = candidate(QStringLiteral("Ada Lovelace"), data);
    ada->setEmail(QStringLiteral("ada@example.com"));
    ada->setLinkedInURL(QString()); // a stored empty string is no web address
    ada->setResumeURL(QStringLiteral("https://ada.dev/cv"));
    ada->setResumeText(QStringLiteral("Ada's résumé."));
    Candidate *grace = candidate(QStringLiteral("Grace"), data);
    grace->setExtractedSummary(QStringLiteral("Built compilers."));
    grace->setExtractedRole(QStringLiteral("Engineer"));
    grace->setExtractedSkills({QStringLiteral("COBOL")});

    AddCandidateSheet &vm = openSheet();
    dropAndAnalyse(vm, writeResume(QStringLiteral("Someone else.")));
    // The fill is completed first, so no letters still to be typed can mix with the record's
    // values.
    finishFill(vm);
    vm.setProfileURLInput(QStringLiteral("github.com/typed"));
    vm.addProfileURL();
    // Created after the analysis, which ran without a role and so scored nothing; the count covers
    // only what the pick sets off.
    QSignalSpy scored(&vm, &AddCandidateSheet::scoringFinished);

    vm.setExistingSearch(QStringLiteral("ada"));
    vm.selectExistingAt(0);
    EXPECT_EQ(vm.selectedExisting(), ada);
    EXPECT_TRUE(vm.existingSearch().isEmpty());
    EXPECT_EQ(vm.selectedPosting(), data) << "its role adopted";
    EXPECT_EQ(vm.candidateName(), QStringLiteral("Ada Lovelace"));
    EXPECT_EQ(vm.email(), QStringLiteral("ada@example.com"));
    EXPECT_TRUE(vm.phone().isEmpty());
    // The record's links take the place of the list: the typed github.com address is gone, the
    // empty LinkedIn value adds no entry, and the resume link remains.
    EXPECT_EQ(vm.profileURLs(), QStringList{QStringLiteral("https://ada.dev/cv")});
    EXPECT_EQ(vm.extractedText(), QStringLiteral("Ada's résumé."));
    EXPECT_EQ(vm.summaryLine(), QStringLiteral("Compiler Engineer · 12 years")) << "no stored summary: the card stays";
    EXPECT_EQ(vm.saveLabel(), QStringLiteral("Link to Role"));
    EXPECT_EQ(vm.existingFrom(), QStringLiteral("from Data Engineer"));
    ASSERT_TRUE(waitUntil([&] { return scored.count() == 1; }));
    // The pick changes both the role and the text to be scored, yet a single request goes out, and
    // it carries Ada's stored text and not that of the dropped file.
    EXPECT_EQ(scoreRequests, 1) << "the adopted role scored once";
    EXPECT_EQ(lastScoredText, QStringLiteral("Ada's résumé."));

    // Clearing only detaches the record. The form stays filled, and the button's label shows that
    // saving would now add a new candidate.
    vm.clearExisting();
    EXPECT_FALSE(vm.hasExisting());
    EXPECT_EQ(vm.selectedPosting(), data) << "clearing keeps the role";
    EXPECT_EQ(vm.candidateName(), QStringLiteral("Ada Lovelace")) << "and the form";
    EXPECT_EQ(vm.saveLabel(), QStringLiteral("Add Candidate"));

    // A stored summary replaces the card.
    vm.setExistingSearch(QStringLiteral("grace"));
    ASSERT_EQ(vm.existingMatches().size(), 0) << "already in the selected role";
    // Without a selected role nobody is left out for belonging to it, so the same query now finds
    // Grace.
    vm.clearPosting();
    vm.setExistingSearch(QStringLiteral("grace"));
    vm.selectExistingAt(0);
    // Grace has a stored role but no years, so the line is the role alone, without a second part
    // like the "12 years" seen earlier.
    EXPECT_EQ(vm.summaryLine(), QStringLiteral("Engineer"));
    EXPECT_EQ(vm.summarySkills(), QStringList{QStringLiteral("COBOL")});
    EXPECT_TRUE(vm.profileURLs().isEmpty()) << "a record without links empties the typed ones";
}

TEST_F(AddCandidateSearch, ProfileLinkIconAndLabelTellTheSiteApart)
{
    struct Case
    {
        const char *link;
        const char *icon;
        const char *label;
    };
    // The icon follows a match anywhere in the address: ada.dev/github-projects counts as GitHub.
    // For other sites the label is the host without its "www" part, even in the middle. A file
    // address has no host, so the address itself is shown, cut after 30 characters. The host
    // written wholly in Cyrillic under .com also appears in ASCII form, as its letters resemble
    // Latin ones, while the same address gets the same label whether given in letters or as xn--.
    const Case cases[] = {
        {"https://WWW.LINKEDIN.COM/in/ada", "person.crop.rectangle", "LinkedIn"},
        {"https://ada.dev/github-projects", "chevron.left.forwardslash.chevron.right", "GitHub"},
        {"https://blog.www.ada.dev/post", "globe", "blog.ada.dev"},
        {"https://www.ada.dev", "globe", "ada.dev"},
        {"file:///home/ada/documents/resumes/ada-lovelace.pdf", "globe", "file:///home/ada/documents/res…"},
        {"file:///short", "globe", "file:///short"},
        // A host mixing scripts (a Cyrillic "а" in "paypal") shows in its ASCII form, as
        // browsers show it; one script, or a language's own mix, in its own letters.
        {"https://p\u0430ypal.com/ada", "globe", "xn--pypal-4ve.com"},
        {"https://\u0430\u0440\u0440\u04cf\u0435.com", "globe", "xn--80ak6aa92e.com"},
        {"https://xn--80ak6aa92e.com", "globe", "xn--80ak6aa92e.com"},
        {"https://\u043f\u0440\u0438\u043c\u0435\u0440.\u0440\u0444", "globe", "\u043f\u0440\u0438\u043c\u0435\u0440.\u0440\u0444"},
        {"https://xn--e1afmkfd.xn--p1ai", "globe", "\u043f\u0440\u0438\u043c\u0435\u0440.\u0440\u0444"},
        {"https://www.b\u00fccher.de", "globe", "b\u00fccher.de"},
        {"https://\u6771\u4eac\u3068\u30ab\u30ca.jp", "globe", "\u6771\u4eac\u3068\u30ab\u30ca.jp"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.link);
        EXPECT_EQ(ProfileLinks::icon(QString::fromUtf8(c.link)), QString::fromUtf8(c.icon));
        EXPECT_EQ(ProfileLinks::label(QString::fromUtf8(c.link)), QString::fromUtf8(c.label));
    }
}

// Links are checked at two points: when a stored candidate fills the form, where a bad one is
// silently left out, and on saving, where a bad one stops the save with an error.
TEST_F(AddCandidateSearch, OnlyWebAddressesAreKeptFromTheFieldsAndFromAChosenCandidate)
{
    JobPosting *data = role(QStringLiteral("Data Engineer"));
    // Inside this test, other is a role and hides the fixture's workspace of that name.
    JobPosting *other = role(QStringLiteral("Archivist"), 5);
    // Links a candidate was stored with before every link was checked.
    Candidate *old = candidate(QStringLiteral("Old Links"), other);
    old->setLinkedInURL(QStringLiteral("file:///etc/passwd"));
    old->setPortfolioURL(QStringLiteral("javascript:alert(1)"));
    old->setResumeURL(QStringLiteral("old.dev/cv"));
    AddCandidateSheet &vm = openSheet(data);
    vm.setExistingSearch(QStringLiteral("old links"));
    ASSERT_EQ(vm.existingMatches().size(), 1);
    vm.selectExistingAt(0);
    EXPECT_EQ(vm.linkedIn(), QString());
    EXPECT_EQ(vm.portfolio(), QString());
    EXPECT_EQ(vm.profileURLs(), QStringList{QStringLiteral("https://old.dev/cv")});

    // The form made into a new candidate, with a typed link that is not a web address.
    vm.clearExisting();
    vm.setCandidateName(QStringLiteral("New Links"));
    vm.setLinkedIn(QStringLiteral("mailto:new@example.com"));
    QSignalSpy dismissed(&vm, &AddCandidateSheet::dismissRequested);
    vm.saveCandidate();
    EXPECT_EQ(dismissed.count(), 0) << "the sheet stays open to correct it";
    EXPECT_EQ(vm.error(), QStringLiteral("LinkedIn: only a web address (http or https) can be kept as a link."));
    // The only record is still Old Links: the refused save stored nothing.
    EXPECT_EQ(context().fetch<Candidate>().size(), 1);

    vm.setLinkedIn(QStringLiteral(" linkedin.com/in/new "));
    vm.setPortfolio(QStringLiteral("new.dev:8080/work"));
    vm.saveCandidate();
    ASSERT_EQ(dismissed.count(), 1);
    Candidate *made = nullptr;
    // The store now holds two candidates, so the new one is found by name and not by its place in
    // the result.
    for (Candidate *c : context().fetch<Candidate>())
        made = c->name() == QLatin1String("New Links") ? c : made;
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->linkedInURL(), QStringLiteral("https://linkedin.com/in/new"));
    EXPECT_EQ(made->portfolioURL(), QStringLiteral("https://new.dev:8080/work"));
    EXPECT_EQ(made->resumeURL(), QStringLiteral("https://old.dev/cv"));
}

TEST_F(AddCandidateSearch, AddingAndRemovingProfileLinks)
{
    AddCandidateSheet &vm = openSheet();
    // Goes the same way as a user does, setting the field first and then adding, because
    // addProfileURL() takes its text from the field.
    auto add = [&](const char *typed) {
        vm.setProfileURLInput(QString::fromUtf8(typed));
        vm.addProfileURL();
    };
    add("linkedin.com/in/ada");
    EXPECT_EQ(vm.profileURLs(), QStringList{QStringLiteral("https://linkedin.com/in/ada")});
    EXPECT_TRUE(vm.profileURLInput().isEmpty());
    add("https://linkedin.com/in/ada");
    EXPECT_EQ(vm.profileURLs().size(), 1) << "a duplicate only clears the field";
    EXPECT_TRUE(vm.profileURLInput().isEmpty());
    add("https://LinkedIn.com/in/ada");
    EXPECT_EQ(vm.profileURLs().size(), 2) << "letter case gives two chips";
    // Blanks alone count as no input, so nothing is added.
    add("   ");
    EXPECT_EQ(vm.profileURLs().size(), 2);
    EXPECT_FALSE(vm.canAddProfileURL());

    for (const char *refused : {"file:///etc/passwd", "data:text/html,<b>x</b>", "javascript://alert(1)", "velqai://x"}) {
        SCOPED_TRACE(refused);
        add(refused);
        EXPECT_EQ(vm.profileURLs().size(), 2);
        EXPECT_EQ(vm.profileURLInput(), QString::fromUtf8(refused)) << "the field keeps its text";
        EXPECT_EQ(vm.profileURLError(), QStringLiteral("Only web addresses (http or https) can be added as profile links."));
    }
    vm.setProfileURLInput(QStringLiteral("ada.dev"));
    EXPECT_TRUE(vm.profileURLError().isEmpty()) << "typing clears the error";
    vm.addProfileURL();
    // The two LinkedIn entries that differ in letter case, plus ada.dev.
    EXPECT_EQ(vm.profileURLs().size(), 3);

    // The record's links may repeat one: removing takes every equal entry.
    Candidate *c = candidate(QStringLiteral("Twice"), nullptr);
    c->setLinkedInURL(QStringLiteral("https://x.dev"));
    c->setPortfolioURL(QStringLiteral("https://x.dev"));
    // Picked directly and not through the search, which would not list a candidate who has no
    // role.
    vm.selectExisting(c);
    // The record's two links replace the three typed ones. Equal links from a record are not
    // merged, unlike a duplicate typed into the field.
    ASSERT_EQ(vm.profileURLs().size(), 2);
    vm.removeProfileURL(QStringLiteral("https://x.dev"));
    EXPECT_TRUE(vm.profileURLs().isEmpty());
}
