// SPDX-License-Identifier: MIT
// The e-mail composer's model over a real store file and the loopback model services: the
// recipient search, the editor's height, generation (which service, no key, a superseded run,
// the translation into Russian), and Open in Mail through a recording mail application
// registered in private XDG folders, or to the clipboard when there is none.
#include "ComposerFixture.h"

#include "../app/ShellScreenDriver.h"

#include "integrations/MailDraft.h"
#include "model/Interview.h"
#include "model/Organization.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QRegularExpression>
#include <QTimer>

namespace EmailComposerTestFile {

using namespace ComposerTest;
using TestSupport::waitUntil;

namespace {

using Fixture = ComposerFixture;

QStringList names(const ComposerCandidateResults &results)
{
    QStringList out;
    for (int row = 0; row < results.rowCount(); ++row)
        out.append(results.data(results.index(row), ComposerCandidateResults::NameRole).toString());
    return out;
}

/// Lets a run that should be gone show itself if it were not.
void linger()
{
    QEventLoop loop;
    QTimer::singleShot(400, &loop, &QEventLoop::quit);
    loop.exec();
}

TEST_F(Fixture, SearchMatchesNameRoleOrEmailAndShowsTheFiveNewest)
{
    // Updated one minute apart: the later, the higher in the results.
    const QList<std::tuple<const char *, const char *, const char *>> people = {
        {"Ana Lopez", nullptr, "ana@example.com"}, {"Bo Chen", "Data Analyst", nullptr},
        {"Cy Park", "Engineer", "cy@banana.io"},   {"Di Moss", "Designer", nullptr},
        {"Ed Hale", "Product Owner", nullptr},   {"Fay Ruiz", "Financial Analyst", nullptr},
        {"Gil Ng", "BI Analyst", nullptr},         {"Hana Sato", nullptr, nullptr},
        {"Ivo Bell", "Recruiter", nullptr},
    };
    for (const auto &[name, role, email] : people) {
        time.advance(std::chrono::minutes(1));
        Candidate *c = candidate(QString::fromUtf8(name), email ? std::optional(QString::fromUtf8(email)) : std::nullopt,
                                 role ? std::optional(QString::fromUtf8(role)) : std::nullopt);
        c->setUpdatedAt(time.now());
    }
    // Matches only in the notes: never found.
    candidate(QStringLiteral("Zed Quinn"))->setNotes(QStringLiteral("ana"));
    auto model = composer();
    QAbstractItemModelTester tester(model->candidateResults(), QAbstractItemModelTester::FailureReportingMode::Fatal);

    struct Case
    {
        const char *query;
        QStringList shown;
    };
    const Case cases[] = {
        {"ANA", {"Hana Sato", "Gil Ng", "Fay Ruiz", "Cy Park", "Bo Chen"}},
        {"  ana\t", {"Hana Sato", "Gil Ng", "Fay Ruiz", "Cy Park", "Bo Chen"}},
        {"analyst", {"Gil Ng", "Fay Ruiz", "Bo Chen"}},
        {"cy@", {"Cy Park"}},
        {"   ", {}},
        {"ana\n", {}},
        {"nobody", {}},
    };
    for (const Case &c : cases) {
        model->setCandidateSearch(QString::fromUtf8(c.query));
        EXPECT_EQ(names(*model->candidateResults()), c.shown) << c.query;
        EXPECT_EQ(model->showResultsList(), !c.shown.isEmpty()) << c.query;
        // Spaces only close the list; a query with a line break keeps it open, empty.
        EXPECT_EQ(model->showCandidateResults(), QString::fromUtf8(c.query).contains(QRegularExpression(QStringLiteral("[^ \\t]"))))
            << c.query;
    }
}

TEST_F(Fixture, SearchOffersOnlyTheActiveWorkspacesCandidates)
{
    // Two organizations in the one store, a role in each.
    const auto role = [&](const QString &organizationName) {
        Organization::Fields o;
        o.name = organizationName;
        o.createdAt = time.now();
        JobPosting::Fields p;
        p.title = QStringLiteral("Engineer");
        p.createdAt = time.now();
        JobPosting *posting = context().insert(new JobPosting(p));
        posting->setOrganization(context().insert(new Organization(o)));
        return posting;
    };
    JobPosting *ours = role(QStringLiteral("Ours"));
    JobPosting *theirs = role(QStringLiteral("Another account's"));
    candidate(QStringLiteral("Ada Ours"), QStringLiteral("ada@ours.example"))->setJobPosting(ours);
    candidate(QStringLiteral("Ada Theirs"), QStringLiteral("ada@theirs.example"))->setJobPosting(theirs);
    // Reached through an interview of our organization, without a role.
    Candidate *interviewed = candidate(QStringLiteral("Ada Interviewed"), QStringLiteral("ada@interviewed.example"));
    interviewed->setJobPosting(nullptr);
    Interview *interview = newInterview(QStringLiteral("Ada Interviewed"));
    interview->setOrganization(ours->organization());
    interview->setCandidate(interviewed);
    // Of no workspace at all: no role, no interview.
    candidate(QStringLiteral("Ada Loose"), QStringLiteral("ada@loose.example"))->setJobPosting(nullptr);
    scope = WorkspaceScope::of(ours->organization(), nullptr);
    auto model = composer();

    for (const char *query : {"ada", "theirs", "example"}) {
        model->setCandidateSearch(QString::fromLatin1(query));
        for (const QString &name : names(*model->candidateResults()))
            EXPECT_TRUE(name == QLatin1String("Ada Ours") || name == QLatin1String("Ada Interviewed")) << query << " " << qPrintable(name);
    }
    model->setCandidateSearch(QStringLiteral("ada"));
    EXPECT_EQ(names(*model->candidateResults()).size(), 2);
}

TEST_F(Fixture, TypedAddressPickedCandidateAndClearingFollowTheRecipientRules)
{
    Candidate *noMail = candidate(QStringLiteral("Rirer Vuzov"), QStringLiteral(""), QStringLiteral(""));
    auto model = composer();

    model->setCandidateSearch(QStringLiteral("rirer"));
    EXPECT_TRUE(model->showResultsList());
    EXPECT_FALSE(model->showNameField());
    EXPECT_EQ(model->recipientEmail(), QString());

    model->setCandidateSearch(QStringLiteral("  new.person@example.com  "));
    EXPECT_EQ(model->recipientEmail(), QStringLiteral("new.person@example.com"));
    EXPECT_TRUE(model->showNameField());
    model->setManualName(QStringLiteral("Pat"));

    model->setCandidateSearch(QStringLiteral("Rirer"));
    ASSERT_EQ(model->candidateResults()->rowCount(), 1);
    model->pickCandidate(0);
    EXPECT_EQ(model->resolvedCandidate(), noMail);
    EXPECT_EQ(model->candidateSearch(), QString());
    EXPECT_FALSE(model->showCandidateResults());
    EXPECT_TRUE(model->canClearCandidate());
    EXPECT_EQ(model->candidateFirstName(), QStringLiteral("Rirer"));
    EXPECT_TRUE(model->candidateHasRole()) << "an empty role still shows its separator";
    EXPECT_EQ(model->recipientEmail(), QString()) << "picking discards the typed address";

    model->clearSelectedCandidate();
    EXPECT_FALSE(model->hasCandidate());
    EXPECT_EQ(model->recipientEmail(), QString());
    EXPECT_EQ(model->manualName(), QStringLiteral("Pat"));

    // A candidate without an address falls back to the typed one, trimmed.
    auto preselected = composer(noMail);
    preselected->setCandidateSearch(QStringLiteral(" \tcontact@example.com "));
    EXPECT_EQ(preselected->recipientEmail(), QStringLiteral("contact@example.com"));
    EXPECT_FALSE(preselected->canClearCandidate());
}

TEST_F(Fixture, BodyEditorGrowsFromSixLines)
{
    EXPECT_EQ(EmailComposerViewModel::bodyEditorHeightFor(QString()), 200);
    EXPECT_EQ(EmailComposerViewModel::bodyEditorHeightFor(QStringLiteral("a\nb\nc\nd\ne\nf")), 200);
    EXPECT_EQ(EmailComposerViewModel::bodyEditorHeightFor(QStringLiteral("a\nb\nc\nd\ne\nf\ng")), 210);
    EXPECT_EQ(EmailComposerViewModel::bodyEditorHeightFor(QString(600, QLatin1Char('x'))), 270);
}

TEST_F(Fixture, GeminiDraftsFirstAndOpenAIOnlyAfterAGeminiFailure)
{
    config.set("GEMINI_API_KEY", QStringLiteral("gm-test-key-0123456789"));
    config.set("OPENAI_API_KEY", QStringLiteral("sk-test-key-0123456789"));
    Candidate *ann = candidate(QStringLiteral("Ann Lee"), QStringLiteral("ann@example.com"), QStringLiteral("Engineer"));
    gemini.replyWith(reply(QStringLiteral("Next steps, Ann"), QStringLiteral("Hi Ann,\nThanks for your time.")));
    openai.replyWith(reply(QStringLiteral("From OpenAI"), QStringLiteral("Body from OpenAI")));

    auto model = composer(ann, EmailIntent::FollowUp);
    model->appear();
    EXPECT_EQ(model->selectedIntent(), EmailIntent::FollowUp);
    EXPECT_TRUE(model->isGenerating());
    EXPECT_EQ(model->draftArea(), EmailComposerViewModel::DraftArea::Loading);
    EXPECT_FALSE(model->canOpenInMail()) << "nothing goes out while the run writes";
    ASSERT_TRUE(waitUntil([&] { return !model->isGenerating(); }));
    EXPECT_EQ(model->subject(), QStringLiteral("Next steps, Ann"));
    EXPECT_EQ(model->emailBody(), QStringLiteral("Hi Ann,\nThanks for your time."));
    EXPECT_EQ(model->draftArea(), EmailComposerViewModel::DraftArea::Editors);
    EXPECT_TRUE(model->canOpenInMail());
    EXPECT_TRUE(model->showRegenerate());
    EXPECT_EQ(gemini.generateRequestCount(), 1);
    EXPECT_EQ(openai.chatRequestCount(), 0);
    EXPECT_FALSE(gemini.generateRequests().first().target.contains("gm-test-key")) << "no key in the address";

    gemini.replyWith(FakeReply::text("overloaded", 503));
    model->generateForSelectedIntent();
    ASSERT_TRUE(waitUntil([&] { return !model->isGenerating(); }));
    EXPECT_EQ(model->subject(), QStringLiteral("From OpenAI"));
    EXPECT_EQ(model->errorText(), QString());
    EXPECT_EQ(gemini.generateRequestCount(), 2);
    EXPECT_EQ(openai.chatRequestCount(), 1);
    // What the user sees carries no key.
    for (const QString &shown : {model->subject(), model->emailBody(), model->errorText()})
        EXPECT_FALSE(shown.contains(QStringLiteral("test-key")));
}

TEST_F(Fixture, WithoutAKeyTheSheetSaysTheServiceIsUnavailableAndDraftsNothing)
{
    Candidate *ann = candidate(QStringLiteral("Ann Lee"), QStringLiteral("ann@example.com"));
    auto model = composer(ann, EmailIntent::Invite);
    model->appear();
    ASSERT_TRUE(waitUntil([&] { return !model->isGenerating(); }));
    EXPECT_EQ(model->errorText(),
              QStringLiteral("AI service is currently unavailable. Please contact your workspace administrator."));
    EXPECT_FALSE(model->hasDraft());
    EXPECT_EQ(model->draftArea(), EmailComposerViewModel::DraftArea::Empty);
    EXPECT_TRUE(model->showGenerateButton());
    EXPECT_FALSE(model->canOpenInMail());
    EXPECT_EQ(gemini.generateRequestCount() + openai.chatRequestCount(), 0);
}

TEST_F(Fixture, RegeneratingMidRunLeavesNothingOfTheFirstRun)
{
    config.set("OPENAI_API_KEY", QStringLiteral("sk-test-key-0123456789"));
    Candidate *ann = candidate(QStringLiteral("Ann Lee"), QStringLiteral("ann@example.com"));
    FakeReply slow = FakeOpenAI::chatReply(reply(QStringLiteral("FIRST subject"), QStringLiteral("FIRST body")));
    slow.delayMs = 300;
    openai.replyWithSequence({slow, FakeOpenAI::chatReply(reply(QStringLiteral("Second"), QStringLiteral("Second body")))});

    auto model = composer(ann, EmailIntent::Offer);
    model->appear();
    ASSERT_TRUE(waitUntil([&] { return openai.chatRequestCount() == 1; }));
    model->setSubject(QStringLiteral("typed meanwhile"));
    model->generate(QStringLiteral("offer"));
    EXPECT_EQ(model->subject(), QString()) << "a new run empties the draft at once";
    ASSERT_TRUE(waitUntil([&] { return !model->isGenerating(); }));
    EXPECT_EQ(model->subject(), QStringLiteral("Second"));
    linger();
    EXPECT_EQ(model->subject(), QStringLiteral("Second"));
    EXPECT_EQ(model->emailBody(), QStringLiteral("Second body"));
    EXPECT_FALSE(model->isGenerating());
}

TEST_F(Fixture, RussianReplacesSubjectAndBodyWithTheirTranslationsAfterTheStream)
{
    ShellTest::InterfaceLanguage russian(QStringLiteral("ru"));
    config.set("AppLanguage", QStringLiteral("ru"));
    config.set("OPENAI_API_KEY", QStringLiteral("sk-test-key-0123456789"));
    Candidate *ann = candidate(QStringLiteral("Ann Lee"), QStringLiteral("ann@example.com"));
    openai.replyToOrTranslate(QStringLiteral("You are an expert HR communication assistant"),
                              FakeOpenAI::chatReply(reply(QStringLiteral("  Interview invite "), QStringLiteral("Hello Ann"))));

    auto model = composer(ann, EmailIntent::Invite);
    model->appear();
    ASSERT_TRUE(waitUntil([&] { return !model->isGenerating(); }));
    EXPECT_EQ(model->subject(), QStringLiteral("RU:Interview invite"));
    EXPECT_EQ(model->emailBody(), QStringLiteral("RU:Hello Ann"));
    EXPECT_EQ(openai.chatRequestCount(), 2);
}

TEST_F(Fixture, OnlyTheRescheduleDraftTellsTheModelTheNewDate)
{
    config.set("OPENAI_API_KEY", QStringLiteral("sk-test-key-0123456789"));
    openai.replyWith(reply(QStringLiteral("S"), QStringLiteral("B")));
    Candidate *ann = candidate(QStringLiteral("Ann Lee"), QStringLiteral("ann@example.com"));
    auto model = composer(ann);
    model->setRescheduleDate(QDateTime(QDate(2026, 3, 9), QTime(14, 30)));
    model->chooseIntent(QStringLiteral("reschedule"));
    ASSERT_TRUE(waitUntil([&] { return !model->isGenerating(); }));
    model->chooseIntent(QStringLiteral("invite"));
    EXPECT_EQ(openai.chatRequestCount(), 1) << "with a draft, a chip only moves the selection";
    model->generateForSelectedIntent();
    ASSERT_TRUE(waitUntil([&] { return !model->isGenerating(); }));
    const QList<RecordedRequest> requests = openai.chatRequests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_TRUE(requests.at(0).body.contains("The interview has been rescheduled to: "));
    EXPECT_TRUE(requests.at(0).body.contains("2026"));
    EXPECT_FALSE(requests.at(1).body.contains("rescheduled"));
}

TEST_F(Fixture, OpenInMailHandsTheExactLinkToTheRegisteredMailApplication)
{
    PrivateMailHandler desktop(config);
    desktop.registerHandler();
    Candidate *ann = candidate(QStringLiteral("Ann Lee"), QStringLiteral("ann.lee@example.com"));
    auto model = composer(ann);
    QSignalSpy dismissed(model.get(), &EmailComposerViewModel::dismissRequested);
    model->setSubject(QStringLiteral("Q&A = 100% + more"));
    model->setEmailBody(QStringLiteral("Hi Ann,\nbcc: boss@example.org\n#1"));

    model->openInMail();
    EXPECT_TRUE(model->isSending());
    EXPECT_FALSE(model->canOpenInMail()) << "one hand-over at a time";
    ASSERT_TRUE(waitUntil([&] { return !desktop.recordedArguments().isEmpty(); }));
    EXPECT_EQ(desktop.recordedArguments(),
              (QStringList{QStringLiteral("1"),
                           QStringLiteral("mailto:ann.lee@example.com?subject=Q%26A%20%3D%20100%25%20%2B%20more"
                                          "&body=Hi%20Ann%2C%0Abcc%3A%20boss%40example.org%0A%231")}));
    ASSERT_TRUE(waitUntil([&] { return dismissed.count() == 1; }));
    EXPECT_FALSE(model->showMailFallbackAlert());
}

TEST_F(Fixture, AnAddressThatWouldAddRecipientsOrHeadersIsRefusedAndNothingOpens)
{
    PrivateMailHandler desktop(config);
    desktop.registerHandler();
    const char *const addresses[] = {
        "ann@example.com?bcc=boss@example.org", "ann@example.com,boss@example.org", "ann@example.com;boss@example.org",
        "ann@example.com&cc=x@y.z",             "ann@example.com\r\nBcc: boss@example.org",
        "ann@example.com\nbcc=boss@example.org", "ann@example.com\rbcc", "ann@example.com boss@example.org",
        "ann @example.com",                    "ann@example.com\tboss@example.org", "ann@example.com%0Abcc",
        "//ann@example.com", // no link can carry it
    };
    // Typed into the search field, and stored as a candidate's own address (an imported e-mail).
    for (const bool typed : {true, false}) {
        for (const char *address : addresses) {
            const QString text = QString::fromUtf8(address);
            Candidate *holder = typed ? nullptr : candidate(QStringLiteral("Ann Lee"), text);
            auto model = composer(holder);
            QSignalSpy dismissed(model.get(), &EmailComposerViewModel::dismissRequested);
            if (typed) {
                model->setCandidateSearch(text);
                model->searchSubmitted();
            }
            ASSERT_EQ(model->recipientEmail(), text) << address << " the address reaches Open in Mail whole";
            model->setSubject(QStringLiteral("Hello"));
            ASSERT_TRUE(model->canOpenInMail()) << address;
            model->openInMail();
            EXPECT_FALSE(model->isSending()) << address;
            EXPECT_TRUE(model->errorText().startsWith(QStringLiteral("Enter one e-mail address"))) << address;
            EXPECT_EQ(dismissed.count(), 0) << address;
            EXPECT_FALSE(model->showMailFallbackAlert()) << address << " nor does it go to the clipboard";
            EXPECT_EQ(MailDraft::mailtoUrl(text, QStringLiteral("s"), QStringLiteral("b")), std::nullopt) << address;
        }
    }
    linger();
    EXPECT_TRUE(desktop.recordedArguments().isEmpty());

    // Nor does a reschedule to such an address move the interview: nothing goes out to tell of it.
    Candidate *ann = candidate(QStringLiteral("Ann Lee"), QStringLiteral("//ann@example.com"));
    Interview *pending = newInterview();
    pending->setCandidate(ann);
    pending->setStatus(InterviewStatus::Pending);
    auto model = composer(ann);
    QSignalSpy dismissed(model.get(), &EmailComposerViewModel::dismissRequested);
    model->chooseIntent(QStringLiteral("reschedule")); // no key: the run fails at once
    ASSERT_TRUE(waitUntil([&] { return !model->isGenerating(); }));
    model->setRescheduleDate(QDateTime(QDate(2026, 2, 3), QTime(15, 0)));
    model->setSubject(QStringLiteral("New time"));
    QGuiApplication::clipboard()->setText(QStringLiteral("something else"));
    model->openInMail();
    EXPECT_TRUE(model->errorText().startsWith(QStringLiteral("Enter one e-mail address")));
    linger();
    EXPECT_EQ(dismissed.count(), 0);
    EXPECT_EQ(pending->scheduledAt(), std::nullopt);
    EXPECT_FALSE(model->showMailFallbackAlert());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("something else"));
    EXPECT_TRUE(desktop.recordedArguments().isEmpty());
}

TEST_F(Fixture, WithoutAMailApplicationTheDraftGoesToTheClipboardAndTheSheetStaysUntilOK)
{
    PrivateMailHandler desktop(config); // no handler registered
    auto model = composer();
    QSignalSpy dismissed(model.get(), &EmailComposerViewModel::dismissRequested);
    model->setCandidateSearch(QStringLiteral("pat@example.com"));
    model->setSubject(QStringLiteral("Coffee chat"));
    model->setEmailBody(QStringLiteral("Hi Pat,\nAre you free?"));
    QGuiApplication::clipboard()->setText(QStringLiteral("something else"));

    model->openInMail();
    ASSERT_TRUE(waitUntil([&] { return model->showMailFallbackAlert(); }));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Subject: Coffee chat\n\nHi Pat,\nAre you free?"));
    EXPECT_EQ(dismissed.count(), 0);
    EXPECT_FALSE(model->isSending());
    model->acknowledgeMailFallback();
    EXPECT_EQ(dismissed.count(), 1);
    EXPECT_TRUE(desktop.recordedArguments().isEmpty());
}

TEST_F(Fixture, RescheduleMovesOnlyAPendingLatestInterviewAndNeverCallsTheCalendarWithoutAccess)
{
    PrivateMailHandler desktop(config);
    desktop.registerHandler();
    const QDateTime newDate(QDate(2026, 2, 3), QTime(15, 0));
    struct Case
    {
        InterviewStatus status;
        bool moved;
    };
    for (const Case &c : {Case{InterviewStatus::Pending, true}, Case{InterviewStatus::InProgress, false},
                          Case{InterviewStatus::Completed, false}, Case{InterviewStatus::NoShow, false},
                          Case{InterviewStatus::Cancelled, false}}) {
        Candidate *ann = candidate(QStringLiteral("Ann Lee"), QStringLiteral("ann@example.com"));
        Interview *older = newInterview();
        older->setCandidate(ann);
        older->setStatus(InterviewStatus::Pending);
        time.advance(std::chrono::minutes(1));
        Interview *latest = newInterview();
        latest->setCandidate(ann);
        latest->setStatus(c.status);
        const QDateTime updatedBefore = latest->updatedAt();
        time.advance(std::chrono::minutes(1));

        auto model = composer(ann);
        QSignalSpy dismissed(model.get(), &EmailComposerViewModel::dismissRequested);
        model->chooseIntent(QStringLiteral("reschedule")); // no key: the run fails at once
        ASSERT_TRUE(waitUntil([&] { return !model->isGenerating(); }));
        model->setRescheduleDate(newDate);
        model->setSubject(QStringLiteral("New time"));
        QFile::remove(desktop.recordPath());
        model->openInMail();
        ASSERT_TRUE(waitUntil([&] { return dismissed.count() == 1; }));
        ASSERT_TRUE(waitUntil([&] { return !desktop.recordedArguments().isEmpty(); }));
        EXPECT_EQ(latest->scheduledAt(), c.moved ? std::optional(newDate) : std::nullopt);
        EXPECT_EQ(latest->updatedAt(), c.moved ? time.now() : updatedBefore);
        EXPECT_EQ(older->scheduledAt(), std::nullopt) << "only the latest interview moves";
        EXPECT_EQ(latest->calendarEventIdentifier(), std::nullopt);
    }

    // A candidate without interviews: no record is touched, and the mail still goes out.
    Candidate *bo = candidate(QStringLiteral("Bo Chen"), QStringLiteral("bo@example.com"));
    auto model = composer(bo);
    QSignalSpy dismissed(model.get(), &EmailComposerViewModel::dismissRequested);
    model->chooseIntent(QStringLiteral("reschedule"));
    ASSERT_TRUE(waitUntil([&] { return !model->isGenerating(); }));
    model->setSubject(QStringLiteral("New time"));
    QFile::remove(desktop.recordPath());
    model->openInMail();
    ASSERT_TRUE(waitUntil([&] { return dismissed.count() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return !desktop.recordedArguments().isEmpty(); }));
    EXPECT_TRUE(desktop.recordedArguments().value(1).startsWith(QStringLiteral("mailto:bo@example.com?")));
    EXPECT_EQ(context().fetch<Interview>().size(), 10) << "the five cases' interviews, and no new one";
}

} // namespace

} // namespace EmailComposerTestFile
