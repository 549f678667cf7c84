// SPDX-License-Identifier: MIT
#include "ShellFixture.h"

#include "model/ConsentLog.h"
#include "model/Organization.h"
#include "model/TeamMember.h"
#include "model/User.h"

#include <QSignalSpy>

using Page = GateViewModel::Page;
using ShellTest::ShellFixture;

namespace {

/// What the user's consent logs hold.
enum class Consent {
    none,                ///< no consent log
    unacknowledged,      ///< a recording log not marked acknowledged
    otherType,           ///< an acknowledged log of another type
    acknowledged,        ///< an acknowledged recording log
};

struct GateRow
{
    bool setupCompleted;
    bool onboardingCompleted;
    Consent consent;
    Page expected;
};

void PrintTo(const GateRow &row, std::ostream *os)
{
    *os << "setup=" << row.setupCompleted << " onboarding=" << row.onboardingCompleted
        << " consent=" << static_cast<int>(row.consent);
}

class GateTable : public ShellFixture, public ::testing::WithParamInterface<GateRow>
{
};

void addConsent(ModelContext &context, User *user, Consent consent, const QDateTime &at)
{
    if (consent == Consent::none)
        return;
    const QString type = consent == Consent::otherType ? QStringLiteral("data_processing")
                                                       : QString::fromLatin1(ConsentLog::kRecordingAcknowledgment);
    context.insert(new ConsentLog(ConsentLog::Fields{user, type, consent != Consent::unacknowledged, at}));
}

} // namespace

TEST_P(GateTable, PageFollowsSignInStateFlagsAndConsent)
{
    const GateRow row = GetParam();
    // Nothing is known before the saved session has been checked, whatever the store holds.
    EXPECT_EQ(gate().page(), Page::Splash);

    signIn();
    User *user = auth->currentUser();
    ASSERT_NE(user, nullptr);
    user->setSetupCompleted(row.setupCompleted);
    user->setOnboardingCompleted(row.onboardingCompleted);
    addConsent(context(), user, row.consent, time.now());
    EXPECT_EQ(gate().page(), row.expected);
    EXPECT_EQ(GateViewModel::pageFor(AuthService::AuthState::authenticated, user, QString()), row.expected);

    // The same records while the state is unknown, and once signed out.
    EXPECT_EQ(GateViewModel::pageFor(AuthService::AuthState::unknown, user, QString()), Page::Splash);
    TestSupport::awaitTask(auth->signOut());
    EXPECT_EQ(gate().page(), Page::SignIn);
    EXPECT_EQ(GateViewModel::pageFor(AuthService::AuthState::unauthenticated, user, QString()), Page::SignIn);
}

INSTANTIATE_TEST_SUITE_P(
    EveryFlagAndConsent, GateTable,
    ::testing::Values(
        // No finished set-up: the wizard, whatever the rest says.
        GateRow{false, false, Consent::none, Page::SetupWizard}, GateRow{false, true, Consent::acknowledged, Page::SetupWizard},
        GateRow{false, false, Consent::unacknowledged, Page::SetupWizard}, GateRow{false, true, Consent::otherType, Page::SetupWizard},
        // Set up, but no acknowledged recording consent: the consent screen, even after the tour.
        GateRow{true, false, Consent::none, Page::Consent}, GateRow{true, true, Consent::none, Page::Consent},
        GateRow{true, true, Consent::unacknowledged, Page::Consent}, GateRow{true, false, Consent::unacknowledged, Page::Consent},
        GateRow{true, true, Consent::otherType, Page::Consent},
        // Consent given: the tour until it is finished, then the dashboard.
        GateRow{true, false, Consent::acknowledged, Page::FeatureTour}, GateRow{true, true, Consent::acknowledged, Page::Dashboard}));

TEST_F(ShellFixture, GateStatesWithoutAUser)
{
    EXPECT_EQ(gate().page(), Page::Splash);
    TestSupport::awaitTask(auth->restoreSession(&context())); // nothing saved
    EXPECT_EQ(gate().page(), Page::SignIn);
    EXPECT_EQ(GateViewModel::pageFor(AuthService::AuthState::authenticated, nullptr, QString()), Page::AccountLoading);
    EXPECT_EQ(GateViewModel::pageFor(AuthService::AuthState::authenticated, nullptr, QStringLiteral("Failed to save account: disk full")),
              Page::AccountFailed);
}

TEST_F(ShellFixture, GateMovesOnAsTheRecordChangesInMemory)
{
    signIn();
    User *user = auth->currentUser();
    ASSERT_NE(user, nullptr);
    QSignalSpy pages(&gate(), &GateViewModel::pageChanged);
    EXPECT_EQ(gate().page(), Page::SetupWizard);
    EXPECT_EQ(gate().userDisplayName(), QStringLiteral("Ada Lovelace"));
    EXPECT_EQ(gate().userEmail(), QStringLiteral("ada@example.com"));

    user->setSetupCompleted(true);
    EXPECT_EQ(gate().page(), Page::Consent);
    auto *log = context().insert(new ConsentLog(ConsentLog::Fields{
        user, QString::fromLatin1(ConsentLog::kRecordingAcknowledgment), false, time.now()}));
    EXPECT_EQ(gate().page(), Page::Consent);
    log->setAcknowledged(true); // the log's own flag, not the user's
    EXPECT_EQ(gate().page(), Page::FeatureTour);
    user->setOnboardingCompleted(true);
    EXPECT_EQ(gate().page(), Page::Dashboard);
    log->setConsentType(QStringLiteral("something_else"));
    EXPECT_EQ(gate().page(), Page::Consent);
    log->setConsentType(QString::fromLatin1(ConsentLog::kRecordingAcknowledgment));
    EXPECT_EQ(gate().page(), Page::Dashboard);
    context().deleteRecord(log);
    EXPECT_EQ(gate().page(), Page::Consent);
    EXPECT_TRUE(context().hasChanges()) << "the gate moved before anything was saved";
    // The steps of one turn are announced once, as where they ended.
    EXPECT_EQ(pages.size(), 0);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return pages.size() == 1; }));
    user->setSetupCompleted(false);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return pages.size() == 2; }));
    EXPECT_EQ(gate().page(), Page::SetupWizard);
}

TEST_F(ShellFixture, ColdStartWithASavedSessionNeverShowsTheSignInScreen)
{
    saveSession();
    QList<Page> seen{gate().page()};
    QObject::connect(&gate(), &GateViewModel::pageChanged, [&] { seen.append(gate().page()); });
    EXPECT_EQ(coordinator->modelContext(), nullptr);
    shell->contentShown();
    EXPECT_EQ(coordinator->modelContext(), &context());
    shell->contentShown(); // shown again while the restore runs: no second restore
    ASSERT_TRUE(TestSupport::waitUntil([&] { return seen.constLast() == Page::SetupWizard; }));
    // Shown again once signed in: the coordinator is wired again, nothing is restored.
    coordinator->configure(nullptr);
    shell->contentShown();
    EXPECT_EQ(coordinator->modelContext(), &context());
    EXPECT_EQ(seen.first(), Page::Splash);
    EXPECT_FALSE(seen.contains(Page::SignIn));
    EXPECT_EQ(seen.last(), Page::SetupWizard);
    EXPECT_EQ(context().fetch<User>().size(), 1);
}

TEST_F(ShellFixture, AccountThatCannotBeStoredShowsItsErrorAndRetryStoresItOnce)
{
    // The store refuses every write (a full or read-only disk reads the same way to SQLite).
    container->connection().exec("PRAGMA query_only = ON");
    signIn();
    EXPECT_EQ(auth->currentUser(), nullptr);
    EXPECT_EQ(gate().page(), Page::AccountFailed);
    EXPECT_TRUE(gate().accountErrorText().startsWith(QStringLiteral("Failed to save account: ")))
        << qPrintable(gate().accountErrorText());

    // A retry while the store still refuses fails the same way, without a second account.
    gate().retry();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return gate().page() == Page::AccountFailed; }));
    EXPECT_EQ(context().fetch<User>().size(), 1);

    container->connection().exec("PRAGMA query_only = OFF");
    gate().retry();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return gate().page() == Page::SetupWizard; }));
    ASSERT_NE(auth->currentUser(), nullptr);
    EXPECT_EQ(gate().accountErrorText(), QString());
    EXPECT_EQ(storedRows("User"), 1);
    EXPECT_EQ(storedRows("Organization"), 1);
    EXPECT_EQ(storedRows("TeamMember"), 1);
}

TEST_F(ShellFixture, AccountLoadedTwiceAtOnceMakesOneOfEverything)
{
    // Without a name the load waits on the keyring, so both calls are under way together:
    // the service's own (restore) and the gate's (the state became authenticated).
    saveSession({{"sub", "user_nameless"}, {"email", "n@example.com"}});
    auto second = auth->createOrLoadUser(&context()); // not signed in yet: does nothing
    TestSupport::awaitTask(std::move(second));
    TestSupport::awaitTask(auth->restoreSession(&context()));
    auto third = auth->createOrLoadUser(&context());
    auto fourth = auth->createOrLoadUser(&context());
    TestSupport::awaitTask(std::move(third));
    TestSupport::awaitTask(std::move(fourth));
    ASSERT_NE(auth->currentUser(), nullptr);
    EXPECT_EQ(gate().page(), Page::SetupWizard);
    EXPECT_EQ(context().fetch<User>().size(), 1);
    EXPECT_EQ(context().fetch<Organization>().size(), 1);
    EXPECT_EQ(context().fetch<TeamMember>().size(), 1);
    EXPECT_EQ(storedRows("User"), 1);
    EXPECT_EQ(storedRows("Organization"), 1);
    EXPECT_EQ(storedRows("TeamMember"), 1);
}

TEST_F(ShellFixture, SignOutFromTheGateShowsTheSignInScreen)
{
    signIn();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return gate().page() == Page::SetupWizard; }));
    QList<Page> announced;
    QObject::connect(&gate(), &GateViewModel::pageChanged, [&] { announced.append(gate().page()); });
    // Signing out drops the user before the state: no "setting up" page shows in between.
    gate().signOut();
    EXPECT_EQ(gate().page(), Page::SignIn);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !announced.isEmpty(); }));
    EXPECT_EQ(announced, QList<Page>{Page::SignIn});
    EXPECT_EQ(auth->currentUser(), nullptr);
    EXPECT_EQ(gate().userDisplayName(), QString());
}
