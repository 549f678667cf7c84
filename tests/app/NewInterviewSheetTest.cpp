// SPDX-License-Identifier: MIT
// The new-interview sheet's rules through its view-model, against the real coordinator,
// a real store file, a sound server of each test's own and the loopback model fakes.
#include "FolderSheetViewModel.h"
#include "NewInterviewFixture.h"

#include "ProfileLinks.h"
#include "Utilities/UserDefaults.h"

#include <QFile>
#include <QSignalSpy>

using namespace std::chrono_literals;
using NewInterviewTest::NewInterviewFixture;
using TestSupport::awaitTask;
using TestSupport::waitUntil;

namespace {

class NewInterviewSheet : public NewInterviewFixture
{
protected:
    QString writeResume(const QString &text)
    {
        const QString path = dir.filePath(QStringLiteral("resume.txt"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        return path;
    }
};

} // namespace

TEST_F(NewInterviewSheet, StartRunsTheInterviewAndOnlyThenStoresTheNewCandidate)
{
    startSoundServer();
    NewInterviewViewModel &vm = openSheet();
    vm.selectAudioMode(QStringLiteral("microphone"));
    vm.setCandidateName(QStringLiteral("  Katherine Johnson "));
    vm.setEmail(QStringLiteral(" katherine@example.com "));
    vm.setProfileURLInput(QStringLiteral("github.com/katherine"));
    vm.addProfileURL();
    QSignalSpy dismissed(&vm, &NewInterviewViewModel::dismissRequested);

    awaitTask(vm.start(), 30000);

    EXPECT_TRUE(vm.startError().isEmpty()) << qPrintable(vm.startError());
    EXPECT_FALSE(vm.isStarting());
    EXPECT_EQ(dismissed.count(), 1);
    EXPECT_TRUE(coordinator->isActive());
    EXPECT_TRUE(coordinator->audioService().isCapturing());
    Interview *interview = coordinator->currentInterview();
    ASSERT_NE(interview, nullptr);
    ASSERT_NE(interview->candidate(), nullptr);
    const Candidate &katherine = *interview->candidate();
    EXPECT_EQ(katherine.name(), QStringLiteral("Katherine Johnson"));
    EXPECT_EQ(katherine.email(), QStringLiteral("katherine@example.com"));
    EXPECT_EQ(katherine.portfolioURL(), QStringLiteral("https://github.com/katherine"));
    EXPECT_EQ(interview->candidateName(), QStringLiteral("Katherine Johnson"));
    EXPECT_EQ(interview->roundNumber(), 1);
    EXPECT_EQ(interview->organization(), auth->activeOrganization());
    EXPECT_EQ(interview->preferredAudioModeRaw(), QStringLiteral("microphone"));
    EXPECT_EQ(interview->speakerNameSystem(), QStringLiteral("Katherine Johnson"));
    EXPECT_EQ(stored<Candidate>(), 1);
    EXPECT_EQ(UserDefaults::open()->value(QLatin1String(NewInterviewViewModel::kPreferredAudioModeKey)).toString(),
              QStringLiteral("microphone"));
}

namespace {

struct FailedStart
{
    const char *name;
    bool openAIKey;
    bool microphone;
    bool microphoneButton;
};

void PrintTo(const FailedStart &c, std::ostream *os)
{
    *os << c.name;
}

class FailedStarts : public NewInterviewFixture, public ::testing::WithParamInterface<FailedStart>
{
};

} // namespace

TEST_P(FailedStarts, ShowTheCaptureErrorWithItsButtonsAndLeaveNoCandidateBehind)
{
    const FailedStart c = GetParam();
    if (!c.openAIKey)
        services.config.unset("OPENAI_API_KEY");
    startSoundServer(c.microphone);
    NewInterviewViewModel &vm = openSheet();
    vm.selectAudioMode(QStringLiteral("microphone"));
    vm.setCandidateName(QStringLiteral("Ada Lovelace"));
    vm.setPhone(QStringLiteral("+44 20 7946 0000"));
    vm.setProfileURLInput(QStringLiteral("https://www.linkedin.com/in/ada"));
    vm.addProfileURL();
    QSignalSpy dismissed(&vm, &NewInterviewViewModel::dismissRequested);

    for (int attempt = 1; attempt <= 3; ++attempt) {
        awaitTask(vm.start(), 30000);
        EXPECT_FALSE(vm.isStarting());
        EXPECT_FALSE(vm.startError().isEmpty());
        EXPECT_EQ(vm.startError(), coordinator->errorText()) << "the coordinator's text for the user";
    }
    if (!c.openAIKey) {
        EXPECT_EQ(vm.startError(),
                  QStringLiteral("AI service is currently unavailable. Please contact your workspace administrator."));
    }
    EXPECT_EQ(vm.showsMicrophoneSettingsButton(), c.microphoneButton);
    EXPECT_FALSE(vm.showsPrivacySettingsButton());
    EXPECT_FALSE(vm.showsRelaunchButton());
    vm.openMicrophoneSettings();
    EXPECT_FALSE(vm.settingsHint().isEmpty()) << "no sound settings here: the sheet says what to check";

    EXPECT_EQ(dismissed.count(), 0);
    EXPECT_FALSE(coordinator->isActive());
    EXPECT_EQ(stored<Candidate>(), 0) << "three failed starts, no candidate";
    EXPECT_EQ(stored<Interview>(), 0);
    EXPECT_EQ(vm.candidateName(), QStringLiteral("Ada Lovelace")) << "everything typed stays";
    EXPECT_EQ(vm.profileURLs().size(), 1);
    EXPECT_EQ(UserDefaults::open()->value(QLatin1String(NewInterviewViewModel::kPreferredAudioModeKey)), QVariant());
}

INSTANTIATE_TEST_SUITE_P(NewInterviewSheet, FailedStarts,
                         ::testing::Values(FailedStart{"WithoutTheOpenAIKey", false, true, false},
                                           FailedStart{"WithoutAMicrophone", true, false, true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(NewInterviewSheet, PickersOfferOnlyTheWorkspaceAndAPickedCandidateFillsTheSheet)
{
    Organization *team = auth->activeOrganization();
    Organization *other = otherOrganization();
    JobPosting *engineer = newRole(QStringLiteral("Backend Engineer"), team);
    newRole(QStringLiteral("Backend Lead"), team, false);
    newRole(QStringLiteral("Backend Architect"), other);
    Candidate *ada = newCandidate(QStringLiteral("Ada Byron"), engineer);
    ada->setEmail(QStringLiteral("ada@example.com"));
    ada->setLinkedInURL(QStringLiteral("https://www.linkedin.com/in/ada"));
    ada->setResumeText(QStringLiteral("Analytical engines."));
    ada->setExtractedRole(QStringLiteral("Analyst"));
    ada->setExtractedSummary(QStringLiteral("Wrote the first program."));
    ada->setExtractedSkills({QStringLiteral("Mathematics")});
    newCandidate(QStringLiteral("Ada Elsewhere"), newRole(QStringLiteral("Tester"), other));

    NewInterviewViewModel &vm = openSheet();
    vm.setPostingSearch(QStringLiteral(" backend"));
    EXPECT_EQ(vm.filteredJobPostings(), QList<JobPosting *>{engineer}) << "active roles of this workspace only";
    vm.setCandidateSearch(QStringLiteral("ADA"));
    EXPECT_EQ(vm.filteredCandidates(), QList<Candidate *>{ada}) << "candidates of this workspace only";
    EXPECT_TRUE(vm.showsCandidateResults());
    ASSERT_EQ(vm.candidateResults()->count(), 1);

    vm.setPostingSearch(QString());
    vm.selectCandidateAt(0);
    EXPECT_EQ(vm.selectedCandidate(), ada);
    EXPECT_TRUE(vm.candidateSearch().isEmpty());
    EXPECT_FALSE(vm.showsCandidateResults());
    EXPECT_EQ(vm.shownCandidateName(), QStringLiteral("Ada Byron"));
    EXPECT_EQ(vm.candidateName(), QStringLiteral("Ada Byron"));
    EXPECT_EQ(vm.email(), QStringLiteral("ada@example.com"));
    EXPECT_EQ(vm.linkedIn(), QStringLiteral("https://www.linkedin.com/in/ada"));
    EXPECT_EQ(vm.profileURLs(), QStringList{QStringLiteral("https://www.linkedin.com/in/ada")});
    EXPECT_EQ(vm.extractedResumeText(), QStringLiteral("Analytical engines."));
    ASSERT_TRUE(vm.hasSummary());
    EXPECT_EQ(vm.summaryLine(), QStringLiteral("Analyst"));
    EXPECT_EQ(vm.effectiveJobPosting(), engineer) << "the candidate's role is preselected";
    EXPECT_EQ(vm.roleTitle(), QStringLiteral("Backend Engineer"));

    vm.clearCandidate();
    EXPECT_FALSE(vm.hasShownCandidate());
    EXPECT_TRUE(vm.candidateName().isEmpty());
    EXPECT_FALSE(vm.hasSummary());
    EXPECT_EQ(vm.effectiveJobPosting(), engineer) << "the role stays chosen";
}

TEST_F(NewInterviewSheet, ADroppedResumeIsReadAndSummarised)
{
    NewInterviewViewModel &vm = openSheet();
    EXPECT_FALSE(vm.handleCVDrop({QUrl(QStringLiteral("https://example.com/cv.pdf"))})) << "a web link is refused";
    EXPECT_FALSE(vm.isExtracting());

    const QString path = writeResume(QStringLiteral("Grace Hopper\nRear admiral and compiler pioneer.\n"));
    QSignalSpy finished(&vm, &NewInterviewViewModel::extractionFinished);
    ASSERT_TRUE(vm.handleCVDrop({QUrl::fromLocalFile(path), QUrl::fromLocalFile(QStringLiteral("/nonexistent.pdf"))}));
    EXPECT_TRUE(vm.isExtracting());
    EXPECT_FALSE(vm.canStart()) << "no start while the résumé is read";
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));

    EXPECT_FALSE(vm.isExtracting());
    EXPECT_TRUE(vm.startError().isEmpty()) << qPrintable(vm.startError());
    ASSERT_TRUE(vm.hasSummary());
    EXPECT_EQ(vm.candidateName(), QStringLiteral("Grace Hopper")) << "a blank name takes the résumé's";
    EXPECT_EQ(vm.summaryLine(), QStringLiteral("Compiler Engineer · 12 years"));
    EXPECT_EQ(vm.summarySkills().size(), 6);
    EXPECT_EQ(vm.extractedResumeText(), QStringLiteral("Grace Hopper\nRear admiral and compiler pioneer."));
    const QList<RecordedRequest> asked = services.openai.chatRequests();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.first().body.contains("Rear admiral and compiler pioneer.")) << "the résumé text went to the model";

    vm.clearCV();
    EXPECT_FALSE(vm.hasSummary());
    EXPECT_EQ(vm.extractedResumeText(), std::nullopt);
    EXPECT_EQ(vm.candidateName(), QStringLiteral("Grace Hopper"));
}

TEST_F(NewInterviewSheet, ASummarySlowerThanItsLimitShowsTheTimeOutAndTheSheetStaysUsable)
{
    services.openai.replyWith(FakeOpenAI::chatReply(NewInterviewTest::summaryReply()).withDelay(120000));
    startSoundServer();
    NewInterviewViewModel &vm = openSheet();
    QSignalSpy finished(&vm, &NewInterviewViewModel::extractionFinished);
    vm.processCV(QUrl::fromLocalFile(writeResume(QStringLiteral("Grace Hopper, compilers."))));
    ASSERT_TRUE(waitUntil([&] { return services.openai.chatRequestCount() == 1 && time.pendingSleeps() > 0; }));
    time.advance(24s);
    EXPECT_TRUE(vm.isExtracting());
    time.advance(1s);
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));

    EXPECT_EQ(vm.startError(), QStringLiteral("CV analysis timed out. Please try again."));
    EXPECT_FALSE(vm.isExtracting());
    EXPECT_FALSE(vm.hasSummary());
    EXPECT_TRUE(vm.canStart());
    EXPECT_EQ(vm.extractedResumeText(), QStringLiteral("Grace Hopper, compilers."));

    vm.setCandidateName(QStringLiteral("Grace Hopper"));
    awaitTask(vm.start(), 30000);
    EXPECT_TRUE(vm.startError().isEmpty()) << qPrintable(vm.startError());
    ASSERT_TRUE(coordinator->isActive());
    const Candidate *grace = coordinator->currentInterview()->candidate();
    ASSERT_NE(grace, nullptr);
    EXPECT_EQ(grace->resumeText(), QStringLiteral("Grace Hopper, compilers.")) << "the text read stays with the candidate";
}

TEST_F(NewInterviewSheet, ProfileLinksAreWebAddressesOnly)
{
    struct Case
    {
        const char *typed;
        const char *kept; // nullptr: refused
        const char *label;
    };
    const Case cases[] = {
        {"github.com/ada", "https://github.com/ada", "GitHub"},
        {"  https://www.linkedin.com/in/ada\t", "https://www.linkedin.com/in/ada", "LinkedIn"},
        {"\u00a0www.ada.dev\u3000", "https://www.ada.dev", "ada.dev"},
        {"http://www.ada.dev/cv", "http://www.ada.dev/cv", "ada.dev"},
        {"HTTPS://GITHUB.COM/ADA", "HTTPS://GITHUB.COM/ADA", "GitHub"},
        {"example.com:8080/cv", "https://example.com:8080/cv", "example.com"},
        {"javascript:alert(1)", nullptr, nullptr},
        {"file:///etc/passwd", nullptr, nullptr},
        {"ftp://files.example.com/cv.pdf", nullptr, nullptr},
        // A scheme without "//" is a scheme all the same, not a host to put "https://" before.
        {"mailto:ada@example.com", nullptr, nullptr},
        {"data:text/html,hi", nullptr, nullptr},
    };
    NewInterviewViewModel &vm = openSheet();
    QStringList expected;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        vm.setProfileURLInput(QString::fromUtf8(c.typed));
        vm.addProfileURL();
        if (c.kept) {
            expected << QString::fromUtf8(c.kept);
            EXPECT_TRUE(vm.profileURLInput().isEmpty());
            EXPECT_TRUE(vm.profileURLError().isEmpty());
            EXPECT_EQ(ProfileLinks::label(QString::fromUtf8(c.kept)), QString::fromUtf8(c.label));
        } else {
            EXPECT_EQ(vm.profileURLInput(), QString::fromUtf8(c.typed)) << "kept in the field to be corrected";
            EXPECT_FALSE(vm.profileURLError().isEmpty());
            EXPECT_FALSE(vm.openProfileURL(QString::fromUtf8(c.typed)));
        }
        EXPECT_EQ(vm.profileURLs(), expected);
    }
    vm.setProfileURLInput(QStringLiteral("github.com/ada"));
    vm.addProfileURL();
    EXPECT_EQ(vm.profileURLs(), expected) << "the same link again adds nothing";
    EXPECT_TRUE(vm.profileURLInput().isEmpty());

    EXPECT_TRUE(vm.openProfileURL(QStringLiteral("https://github.com/ada")));
    EXPECT_EQ(links.opened, QList<QUrl>{QUrl(QStringLiteral("https://github.com/ada"))});
}

TEST_F(NewInterviewSheet, OnlyWebAddressesComeFromACandidateAndNothingStartsWithAnotherLink)
{
    // Links a candidate was stored with before every link was checked.
    Candidate::Fields f;
    f.name = QStringLiteral("Grace Hopper");
    f.addedAt = time.now();
    Candidate *grace = context().insert(new Candidate(f));
    grace->setLinkedInURL(QStringLiteral("file:///etc/passwd"));
    grace->setPortfolioURL(QStringLiteral("https://grace.dev"));
    grace->setResumeURL(QStringLiteral("javascript:alert(1)"));
    NewInterviewViewModel &refilled = openSheet(grace);
    EXPECT_EQ(refilled.linkedIn(), QString());
    EXPECT_EQ(refilled.portfolio(), QStringLiteral("https://grace.dev"));
    EXPECT_EQ(refilled.profileURLs(), QStringList{QStringLiteral("https://grace.dev")});

    NewInterviewViewModel &vm = openSheet();
    vm.setCandidateName(QStringLiteral("Ada Lovelace"));
    vm.setLinkedIn(QStringLiteral("linkedin.com/in/ada"));
    vm.setPortfolio(QStringLiteral("mailto:ada@example.com"));
    awaitTask(vm.start(), 30000);
    EXPECT_EQ(vm.startError(), QStringLiteral("Portfolio: only a web address (http or https) can be kept as a link."));
    EXPECT_FALSE(vm.isStarting());
    EXPECT_FALSE(coordinator->isActive());
    EXPECT_EQ(context().fetch<Candidate>().size(), 1) << "no candidate was made";
}

TEST_F(NewInterviewSheet, FoldersAreCreatedAndRenamedWithIconAndColour)
{
    Organization *team = auth->activeOrganization();
    // An earlier folder of the user in another workspace still counts for the order.
    InterviewFolder::Fields earlier;
    earlier.user = auth->currentUser();
    earlier.name = QStringLiteral("Old");
    earlier.sortOrder = 3;
    earlier.createdAt = time.now();
    context().insert(new InterviewFolder(earlier))->setOrganization(otherOrganization());

    FolderSheetViewModel create(*auth, context(), nullptr, &time);
    QSignalSpy created(&create, &FolderSheetViewModel::dismissRequested);
    create.setName(QStringLiteral(" \t "));
    EXPECT_FALSE(create.canSave());
    EXPECT_FALSE(create.save());
    create.setName(QStringLiteral("  Engineering Round 1 "));
    create.setSelectedIcon(QStringLiteral("star.fill"));
    create.setSelectedHue(0.28);
    ASSERT_TRUE(create.save());
    EXPECT_EQ(created.count(), 1);
    InterviewFolder *folder = nullptr;
    for (InterviewFolder *f : context().fetch<InterviewFolder>()) {
        if (f->name() == QStringLiteral("Engineering Round 1"))
            folder = f;
    }
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->iconName(), QStringLiteral("star.fill"));
    EXPECT_DOUBLE_EQ(folder->colorHue(), 0.28);
    EXPECT_EQ(folder->sortOrder(), 4);
    EXPECT_EQ(folder->organization(), team);
    EXPECT_EQ(folder->user(), auth->currentUser());

    time.advance(1min);
    FolderSheetViewModel rename(*auth, context(), folder, &time);
    EXPECT_TRUE(rename.isRename());
    EXPECT_EQ(rename.name(), QStringLiteral("Engineering Round 1"));
    EXPECT_TRUE(rename.isHueSelected(0.28));
    EXPECT_FALSE(rename.isHueSelected(0.4));
    const QString syncID = folder->syncID().value_or(QString());
    rename.setName(QStringLiteral("Final Round"));
    rename.setSelectedIcon(QStringLiteral("flag.fill"));
    rename.setSelectedHue(0.74);
    ASSERT_TRUE(rename.save());
    EXPECT_EQ(folder->name(), QStringLiteral("Final Round"));
    EXPECT_EQ(folder->iconName(), QStringLiteral("flag.fill"));
    EXPECT_DOUBLE_EQ(folder->colorHue(), 0.74);
    EXPECT_EQ(folder->sortOrder(), 4);
    EXPECT_EQ(folder->organization(), team);
    EXPECT_EQ(folder->syncID().value_or(QString()), syncID);
    EXPECT_EQ(folder->updatedAt(), time.now());
}

TEST_F(NewInterviewSheet, APickersHighlightStaysOnItsRecordWhileTheSearchOffersIt)
{
    JobPosting *role = newRole(QStringLiteral("Backend"), auth->activeOrganization());
    newCandidate(QStringLiteral("Ada Byron"), role);
    newCandidate(QStringLiteral("Adam Smith"), role);
    NewInterviewViewModel &vm = openSheet();
    PickerResultsModel &results = *vm.candidateResults();
    vm.setCandidateSearch(QStringLiteral("ada"));
    ASSERT_EQ(results.count(), 2);
    EXPECT_EQ(results.highlightedRow(), -1);
    results.moveHighlight(5);
    EXPECT_EQ(results.highlightedRow(), 0) << "from no highlight, down reaches the first row";
    results.moveHighlight(5);
    EXPECT_EQ(results.highlightedRow(), 1) << "and stops at the last";
    const QString highlighted = static_cast<Candidate *>(results.recordAt(1))->name();

    // Narrowed to that record: still highlighted, now on the first row.
    vm.setCandidateSearch(highlighted);
    ASSERT_EQ(results.count(), 1);
    EXPECT_EQ(results.highlightedRow(), 0);
    // Gone from the results: no highlight, also once it is offered again.
    vm.setCandidateSearch(QStringLiteral("zzz"));
    EXPECT_EQ(results.highlightedRow(), -1);
    results.moveHighlight(1);
    EXPECT_EQ(results.highlightedRow(), -1);
    vm.setCandidateSearch(QStringLiteral("ada"));
    EXPECT_EQ(results.highlightedRow(), -1);
    results.moveHighlight(-1);
    EXPECT_EQ(results.highlightedRow(), 1);
}
