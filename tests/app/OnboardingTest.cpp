// SPDX-License-Identifier: MIT
// The onboarding screens' models over the real store: the profile's checks, saves the store
// refuses or another writer holds up, one consent log however often it is confirmed, and the
// tour's end stored before the gate moves on.
#include "ShellFixture.h"
#include "ShellScreenDriver.h"

#include "ConsentViewModel.h"
#include "FeatureTourViewModel.h"
#include "SetupAnswers.h"
#include "SetupWizardViewModel.h"
#include "model/ConsentLog.h"
#include "model/ModelContext.h"
#include "model/Organization.h"
#include "model/User.h"

#include <QTimer>

#include <functional>

using Page = GateViewModel::Page;
using ShellTest::ShellFixture;

namespace {

class Onboarding : public ShellFixture
{
protected:
    /// Signed in and shown @p page; the page's model exists.
    void reach(Page page)
    {
        ASSERT_TRUE(TestSupport::waitUntil([&] { return gate().page() == page; }));
        QCoreApplication::processEvents();
    }
    SetupWizardViewModel &wizard()
    {
        EXPECT_NE(shell->setupWizard(), nullptr);
        return *shell->setupWizard();
    }
    /// Fills the profile, picks a preference and walks to the summary.
    void walkToSummary(SetupWizardViewModel &w)
    {
        w.setFullName(QStringLiteral("Ada Lovelace"));
        w.setCompanyName(QStringLiteral("  Analytical Engines\t"));
        w.selectRole(QStringLiteral("Recruiter"));
        w.advance();
        w.toggleTeamSize(QStringLiteral("6-15"));
        w.advance();
        w.advance();
        ASSERT_EQ(w.currentStep(), 4);
    }
    /// The stored value of @p column of the one User row, read by a connection of its own.
    [[nodiscard]] QString storedUser(const char *column) const
    {
        SqliteConnection db(storePath());
        SqliteStatement row(db, QStringLiteral("SELECT \"%1\" FROM \"User\"").arg(QString::fromLatin1(column)));
        if (!row.step())
            return QStringLiteral("<no row>");
        return row.columnIsNull(0) ? QStringLiteral("<null>") : row.columnText(0);
    }
    [[nodiscard]] QStringList storedOrganizationNames() const
    {
        SqliteConnection db(storePath());
        SqliteStatement rows(db, "SELECT \"name\" FROM \"Organization\" ORDER BY \"id\"");
        QStringList names;
        while (rows.step())
            names.append(rows.columnText(0));
        return names;
    }
    void refuseWrites(bool refuse)
    {
        container->connection().exec(refuse ? "PRAGMA query_only = ON" : "PRAGMA query_only = OFF");
    }
};

struct ProfileCase
{
    const char *what;
    QString name, company, role, customRole;
    bool passes;
    QString nameMessage, companyMessage, customRoleMessage, validationError;
};

} // namespace

TEST_F(Onboarding, ProfileStepChecksEachFieldAndTheRole)
{
    const QString noName = QStringLiteral("Please enter your name");
    const QString shortCompany = QStringLiteral("Company name must be at least 2 characters");
    const QString noRole = QStringLiteral("Please select a role");
    const QString noTitle = QStringLiteral("Please enter your role title");
    const QString other = QStringLiteral("Other");
    const QString recruiter = QStringLiteral("Recruiter");
    const ProfileCase cases[] = {
        {"a complete profile", "Ada", "Acme", recruiter, "", true, "", "", "", ""},
        {"two letters between spaces and tabs", " \tAl \t", "Ac", recruiter, "", true, "", "", "", ""},
        {"one letter", "A", "Acme", recruiter, "", false, noName, "", "", ""},
        {"spaces only", "    ", "Acme", recruiter, "", false, noName, "", "", ""},
        {"one letter between spaces", "  A  ", "Acme", recruiter, "", false, noName, "", "", ""},
        // The blanks of every other form: a no-break or an ideographic space is a blank too.
        {"one letter between no-break and ideographic spaces", QString::fromUtf8("\u00a0A\u3000"), "Acme", recruiter, "",
         false, noName, "", "", ""},
        {"a company of one letter and a no-break space", "Ada", QString::fromUtf8("A\u00a0"), recruiter, "", false, "",
         shortCompany, "", ""},
        {"one emoji of several code points", QStringLiteral("👩‍💻"), "Acme", recruiter, "", false, noName, "", "", ""},
        {"a line break is not trimmed", "A\n", "Acme", recruiter, "", true, "", "", "", ""},
        {"a one-letter company", "Ada", "A", recruiter, "", false, "", shortCompany, "", ""},
        {"no role", "Ada", "Acme", "", "", false, "", "", "", noRole},
        {"no role, and no name: the fields speak", "", "Acme", "", "", false, noName, "", "", ""},
        {"Other without a title", "Ada", "Acme", other, " ", false, "", "", noTitle, ""},
        {"Other with a title", "Ada", "Acme", other, "QA", true, "", "", "", ""},
    };
    signIn();
    for (const ProfileCase &c : cases) {
        SCOPED_TRACE(c.what);
        SetupWizardViewModel w(*auth, context(), {});
        w.setFullName(c.name);
        w.setCompanyName(c.company);
        if (!c.role.isEmpty())
            w.selectRole(c.role);
        w.setCustomRole(c.customRole);
        // Nothing is said before the first Continue.
        EXPECT_EQ(w.fullNameMessage(), QString());
        w.advance();
        EXPECT_EQ(w.currentStep(), c.passes ? 2 : 1);
        EXPECT_EQ(w.fullNameMessage(), c.nameMessage);
        EXPECT_EQ(w.companyMessage(), c.companyMessage);
        EXPECT_EQ(w.customRoleMessage(), c.customRoleMessage);
        EXPECT_EQ(w.validationError(), c.validationError);
    }
}

TEST_F(Onboarding, FieldMessagesFollowEveryEditAfterTheFirstContinue)
{
    signIn();
    SetupWizardViewModel w(*auth, context(), {});
    w.setFullName(QStringLiteral("A"));
    EXPECT_EQ(w.fullNameMessage(), QString());
    w.advance();
    EXPECT_EQ(w.fullNameMessage(), QStringLiteral("Please enter your name"));
    w.setFullName(QStringLiteral("Ad"));
    EXPECT_EQ(w.fullNameMessage(), QString());
    w.setFullName(QStringLiteral("A"));
    EXPECT_EQ(w.fullNameMessage(), QStringLiteral("Please enter your name"));
    // Choosing a role clears the step's message; a role is replaced, never cleared.
    w.setFullName(QStringLiteral("Ada"));
    w.setCompanyName(QStringLiteral("Acme"));
    w.advance();
    EXPECT_EQ(w.validationError(), QStringLiteral("Please select a role"));
    w.selectRole(QStringLiteral("Team Lead"));
    EXPECT_EQ(w.validationError(), QString());
    w.selectRole(QStringLiteral("Team Lead"));
    EXPECT_EQ(w.selectedRole(), QStringLiteral("Team Lead"));
}

TEST_F(Onboarding, DisplayNamesOfRolesAndOptionsInBothLanguages)
{
    EXPECT_EQ(SetupAnswers::roleDisplayName(QStringLiteral("Hiring Manager")), QStringLiteral("Hiring Manager"));
    EXPECT_EQ(SetupAnswers::optionDisplayName(QStringLiteral("Less often")), QStringLiteral("Less often"));
    ShellTest::InterfaceLanguage russian(QStringLiteral("ru"));
    EXPECT_EQ(SetupAnswers::roleDisplayName(QStringLiteral("Engineering Manager")), QStringLiteral("Инженерный менеджер"));
    EXPECT_EQ(SetupAnswers::roleDisplayName(QStringLiteral("Chief Listener")), QStringLiteral("Chief Listener"));
    QStringList sizes;
    for (const QString &size : SetupAnswers::options(SetupAnswers::Section::TeamSize))
        sizes.append(SetupAnswers::optionDisplayName(size));
    EXPECT_EQ(sizes, (QStringList{"Только я", "2-5", "6-15", "16-50", "50+"}));
    EXPECT_EQ(SetupAnswers::optionDisplayName(QStringLiteral("2-3 times/month")), QStringLiteral("2-3 раза в месяц"));
}

TEST_F(Onboarding, SetupSaveStoresTheAnswersRenamesTheDefaultTeamAndOpensConsent)
{
    signIn();
    reach(Page::SetupWizard);
    SetupWizardViewModel &w = wizard();
    w.selectRole(QStringLiteral("Other"));
    w.setCustomRole(QStringLiteral("Talent Partner "));
    w.setFullName(QStringLiteral("   "));
    w.appeared(); // the record's name fills the empty field only
    EXPECT_EQ(w.fullName(), QStringLiteral("   "));
    w.setFullName(QStringLiteral(" Ada King "));
    w.setCompanyName(QStringLiteral(" Analytical Engines "));
    w.advance();
    w.toggleFrequency(QStringLiteral("Weekly"));
    w.toggleFrequency(QStringLiteral("Weekly"));
    w.toggleFrequency(QStringLiteral("Daily"));
    w.advance();
    w.advance();
    EXPECT_EQ(w.roleSummary(), QStringLiteral("Talent Partner "));
    w.completeSetup();
    EXPECT_TRUE(w.isSubmitting());
    reach(Page::Consent);
    User *user = auth->currentUser();
    EXPECT_EQ(storedUser("name"), QStringLiteral("Ada King"));
    EXPECT_EQ(storedUser("companyName"), QStringLiteral("Analytical Engines"));
    EXPECT_EQ(storedUser("role"), QStringLiteral("Talent Partner "));
    EXPECT_EQ(storedUser("interviewFrequency"), QStringLiteral("Daily"));
    EXPECT_EQ(storedUser("teamSize"), QStringLiteral("<null>"));
    EXPECT_EQ(storedUser("setupCompleted"), QStringLiteral("1"));
    EXPECT_EQ(storedUser("timezone"), w.timezone());
    EXPECT_EQ(storedOrganizationNames(), QStringList{QStringLiteral("Analytical Engines")});
    EXPECT_EQ(auth->activeOrganization(), user->organizations().value(0));
    EXPECT_NE(shell->consent(), nullptr);
}

TEST_F(Onboarding, ARefusedSetupSaveKeepsTheSummaryWithItsErrorAndStoresNothingOfIt)
{
    signIn();
    reach(Page::SetupWizard);
    SetupWizardViewModel &w = wizard();
    walkToSummary(w);
    User *user = auth->currentUser();
    const auto nameBefore = user->name();

    refuseWrites(true);
    w.completeSetup();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !w.isSubmitting(); }));
    EXPECT_TRUE(w.validationError().startsWith(QStringLiteral("Failed to save setup: "))) << qPrintable(w.validationError());
    EXPECT_EQ(w.currentStep(), 4);
    // The gate stays: nothing in memory says set-up is done.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(gate().page(), Page::SetupWizard);
    EXPECT_EQ(shell->setupWizard(), &w);
    EXPECT_FALSE(user->setupCompleted());
    EXPECT_EQ(user->name(), nameBefore);
    EXPECT_EQ(user->companyName(), std::nullopt);
    EXPECT_EQ(user->organizations().value(0)->name(), QStringLiteral("My Team"));

    // A later save (the automatic one) writes no half of the set-up either.
    refuseWrites(false);
    context().save();
    EXPECT_EQ(storedUser("setupCompleted"), QStringLiteral("0"));
    EXPECT_EQ(storedUser("companyName"), QStringLiteral("<null>"));
    EXPECT_EQ(storedUser("teamSize"), QStringLiteral("<null>"));
    EXPECT_EQ(storedOrganizationNames(), QStringList{QStringLiteral("My Team")});

    // The answers are still there: trying again stores them and the gate moves on.
    w.completeSetup();
    reach(Page::Consent);
    EXPECT_EQ(storedUser("setupCompleted"), QStringLiteral("1"));
    EXPECT_EQ(storedUser("companyName"), QStringLiteral("Analytical Engines"));
    EXPECT_EQ(storedUser("teamSize"), QStringLiteral("6-15"));
}

TEST_F(Onboarding, ConsentConfirmedTwiceAndRetriedAfterARefusedSaveStoresOneLog)
{
    signIn();
    User *user = auth->currentUser();
    user->setSetupCompleted(true);
    context().save();
    reach(Page::Consent);
    ConsentViewModel &consent = *shell->consent();

    consent.submit(); // not ticked: nothing
    EXPECT_FALSE(consent.isSubmitting());
    consent.setAcknowledged(true);

    refuseWrites(true);
    consent.submit();
    consent.submit(); // a double click while the first runs
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !consent.isSubmitting(); }));
    EXPECT_TRUE(consent.errorText().startsWith(QStringLiteral("Failed to save consent: "))) << qPrintable(consent.errorText());
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(gate().page(), Page::Consent);
    EXPECT_TRUE(user->consentLogs().isEmpty());

    refuseWrites(false);
    consent.submit();
    consent.submit();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !consent.isSubmitting(); }));
    consent.submit(); // once more before the gate has moved on
    EXPECT_FALSE(consent.isSubmitting());
    EXPECT_EQ(consent.errorText(), QString());
    reach(Page::FeatureTour);
    context().save();
    EXPECT_EQ(storedRows("ConsentLog"), 1);
    SqliteConnection db(storePath());
    SqliteStatement log(db, "SELECT \"consentType\", \"acknowledged\", \"user\" FROM \"ConsentLog\"");
    ASSERT_TRUE(log.step());
    EXPECT_EQ(log.columnText(0), QStringLiteral("recording_acknowledgment"));
    EXPECT_EQ(log.columnInt(1), 1);
    EXPECT_EQ(log.columnInt(2), user->persistentModelID().rowId);
}

TEST_F(Onboarding, TourCompletionIsStoredBeforeTheGateOpensTheWorkspace)
{
    signIn();
    User *user = auth->currentUser();
    user->setSetupCompleted(true);
    context().insert(new ConsentLog(ConsentLog::Fields{user, QString::fromLatin1(ConsentLog::kRecordingAcknowledgment), true, time.now()}));
    context().save();
    reach(Page::FeatureTour);
    FeatureTourViewModel &tour = *shell->featureTour();

    // Paging: a drag of exactly 50 points does nothing; more pages; never past either end.
    tour.swipeEnded(50);
    tour.swipeEnded(-50);
    EXPECT_EQ(tour.currentPage(), 0);
    tour.swipeEnded(-51);
    EXPECT_EQ(tour.currentPage(), 1);
    tour.forward();
    EXPECT_TRUE(tour.isLastPage());
    tour.swipeEnded(-200);
    EXPECT_EQ(tour.currentPage(), 2);
    tour.swipeEnded(51);
    EXPECT_EQ(tour.currentPage(), 1);
    EXPECT_FALSE(tour.isForward());

    // Refused: the tour stays, with its reason, and nothing says onboarding is done.
    QList<Page> announced;
    QObject::connect(&gate(), &GateViewModel::pageChanged, [&] { announced.append(gate().page()); });
    refuseWrites(true);
    tour.finish();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !tour.isFinishing(); }));
    EXPECT_TRUE(tour.errorText().startsWith(QStringLiteral("Failed to save: ")));
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(announced.isEmpty());
    EXPECT_FALSE(user->onboardingCompleted());

    // Stored first: when the gate announces the workspace, the file already says so.
    refuseWrites(false);
    QString storedWhenAnnounced;
    QObject::connect(&gate(), &GateViewModel::pageChanged, [&] { storedWhenAnnounced = storedUser("onboardingCompleted"); });
    tour.finish();
    reach(Page::Dashboard);
    EXPECT_EQ(announced, QList<Page>{Page::Dashboard});
    EXPECT_EQ(storedWhenAnnounced, QStringLiteral("1"));
}

TEST_F(Onboarding, SavesWaitForAnotherWriterWithoutHoldingTheWindowAndLandOnceItLetsGo)
{
    signIn();
    reach(Page::SetupWizard);
    SetupWizardViewModel &w = wizard();
    walkToSummary(w);
    User *user = auth->currentUser();

    // Another program writes to the store: it holds the write lock while each save starts.
    SqliteConnection writer(storePath());
    const auto saveWhileLocked = [&](const std::function<void()> &start, const std::function<bool()> &waiting,
                                     const std::function<QString()> &error, Page stays) {
        writer.exec("BEGIN IMMEDIATE");
        start();
        ASSERT_TRUE(waiting());
        // Input that arrives meanwhile is handled while the save waits for the lock.
        bool handled = false, waitedMeanwhile = false;
        QTimer::singleShot(0, [&] {
            handled = true;
            waitedMeanwhile = waiting() && error().isEmpty();
        });
        ASSERT_TRUE(TestSupport::waitUntil([&] { return handled; }));
        EXPECT_TRUE(waitedMeanwhile) << qPrintable(error());
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(gate().page(), stays) << "nothing unsaved is shown as done";
        writer.exec("ROLLBACK");
        time.advance(ModelContext::kLockRetryPause);
        EXPECT_FALSE(waiting());
        EXPECT_EQ(error(), QString());
    };

    saveWhileLocked([&] { w.completeSetup(); }, [&] { return w.isSubmitting(); }, [&] { return w.validationError(); },
                    Page::SetupWizard);
    reach(Page::Consent);
    EXPECT_EQ(storedUser("setupCompleted"), QStringLiteral("1"));
    EXPECT_EQ(storedOrganizationNames(), QStringList{QStringLiteral("Analytical Engines")});

    ASSERT_NE(shell->consent(), nullptr);
    ConsentViewModel &consent = *shell->consent();
    consent.setAcknowledged(true);
    saveWhileLocked([&] { consent.submit(); }, [&] { return consent.isSubmitting(); },
                    [&] { return consent.errorText(); }, Page::Consent);
    reach(Page::FeatureTour);
    EXPECT_EQ(storedRows("ConsentLog"), 1);

    ASSERT_NE(shell->featureTour(), nullptr);
    FeatureTourViewModel &tour = *shell->featureTour();
    saveWhileLocked([&] { tour.finish(); }, [&] { return tour.isFinishing(); }, [&] { return tour.errorText(); },
                    Page::FeatureTour);
    reach(Page::Dashboard);
    EXPECT_EQ(storedUser("onboardingCompleted"), QStringLiteral("1"));
    EXPECT_TRUE(user->onboardingCompleted());
}

TEST_F(Onboarding, ALockHeldPastTheBusyTimeoutShowsItsErrorAndLeavesNothingUnsaved)
{
    signIn();
    User *user = auth->currentUser();
    user->setSetupCompleted(true);
    context().save();
    reach(Page::Consent);
    ConsentViewModel &consent = *shell->consent();
    consent.setAcknowledged(true);

    SqliteConnection writer(storePath());
    writer.exec("BEGIN IMMEDIATE");
    consent.submit();
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(consent.isSubmitting()) << "still waiting for the lock";
    EXPECT_TRUE(user->consentLogs().isEmpty()) << "and nothing unsaved shows meanwhile";
    time.advance(std::chrono::milliseconds(5000) + ModelContext::kLockRetryPause);
    EXPECT_FALSE(consent.isSubmitting());
    EXPECT_EQ(consent.errorText(), QStringLiteral("Failed to save consent: database is locked"));
    EXPECT_TRUE(user->consentLogs().isEmpty());
    writer.exec("ROLLBACK");
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(gate().page(), Page::Consent);
    EXPECT_EQ(storedRows("ConsentLog"), 0);
}
