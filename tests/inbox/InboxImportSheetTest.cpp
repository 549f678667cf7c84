// SPDX-License-Identifier: MIT
// The import sheet's rules, through its view-model on the real inbox service, the
// providers' loopback fakes and a real store.
#include "../integrations/InboxFixture.h"
#include "InboxImportViewModel.h"
#include "ScopedConfiguration.h"
#include "model/Candidate.h"
#include "model/SqliteConnection.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

namespace InboxImportSheetTestFile {

using namespace InboxTesting;
using TestSupport::awaitTask;

namespace {

// Opens the sheet's view-model on the fixture's service and store, and reads its provider rows by
// position: row 0 is Gmail, row 1 is Outlook. A test that needs another service has to replace
// `service` before it calls open(), as the view-model is built on whichever one is there at that
// moment.
class Sheet : public InboxFixture
{
protected:
    std::unique_ptr<InboxImportViewModel> open(const QList<JobPosting *> &roles)
    {
        auto vm = std::make_unique<InboxImportViewModel>(*service, context(), roles, WorkspaceScope{});
        // The tester is attached before appear(), so the row changes that appear() sets off are
        // checked too. In Fatal mode a model that breaks the item-model rules aborts the run
        // instead of logging a warning.
        testers.push_back(std::make_unique<QAbstractItemModelTester>(vm->providers(),
                                                                      QAbstractItemModelTester::FailureReportingMode::Fatal));
        vm->appear();
        return vm;
    }
    static QVariant row(InboxImportViewModel &vm, int i, InboxProviderRows::Role role)
    {
        return vm.providers()->data(vm.providers()->index(i), role);
    }
    // Held by the fixture and not by open(), so that a tester goes on watching its model after
    // open() has returned.
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
};

} // namespace

// Walks one provider through a refused sign-in, a successful one, a cancelled disconnect and a
// confirmed one, on a single view-model, so each step starts from the state the last one left.
TEST_F(Sheet, ConnectFailsIntoTheBannerThenConnectsAndDisconnectsOnlyWhenConfirmed)
{
    auto vm = open({});
    EXPECT_EQ(vm->selectedRoleIndex(), 0) << "no roles: none chosen";
    EXPECT_FALSE(vm->hasRoles());

    // The refusal applies to the next authorization alone, which is why the second connect further
    // down succeeds with no more setup.
    google.denyNextAuthorization(QStringLiteral("The user said no"));
    vm->connectProvider(QStringLiteral("gmail"));
    // Read straight after the call, before the event loop has run: the row has to show the sign-in
    // as soon as it starts.
    EXPECT_TRUE(row(*vm, 0, InboxProviderRows::ConnectingRole).toBool());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !service->connectingProvider(); }, 30000));
    EXPECT_EQ(vm->errorMessage(), QStringLiteral("Provider sign in failed: The user said no"));
    EXPECT_FALSE(row(*vm, 0, InboxProviderRows::ConnectedRole).toBool());

    vm->connectProvider(QStringLiteral("gmail"));
    // Checked before the wait, so it is the start of the sign-in that clears the old message and
    // not its success.
    EXPECT_EQ(vm->errorMessage(), QString()) << "a sign-in that starts clears the banner";
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !service->connectingProvider(); }, 30000));
    EXPECT_TRUE(row(*vm, 0, InboxProviderRows::ConnectedRole).toBool());
    EXPECT_EQ(row(*vm, 0, InboxProviderRows::SubtitleRole).toString(), QStringLiteral("Import and search candidate emails"));
    EXPECT_TRUE(vm->hasConnectedInbox());

    vm->requestDisconnect(QStringLiteral("gmail"));
    EXPECT_EQ(vm->disconnectTitle(), QStringLiteral("Disconnect Gmail?"));
    // Asking to disconnect just raises the question. Cancelling it has to leave the connection as
    // it was, hence the second request before the confirm.
    vm->cancelDisconnect();
    EXPECT_TRUE(vm->hasConnectedInbox());
    vm->requestDisconnect(QStringLiteral("gmail"));
    vm->confirmDisconnect();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !vm->hasConnectedInbox(); }));
    // The row alone would not prove that the stored token went too, so the token store is asked
    // directly. Loading an absent token gives an empty one.
    EXPECT_EQ(awaitTask(tokens.load(InboxProvider::gmail, user)).accessToken, QString());

    // The coming providers are rows of their own, never connectable.
    vm->setShowMoreProviders(true);
    // Two providers that can be connected plus three still to come; the latter take rows 2 to 4,
    // after the usable ones, so Gmail and Outlook keep their positions.
    ASSERT_EQ(vm->providers()->rowCount(), 5);
    EXPECT_EQ(row(*vm, 4, InboxProviderRows::NameRole).toString(), QStringLiteral("IMAP / Other"));
    EXPECT_FALSE(row(*vm, 2, InboxProviderRows::AvailableRole).toBool());
    vm->setShowMoreProviders(false);
    EXPECT_EQ(vm->providers()->rowCount(), 2);
}

/// A desktop where no browser opens.
class NoBrowser final : public UrlOpener
{
public:
    bool openUrl(const QUrl &) override { return false; }
};

// Covers failures that happen inside connectProvider() itself, before there is any browser answer
// to wait for. The banner must be there on return and must survive the events that follow.
TEST_F(Sheet, ASignInThatFailsBeforeItWaitsStillShowsItsBanner)
{
    // Nothing in the environment names the app's client: the configuration the app runs with.
    TestSupport::ScopedConfiguration config;
    // Both names are unset, so neither can supply the client ID that the first case needs to be
    // absent.
    config.unset("GMAIL_OAUTH_CLIENT_ID");
    config.unset("VITE_GMAIL_OAUTH_CLIENT_ID");
    NoBrowser noBrowser;
    const struct
    {
        const char *name;
        bool configured;
        UrlOpener *browser;
        const char *banner;
    } cases[] = {
        {"NoClientID", false, &follower, "Missing Gmail OAuth client ID. Set it in your environment before connecting."},
        {"NoBrowser", true, &noBrowser, "Could not open browser for provider sign in."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The unconfigured service is built directly, without makeService(), so it has just the
        // environment to look in. The previous round's view-model is already destroyed here, which
        // matters because it worked on the service being replaced.
        service = c.configured ? makeService(c.browser) : std::make_unique<InboxService>(tokens, context(), c.browser);
        service->setUserKey(user);
        auto vm = open({});
        // Watching starts before the press, so a banner that was set, cleared and set again would
        // show up as extra signals in the count below.
        QSignalSpy banner(vm.get(), &InboxImportViewModel::errorMessageChanged);
        vm->connectProvider(QStringLiteral("gmail"));
        // No wait comes first: the failure is reported by the time the call returns.
        EXPECT_EQ(vm->errorMessage(), QString::fromUtf8(c.banner));
        EXPECT_FALSE(service->connectingProvider());
        EXPECT_FALSE(row(*vm, 0, InboxProviderRows::ConnectingRole).toBool()) << "the row offers Connect again";
        EXPECT_FALSE(row(*vm, 0, InboxProviderRows::ConnectedRole).toBool());
        // Lets queued work run, since a late "sign-in started" or "sign-in ended" update could
        // otherwise wipe the message after the checks above had passed.
        QCoreApplication::processEvents();
        EXPECT_EQ(vm->errorMessage(), QString::fromUtf8(c.banner)) << "nothing clears it afterwards";
        EXPECT_EQ(banner.count(), 1);

        // Pressed again: the banner stays, as the same failure comes back.
        vm->connectProvider(QStringLiteral("gmail"));
        EXPECT_EQ(vm->errorMessage(), QString::fromUtf8(c.banner));
    }
    // Neither failure may leave a token behind.
    EXPECT_TRUE(awaitTask(tokens.load(InboxProvider::gmail, user)).accessToken.isEmpty());
}

// Index 0 stands for "All roles" and the given roles follow from 1, so here 1 is the backend role
// and 2 the iOS one. Analyze may move the choice away from 0 but must not override a role already
// picked.
TEST_F(Sheet, AnalyzePicksARoleOnlyWhenNoneIsChosen)
{
    JobPosting *backend = newRole({QStringLiteral("go")});
    backend->setTitle(QStringLiteral("Backend Engineer"));
    JobPosting *ios = newRole({QStringLiteral("swift")});
    ios->setTitle(QStringLiteral("Senior iOS Engineer"));
    // The subject's text after "Application for" is matched with the role titles, ignoring case
    // and in both directions. "Senior iOS Engineer, remote" contains the title "Senior iOS
    // Engineer", and "iOS Engineer" is contained in it; both give index 2. "Designer" matches
    // neither title, so the choice stays at 0.
    const struct
    {
        const char *name;
        const char *subject;
        int startIndex; ///< 0: "All roles"
        int expected;
    } cases[] = {
        {"OtherLetterCase", "Application for backend engineer", 0, 1},
        {"TitleInsideTheHint", "Application for Senior iOS Engineer, remote", 0, 2},
        {"HintInsideTheTitle", "Application for iOS Engineer", 0, 2},
        {"NoMatch", "Application for Designer", 0, 0},
        {"AChosenRoleIsKept", "Application for Senior iOS Engineer", 1, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto vm = open({backend, ios});
        EXPECT_EQ(vm->selectedRoleIndex(), 1) << "the first role is chosen when the sheet opens";
        // Opening the sheet has already chosen index 1, so "All roles" has to be set by hand, or
        // Analyze would have nothing to pick.
        vm->setSelectedRoleIndex(c.startIndex);
        vm->setSubject(QString::fromUtf8(c.subject));
        vm->setFromHeader(QStringLiteral("Ada <ada@example.com>"));
        vm->analyze();
        EXPECT_EQ(vm->selectedRoleIndex(), c.expected);
        EXPECT_TRUE(vm->hasPreview());
    }

    // A role identifier the sheet was not given is no choice at all.
    auto vm = open({backend});
    // With one role the valid indexes are 0 and 1; 7 falls back to 0 and does not stay at 1.
    vm->setSelectedRoleIndex(7);
    EXPECT_EQ(vm->selectedRoleIndex(), 0);

    // The chosen role is gone from the store: that is no choice either, and Analyze picks the
    // first role that still exists and matches.
    JobPosting *contract = newRole({QStringLiteral("swift")});
    contract->setTitle(QStringLiteral("iOS Engineer (Contract)"));
    JobPosting *former = newRole({QStringLiteral("swift")});
    former->setTitle(QStringLiteral("iOS Engineer"));
    // The order gives former index 1, backend 2 and contract 3. Once former is deleted, the hint
    // "iOS Engineer" skips it although its title matches exactly, does not fit "Backend Engineer",
    // and is found inside "iOS Engineer (Contract)". The expected index is 3 and not 2, because
    // the deleted role still counts in the positions.
    auto afterDeletion = open({former, backend, contract});
    ASSERT_EQ(afterDeletion->selectedRoleIndex(), 1);
    context().deleteRecord(former);
    afterDeletion->setSubject(QStringLiteral("Application for iOS Engineer"));
    afterDeletion->analyze();
    EXPECT_EQ(afterDeletion->selectedRoleIndex(), 3);
    EXPECT_EQ(afterDeletion->selectedPosting(), contract);
}

// Import parses the fields as they stand when it is pressed; the preview is for show and may be
// out of date. A refused import must neither close the sheet nor empty its fields.
TEST_F(Sheet, ImportTakesTheTextAsItIsNowAndAFailureKeepsEverything)
{
    JobPosting *role = newRole({QStringLiteral("docker")});
    auto vm = open({role});
    // The view-model cannot close the sheet itself; it asks through this signal, so one emission
    // means one close.
    QSignalSpy closed(vm.get(), &InboxImportViewModel::dismissRequested);

    vm->setFromHeader(QStringLiteral("Ada Park <ada@example.com>"));
    vm->setBodyText(QStringLiteral("I use Docker."));
    vm->analyze();
    EXPECT_EQ(vm->preview().value(QStringLiteral("email")).toString(), QStringLiteral("ada@example.com"));
    vm->setFromHeader(QStringLiteral("Bo Chen <bo@example.com>"));
    // Editing a field after Analyze marks the preview stale but does not block the import.
    EXPECT_TRUE(vm->previewStale());
    ASSERT_TRUE(vm->importPasted());
    EXPECT_EQ(closed.size(), 1);
    const QList<Candidate *> stored = context().fetch<Candidate>();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.constFirst()->email(), QStringLiteral("bo@example.com")) << "the edited sender, not the analysed one";

    // Import without Analyze; "All roles" would leave the candidate on no screen.
    auto second = open({role});
    second->setSubject(QStringLiteral("Application"));
    second->setSelectedRoleIndex(0);
    // A view-model opened with a role has it chosen already, so index 0 was set on purpose above
    // to reach this refusal.
    EXPECT_FALSE(second->importPasted());
    EXPECT_EQ(second->errorMessage(), QStringLiteral("Pick the role to import candidates into."));
    EXPECT_EQ(second->subject(), QStringLiteral("Application"));

    // The role went away: nothing is imported and the fields stay.
    second->setSelectedRoleIndex(1);
    // Deleting the role also deletes the candidate imported into it earlier. That is why the store
    // is expected to be empty at the end and not to hold one candidate.
    context().deleteRecord(role);
    EXPECT_FALSE(second->importPasted());
    EXPECT_EQ(second->subject(), QStringLiteral("Application"));
    EXPECT_TRUE(context().fetch<Candidate>().isEmpty()) << "the role took its candidate with it, and none came";
}

// The failure list is cut to three entries for display, while the summary still counts all five.
TEST_F(Sheet, ImportLatestShowsThreeOfFiveFailuresAndTheFirstInTheBanner)
{
    JobPosting *role = newRole({QStringLiteral("docker")});
    // The account is connected through the service before the sheet opens, so the view-model has
    // to learn of it by itself; that takes a moment, hence the wait after open().
    ASSERT_TRUE(connectAndWait(InboxProvider::gmail));
    for (int i = 1; i <= 5; ++i)
        gmail.addMessage(QJsonObject{{"id", QString::number(i)}, {"payload", QJsonObject{{"headers", QJsonArray{}}}}});
    auto vm = open({role});
    ASSERT_TRUE(TestSupport::waitUntil([&] { return vm->hasConnectedInbox(); }));
    vm->importLatest();
    EXPECT_TRUE(vm->isSyncing());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return vm->hasResult(); }, 30000));
    EXPECT_FALSE(vm->isSyncing());
    EXPECT_EQ(vm->resultFailures().size(), 3);
    EXPECT_FALSE(vm->resultClean());
    EXPECT_EQ(vm->resultSummary(), QStringLiteral("Scanned 5 \u00B7 imported 0 \u00B7 updated 0 \u00B7 failed 5"));
    // The banner repeats the first entry of the shortened list, so the two cannot disagree.
    EXPECT_EQ(vm->errorMessage(), vm->resultFailures().constFirst());
}

// The sign-in belongs to the service and not to the sheet: it outlives the view-model that began
// it, and a new view-model must pick it up in the middle.
TEST_F(Sheet, OneSignInAtATimeAndASheetOpenedAgainShowsItStillConnecting)
{
    // Keeps the address it is asked to open instead of following it, so the sign-in stays pending
    // until the test answers it.
    HeldBrowser held;
    service = makeService(&held);
    auto first = open({});
    first->connectProvider(QStringLiteral("gmail"));
    // Once the address has been handed over, the sign-in is waiting for the browser, which is the
    // state the further presses have to meet.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !held.opened.isEmpty(); }));
    EXPECT_TRUE(row(*first, 0, InboxProviderRows::ConnectingRole).toBool());
    // A second press, on the same row or the other, starts no second sign-in (nor listener).
    first->connectProvider(QStringLiteral("gmail"));
    first->connectProvider(QStringLiteral("outlook"));
    EXPECT_FALSE(row(*first, 1, InboxProviderRows::ConnectingRole).toBool());
    EXPECT_EQ(service->connectingProvider(), InboxProvider::gmail);

    // Closed and opened again while the browser still waits: the row still connects, and
    // Connect there still starts nothing.
    first.reset();
    auto second = open({});
    EXPECT_TRUE(row(*second, 0, InboxProviderRows::ConnectingRole).toBool());
    EXPECT_FALSE(row(*second, 0, InboxProviderRows::ConnectedRole).toBool());
    second->connectProvider(QStringLiteral("gmail"));
    QCoreApplication::processEvents();
    // Three more presses were made after the first: Gmail and Outlook on the old sheet, Gmail on
    // the new one. One opened address shows that none of them began another sign-in.
    EXPECT_EQ(held.opened.size(), 1);

    // The user answers in the browser: the sign-in started by the closed sheet ends here.
    follower.openUrl(held.opened.constFirst());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return row(*second, 0, InboxProviderRows::ConnectedRole).toBool(); }, 30000))
        << qPrintable(second->errorMessage());
    EXPECT_FALSE(row(*second, 0, InboxProviderRows::ConnectingRole).toBool());
    EXPECT_TRUE(second->errorMessage().isEmpty());
    EXPECT_FALSE(awaitTask(tokens.load(InboxProvider::gmail, user)).accessToken.isEmpty());
    // The order matters. The view-model works on the service, so it goes first; the service was
    // given the address of `held`, a local, so it must go before this function ends and not with
    // the fixture.
    second.reset();
    service.reset();
}

TEST_F(Sheet, ABlankStoredTokenShowsNotConnectedAndAConfirmedDisconnectClearsTheBanner)
{
    ASSERT_TRUE(connectAndWait(InboxProvider::outlook));
    // Written to the keychain directly, under the account name the token store uses, so the stored
    // value is exactly two spaces and a line break. The text is not empty, yet it must count as no
    // token.
    awaitTask(keychain.set(QStringLiteral("{\"accessToken\":\"  \\n\"}"), InboxTokenStore::account(InboxProvider::gmail, user)));
    // A fresh service has seen no sign-in, so what the rows show has to come from the stored
    // tokens.
    service = makeService(&follower);
    auto vm = open({});
    // Outlook's real token ends this wait; only then does an unconnected Gmail row mean something,
    // as before that no row is connected.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return vm->hasConnectedInbox(); }));
    EXPECT_FALSE(row(*vm, 0, InboxProviderRows::ConnectedRole).toBool()) << "spaces only: not connected";
    EXPECT_TRUE(row(*vm, 1, InboxProviderRows::ConnectedRole).toBool());

    // Without a role nothing can be imported: the banner says so until the disconnect clears it.
    vm->importLatest();
    // The refusal comes at once and no sync starts, so there is nothing to wait for.
    EXPECT_FALSE(vm->errorMessage().isEmpty());
    EXPECT_FALSE(vm->isSyncing());
    vm->requestDisconnect(QStringLiteral("outlook"));
    EXPECT_EQ(vm->disconnectTitle(), QStringLiteral("Disconnect Outlook?"));
    vm->confirmDisconnect();
    // Checked before the wait: confirming clears the banner right away, while the disconnect
    // itself finishes later.
    EXPECT_TRUE(vm->errorMessage().isEmpty());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !vm->hasConnectedInbox(); }));
    EXPECT_FALSE(row(*vm, 1, InboxProviderRows::ConnectedRole).toBool());
    EXPECT_TRUE(awaitTask(tokens.load(InboxProvider::outlook, user)).accessToken.isEmpty());
}

// Outlook is connected as well, so that the import has a second inbox it could wrongly read. The
// second half removes Gmail's token without telling the view-model.
TEST_F(Sheet, ImportLatestReadsGmailOnlyAndATokenGoneBehindTheSheetIsItsFailure)
{
    JobPosting *role = newRole({QStringLiteral("go")});
    ASSERT_TRUE(connectAndWait(InboxProvider::gmail));
    ASSERT_TRUE(connectAndWait(InboxProvider::outlook));
    gmail.addMessage(FakeGmail::message(QStringLiteral("1"), QStringLiteral("Ada Park <ada@example.com>"),
                                        QStringLiteral("Application"), FakeGmail::part(QStringLiteral("text/plain"), "Go.")));
    auto vm = open({role});
    ASSERT_TRUE(TestSupport::waitUntil([&] { return vm->hasConnectedInbox(); }));
    vm->importLatest();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return vm->hasResult() && !vm->isSyncing(); }, 30000));
    EXPECT_TRUE(vm->resultClean());
    EXPECT_EQ(vm->resultSummary(), QStringLiteral("Scanned 1 \u00B7 imported 1 \u00B7 updated 0"));
    // The fake server counts requests by path, so zero here proves that Outlook's inbox was not
    // read, which the summary alone could not show.
    EXPECT_EQ(server.requestCount(QStringLiteral("/v1.0/me/mailFolders/inbox/messages")), 0) << "Gmail only";
    EXPECT_TRUE(vm->errorMessage().isEmpty());

    // The stored token vanished while the sheet still shows Gmail connected.
    awaitTask(tokens.save({}, InboxProvider::gmail, user));
    ASSERT_TRUE(vm->hasConnectedInbox());
    // hasResult() is already true from the first import and would end the wait too early, so the
    // second one is recognised by its change signal.
    QSignalSpy results(vm.get(), &InboxImportViewModel::resultChanged);
    vm->importLatest();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !results.isEmpty() && !vm->isSyncing(); }, 30000));
    EXPECT_FALSE(vm->resultClean());
    // Nothing was scanned, so the summary has no counts to give; the reason is found in the
    // failures and the banner.
    EXPECT_EQ(vm->resultSummary(), QStringLiteral("No recent messages found."));
    EXPECT_EQ(vm->resultFailures(), QStringList{QStringLiteral("Add an access token for Gmail before syncing.")});
    EXPECT_EQ(vm->errorMessage(), QStringLiteral("Add an access token for Gmail before syncing."));
}

TEST_F(Sheet, ImportWithoutAnalyzeClosesTheSheetAndAFailedImportKeepsEveryField)
{
    JobPosting *backend = newRole({QStringLiteral("go")});
    backend->setTitle(QStringLiteral("Backend Engineer"));
    JobPosting *ios = newRole({QStringLiteral("swift")});
    ios->setTitle(QStringLiteral("iOS Engineer"));
    context().save();

    // Without Analyze: parsed and imported in one step, no preview ever made.
    auto direct = open({backend, ios});
    QSignalSpy closed(direct.get(), &InboxImportViewModel::dismissRequested);
    direct->setFromHeader(QStringLiteral("Ada Park <ada@example.com>"));
    direct->setBodyText(QStringLiteral("I build Go services."));
    ASSERT_TRUE(direct->importPasted());
    EXPECT_EQ(closed.size(), 1);
    EXPECT_FALSE(direct->hasPreview());
    EXPECT_FALSE(direct->isImporting());
    ASSERT_EQ(context().fetch<Candidate>().size(), 1);
    // The role was not set by hand: the first one given is chosen on opening, so the candidate
    // lands in backend.
    EXPECT_EQ(context().fetch<Candidate>().constFirst()->jobPosting(), backend);

    // The store refuses the save: the sheet stays with its fields, preview and role.
    auto vm = open({backend, ios});
    QSignalSpy closedAgain(vm.get(), &InboxImportViewModel::dismissRequested);
    vm->setSelectedRoleIndex(2);
    vm->setFromHeader(QStringLiteral("Bo Chen <bo@example.com>"));
    vm->setSubject(QStringLiteral("Application for iOS Engineer"));
    vm->setBodyText(QStringLiteral("Swift and SwiftUI."));
    vm->analyze();
    ASSERT_TRUE(vm->hasPreview());
    // A copy taken before the failure, to compare the whole preview afterwards and not just its
    // presence.
    const QVariantMap preview = vm->preview();
    {
        // A second connection takes SQLite's write lock with BEGIN IMMEDIATE. Reads still work,
        // but the import's save cannot get the lock and fails. The rollback has to come before the
        // retry below, which needs the same lock.
        SqliteConnection holder(storePath());
        holder.exec("BEGIN IMMEDIATE");
        EXPECT_FALSE(vm->importPasted());
        holder.exec("ROLLBACK");
    }
    EXPECT_TRUE(vm->errorMessage().startsWith(QStringLiteral("Could not import application: "))) << qPrintable(vm->errorMessage());
    EXPECT_TRUE(closedAgain.isEmpty());
    EXPECT_FALSE(vm->isImporting()) << "Import is offered again";
    EXPECT_EQ(vm->fromHeader(), QStringLiteral("Bo Chen <bo@example.com>"));
    EXPECT_EQ(vm->subject(), QStringLiteral("Application for iOS Engineer"));
    EXPECT_EQ(vm->bodyText(), QStringLiteral("Swift and SwiftUI."));
    EXPECT_EQ(vm->preview(), preview);
    EXPECT_FALSE(vm->previewStale());
    EXPECT_EQ(vm->selectedRoleIndex(), 2);
    // Still just Ada: the candidate whose save failed must not linger in the context, or the retry
    // would leave three instead of two.
    EXPECT_EQ(context().fetch<Candidate>().size(), 1);

    // Tried again once the store is free, it goes in.
    ASSERT_TRUE(vm->importPasted());
    EXPECT_EQ(closedAgain.size(), 1);
    EXPECT_EQ(context().fetch<Candidate>().size(), 2);
}

} // namespace InboxImportSheetTestFile
