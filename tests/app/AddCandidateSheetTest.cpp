// SPDX-License-Identifier: MIT
// The add-candidate sheet's rules through its view-model, on a real store file, the real
// résumé reader and the loopback model fake, in virtual time.
#include "AddCandidateSheet.h"
#include "AddCandidateFixture.h"

#include "model/MatchResult.h"

using namespace std::chrono_literals;
using AddCandidateTest::AddCandidateFixture;
using TestSupport::waitUntil;

namespace {

// Walks the sheet's view-model from a chosen role or dropped résumé, through analysis, scoring and
// the timed typing of the form, to a save, and then reads the result back from the store. The
// model's replies come from the `summaryAnswer` and `scoreAnswer` hooks, which a test replaces
// before the request goes out, while `summaryRequests` and `scoreRequests` tell how far a run has
// got. Limits and typing follow the virtual clock, but replies and signals need the event loop, so
// tests alternate `time.advance` with `waitUntil` or `processEvents`. Signal spies are set up
// before the action they watch, or a quick result could be missed.
class AddCandidateSheetTest : public AddCandidateFixture
{
protected:
    /// A candidate outside every workspace that brings a stored summary: choosing and then
    /// letting go of it leaves the sheet with a summary and nothing else.
    void giveSummary(AddCandidateSheet &vm)
    {
        Candidate *c = candidate(QStringLiteral("Stored Summary"), nullptr);
        c->setExtractedSummary(QStringLiteral("Knows compilers."));
        c->setExtractedRole(QStringLiteral("Engineer"));
        // Choosing the candidate brings its stored summary into the sheet; letting go drops the
        // choice but keeps the summary. The candidate has no role, so no role is adopted on the
        // way.
        vm.selectExisting(c);
        vm.clearExisting();
        // The name is emptied as well, so that a later `canSave` rests on the summary and not on a
        // name left over from the choice.
        vm.setCandidateName(QString());
        // A fatal assertion in a helper returns from the helper alone: the calling test goes on
        // and fails at its own checks.
        ASSERT_TRUE(vm.hasSummary());
    }
};

} // namespace

// The rows amount to one rule: there must be something to save (a name with a visible character, a
// summary or a chosen candidate) and a role to save it to. With the first but not the second, the
// hint appears; with neither, the sheet stays quiet.
TEST_F(AddCandidateSheetTest, SaveReadinessAndLabelFollowTheRoleTheNameTheSummaryAndTheChoice)
{
    JobPosting *backend = role(QStringLiteral("Backend Engineer"));
    // This candidate belongs to no role. One with a role would hand it to the sheet, and the row
    // without any role could not be tested.
    Candidate *elsewhere = candidate(QStringLiteral("Linus"), nullptr);
    struct Case
    {
        const char *what;
        bool withRole;
        const char *name;
        bool summary;
        bool existing;
        bool canSave;
        const char *label;
        bool hint;
    };
    // The columns after the title are four inputs, then three expected results. For example, "Ada"
    // without a role gives `canSave` false and the hint shown, while "x" with a role gives true
    // and no hint; the label changes to "Link to Role" as soon as a candidate is chosen, role or
    // not.
    const Case cases[] = {
        {"fresh, no role", false, "", false, false, false, "Add Candidate", false},
        {"fresh, with a role", true, "", false, false, false, "Add Candidate", false},
        {"blanks only", true, " \t ", false, false, false, "Add Candidate", false},
        {"one visible character", true, "x", false, false, true, "Add Candidate", false},
        {"a name but no role", false, "Ada", false, false, false, "Add Candidate", true},
        {"a summary and a role", true, "", true, false, true, "Add Candidate", false},
        {"a summary but no role", false, "", true, false, false, "Add Candidate", true},
        {"a chosen candidate and a role", true, "", false, true, true, "Link to Role", false},
        {"a chosen candidate without any role", false, "", false, true, false, "Link to Role", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A sheet is opened for every row, because the rows without a role follow rows that chose
        // one and expect none to be left over.
        AddCandidateSheet &vm = openSheet();
        if (c.summary)
            giveSummary(vm);
        if (c.existing)
            vm.selectExisting(elsewhere);
        if (c.withRole)
            vm.selectPosting(backend);
        // Set last, after the summary and the choice, so that the row's name is the one judged. In
        // the rows with a chosen candidate it is empty, which shows that the choice alone is
        // enough to save.
        vm.setCandidateName(QString::fromUtf8(c.name));
        EXPECT_EQ(vm.canSave(), c.canSave);
        EXPECT_EQ(vm.saveLabel(), QString::fromUtf8(c.label));
        // The icon follows the choice of a candidate alone, just as the label does; a missing role
        // changes neither.
        EXPECT_EQ(vm.saveIcon(), c.existing ? QStringLiteral("link.badge.plus") : QStringLiteral("person.badge.plus"));
        EXPECT_EQ(vm.roleHint(), c.hint ? QStringLiteral("Pick a role for this candidate") : QString());
        // A role exists in the workspace, so the hint never offers to create one.
        EXPECT_FALSE(vm.offersNewRole());
    }
}

// Having roles in the store is not enough: the offer to create one depends on whether this
// workspace has an open role to pick.
TEST_F(AddCandidateSheetTest, WithoutAnyRoleInTheWorkspaceTheHintOffersANewRole)
{
    posting(QStringLiteral("Elsewhere"), other, ada);
    JobPosting *closed = role(QStringLiteral("Closed"));
    // Closed before the sheet opens, so the sheet never sees it as an open role.
    closed->setIsActive(false);
    AddCandidateSheet &vm = openSheet();
    // A name gives the sheet something to save, and without that the hint would not show at all.
    vm.setCandidateName(QStringLiteral("Ada"));
    EXPECT_FALSE(vm.canSave());
    EXPECT_TRUE(vm.offersNewRole()) << "a closed role and another workspace's role cannot be picked";
    QSignalSpy asked(&vm, &AddCandidateSheet::newRoleRequested);
    // The sheet creates no role itself; it reports the wish through a signal and leaves the rest
    // to whoever listens.
    vm.requestNewRole();
    EXPECT_EQ(asked.count(), 1);
    // Called directly, past the disabled button, so the save has to check its own conditions
    // again.
    vm.saveCandidate();
    EXPECT_EQ(context().fetch<Candidate>().size(), 0) << "the disabled button stores nothing";

    // The sheet stays open while the language changes, so the hint must be worded when it is read
    // and not kept from the time of opening.
    LiveTest::ScopedLanguage::set(QStringLiteral("ru"));
    EXPECT_EQ(vm.roleHint(), QStringLiteral("Выберите роль для кандидата"));
    // Put back by hand, since `set` is a plain call here with no guard object at this spot to undo
    // it.
    LiveTest::ScopedLanguage::set(QStringLiteral("en"));
}

// Follows one candidate through the whole path and checks where each stored value came from: the
// résumé's text, the model's two answers, the user's edits or the moment of saving.
TEST_F(AddCandidateSheetTest, ANewCandidateIsStoredWithTheFormTheLinksTheSummaryAndTheMatch)
{
    JobPosting *backend = role(QStringLiteral("Backend Engineer"));
    AddCandidateSheet &vm = openSheet(backend);
    EXPECT_EQ(vm.subtitle(), QStringLiteral("Backend Engineer"));
    QSignalSpy scored(&vm, &AddCandidateSheet::scoringFinished);
    dropAndAnalyse(vm, writeResume(QStringLiteral("Grace Hopper\ngrace@navy.mil\n")));
    // Scoring starts by itself once the analysis has a role to score against, and it ends
    // independently of the fill, so both are waited for.
    ASSERT_TRUE(waitUntil([&] { return scored.count() == 1; }));
    finishFill(vm);
    ASSERT_TRUE(vm.hasMatch());
    // Edited only after the fill has ended, so the typing can no longer touch these fields. The
    // blanks around the name and the source are trimmed on saving, and a phone made of blanks is
    // stored as no phone.
    vm.setCandidateName(QStringLiteral("  Grace B. Hopper\t"));
    vm.setPhone(QStringLiteral("   "));
    vm.setSource(QStringLiteral(" Referral "));
    for (const char *link : {"https://www.LinkedIn.com/in/grace", "https://www.linkedin.com/in/grace2", "ada.dev"}) {
        vm.setProfileURLInput(QString::fromUtf8(link));
        vm.addProfileURL();
    }
    QSignalSpy dismissed(&vm, &AddCandidateSheet::dismissRequested);
    // A minute passes between filling and saving, so an `addedAt` equal to the current time can
    // only be the time of the save.
    time.advance(1min);
    vm.saveCandidate();

    // A stored candidate closes the sheet, and the request to do so is sent once.
    EXPECT_EQ(dismissed.count(), 1);
    const QList<Candidate *> stored = context().fetch<Candidate>();
    ASSERT_EQ(stored.size(), 1);
    const Candidate &grace = *stored.first();
    EXPECT_EQ(grace.name(), QStringLiteral("Grace B. Hopper"));
    EXPECT_EQ(grace.email(), QStringLiteral("grace@navy.mil")) << "typed in from the résumé";
    EXPECT_EQ(grace.phone(), std::nullopt);
    EXPECT_EQ(grace.source(), QStringLiteral("Referral"));
    EXPECT_EQ(grace.jobPosting(), backend);
    EXPECT_EQ(grace.status(), PipelineStatus::New);
    EXPECT_EQ(grace.addedAt(), time.now());
    // Asserted and not just expected, because the next check dereferences the optional.
    ASSERT_TRUE(grace.syncID());
    // The pattern fixes the written form of the identifier: uppercase hexadecimal in groups of
    // 8-4-4-4-12. Lowercase letters or surrounding braces would fail.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"))
                    .match(*grace.syncID())
                    .hasMatch());
    // The file ended with a line break and the stored text does not: the ends are trimmed, while
    // the break between the lines stays.
    EXPECT_EQ(grace.resumeText(), QStringLiteral("Grace Hopper\ngrace@navy.mil"));
    EXPECT_EQ(grace.linkedInURL(), QStringLiteral("https://www.LinkedIn.com/in/grace")) << "capitals kept";
    EXPECT_EQ(grace.resumeURL(), QStringLiteral("https://www.linkedin.com/in/grace2"));
    EXPECT_EQ(grace.portfolioURL(), QStringLiteral("https://ada.dev"));
    EXPECT_EQ(grace.extractedRole(), QStringLiteral("Compiler Engineer"));
    EXPECT_EQ(grace.extractedExperience(), QStringLiteral("12 years"));
    EXPECT_EQ(grace.extractedSummary(), QStringLiteral("Built the first compiler."));
    // All seven skills are stored, although the card shows no more than six; the cut is made for
    // display only.
    EXPECT_EQ(grace.extractedSkills().size(), 7);
    EXPECT_EQ(grace.matchScore(), 82);
    ASSERT_TRUE(grace.matchDetails());
    EXPECT_EQ(grace.matchDetails()->recommendation, MatchResult::Recommendation::StrongMatch);
    // Saving from the sheet writes no timeline entry of its own.
    EXPECT_EQ(grace.timelineEvents().size(), 0);
}

// An empty name field does not block saving when there is a summary; the stored name is then the
// summary's, trimmed, or "Unknown" if nothing is left of it.
TEST_F(AddCandidateSheetTest, TheNameFallsBackToTheSummarysName)
{
    JobPosting *backend = role(QStringLiteral("Backend Engineer"));
    struct Case
    {
        const char *summaryName;
        const char *stored;
    };
    const Case cases[] = {{"  Grace Hopper \n", "Grace Hopper"}, {"   ", "Unknown"}, {"Unknown", "Unknown"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.summaryName);
        // Replaced on every pass before the sheet asks for a summary. The row is captured by
        // reference, which holds because the loop refers to elements of `cases` and not to copies.
        summaryAnswer = [&](const QString &) {
            return FakeOpenAI::chatReply(AddCandidateTest::summaryReply(QString::fromUtf8(c.summaryName)));
        };
        AddCandidateSheet &vm = openSheet();
        vm.selectPosting(backend);
        dropAndAnalyse(vm, writeResume(QStringLiteral("A résumé without contacts.")));
        finishFill(vm);
        // The fill has just typed the summary's name into the field, so it is emptied again to
        // make the save fall back.
        vm.setCandidateName(QString());
        // With a role chosen, a scoring also runs, and it can outlast the fill.
        ASSERT_TRUE(waitUntil([&] { return !vm.isBusy(); }));
        ASSERT_TRUE(vm.canSave());
        vm.saveCandidate();
        const QList<Candidate *> stored = context().fetch<Candidate>();
        ASSERT_FALSE(stored.isEmpty());
        // The candidates of earlier rows stay in the store, so the check takes the last one
        // fetched and relies on the newest record coming last.
        EXPECT_EQ(stored.last()->name(), QString::fromUtf8(c.stored));
    }
}

// The routing is a static function from typed fields and a list of links to the final fields, so
// it is tested without opening a sheet or saving anything.
TEST_F(AddCandidateSheetTest, ProfileLinksAreRoutedOntoTheCandidatesFields)
{
    using Fields = AddCandidateSheet::LinkFields;
    struct Case
    {
        const char *what;
        Fields typed;
        QStringList links;
        Fields routed;
    };
    const QString li1 = QStringLiteral("https://linkedin.com/in/a"), li2 = QStringLiteral("https://linkedin.com/in/b");
    const QString gh = QStringLiteral("https://github.com/a"), s1 = QStringLiteral("https://a.dev"),
                  s2 = QStringLiteral("https://b.dev"), s3 = QStringLiteral("https://c.dev");
    const QString typedPortfolio = QStringLiteral("https://typed.dev");
    // The three values of a `Fields` are LinkedIn, portfolio and résumé link, in that order. In
    // "three sites", a.dev takes the résumé link, b.dev the portfolio, and c.dev finds no free
    // field and is left out. A typed portfolio is never replaced, so GitHub moves on to the résumé
    // link there. The LinkedIn host is matched without regard to case, yet the link is kept as
    // written.
    const Case cases[] = {
        {"two LinkedIn links", {}, {li1, li2}, {li1, std::nullopt, li2}},
        {"GitHub with the portfolio typed", {std::nullopt, typedPortfolio, std::nullopt}, {gh},
         {std::nullopt, typedPortfolio, gh}},
        {"three sites", {}, {s1, s2, s3}, {std::nullopt, s2, s1}},
        {"LinkedIn in capitals", {}, {QStringLiteral("https://LINKEDIN.com/in/A")},
         {QStringLiteral("https://LINKEDIN.com/in/A"), std::nullopt, std::nullopt}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Fields f = AddCandidateSheet::routeLinks(c.typed, c.links);
        EXPECT_EQ(f.linkedIn, c.routed.linkedIn);
        EXPECT_EQ(f.portfolio, c.routed.portfolio);
        EXPECT_EQ(f.resume, c.routed.resume);
    }
}

// Linking reuses the existing record. Moving it to another role starts it afresh there, with
// status New and no match, whereas linking it to the role it already has must change nothing, not
// even its time of update.
TEST_F(AddCandidateSheetTest, LinkingMovesAnotherRolesCandidateAndLeavesItsOwnRoleAlone)
{
    JobPosting *frontend = role(QStringLiteral("Frontend Engineer"), 5);
    JobPosting *backend = role(QStringLiteral("Backend Engineer"));
    MatchResult match;
    match.overallScore = 64;
    match.summary = QStringLiteral("Some.");

    // Another role's offered candidate, linked to the sheet's role.
    Candidate *linus = candidate(QStringLiteral("Linus"), frontend, PipelineStatus::Offered);
    linus->setEmail(QStringLiteral("linus@example.com"));
    linus->setMatchScore(64);
    linus->setMatchDetails(match);
    AddCandidateSheet &vm = openSheet(backend);
    // The sheet was opened for the backend role, and choosing Linus, who belongs to the frontend
    // role, does not replace it; a sheet without a role adopts the candidate's.
    vm.selectExisting(linus);
    vm.setCandidateName(QStringLiteral("Edited Name")); // edits of the form are not stored
    ASSERT_TRUE(vm.canSave());
    // The clock moves on so that an `updatedAt` equal to now proves that this save wrote it.
    time.advance(1h);
    vm.saveCandidate();
    EXPECT_EQ(linus->jobPosting(), backend);
    EXPECT_EQ(linus->status(), PipelineStatus::New);
    // The old score measured Linus against the frontend role and would mislead beside the backend
    // one.
    EXPECT_EQ(linus->matchScore(), std::nullopt);
    EXPECT_EQ(linus->matchDetails(), std::nullopt);
    EXPECT_EQ(linus->updatedAt(), time.now());
    EXPECT_EQ(linus->name(), QStringLiteral("Linus"));
    EXPECT_EQ(linus->email(), QStringLiteral("linus@example.com"));

    // Its own role, adopted by a sheet without one: nothing is written.
    Candidate *ada2 = candidate(QStringLiteral("Ada"), frontend, PipelineStatus::Offered);
    ada2->setMatchScore(64);
    ada2->setMatchDetails(match);
    // Read after the setters above, which are part of the preparation; any later change would come
    // from the sheet.
    const QDateTime before = ada2->updatedAt();
    AddCandidateSheet &own = openSheet();
    own.selectExisting(ada2);
    EXPECT_EQ(own.selectedPosting(), frontend) << "the candidate's role is adopted";
    ASSERT_TRUE(own.canSave());
    // Without this hour an unwanted write could carry the same time as `before` and go unnoticed.
    time.advance(1h);
    QSignalSpy dismissed(&own, &AddCandidateSheet::dismissRequested);
    own.saveCandidate();
    EXPECT_EQ(dismissed.count(), 1);
    EXPECT_EQ(ada2->status(), PipelineStatus::Offered);
    EXPECT_EQ(ada2->matchScore(), 64);
    EXPECT_TRUE(ada2->matchDetails());
    EXPECT_EQ(ada2->updatedAt(), before);
    EXPECT_EQ(context().fetch<Candidate>().size(), 2) << "no new record on the link path";
}

// The limit for an analysis is 25 seconds: 24 seconds in, the run is still going, and one more
// second ends it. A failed second run must leave the text and summary of the first untouched.
TEST_F(AddCandidateSheetTest, AnAnalysisSlowerThanItsLimitTimesOutAndKeepsTheEarlierResume)
{
    AddCandidateSheet &vm = openSheet();
    dropAndAnalyse(vm, writeResume(QStringLiteral("First résumé."), QStringLiteral("first.txt")));
    ASSERT_TRUE(vm.hasSummary());
    // The first run's fill is finished here, so none of its waits are left to be mistaken for the
    // second run's limit below.
    finishFill(vm);

    summaryAnswer = [](const QString &) { return FakeReply::hang(); };
    QSignalSpy finished(&vm, &AddCandidateSheet::processingFinished);
    ASSERT_TRUE(vm.handleCVDrop({QUrl::fromLocalFile(writeResume(QStringLiteral("Second."), QStringLiteral("second.txt")))}));
    // The limit must already be waiting on the virtual clock before time moves; an advance made
    // earlier would not count towards it.
    ASSERT_TRUE(waitUntil([&] { return summaryRequests == 2 && time.pendingSleeps() > 0; }));
    time.advance(24s);
    QCoreApplication::processEvents();
    EXPECT_TRUE(vm.isExtracting());
    EXPECT_TRUE(vm.isBusy());
    EXPECT_FALSE(vm.canSave() && !vm.isBusy());
    time.advance(1s);
    // The expiry reaches the sheet through the event loop, so the end is waited for instead of
    // checked straight after the advance.
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));

    EXPECT_EQ(vm.error(), QStringLiteral("CV analysis timed out. Please try again."));
    EXPECT_FALSE(vm.isExtracting());
    EXPECT_FALSE(vm.isScoring());
    EXPECT_EQ(vm.extractedText(), QStringLiteral("First résumé.")) << "the earlier text stays";
    EXPECT_TRUE(vm.hasSummary());
    // The loser's request was aborted.
    ASSERT_TRUE(waitUntil([&] { return services.openaiServer.openConnections() == 0; }));
}

// Scoring has a limit of its own, and missing it costs the match alone: the summary, the typed
// name and the ability to save remain.
TEST_F(AddCandidateSheetTest, AScoringSlowerThanItsLimitTimesOutAndTheSummaryStays)
{
    JobPosting *backend = role(QStringLiteral("Backend Engineer"));
    scoreAnswer = [](const QString &) { return FakeReply::hang(); };
    AddCandidateSheet &vm = openSheet(backend);
    dropAndAnalyse(vm, writeResume(QStringLiteral("Grace Hopper, compilers.")));
    ASSERT_TRUE(vm.isScoring());
    QSignalSpy scored(&vm, &AddCandidateSheet::scoringFinished);
    // The request has to reach the server before the clock moves, so that what times out is a
    // scoring under way.
    ASSERT_TRUE(waitUntil([&] { return scoreRequests == 1; }));
    // Time moves in half-second steps, at most 40 × 500 ms = 20 s, with events handled in between,
    // because the fill shares the clock and each of its waits is set up only after the one before
    // has ended. The loop stops early once scoring reports its end.
    for (int i = 0; i < 40 && scored.isEmpty(); ++i) {
        time.advance(500ms);
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(waitUntil([&] { return scored.count() == 1; }));
    EXPECT_EQ(vm.error(), QStringLiteral("Match scoring timed out. Please try again."));
    EXPECT_FALSE(vm.isScoring());
    EXPECT_FALSE(vm.hasMatch());
    EXPECT_TRUE(vm.hasSummary());
    EXPECT_EQ(vm.candidateName(), QStringLiteral("Grace Hopper")) << "the fill ran beside the scoring";
    EXPECT_TRUE(vm.canSave());
}

// Covers a failure at the model, in the file's type and in the file's content. In each case the
// error must come without the clock moving and must leave no text, summary or opened fields
// behind.
TEST_F(AddCandidateSheetTest, AFailureBeforeTheLimitShowsAtOnce)
{
    struct Case
    {
        const char *what;
        const char *file;
        bool modelFails;
        const char *error;
    };
    // A null error means that the row only requires some message to be shown; the other rows
    // compare the exact wording.
    const Case cases[] = {
        {"a model error", "resume.txt", true, nullptr},
        {"an image", "photo.png", false,
         "That file type isn't supported yet. Upload PDF, DOCX, DOC, ODT, RTF, or plain text."},
        {"an empty file", "empty.txt", false, "Could not extract text from the file."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Serves both kinds of row: an error reply with status 500, or a normal summary. With the
        // normal summary at hand, the two file rows can fail only because of the file.
        summaryAnswer = [&](const QString &) {
            return c.modelFails ? FakeReply::json(QJsonObject{{QStringLiteral("error"),
                                                               QJsonObject{{QStringLiteral("message"), QStringLiteral("boom")}}}},
                                                  500)
                                : FakeOpenAI::chatReply(AddCandidateTest::summaryReply());
        };
        AddCandidateSheet &vm = openSheet();
        const QString file = QString::fromUtf8(c.file);
        // The file is always written as text first; the image row then overwrites that text below,
        // keeping the path and the name.
        const QString path = writeResume(file == QStringLiteral("empty.txt") ? QString() : QStringLiteral("Some text."), file);
        if (file.endsWith(QStringLiteral(".png"))) {
            // A real image's first bytes: the reader goes by the content, not the name.
            QFile image(path);
            ASSERT_TRUE(image.open(QIODevice::WriteOnly | QIODevice::Truncate));
            image.write(QByteArray::fromHex("89504e470d0a1a0a0000000d4948445200000001000000010806000000"));
        }
        // The virtual clock stands still unless advanced, so an unchanged time afterwards shows
        // that the failure did not come from a limit running out.
        const QDateTime start = time.now();
        dropAndAnalyse(vm, path);
        EXPECT_EQ(time.now(), start) << "no limit was waited for";
        EXPECT_FALSE(vm.error().isEmpty());
        if (c.error) {
            EXPECT_EQ(vm.error(), QString::fromUtf8(c.error));
        }
        EXPECT_FALSE(vm.isExtracting());
        EXPECT_FALSE(vm.hasSummary());
        EXPECT_EQ(vm.extractedText(), std::nullopt);
        EXPECT_FALSE(vm.showManualFields()) << "no fill after a failure";
    }
}

// A new drop takes over from a run still under way. Neither the late answer nor the expired limit
// of the older run may then change what the sheet shows.
TEST_F(AddCandidateSheetTest, ASecondFileShowsOnlyItsOwnOutcome)
{
    summaryAnswer = [](const QString &user) {
        if (user.contains(QStringLiteral("slow")))
            return FakeReply::hang();
        return FakeOpenAI::chatReply(AddCandidateTest::summaryReply(QStringLiteral("Second Person")));
    };
    AddCandidateSheet &vm = openSheet();
    QSignalSpy finished(&vm, &AddCandidateSheet::processingFinished);
    ASSERT_TRUE(vm.handleCVDrop({QUrl::fromLocalFile(writeResume(QStringLiteral("slow one"), QStringLiteral("a.txt")))}));
    // Waits until the first run's request is out, so the second drop interrupts a run in flight
    // and not one that has yet to begin.
    ASSERT_TRUE(waitUntil([&] { return summaryRequests == 1; }));
    ASSERT_TRUE(vm.handleCVDrop({QUrl::fromLocalFile(writeResume(QStringLiteral("fast one"), QStringLiteral("b.txt"))),
                                 QUrl::fromLocalFile(writeResume(QStringLiteral("ignored"), QStringLiteral("c.txt")))}));
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    EXPECT_EQ(vm.extractedText(), QStringLiteral("fast one"));
    EXPECT_EQ(vm.summaryLine(), QStringLiteral("Compiler Engineer · 12 years"));
    // The first run's limit passes too: nothing of it ever shows.
    time.advance(30s);
    // The 30 seconds are longer than the 25-second limit of an analysis, so had the first run's
    // limit still been active, its error would show now.
    QCoreApplication::processEvents();
    EXPECT_TRUE(vm.error().isEmpty());
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(summaryRequests, 2) << "the second file of the drop was not read";
    // The return value tells whether the drop was accepted: a link that is not a local file and an
    // empty list are both turned down.
    EXPECT_FALSE(vm.handleCVDrop({QUrl(QStringLiteral("https://example.com/cv.pdf"))})) << "a web link is refused";
    EXPECT_FALSE(vm.handleCVDrop({}));
}

// A score belongs to a pair of résumé and role. Clearing either while a score is on its way
// abandons it, and clearing the role afterwards removes the match already shown.
TEST_F(AddCandidateSheetTest, AScoreIsKeptOnlyForTheResumeAndRoleItWasComputedFor)
{
    JobPosting *backend = role(QStringLiteral("Backend Engineer"), 1);
    JobPosting *data = role(QStringLiteral("Data Engineer"));
    // Each score answers later than the one before, so that when a later one has landed
    // every earlier one has had its chance to.
    int delay = 0;
    // The score tells which request it answers: the first waits 300 ms and gives 40 + 300/300 =
    // 41, the second waits 600 ms and gives 42, then come 43 and 44.
    scoreAnswer = [&](const QString &) {
        delay += 300;
        return FakeOpenAI::chatReply(AddCandidateTest::scoreReply(40 + delay / 300)).withDelay(delay);
    };
    AddCandidateSheet &vm = openSheet();
    vm.selectPosting(backend);
    dropAndAnalyse(vm, writeResume(QStringLiteral("Grace Hopper, compilers.")));
    ASSERT_TRUE(vm.isScoring());
    // The clearing below must meet a request that is already out; otherwise only a scoring not yet
    // begun would be tested.
    ASSERT_TRUE(waitUntil([&] { return scoreRequests == 1; }));

    // The card is cleared while the score is on its way: the scoring stops.
    vm.clearAnalysis();
    EXPECT_FALSE(vm.isScoring()) << "the scoring of a cleared résumé stops";

    // A role changed while its score is on its way: only the new role's score lands.
    dropAndAnalyse(vm, writeResume(QStringLiteral("Grace Hopper, compilers.")));
    ASSERT_TRUE(vm.isScoring());
    ASSERT_TRUE(waitUntil([&] { return scoreRequests == 2; }));
    vm.clearPosting();
    EXPECT_FALSE(vm.isScoring());
    // Set up after both abandoned scorings, so it counts what is reported from here on. A late
    // report from either would raise the count above one.
    QSignalSpy scored(&vm, &AddCandidateSheet::scoringFinished);
    vm.selectPosting(data);
    ASSERT_TRUE(waitUntil([&] { return scored.count() == 1; }));
    ASSERT_TRUE(vm.hasMatch());
    EXPECT_EQ(vm.matchScore(), 43) << "the third scoring's, against the data role";
    EXPECT_EQ(vm.matchRecommendation(), QStringLiteral("Strong Match"));
    EXPECT_EQ(vm.matchSummary(), QStringLiteral("Strong compiler background."));
    EXPECT_EQ(scored.count(), 1) << "neither earlier scoring reported anything";

    // Clearing the role drops its match and lets the next role be scored.
    vm.clearPosting();
    EXPECT_FALSE(vm.hasMatch());
    vm.selectPosting(backend);
    ASSERT_TRUE(waitUntil([&] { return scored.count() == 2; }));
    EXPECT_EQ(vm.matchScore(), 44);
    // Four requests in all: the cleared résumé, the dropped role, the data role and the backend
    // role again. Coming back to a role asks the model anew.
    EXPECT_EQ(scoreRequests, 4);
    vm.setCandidateName(QStringLiteral("Grace"));
    vm.saveCandidate();
    ASSERT_EQ(context().fetch<Candidate>().size(), 1);
    EXPECT_EQ(context().fetch<Candidate>().first()->matchScore(), 44);
}

// The fill keeps a fixed schedule from the moment the analysis is done: the fields open after 400
// ms, the first letter comes 300 ms later, and further letters follow every 25 ms. A field that
// already holds something is passed over.
TEST_F(AddCandidateSheetTest, TheFillTypesCharacterByCharacterAndSkipsFilledFields)
{
    summaryAnswer = [](const QString &) { return FakeOpenAI::chatReply(AddCandidateTest::summaryReply(QStringLiteral("Ada"))); };
    AddCandidateSheet &vm = openSheet();
    vm.setPhone(QStringLiteral(" ")); // a single space counts as filled
    QSignalSpy filled(&vm, &AddCandidateSheet::fillFinished);
    dropAndAnalyse(vm, writeResume(QStringLiteral("Ada\nada@example.com, +1 555 123 4567\nlinkedin.com/in/ada\n")));
    // Moves to @p since after the fill started.
    std::chrono::milliseconds elapsed{0};
    // Takes a moment on the schedule and advances by the difference from the last one: `at(725ms)`
    // after `at(700ms)` moves the clock by 25 ms. The moments must therefore be given in rising
    // order.
    auto at = [&](std::chrono::milliseconds since) {
        time.advance(since - elapsed);
        elapsed = since;
        QCoreApplication::processEvents();
    };
    at(399ms);
    EXPECT_FALSE(vm.showManualFields());
    at(400ms);
    // Waiting lets the event loop deliver what is already due; it does not advance the clock, so
    // the schedule stays exact.
    ASSERT_TRUE(waitUntil([&] { return vm.showManualFields(); }));
    EXPECT_TRUE(vm.candidateName().isEmpty());
    at(700ms);
    ASSERT_TRUE(waitUntil([&] { return vm.candidateName() == QStringLiteral("A"); }));
    at(725ms);
    ASSERT_TRUE(waitUntil([&] { return vm.candidateName() == QStringLiteral("Ad"); }));
    at(750ms);
    ASSERT_TRUE(waitUntil([&] { return vm.candidateName() == QStringLiteral("Ada"); }));
    // The name took 3 × 25 ms, then 0.2 s before the e-mail's first character.
    at(974ms);
    EXPECT_TRUE(vm.email().isEmpty());
    at(975ms);
    ASSERT_TRUE(waitUntil([&] { return vm.email() == QStringLiteral("a"); }));
    finishFill(vm);
    EXPECT_EQ(filled.count(), 1);
    EXPECT_EQ(vm.email(), QStringLiteral("ada@example.com"));
    // The résumé holds a real number, yet the single space is kept: unlike saving, the fill does
    // not treat blanks as empty.
    EXPECT_EQ(vm.phone(), QStringLiteral(" "));
    EXPECT_EQ(vm.linkedIn(), QStringLiteral("linkedin.com/in/ada"));
    EXPECT_TRUE(vm.portfolio().isEmpty());
}

// A save does not wait for the typing. It completes the fields with the values still to come, so a
// half-typed name or address is never what gets stored, wherever the fill stands.
TEST_F(AddCandidateSheetTest, ASaveDuringTheFillStoresEveryValueWhole)
{
    JobPosting *backend = role(QStringLiteral("Backend Engineer"));
    const QString resume = QStringLiteral("Grace Hopper\ngrace.hopper@navy.mil\n+1 555 123 4567\n"
                                          "linkedin.com/in/grace\ngithub.com/grace/cobol");
    // In "MidName", for example, 850 ms is 150 ms after the first letter at 700 ms. That makes 1 +
    // 150/25 = 7 characters, "Grace H".
    const struct
    {
        const char *when;
        std::chrono::milliseconds since; ///< after the fill started
        const char *nameShown;
        const char *emailShown;
    } cases[] = {
        {"BeforeTheFieldsOpen", 0ms, "", ""},
        {"MidName", 850ms, "Grace H", ""},
        {"MidEmail", 1300ms, "Grace Hopper", "grace."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.when);
        AddCandidateSheet &vm = openSheet(backend);
        vm.setPhone(QStringLiteral("+44 20 7946 0958")); // typed by the user: never replaced
        QSignalSpy scored(&vm, &AddCandidateSheet::scoringFinished);
        dropAndAnalyse(vm, writeResume(resume));
        ASSERT_TRUE(waitUntil([&] { return scored.count() == 1; })) << "the button waits for the score";
        time.advance(c.since);
        // Checks that the fill stands where the row says before saving; a fill already finished
        // would prove nothing.
        ASSERT_TRUE(waitUntil([&] {
            return vm.candidateName() == QString::fromUtf8(c.nameShown) && vm.email() == QString::fromUtf8(c.emailShown);
        })) << qPrintable(vm.candidateName()) << " / " << qPrintable(vm.email());
        ASSERT_TRUE(vm.isFilling());
        ASSERT_TRUE(vm.canSave());

        vm.saveCandidate();
        const QList<Candidate *> stored = context().fetch<Candidate>();
        ASSERT_EQ(stored.size(), 1);
        Candidate *grace = stored.first();
        EXPECT_EQ(grace->name(), QStringLiteral("Grace Hopper"));
        EXPECT_EQ(grace->email(), QStringLiteral("grace.hopper@navy.mil"));
        EXPECT_EQ(grace->phone(), QStringLiteral("+44 20 7946 0958"));
        EXPECT_EQ(grace->linkedInURL(), QStringLiteral("https://linkedin.com/in/grace"));
        // The résumé names a repository, and the path is cut back to the profile that owns it.
        EXPECT_EQ(grace->portfolioURL(), QStringLiteral("https://github.com/grace"));

        // The fill is over: nothing more is typed into the closed sheet's fields.
        time.advance(5s);
        QCoreApplication::processEvents();
        // The missing rest was put into the form too, not just into the record, and the stopped
        // fill adds nothing after it.
        EXPECT_EQ(vm.email(), QStringLiteral("grace.hopper@navy.mil"));
        // Removed so that the next row finds exactly one candidate again.
        context().deleteRecord(grace);
    }
}

// Even with neither a name nor contacts the fill opens the fields and ends at a fixed moment: it
// is not finished at 1499 ms and is finished at 1500 ms.
TEST_F(AddCandidateSheetTest, AFillWithNothingToTypeTakesOneAndAHalfSeconds)
{
    summaryAnswer = [](const QString &) { return FakeOpenAI::chatReply(AddCandidateTest::summaryReply(QString())); };
    AddCandidateSheet &vm = openSheet();
    QSignalSpy filled(&vm, &AddCandidateSheet::fillFinished);
    dropAndAnalyse(vm, writeResume(QStringLiteral("No contacts at all.")));
    time.advance(1499ms);
    QCoreApplication::processEvents();
    EXPECT_TRUE(vm.showManualFields());
    EXPECT_EQ(filled.count(), 0);
    time.advance(1ms);
    ASSERT_TRUE(waitUntil([&] { return filled.count() == 1; }));
    EXPECT_TRUE(vm.candidateName().isEmpty());
    EXPECT_TRUE(vm.email().isEmpty());
}

// Clearing the card takes away the summary and the text but not what is already in the form, which
// stays open for the user to finish by hand.
TEST_F(AddCandidateSheetTest, ClearingMidNameStopsTheTypingAndKeepsTheHalfTypedName)
{
    AddCandidateSheet &vm = openSheet();
    dropAndAnalyse(vm, writeResume(QStringLiteral("Grace Hopper\ngrace@navy.mil")));
    time.advance(750ms); // "Gra" typed
    ASSERT_TRUE(waitUntil([&] { return vm.candidateName() == QStringLiteral("Gra"); }));
    vm.clearAnalysis();
    // Far longer than the rest of the name and the address would need, so a fill still running
    // would have typed them by now.
    time.advance(5s);
    QCoreApplication::processEvents();
    EXPECT_EQ(vm.candidateName(), QStringLiteral("Gra"));
    EXPECT_TRUE(vm.email().isEmpty());
    EXPECT_TRUE(vm.showManualFields());
    EXPECT_FALSE(vm.hasSummary());
    EXPECT_EQ(vm.extractedText(), std::nullopt);
}

// Uses stored documents where the other tests write text files, and checks that both formats yield
// the same landmarks in the text.
TEST_F(AddCandidateSheetTest, RealPdfAndDocxResumesAreReadAnalysedAndScored)
{
    JobPosting *backend = role(QStringLiteral("Backend Engineer"));
    for (const char *name : {"resume-en.pdf", "resume-en.docx"}) {
        SCOPED_TRACE(name);
        AddCandidateSheet &vm = openSheet(backend);
        QSignalSpy scored(&vm, &AddCandidateSheet::scoringFinished);
        dropAndAnalyse(vm, fixture(name));
        EXPECT_TRUE(vm.error().isEmpty()) << qPrintable(vm.error());
        ASSERT_TRUE(vm.extractedText());
        EXPECT_TRUE(vm.extractedText()->startsWith(QStringLiteral("Jane Doe")));
        EXPECT_TRUE(vm.extractedText()->contains(QStringLiteral("Skills: Go, PostgreSQL")));
        ASSERT_TRUE(waitUntil([&] { return scored.count() == 1; }));
        // Looks at what the model was sent for scoring, which shows that the text read from the
        // document reaches the request.
        EXPECT_TRUE(lastScoredText.contains(QStringLiteral("Northwind Payments")));
        EXPECT_EQ(vm.matchScore(), 82);
    }
}

// The card is fed from a stored candidate, so its values can be set freely without an answer from
// the model.
TEST_F(AddCandidateSheetTest, TheCardsLineJoinsRoleAndExperienceAndItShowsAtMostSixSkills)
{
    struct Case
    {
        const char *role;
        const char *experience;
        int skills;
        const char *line;
        int chips;
    };
    // The separator appears only between two non-empty parts. Nine skills are cut to six chips,
    // while two stay two.
    const Case cases[] = {
        {"Engineer", "5 years", 9, "Engineer · 5 years", 6},
        {"Engineer", "", 2, "Engineer", 2},
        {"", "5 years", 6, "5 years", 6},
        {"", "", 0, "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.role) + "/" + c.experience);
        AddCandidateSheet &vm = openSheet();
        Candidate *stored = candidate(QStringLiteral("Stored"), nullptr);
        // Set in every row, so the sheet has a summary even in the last one, where role,
        // experience and skills are all empty.
        stored->setExtractedSummary(QStringLiteral("Knows things."));
        stored->setExtractedRole(QString::fromUtf8(c.role));
        stored->setExtractedExperience(QString::fromUtf8(c.experience));
        QStringList skills;
        for (int i = 1; i <= c.skills; ++i)
            skills << QStringLiteral("Skill %1").arg(i);
        stored->setExtractedSkills(skills);
        vm.selectExisting(stored);
        ASSERT_TRUE(vm.hasSummary());
        EXPECT_EQ(vm.summaryLine(), QString::fromUtf8(c.line));
        // The skills shown are the first ones in stored order; `mid` returns a shorter list
        // unchanged, so the same check serves the rows with few skills.
        EXPECT_EQ(vm.summarySkills(), skills.mid(0, c.chips));
    }
}
