// SPDX-License-Identifier: MIT
#include "AwaitTask.h"
#include "ScopedConfiguration.h"
#include "VirtualTime.h"
#include "auth/AuthService.h"
#include "model/ModelContainer.h"
#include "model/Organization.h"
#include "model/TeamMember.h"
#include "model/User.h"
#include "Utilities/UserDefaults.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using TestSupport::awaitTask;

namespace {

// Checks how a sign-in turns token claims into a stored user with a workspace, and how the active
// organization and pending invites follow from there. The helper here packs claims into the middle
// part of a three-part token, in URL-safe base64 without padding. The fixture stores such a token
// in the keychain and restores the session from it, which loads or creates the user in the model
// context. Invites then go through two steps, receiving and accepting, and the tests look at the
// model objects and the status message after each.
QString jwt(const QJsonObject &claims)
{
    return QStringLiteral("eyJhbGciOiJub25lIn0.")
        + QString::fromLatin1(QJsonDocument(claims).toJson(QJsonDocument::Compact).toBase64(
            QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals))
        + QStringLiteral(".sig");
}

/// A signed-in session (a stored token, no network needed) over a real store file.
class AuthAccountTest : public ::testing::Test
{
protected:
    // The configuration directory is redirected before the container and the service exist, so
    // that settings go to the temporary directory. Store and service share one virtual clock, so
    // time stands under the control of the test.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        config.set("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")));
        ModelContainer::Options options;
        options.clock = &time;
        options.sleeper = &time;
        container = ModelContainer::open(dir.filePath(QStringLiteral("VELQ.store")), options);
        auth = std::make_unique<AuthService>(time, time, service);
    }
    void TearDown() override
    {
        // The keychain lies outside the temporary directory and would keep these entries after the
        // test. The list also names accounts that a given test may never have stored.
        for (const char *account : {"access_token", "refresh_token", "user_id", "profile_email", "profile_name"})
            awaitTask(keychain.remove(QString::fromLatin1(account)));
    }

    // Goes through restoreSession, the path for a stored token, instead of setting the user
    // directly. A failed ASSERT here leaves this helper but not the calling test, which is why
    // some tests check currentUser() for null themselves.
    void signIn(const QJsonObject &claims)
    {
        QJsonObject c = claims;
        // One hour ahead on the virtual clock, not the real one, since the service was given the
        // virtual clock too. An "exp" passed in by a test would be replaced.
        c.insert(QStringLiteral("exp"), double(time.now().toSecsSinceEpoch() + 3600));
        awaitTask(keychain.set(jwt(c), QStringLiteral("access_token")));
        awaitTask(auth->restoreSession(&context()));
        ASSERT_EQ(auth->authState(), AuthService::AuthState::authenticated);
    }
    ModelContext &context() { return container->mainContext(); }
    QList<User *> users() { return context().fetch<User>(); }

    // Members are destroyed in reverse order, so the order here matters: auth goes before the
    // container, the container before the clock it points to and the directory that holds its
    // store file.
    TestSupport::ScopedConfiguration config;
    QTemporaryDir dir;
    TestSupport::VirtualTime time;
    std::unique_ptr<ModelContainer> container;
    // A fresh name for each fixture object, and GoogleTest makes one per test, so tests running
    // side by side do not see each other's tokens. It must stand before keychain and auth, which
    // are built from it.
    const QString service = QStringLiteral("com.velq.ai.test.account.%1").arg(QUuid::createUuid().toString(QUuid::Id128));
    KeychainService keychain{service};
    std::unique_ptr<AuthService> auth;
};

// Without an invitee the invite is not tied to an address and whoever is signed in can accept it.
OrganizationInvitePayload invite(const QString &org, const std::optional<QString> &invitee = std::nullopt)
{
    OrganizationInvitePayload p;
    p.organizationName = org;
    p.organizationIconName = QStringLiteral("star.fill");
    p.organizationHue = 0.3;
    p.role = TeamMemberRole::HiringManager;
    p.inviteeEmail = invitee;
    return p;
}

} // namespace

TEST_F(AuthAccountTest, FirstSignInCreatesTheWorkspaceAndTheSecondChangesNothing)
{
    // There is no "name" claim, so the display name has to be put together from the given and
    // family names.
    signIn({{"sub", "user_42"}, {"email", "grace@example.com"}, {"given_name", "Grace"}, {"family_name", "Hopper"}});
    ASSERT_EQ(users().size(), 1);
    User *user = auth->currentUser();
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->tokenIdentifier(), QStringLiteral("user_42"));
    EXPECT_EQ(user->email(), QStringLiteral("grace@example.com"));
    EXPECT_EQ(user->name(), QStringLiteral("Grace Hopper"));
    ASSERT_EQ(user->organizations().size(), 1);
    Organization *team = user->organizations().first();
    EXPECT_EQ(team->name(), QStringLiteral("My Team"));
    EXPECT_EQ(team->iconName(), QStringLiteral("building.2.fill"));
    // 36 characters are the 32 hex digits of a UUID plus four hyphens, without braces; the next
    // check wants the letters in upper case.
    EXPECT_EQ(team->syncID()->size(), 36);
    EXPECT_EQ(*team->syncID(), team->syncID()->toUpper());
    ASSERT_EQ(team->teamMembers().size(), 1);
    EXPECT_EQ(team->teamMembers().first()->email(), QStringLiteral("grace@example.com"));
    EXPECT_EQ(auth->activeOrganization(), team);
    EXPECT_FALSE(context().hasChanges()); // saved

    // Loading again (a second launch, or the state changing) adds nothing.
    awaitTask(auth->createOrLoadUser(&context()));
    EXPECT_EQ(users().size(), 1);
    EXPECT_EQ(user->organizations().size(), 1);
    EXPECT_EQ(team->teamMembers().size(), 1);
}

TEST_F(AuthAccountTest, ExistingValuesAreNotOverwrittenAndCompanyNamesTheTeam)
{
    // The record is found by its token identifier, "user_7": the email in the claims differs from
    // the stored one, so it could not be the key. The name is left empty to show that gaps are
    // filled while existing values stay.
    auto *existing = context().insert(new User(User::Fields{QStringLiteral("user_7"), QStringLiteral("old@example.com"),
                                                            std::nullopt, true, true, time.now()}));
    // The surrounding spaces and the newline must be gone from the team name. The user has no
    // organization yet, so signing in creates one, and the company name takes the place of "My
    // Team".
    existing->setCompanyName(QStringLiteral("  Acme Corp \n"));
    context().save();
    signIn({{"sub", "user_7"}, {"email", "new@example.com"}, {"name", "Ada"}});
    EXPECT_EQ(existing->email(), QStringLiteral("old@example.com"));
    EXPECT_EQ(existing->name(), QStringLiteral("Ada")); // was empty: filled in
    ASSERT_EQ(existing->organizations().size(), 1);
    EXPECT_EQ(existing->organizations().first()->name(), QStringLiteral("Acme Corp"));
}

TEST_F(AuthAccountTest, WithoutAnyEmailTheIdentifierStandsIn)
{
    signIn({{"sub", "user_no_mail"}});
    ASSERT_NE(auth->currentUser(), nullptr);
    EXPECT_EQ(auth->currentUser()->email(), QStringLiteral("user_no_mail"));
}

TEST_F(AuthAccountTest, ActiveOrganizationByRememberedNameElseLowestSortOrder)
{
    signIn({{"sub", "user_1"}, {"email", "u@example.com"}});
    User *user = auth->currentUser();
    // Adds an organization to the signed-in user directly, without the service, so the active
    // organization does not change.
    auto add = [&](const QString &name, qint64 order) {
        return context().insert(new Organization(
            Organization::Fields{std::nullopt, user, name, QStringLiteral("star"), 0.1, order, time.now()}));
    };
    Organization *first = user->organizations().first(); // "My Team", sort order 0
    Organization *beta = add(QStringLiteral("Beta"), 0);
    Organization *gamma = add(QStringLiteral("Gamma"), 5);

    UserDefaults::open()->setValue(QString::fromLatin1(AuthService::kSelectedOrganizationKey), QStringLiteral("Gamma"));
    auth->restoreActiveOrganization(user);
    EXPECT_EQ(auth->activeOrganization(), gamma);

    // Differs from "Gamma" in case alone. Nothing matches, so the lowest sort order decides: "My
    // Team" and "Beta" both have 0, "Gamma" has 5.
    UserDefaults::open()->setValue(QString::fromLatin1(AuthService::kSelectedOrganizationKey), QStringLiteral("gamma"));
    auth->restoreActiveOrganization(user); // names match exactly or not at all
    EXPECT_EQ(auth->activeOrganization(), first);
    EXPECT_NE(auth->activeOrganization(), beta); // equal sort order: the earlier one wins
    // The fallback is also written back, so the stale name "gamma" is replaced by "My Team".
    EXPECT_EQ(UserDefaults::open()->value(QString::fromLatin1(AuthService::kSelectedOrganizationKey)).toString(),
              first->name());

    // An organization without a name cannot be found again by name. The key, which held "My Team"
    // until now, is removed rather than set to an empty string.
    beta->setName(QString());
    auth->selectOrganization(beta);
    EXPECT_FALSE(UserDefaults::open()->contains(QString::fromLatin1(AuthService::kSelectedOrganizationKey)));
}

TEST_F(AuthAccountTest, InviteWaitsForConfirmationThenJoins)
{
    signIn({{"sub", "user_2"}, {"email", "Sam@Example.com"}, {"name", "Sam"}});
    User *user = auth->currentUser();
    Organization *home = auth->activeOrganization();
    // A new organization goes after the existing ones, so 3 here must give 4 for the joined one
    // below.
    home->setSortOrder(3);

    // The address differs from the account's in case and outer spaces, and still has to count as
    // the same.
    auth->receiveInvite(invite(QStringLiteral("Recruiting Guild"), QStringLiteral("  sam@example.COM ")));
    EXPECT_TRUE(auth->hasPendingInvite());
    EXPECT_EQ(user->organizations().size(), 1); // nothing changes until the user says so
    EXPECT_EQ(auth->activeOrganization(), home);

    auth->acceptPendingInvite(&context());
    EXPECT_FALSE(auth->hasPendingInvite());
    ASSERT_EQ(user->organizations().size(), 2);
    Organization *guild = auth->activeOrganization();
    EXPECT_EQ(guild->name(), QStringLiteral("Recruiting Guild"));
    EXPECT_EQ(guild->sortOrder(), 4);
    EXPECT_EQ(guild->iconName(), QStringLiteral("star.fill"));
    ASSERT_EQ(guild->teamMembers().size(), 1);
    EXPECT_EQ(guild->teamMembers().first()->roleRaw(), QStringLiteral("hiring_manager"));
    EXPECT_EQ(auth->inviteStatusMessage(), QStringLiteral("Joined Recruiting Guild as Hiring Manager."));

    // The same organization again, differently written: only the role changes.
    OrganizationInvitePayload again = invite(QStringLiteral(" recruiting guild "));
    again.role = TeamMemberRole::Interviewer;
    auth->receiveInvite(again);
    auth->acceptPendingInvite(&context());
    EXPECT_EQ(user->organizations().size(), 2);
    EXPECT_EQ(guild->teamMembers().size(), 1);
    EXPECT_EQ(guild->teamMembers().first()->roleRaw(), QStringLiteral("interviewer"));
    EXPECT_EQ(guild->name(), QStringLiteral("Recruiting Guild"));
}

TEST_F(AuthAccountTest, InviteForAnotherAddressStaysPending)
{
    signIn({{"sub", "user_3"}, {"email", "me@example.com"}});
    Organization *home = auth->activeOrganization();
    auth->receiveInvite(invite(QStringLiteral("Elsewhere"), QStringLiteral("other@example.com")));
    // Accepting is refused because the addresses differ. The invite is kept and the reason goes to
    // the status message; no organization is added or selected.
    auth->acceptPendingInvite(&context());
    EXPECT_TRUE(auth->hasPendingInvite());
    EXPECT_EQ(auth->activeOrganization(), home);
    EXPECT_EQ(auth->currentUser()->organizations().size(), 1);
    EXPECT_EQ(auth->inviteStatusMessage(),
              QStringLiteral("Invite is for other@example.com, but you're signed in as me@example.com. "
                             "Sign in with the invited email to accept."));

    // Signing out keeps it for the next account.
    awaitTask(auth->signOut());
    EXPECT_TRUE(auth->hasPendingInvite());
}

TEST_F(AuthAccountTest, InviteBeforeSignInAsksToSignIn)
{
    // Received with nobody signed in: the invite is held, and the message asks for a sign-in
    // instead of a confirmation.
    auth->receiveInvite(invite(QStringLiteral("Acme")));
    EXPECT_EQ(auth->inviteStatusMessage(), QStringLiteral("Invite received for Acme. Sign in to join."));
    signIn({{"sub", "user_4"}, {"email", "x@example.com"}});
    EXPECT_TRUE(auth->hasPendingInvite()); // loading the account does not apply it silently
    // The one organization is the default workspace made at first sign-in; "Acme" would be a
    // second.
    EXPECT_EQ(auth->currentUser()->organizations().size(), 1);
}
