// SPDX-License-Identifier: MIT
// The e-mail composer and the hand-off sheet on screen, offscreen, in English and Russian,
// worked with the mouse and the keys: a recipient found and picked, a draft written by the
// fake model service, the reschedule calendar, the clipboard fallback; a teammate picked and
// the candidate handed off. Each state is saved as a PNG.
#include "ComposerFixture.h"

#include "../app/ShellScreenDriver.h"
#include "QmlSmoke.h"

#include "AnimationClock.h"
#include "HandoffSheetViewModel.h"
#include "model/CandidateTimelineEvent.h"
#include "model/Interview.h"
#include "model/InterviewAnalysis.h"
#include "model/JobPosting.h"
#include "model/MatchResult.h"
#include "model/TeamMember.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

namespace CommunicationScreensTestFile {

using namespace ComposerTest;
using ShellTest::InterfaceLanguage;
using ShellTest::ScreenDriver;
using TestSupport::waitUntil;

namespace {

const QString kComposerUrl = QStringLiteral("qrc:/VELQ/Communication/EmailComposerSheet.qml");
const QString kHandoffUrl = QStringLiteral("qrc:/VELQ/Communication/HandoffSummarySheet.qml");

class CommunicationScreens : public ComposerFixture, public ::testing::WithParamInterface<QString>
{
protected:
    void SetUp() override
    {
        ComposerFixture::SetUp();
        // How long ago an event was is read on the test's clock, as the records' times are.
        animation = std::make_unique<AnimationClock>(time, time);
        AnimationClock::setShared(animation.get());
    }
    void TearDown() override
    {
        AnimationClock::setShared(nullptr);
        animation.reset();
        ComposerFixture::TearDown();
    }

    QObject *stage(TestSupport::QmlSmoke &smoke, const QString &url, QObject *model)
    {
        smoke.engine().addImportPath(QStringLiteral("qrc:/"));
        return smoke.load(QUrl(url), {{QStringLiteral("viewModel"), QVariant::fromValue(model)}});
    }

    /// A candidate the context card and the brief have something to say about.
    Candidate *richCandidate()
    {
        Candidate *c = candidate(QStringLiteral("Rirer Vuzov"), QStringLiteral("rirer@example.com"),
                                 QStringLiteral("Data Engineer"));
        c->setExtractedExperience(QStringLiteral("7 years"));
        c->setExtractedSummary(QStringLiteral("Builds streaming pipelines; led the move of a warehouse to the cloud."));
        c->setMatchScore(82);
        MatchResult match;
        match.overallScore = 82;
        match.recommendation = MatchResult::Recommendation::StrongMatch;
        match.skillMatches = {{QStringLiteral("SQL"), true}, {QStringLiteral("Kafka"), true}, {QStringLiteral("Go"), false}};
        match.standoutFactors = {QStringLiteral("Led a migration"), QStringLiteral("Mentors juniors")};
        match.skillGaps = {QStringLiteral("Go")};
        c->setMatchDetails(match);
        c->setStatus(PipelineStatus::Interviewed);
        Interview *interview = newInterview(QStringLiteral("Rirer Vuzov"));
        interview->setCandidate(c);
        InterviewAnalysis analysis;
        analysis.overallFit = FitLevel::StrongFit;
        analysis.strengths = {QStringLiteral("Clear design reasoning")};
        analysis.recommendation = QStringLiteral("Move to the final round");
        interview->setAnalysis(analysis);
        return c;
    }

    /// Focuses @p name as Tab would and presses Space on it.
    static bool press(ScreenDriver &screen, const QString &name)
    {
        QQuickItem *item = screen.item(name);
        if (!item)
            return false;
        item->forceActiveFocus(Qt::TabFocusReason);
        screen.key(Qt::Key_Space);
        return true;
    }

    std::unique_ptr<AnimationClock> animation;

    static void typeText(ScreenDriver &screen, const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(screen.window(), c.toLatin1());
        screen.settle();
    }
};

TEST_P(CommunicationScreens, ComposerFindsARecipientDraftsAndFallsBackToTheClipboard)
{
    const QString language = GetParam();
    const bool ru = language == QLatin1String("ru");
    InterfaceLanguage scope(language);
    config.set("OPENAI_API_KEY", QStringLiteral("sk-test-key-0123456789"));
    PrivateMailHandler desktop(config); // no mail application
    Candidate *rirer = richCandidate();
    candidate(QStringLiteral("Ana Lopez"), QStringLiteral("ana@example.com"), QStringLiteral("Analyst"));
    auto model = composer();
    QSignalSpy dismissed(model.get(), &EmailComposerViewModel::dismissRequested);
    TestSupport::QmlSmoke smoke;
    QObject *root = stage(smoke, kComposerUrl, model.get());
    ASSERT_NE(root, nullptr) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
    ScreenDriver screen(smoke);
    screen.settle();

    EXPECT_EQ(screen.text(QStringLiteral("composerTitle")),
              ru ? QString::fromUtf8("Составить письмо") : QStringLiteral("Compose Email"));
    EXPECT_FALSE(screen.item(QStringLiteral("openInMailButton"))->isEnabled());
    screen.shoot(QStringLiteral("compose-blank"), language);

    // A name fragment: the results list, no name field.
    ASSERT_TRUE(screen.click(QStringLiteral("recipientSearch")));
    typeText(screen, QStringLiteral("ri"));
    EXPECT_TRUE(screen.shows(QStringLiteral("candidateResults")));
    EXPECT_FALSE(screen.shows(QStringLiteral("recipientName")));
    screen.shoot(QStringLiteral("compose-search"), language);

    // Down and Return pick the first result.
    screen.key(Qt::Key_Down);
    screen.key(Qt::Key_Return);
    EXPECT_EQ(model->resolvedCandidate(), rirer);
    EXPECT_TRUE(screen.shows(QStringLiteral("selectedCandidateChip")));
    EXPECT_FALSE(screen.shows(QStringLiteral("recipientSearch")));

    // A kind of e-mail: the draft is written at once; the placeholder shows meanwhile.
    FakeReply slow = FakeOpenAI::chatReply(reply(QStringLiteral("Next steps with Acme"),
                                                 QStringLiteral("Hi Rirer,\n\nThank you for the conversation.\n\nBest,\nDana")));
    slow.delayMs = 500;
    openai.replyWith(slow);
    ASSERT_TRUE(press(screen, QStringLiteral("intent_followUp")));
    EXPECT_TRUE(model->isGenerating());
    EXPECT_TRUE(screen.shows(QStringLiteral("draftPlaceholder")));
    EXPECT_FALSE(screen.item(QStringLiteral("openInMailButton"))->isEnabled()) << "not while the run writes";
    screen.shoot(QStringLiteral("compose-generating"), language);
    ASSERT_TRUE(waitUntil([&] { return !model->isGenerating(); }));
    screen.settle();
    EXPECT_EQ(screen.text(QStringLiteral("subjectField")), QStringLiteral("Next steps with Acme"));
    EXPECT_TRUE(screen.item(QStringLiteral("openInMailButton"))->isEnabled());
    EXPECT_TRUE(screen.shows(QStringLiteral("regenerateButton")));

    // What the model knows, opened by the keyboard.
    QQuickItem *toggle = screen.item(QStringLiteral("contextToggle"));
    ASSERT_NE(toggle, nullptr);
    toggle->forceActiveFocus(Qt::TabFocusReason);
    screen.key(Qt::Key_Space);
    EXPECT_TRUE(model->contextExpanded());
    EXPECT_TRUE(screen.text(QStringLiteral("contextLabel")).endsWith(QStringLiteral(" Rirer")));
    screen.shoot(QStringLiteral("compose-draft"), language);

    // The reschedule kind shows the calendar (with a draft, choosing only moves the selection).
    ASSERT_TRUE(press(screen, QStringLiteral("intent_reschedule")));
    EXPECT_EQ(model->selectedIntent(), EmailIntent::Reschedule);
    EXPECT_TRUE(screen.shows(QStringLiteral("rescheduleSection")));
    screen.shoot(QStringLiteral("compose-reschedule"), language);
    ASSERT_TRUE(press(screen, QStringLiteral("intent_followUp")));

    // No mail application: the clipboard and the alert; OK closes the sheet.
    ASSERT_TRUE(screen.click(QStringLiteral("openInMailButton")));
    ASSERT_TRUE(waitUntil([&] { return model->showMailFallbackAlert(); }));
    screen.settle();
    EXPECT_TRUE(screen.shows(QStringLiteral("mailFallbackAlert")));
    EXPECT_EQ(screen.text(QStringLiteral("mailFallbackTitle")),
              ru ? QString::fromUtf8("Почтовое приложение не найдено") : QStringLiteral("No Mail App Found"));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("Subject: Next steps with Acme\n\nHi Rirer,")));
    screen.shoot(QStringLiteral("compose-fallback"), language);
    EXPECT_EQ(dismissed.count(), 0);
    screen.key(Qt::Key_Return);
    EXPECT_EQ(dismissed.count(), 1);
    EXPECT_TRUE(smoke.warnings().isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}

TEST_P(CommunicationScreens, ComposerShowsWhyADraftFailedAndEscapeCloses)
{
    const QString language = GetParam();
    InterfaceLanguage scope(language);
    Candidate *ann = candidate(QStringLiteral("Ann Lee"), QStringLiteral("ann@example.com"), QString());
    auto model = composer(ann, EmailIntent::Invite); // no model key
    QSignalSpy dismissed(model.get(), &EmailComposerViewModel::dismissRequested);
    TestSupport::QmlSmoke smoke;
    ASSERT_NE(stage(smoke, kComposerUrl, model.get()), nullptr) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
    ScreenDriver screen(smoke);
    ASSERT_TRUE(waitUntil([&] { return !model->isGenerating(); }));
    screen.settle();
    ASSERT_TRUE(screen.shows(QStringLiteral("composerError")));
    QAccessibleInterface *error = QAccessible::queryAccessibleInterface(screen.item(QStringLiteral("composerError")));
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->text(QAccessible::Name), model->errorText());
    EXPECT_TRUE(screen.shows(QStringLiteral("generateButton")));
    EXPECT_FALSE(screen.item(QStringLiteral("openInMailButton"))->isEnabled());
    EXPECT_FALSE(screen.shows(QStringLiteral("clearCandidate"))) << "the opener's candidate stays";
    screen.shoot(QStringLiteral("compose-error"), language);
    screen.key(Qt::Key_Escape);
    EXPECT_EQ(dismissed.count(), 1);
    EXPECT_TRUE(smoke.warnings().isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}

TEST_P(CommunicationScreens, ComposerSaysWhyAnAddressCannotTakeTheDraftAndStaysOpen)
{
    const QString language = GetParam();
    const bool ru = language == QLatin1String("ru");
    InterfaceLanguage scope(language);
    PrivateMailHandler desktop(config);
    desktop.registerHandler();
    auto model = composer();
    QSignalSpy dismissed(model.get(), &EmailComposerViewModel::dismissRequested);
    TestSupport::QmlSmoke smoke;
    ASSERT_NE(stage(smoke, kComposerUrl, model.get()), nullptr) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
    ScreenDriver screen(smoke);
    screen.settle();

    ASSERT_TRUE(screen.click(QStringLiteral("recipientSearch")));
    typeText(screen, QStringLiteral("//ann@example.com"));
    ASSERT_EQ(model->recipientEmail(), QStringLiteral("//ann@example.com"));
    ASSERT_TRUE(screen.click(QStringLiteral("subjectField")));
    typeText(screen, QStringLiteral("Coffee chat"));
    ASSERT_EQ(model->subject(), QStringLiteral("Coffee chat"));
    ASSERT_TRUE(screen.item(QStringLiteral("openInMailButton"))->isEnabled());

    ASSERT_TRUE(screen.click(QStringLiteral("openInMailButton")));
    ASSERT_TRUE(waitUntil([&] { return screen.shows(QStringLiteral("composerError")); }));
    EXPECT_TRUE(model->errorText().startsWith(ru ? QString::fromUtf8("Укажите один адрес e-mail")
                                                 : QStringLiteral("Enter one e-mail address")))
        << qPrintable(model->errorText());
    QAccessibleInterface *error = QAccessible::queryAccessibleInterface(screen.item(QStringLiteral("composerError")));
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->text(QAccessible::Name), model->errorText());
    EXPECT_FALSE(model->isSending());
    EXPECT_FALSE(screen.shows(QStringLiteral("mailFallbackAlert")));
    screen.shoot(QStringLiteral("compose-address-refused"), language);
    EXPECT_EQ(dismissed.count(), 0) << "the sheet stays, with the draft";
    EXPECT_EQ(model->subject(), QStringLiteral("Coffee chat"));
    EXPECT_TRUE(desktop.recordedArguments().isEmpty());
    EXPECT_TRUE(smoke.warnings().isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}

TEST_P(CommunicationScreens, HandoffShowsTheBriefAndHandsTheCandidateToAPickedTeammate)
{
    const QString language = GetParam();
    const bool ru = language == QLatin1String("ru");
    InterfaceLanguage scope(language);
    Candidate *rirer = richCandidate();
    rirer->setAddedAt(time.now().addDays(-12));
    rirer->setNotes(QStringLiteral("Prefers morning calls"));
    Organization::Fields o;
    o.name = QStringLiteral("Acme");
    o.createdAt = time.now();
    auto *acme = context().insert(new Organization(o));
    JobPosting::Fields j;
    j.title = QStringLiteral("Staff Data Engineer");
    j.createdAt = time.now();
    auto *posting = context().insert(new JobPosting(j));
    posting->setOrganization(acme);
    rirer->setJobPosting(posting);
    for (const auto &[name, role, hue] : QList<std::tuple<QString, TeamMemberRole, double>>{
             {QStringLiteral("Sam Park"), TeamMemberRole::HiringManager, 0.6},
             {QStringLiteral("Lena Ortiz"), TeamMemberRole::Interviewer, 0.1}}) {
        TeamMember::Fields f;
        f.organization = acme;
        f.name = name;
        f.email = name.toLower().remove(QLatin1Char(' ')) + QStringLiteral("@acme.test");
        f.role = role;
        f.colorHue = hue;
        f.createdAt = time.now();
        context().insert(new TeamMember(f));
    }
    const QDateTime start = time.now().addDays(-12);
    const QList<std::tuple<const char *, const char *, const char *>> history = {
        {"added", "Application imported", nullptr},
        {"resumeAnalyzed", "Resume analyzed", "Strong match on SQL and streaming."},
        {"statusChanged", "Moved to Screening", nullptr},
        {"noteAdded", "Note added", "Prefers morning calls"},
        {"interviewCompleted", "Interview completed", "Strong Fit: clear design reasoning."},
        {"reportGenerated", "Report generated", "Report ready for Rirer Vuzov"},
        {"prepGenerated", "Prep guide generated", nullptr},
    };
    int step = 0;
    for (const auto &[kind, title, summary] : history) {
        auto *e = context().insert(new CandidateTimelineEvent(
            {.candidate = rirer, .title = QString::fromUtf8(title), .occurredAt = start.addDays(++step)}));
        e->setKindRaw(QString::fromLatin1(kind));
        if (summary)
            e->setAiSummary(QString::fromUtf8(summary));
    }
    HandoffSheetViewModel model(rirer, acme, time);
    QSignalSpy dismissed(&model, &HandoffSheetViewModel::dismissRequested);
    TestSupport::QmlSmoke smoke;
    ASSERT_NE(stage(smoke, kHandoffUrl, &model), nullptr) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
    ScreenDriver screen(smoke);
    screen.settle();

    EXPECT_EQ(screen.text(QStringLiteral("pipelineDays")), ru ? QString::fromUtf8("12 дн. в воронке") : QStringLiteral("12d in pipeline"));
    EXPECT_EQ(screen.text(QStringLiteral("assessmentBadge")), QString::fromUtf8("82% · Strong Match"));
    EXPECT_EQ(screen.text(QStringLiteral("timelineCount")), QStringLiteral("7"));
    EXPECT_TRUE(screen.shows(QStringLiteral("timelineRow_4")));
    EXPECT_FALSE(screen.shows(QStringLiteral("timelineRow_5")));
    EXPECT_TRUE(screen.shows(QStringLiteral("interviewResultsSection")));
    EXPECT_FALSE(screen.item(QStringLiteral("handoffConfirm"))->isEnabled());
    screen.shoot(QStringLiteral("handoff-brief"), language);
    screen.key(Qt::Key_Return);
    EXPECT_EQ(dismissed.count(), 0) << "Return hands off only once someone is picked";

    // Reached by the keyboard, a teammate's chip at the foot scrolls into view and Space picks it.
    QQuickItem *scroll = screen.item(QStringLiteral("handoffScroll"));
    ASSERT_EQ(scroll->property("contentY").toDouble(), 0.0);
    ASSERT_TRUE(press(screen, QStringLiteral("member_1")));
    screen.settle();
    EXPECT_GT(scroll->property("contentY").toDouble(), 0.0);
    ASSERT_NE(model.selectedMember(), nullptr);
    EXPECT_EQ(model.selectedMember()->name(), QStringLiteral("Sam Park"));
    // Lena comes first (by name); pick her with the mouse instead and type notes.
    ASSERT_TRUE(screen.click(QStringLiteral("member_0")));
    ASSERT_NE(model.selectedMember(), nullptr);
    EXPECT_EQ(model.selectedMember()->name(), QStringLiteral("Lena Ortiz"));
    EXPECT_TRUE(screen.item(QStringLiteral("handoffConfirm"))->isEnabled());
    scroll->setProperty("contentY", std::max(0.0, scroll->property("contentHeight").toDouble() - scroll->height()));
    screen.settle();
    ASSERT_TRUE(screen.click(QStringLiteral("handoffNotes")));
    typeText(screen, QStringLiteral("Call after 5"));
    EXPECT_EQ(model.handoffNotes(), QStringLiteral("Call after 5"));
    EXPECT_TRUE(screen.shows(QStringLiteral("notesSection")));
    scroll->setProperty("contentY", std::max(0.0, scroll->property("contentHeight").toDouble() - scroll->height()));
    screen.shoot(QStringLiteral("handoff-picked"), language);

    ASSERT_TRUE(screen.click(QStringLiteral("handoffConfirm")));
    EXPECT_EQ(dismissed.count(), 1);
    EXPECT_EQ(rirer->assignedTo()->name(), QStringLiteral("Lena Ortiz"));
    EXPECT_TRUE(smoke.warnings().isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}

TEST_P(CommunicationScreens, HandoffWithoutHistoryOrTeammatesSaysSo)
{
    const QString language = GetParam();
    InterfaceLanguage scope(language);
    Candidate *ann = candidate(QStringLiteral("Ann Lee"), std::nullopt, QString());
    Organization::Fields o;
    o.name = QStringLiteral("Acme");
    o.createdAt = time.now();
    auto *acme = context().insert(new Organization(o));
    HandoffSheetViewModel model(ann, acme, time);
    QSignalSpy dismissed(&model, &HandoffSheetViewModel::dismissRequested);
    TestSupport::QmlSmoke smoke;
    ASSERT_NE(stage(smoke, kHandoffUrl, &model), nullptr) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
    ScreenDriver screen(smoke);
    screen.settle();
    EXPECT_TRUE(screen.shows(QStringLiteral("timelineEmpty")));
    EXPECT_TRUE(screen.shows(QStringLiteral("noTeammates")));
    EXPECT_FALSE(screen.shows(QStringLiteral("timelineCount")));
    EXPECT_FALSE(screen.shows(QStringLiteral("assessmentSection")));
    EXPECT_FALSE(screen.shows(QStringLiteral("pipelineDays")));
    screen.shoot(QStringLiteral("handoff-empty"), language);
    screen.key(Qt::Key_Escape);
    EXPECT_EQ(dismissed.count(), 1);
    EXPECT_EQ(ann->assignedTo(), nullptr);
    EXPECT_TRUE(smoke.warnings().isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}

INSTANTIATE_TEST_SUITE_P(Languages, CommunicationScreens, ::testing::Values(QStringLiteral("en"), QStringLiteral("ru")),
                         [](const auto &info) { return info.param.toStdString(); });

} // namespace

} // namespace CommunicationScreensTestFile
