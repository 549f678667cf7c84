// SPDX-License-Identifier: MIT
// The Account tab on a real store of two users: the profile rows, sign-out, and the account
// deletion against the backend's fake over loopback HTTP, read back from the store file with
// sqlite3.
#include "SettingsFixture.h"
#include "../live/RunningInterview.h"

#include "AccountSettingsTabModel.h"
#include "FakeConvexBackend.h"
#include "FakeHttpServer.h"
#include "model/SqliteConnection.h"
#include "model/SqliteStatement.h"
#include "Utilities/Constants.h"
#include "Utilities/UserDefaults.h"

#include <QSignalSpy>

using SettingsTest::SettingsFixture;
using AccountConfirmation = AccountSettingsTabModel::Confirmation;

namespace {

// Every test starts with no backend address configured, so a deletion stays local unless the test
// sets CONVEX_URL after SetUp. Pages the tab opens are recorded in a list instead of being handed
// to a browser.
class AccountTab : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        // Both variables are cleared so that an address from the developer's environment cannot
        // receive a test's deletion.
        config.unset("CONVEX_URL");
        config.unset("VITE_CONVEX_URL");
        // The address may already have been read; without this step the removals above would not
        // be noticed.
        TestSupport::ScopedConfiguration::sources({});
    }
    // The caller gets a reference and does not own the tab. Each test here calls this once and
    // keeps the result, because every call goes through makeModel again.
    AccountSettingsTabModel &tab()
    {
        SettingsViewModel::Settings settings;
        settings.openUrl = [this](const QUrl &url) { opened.append(url); };
        return *makeModel(std::move(settings)).account();
    }
    /// Runs @p start and waits for the sign-out or deletion it starts to end.
    template<typename Start>
    static void finish(AccountSettingsTabModel &account, Start start)
    {
        // The spy must exist before start() runs: an operation that ends inside start() would
        // otherwise emit its signal unseen, and the wait below would time out.
        QSignalSpy done(&account, &AccountSettingsTabModel::operationFinished);
        start();
        // ASSERT_TRUE leaves only this helper, so after a timeout the calling test still runs its
        // own checks. It is also why the helper returns void.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !done.isEmpty(); }));
    }
    /// Both questions answered with their destructive button.
    static void deleteAfterBothQuestions(AccountSettingsTabModel &account)
    {
        // The first confirm() only moves on to the second question. The deletion starts at the
        // second one, so only that call is wrapped in finish().
        account.requestDeleteAccount();
        ASSERT_EQ(account.confirmation(), AccountConfirmation::DeleteAccountFirst);
        account.confirm();
        ASSERT_EQ(account.confirmation(), AccountConfirmation::DeleteAccountFinal);
        finish(account, [&] { account.confirm(); });
    }
    /// Per user (Ada, then Bob): the user row, interviews, postings, organizations, consent
    /// logs, folders; then the members of Bob's organization.
    [[nodiscard]] QList<qint64> rowsOfBoth() const
    {
        // The result holds 13 counts: indexes 0 to 5 are Ada's, 6 to 11 are Bob's and 12 is the
        // team member. The tests slice it by position, so a table added to the inner loop shifts
        // every index after it, and the mid(0, 6) and mid(6) checks must change with it.
        QStringList queries;
        for (const char *user : {"user_ada", "user_bob"}) {
            // The database id is looked up inside each query from the token identifier, so the
            // tests need not know which id the store gave a user.
            const QString owner =
                QStringLiteral("(SELECT id FROM \"User\" WHERE tokenIdentifier='%1')").arg(QLatin1String(user));
            queries << QStringLiteral("SELECT count(*) FROM \"User\" WHERE tokenIdentifier='%1'").arg(QLatin1String(user));
            for (const char *table : {"Interview", "JobPosting", "Organization", "ConsentLog", "InterviewFolder"})
                queries << QStringLiteral("SELECT count(*) FROM \"%1\" WHERE \"user\"=%2").arg(QLatin1String(table), owner);
        }
        queries << QStringLiteral("SELECT count(*) FROM \"TeamMember\" WHERE syncID='TM-BOBS'");
        return sqliteCounts(queries);
    }

    QList<QUrl> opened;
};

} // namespace

TEST_F(AccountTab, TheProfileRowsShowTheSignedInUserAndNotSetForMissingValues)
{
    // The tab is made before anyone signs in, so the checks below also show that an existing tab
    // follows a later sign-in.
    AccountSettingsTabModel &account = tab();
    EXPECT_FALSE(account.signedIn());
    EXPECT_FALSE(account.canDeleteAccount());

    signInAsAda();
    // The spy is attached after the sign-in, so the signals it holds come from the edits to Ada's
    // record and not from the session starting.
    QSignalSpy changed(&account, &AccountSettingsTabModel::profileChanged);
    EXPECT_TRUE(account.signedIn());
    EXPECT_EQ(account.nameText(), QStringLiteral("Ada Lovelace"));
    EXPECT_EQ(account.emailText(), QStringLiteral("ada@example.com"));
    EXPECT_EQ(account.companyText(), QStringLiteral("Analytical Engines"));
    EXPECT_EQ(account.roleText(), QStringLiteral("Head of Talent"));

    // Missing values read "Not set"; an empty stored name stays empty; the role as stored,
    // also in Russian.
    ada->setName(std::nullopt);
    ada->setCompanyName(std::nullopt);
    EXPECT_FALSE(changed.isEmpty());
    EXPECT_EQ(account.nameText(), QStringLiteral("Not set"));
    EXPECT_EQ(account.companyText(), QStringLiteral("Not set"));
    // The same tab is read again straight after the language is stored: the placeholder is
    // translated when the text is asked for, while a stored role such as "Head of Talent" is left
    // as it is.
    UserDefaults::open()->setValue(QLatin1String(Constants::kAppLanguageKey), QStringLiteral("ru"));
    EXPECT_EQ(account.companyText(), QStringLiteral("Не задано"));
    EXPECT_EQ(account.roleText(), QStringLiteral("Head of Talent"));
    ada->setRole(std::nullopt);
    EXPECT_EQ(account.roleText(), QStringLiteral("Не задано"));
    UserDefaults::open()->setValue(QLatin1String(Constants::kAppLanguageKey), QStringLiteral("en"));
    // QString() is a value that happens to be empty, unlike the std::nullopt used above, so the
    // placeholder must not appear.
    ada->setName(QString());
    EXPECT_EQ(account.nameText(), QString());

    // The legal pages open their HTTPS addresses.
    account.openPage(AccountSettingsTabModel::Page::Privacy);
    account.openPage(AccountSettingsTabModel::Page::Terms);
    account.openPage(AccountSettingsTabModel::Page::Support);
    // This has to stop the test on failure, because the loop below indexes three entries. Only
    // scheme and path are compared, so the host may change freely.
    ASSERT_EQ(opened.size(), 3);
    const QStringList paths{QStringLiteral("/privacy"), QStringLiteral("/terms"), QStringLiteral("/support")};
    for (qsizetype i = 0; i < 3; ++i) {
        EXPECT_EQ(opened[i].scheme(), QStringLiteral("https"));
        EXPECT_EQ(opened[i].path(), paths[i]);
    }
}

TEST_F(AccountTab, SignOutAsksFirstAndEndsOnlyTheSession)
{
    signInAsAda();
    AccountSettingsTabModel &account = tab();
    const QList<qint64> before = rowsOfBoth();

    // The request only raises the question. The session must survive until confirm(), which the
    // dismissed round checks before the confirmed one.
    account.requestSignOut();
    EXPECT_EQ(account.confirmation(), AccountConfirmation::SignOut);
    account.dismissConfirmation();
    EXPECT_EQ(account.confirmation(), AccountConfirmation::None);
    EXPECT_EQ(auth->currentUser(), ada);

    account.requestSignOut();
    finish(account, [&] { account.confirm(); });
    EXPECT_EQ(auth->currentUser(), nullptr);
    EXPECT_EQ(auth->authState(), AuthService::AuthState::unauthenticated);
    EXPECT_FALSE(account.signedIn());
    // All 13 counts must match those taken before: signing out removes the session and the
    // keyring's token but no stored record of either user.
    EXPECT_EQ(rowsOfBoth(), before);
    EXPECT_FALSE(TestSupport::awaitTask(keychain.get(QStringLiteral("access_token"))).has_value());
}

namespace {

// One row of the table below: the first fields set up the situation, the last three say what must
// come of it. deleted and requests are separate because a deletion can succeed with no call made,
// as in the case without a backend address.
struct DeletionCase
{
    // Used as the suffix of the generated test's name, so it must be unique and made of letters
    // and digits only.
    const char *name;
    bool backend;        ///< a backend address is configured
    bool signedIn;
    bool token;          ///< the keyring holds the session's access token
    const char *scripted; ///< the backend's reply instead of its own: "", "error", "http500", "false"
    bool deleted;        ///< Ada's rows are gone and she is signed out
    int requests;        ///< calls the backend received
    const char *error;   ///< the start of the message shown ("" for none)
};

class AccountDeletion : public AccountTab, public ::testing::WithParamInterface<DeletionCase>
{
};

} // namespace

TEST_P(AccountDeletion, DeletesOnTheBackendThenLocallyThenSignsOutOrStopsWithItsMessage)
{
    const DeletionCase c = GetParam();
    // Declared before the backend, which is given a pointer to it: locals are destroyed in reverse
    // order, so the server outlives the backend.
    FakeHttpServer server;
    ASSERT_TRUE(server.listen());
    FakeConvexBackend backend(&server);
    // This one token both registers the account with the fake and is the bearer value expected in
    // the request, so the session's token has to be equal to it.
    const QString adasToken = token(QStringLiteral("user_ada"), QStringLiteral("ada@example.com"));
    backend.addAccount(adasToken, QStringLiteral("ada"));
    if (c.backend) {
        config.set("CONVEX_URL", server.baseUrl().toString());
        // SetUp left the configuration read without an address, so it has to be read again for the
        // new one to count.
        TestSupport::ScopedConfiguration::sources({});
    }
    if (c.signedIn)
        signInAsAda();
    // The token is removed after the sign-in, which gives a session that is still open on screen
    // but has nothing to prove itself with to the backend.
    if (!c.token)
        TestSupport::awaitTask(keychain.remove(QStringLiteral("access_token")));
    // An empty value matches none of the branches, so the fake answers by its own logic. "false"
    // is a reply whose status is success but whose value is a refusal.
    const QString scripted = QString::fromLatin1(c.scripted);
    if (scripted == QLatin1String("error"))
        backend.scriptReply(FakeReply::json(QJsonObject{{"status", "error"}, {"errorMessage", "Account is locked"}}));
    else if (scripted == QLatin1String("http500"))
        backend.scriptReply(FakeReply::text("upstream down", 500));
    else if (scripted == QLatin1String("false"))
        backend.scriptReply(FakeReply::json(QJsonObject{{"status", "success"}, {"value", false}}));
    AccountSettingsTabModel &account = tab();
    const QList<qint64> before = rowsOfBoth();
    // Ada's user row must exist beforehand, or the zeros expected after a deletion would prove
    // nothing.
    ASSERT_EQ(before.value(0), 1);

    if (!c.signedIn) {
        // Nobody to delete: no question is asked and nothing changes.
        account.requestDeleteAccount();
        EXPECT_EQ(account.confirmation(), AccountConfirmation::None);
    } else {
        deleteAfterBothQuestions(account);
    }
    EXPECT_FALSE(account.isDeletingAccount());
    // Exactly this many calls: a missing token must stop the deletion before anything is sent, and
    // a failed call must not be repeated.
    EXPECT_EQ(server.requests().size(), c.requests);
    // constFirst() needs a non-empty list, so the request is examined only where one is expected.
    if (c.requests > 0) {
        const RecordedRequest request = server.requests().constFirst();
        EXPECT_EQ(request.path, QStringLiteral("/api/mutation"));
        EXPECT_EQ(request.header("Authorization"), "Bearer " + adasToken.toUtf8());
        EXPECT_EQ(request.json().value(QStringLiteral("path")).toString(), QStringLiteral("users:deleteAccount"));
    }
    const QList<qint64> after = rowsOfBoth();
    ASSERT_EQ(after.size(), before.size());
    if (c.deleted) {
        EXPECT_EQ(auth->currentUser(), nullptr);
        EXPECT_EQ(auth->authState(), AuthService::AuthState::unauthenticated);
        EXPECT_EQ(after.mid(0, 6), QList<qint64>(6, 0)) << "Ada's user row and everything she owned";
        EXPECT_EQ(after.mid(6), before.mid(6)) << "Bob's rows stay";
        // Index 6 is Bob's own user row. It must have been there before, so that the comparison
        // above does not merely match zeros with zeros.
        EXPECT_GT(before.value(6), 0);
    } else {
        EXPECT_EQ(after, before);
        // A deletion that stops early leaves the session as it was: Ada stays signed in, or nobody
        // is.
        EXPECT_EQ(auth->currentUser(), c.signedIn ? ada : nullptr);
    }
    // Only the start of the message is compared, which lets the HttpError row stop at the colon
    // and leave the rest open. The empty case needs its own branch because every text starts with
    // an empty string.
    const QString error = QString::fromLatin1(c.error);
    if (error.isEmpty())
        EXPECT_TRUE(account.errorText().isEmpty()) << qPrintable(account.errorText());
    else
        EXPECT_TRUE(account.errorText().startsWith(error)) << qPrintable(account.errorText());
}

// NoToken and NoBackendAddress both make no call but end differently. With an address and no token
// the server copy cannot be deleted, so the local rows stay; with no address there is no server to
// ask, and the local deletion goes ahead.
INSTANTIATE_TEST_SUITE_P(
    Cases, AccountDeletion,
    ::testing::Values(
        DeletionCase{"Confirmed", true, true, true, "", true, 1, ""},
        DeletionCase{"BackendError", true, true, true, "error", false, 1,
                     "Your account could not be deleted on the server: Cloud sync backend error: Account is locked. Nothing"},
        DeletionCase{"HttpError", true, true, true, "http500", false, 1,
                     "Your account could not be deleted on the server:"},
        DeletionCase{"BackendSaysNo", true, true, true, "false", false, 1,
                     "Your account could not be deleted on the server: The server refused"},
        DeletionCase{"NoToken", true, true, false, "", false, 0,
                     "Your account could not be deleted on the server: this device holds no session"},
        DeletionCase{"NoBackendAddress", false, true, true, "", true, 0, ""},
        DeletionCase{"NobodySignedIn", true, false, true, "", false, 0, ""}),
    [](const auto &info) { return std::string(info.param.name); });

// Another connection holds the store's write lock: the deletion cannot be saved. It is undone
// at once, so that the screen, the session and the file agree whatever the store saves later,
// and once the lock is free it can be made again.
TEST_F(AccountTab, ADeletionThatCannotBeSavedIsUndoneAndCanBeMadeAgain)
{
    signInAsAda();
    AccountSettingsTabModel &account = tab();
    Interview *only = bySyncID<Interview>(QStringLiteral("I-ONLY"));
    // Saving first puts the file level with memory. Later, hasChanges() can then only report
    // remains of the deletion, and the counts can be compared directly.
    context().save();
    const QList<qint64> before = rowsOfBoth();
    {
        SqliteConnection other(storePath());
        // BEGIN IMMEDIATE takes SQLite's write lock at once, without writing anything, so the
        // tab's own save meets a locked database. The ROLLBACK must come before the saves further
        // down.
        SqliteStatement(other, QStringLiteral("BEGIN IMMEDIATE")).step();
        deleteAfterBothQuestions(account);
        SqliteStatement(other, QStringLiteral("ROLLBACK")).step();
    }
    EXPECT_EQ(account.errorText(), QStringLiteral("Your data on this computer could not be deleted: database is locked. It "
                                                  "is all still here, and you are still signed in."));
    EXPECT_FALSE(account.isDeletingAccount());
    EXPECT_EQ(auth->authState(), AuthService::AuthState::authenticated);
    EXPECT_EQ(auth->currentUser(), ada);
    EXPECT_FALSE(ada->isDeleted());
    EXPECT_FALSE(only->isDeleted());
    EXPECT_TRUE(account.canDeleteAccount());
    EXPECT_FALSE(context().hasChanges());
    // With the lock gone this save would succeed in writing any deletion still pending in memory,
    // so unchanged counts show that the undo was complete.
    context().save();
    EXPECT_EQ(rowsOfBoth(), before) << "a later save wrote the deletion the screen called unsaved";


    // Tried again with the store free: everything of Ada's goes, and so does the session.
    deleteAfterBothQuestions(account);
    EXPECT_TRUE(account.errorText().isEmpty()) << qPrintable(account.errorText());
    EXPECT_EQ(auth->currentUser(), nullptr);
    const QList<qint64> after = rowsOfBoth();
    EXPECT_EQ(after.mid(0, 6), (QList<qint64>{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(after.mid(6), before.mid(6)) << "Bob's records stay";
}

TEST_F(AccountTab, DeletionIsRefusedWhileAnInterviewRecords)
{
    LiveTest::RunningInterview sessions;
    signInAsAda();
    AccountSettingsTabModel &account = tab();
    Interview *only = bySyncID<Interview>(QStringLiteral("I-ONLY"));
    LiveTest::RunningInterview::start(*coordinator, only, context(), ada);
    EXPECT_FALSE(account.canDeleteAccount());
    account.requestDeleteAccount();
    EXPECT_EQ(account.confirmation(), AccountConfirmation::None);
    EXPECT_EQ(account.errorText(), QStringLiteral("Your account can't be deleted while an interview is under way."));

    // An interview that starts while the questions are up keeps everything.
    LiveTest::RunningInterview::stop(*coordinator, &time);
    // What there is once that interview has been stored.
    context().save();
    const QList<qint64> before = rowsOfBoth();
    ASSERT_TRUE(account.canDeleteAccount());
    account.requestDeleteAccount();
    account.confirm();
    // The recording starts between the two answers, after the request was already accepted, so the
    // check has to be made again at the final confirm().
    LiveTest::RunningInterview::start(*coordinator, only, context(), ada);
    // The refusal at this point also emits operationFinished; without it this wait would time out.
    finish(account, [&] { account.confirm(); });
    EXPECT_FALSE(account.isDeletingAccount());
    EXPECT_EQ(auth->currentUser(), ada);
    EXPECT_EQ(rowsOfBoth(), before);
    LiveTest::RunningInterview::stop(*coordinator, &time);
}
