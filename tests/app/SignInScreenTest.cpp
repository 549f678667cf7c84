// SPDX-License-Identifier: MIT
// The sign-in screen in the main window, driven with the mouse and the keyboard, against the
// fake identity provider.
#include "FakeIdentityProvider.h"
#include "../auth/HeadlessBrowser.h"
#include "ShellFixture.h"
#include "ShellScreenDriver.h"
#include "SignInViewModel.h"

#include <QQuickItem>

using namespace std::chrono_literals;
using Page = GateViewModel::Page;
using ShellTest::ScreenDriver;

namespace {

// Drives the sign-in screen of the real Main.qml window with simulated clicks, key presses and
// mouse moves, and checks what it shows. The fixture points the app's configuration at a fake
// server on this machine, loads the window and waits for the sign-in page. A click on a provider
// button starts an attempt in the auth service, which passes a URL to the current opener; the
// usual opener follows the provider's redirect and gives the resulting link back to the shell.
// Tests steer the outcome by swapping that opener, the attempt settings, the provider's next
// answer or the clock. Attempts finish asynchronously, so results are polled before they are
// checked.
const QString kClient = QStringLiteral("client_SHELL");

/// A browser the user closed at once: it opens and nothing comes back.
struct ClosedBrowser final : UrlOpener
{
    bool openUrl(const QUrl &) override { return opens; }
    // Set to false, this makes openUrl() report that no browser could be started. Tests flip it
    // between clicks while the same object stays installed.
    bool opens = true;
};

/// The main window over a signed-out shell whose sign-in goes to the fake identity provider.
class SignInScreenTest : public ShellTest::ShellFixture
{
protected:
    // The order matters: configuration, server and opener are in place before the window loads, so
    // nothing in the screen starts against other values. A failed ASSERT here ends only SetUp,
    // which is why TearDown checks that the window exists.
    void SetUp() override
    {
        ShellFixture::SetUp();
        config.set("WORKOS_CLIENT_ID", kClient);
        // With these overrides gone, the provider sent in a request depends on the button clicked,
        // which the login_hint checks rely on.
        for (const char *key : {"WORKOS_AUTH_PROVIDER", "VITE_WORKOS_AUTH_PROVIDER", "WORKOS_DIRECT_FALLBACK_PROVIDER",
                                "VITE_WORKOS_DIRECT_FALLBACK_PROVIDER", "WORKOS_AUTH_SETTINGS_URL"})
            config.unset(key);
        ASSERT_TRUE(server.listen());
        // Read after listen() has succeeded, so the address given to the app is one the server
        // answers on.
        config.set("VELQ_TEST_WORKOS_BASE_URL", server.baseUrl().toString());
        // The provider asks the fixture's clock at each reading, so time.advance() moves its time
        // along with the test's.
        provider.setClock([this] { return time.now(); });
        BrowserSignIn::AttemptSettings settings;
        settings.clientID = kClient;
        auth->setAttemptSettings(settings);
        auth->setUrlOpener(&browser);

        smoke = std::make_unique<TestSupport::QmlSmoke>();
        screen = std::make_unique<ScreenDriver>(*smoke);
        QObject *root = smoke->load(QUrl(QStringLiteral("qrc:/VELQ/Main.qml")), {{QStringLiteral("shell"), QVariant::fromValue(shell.get())}});
        ASSERT_NE(root, nullptr) << qPrintable(smoke->warnings().join(QLatin1Char('\n')));
        // The gate reaches the sign-in page some time after loading, so the page is awaited before
        // settle() and the first look at the screen.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return gate().page() == Page::SignIn; }));
        screen->settle();
        ASSERT_TRUE(screen->shows(QStringLiteral("signInScreen")));
    }
    void TearDown() override
    {
        if (smoke) {
            // The service logs each failed sign-in; anything else is a fault of the screen.
            const QStringList warnings = ShellTest::screenWarnings(*smoke);
            EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join(QLatin1Char('\n')));
        }
        // The window goes before the models it shows.
        screen.reset();
        smoke.reset();
        ShellFixture::TearDown();
    }

    // Waits until no attempt is running, for at most 60000 ms, and returns false if one still is.
    // It also returns true when no attempt was ever started.
    bool idle() { return TestSupport::waitUntil([&] { return !auth->isLoggingIn(); }, 60000); }

    // Declared before the provider, which keeps a pointer to it: members are destroyed in reverse
    // order, so the server outlives the provider.
    FakeHttpServer server;
    FakeIdentityProvider provider{&server, kClient, {QStringLiteral("velqai://callback")}};
    /// Follows the provider's redirect and hands the app's link to the window's service.
    TestSupport::RedirectFollower browser{[this](const QUrl &url) { shell->openUrl(url); }};
    std::unique_ptr<TestSupport::QmlSmoke> smoke;
    // Holds a reference into *smoke, so it is created after it and released before it.
    std::unique_ptr<ScreenDriver> screen;
};

} // namespace

TEST_F(SignInScreenTest, ClickingAProviderSignsInAndTheGateTakesOver)
{
    EXPECT_TRUE(screen->shows(QStringLiteral("providerRow")));
    EXPECT_FALSE(screen->shows(QStringLiteral("errorBlock")));
    ASSERT_TRUE(screen->click(QStringLiteral("googleButton")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return gate().page() == Page::SetupWizard; }, 60000));
    screen->settle();
    EXPECT_FALSE(screen->shows(QStringLiteral("signInScreen")));
    ASSERT_TRUE(screen->shows(QStringLiteral("setupWizard")));
    EXPECT_EQ(gate().userEmail(), QStringLiteral("ada@example.com"));
    const auto authorize = server.requests(QStringLiteral("/user_management/authorize"));
    ASSERT_EQ(authorize.size(), 1);
    // The hint is what tells one button from another at the provider: Google sends
    // provider:google-oauth here, and GitHub sends provider:github-oauth further down.
    EXPECT_EQ(authorize.first().query.queryItemValue(QStringLiteral("login_hint"), QUrl::FullyDecoded),
              QStringLiteral("provider:google-oauth"));

    // Sign out (the wizard offers no button for it), then in again with the keyboard alone.
    gate().signOut();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return gate().page() == Page::SignIn; }));
    screen->settle();
    QQuickItem *github = nullptr;
    // Stops as soon as the button has the focus, so the Space below presses that button. Twelve
    // tabs bound the search if the focus never gets there.
    for (int tab = 0; tab < 12 && !github; ++tab) {
        screen->key(Qt::Key_Tab);
        QQuickItem *focused = screen->window()->activeFocusItem();
        if (focused && focused->objectName() == QLatin1String("gitHubButton"))
            github = focused;
    }
    ASSERT_NE(github, nullptr) << "the GitHub button is reached with Tab";
    EXPECT_EQ(github->property("accessibleName").toString(), QStringLiteral("GitHub"));
    screen->key(Qt::Key_Space);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return gate().page() == Page::SetupWizard; }, 60000));
    // The server still holds the Google request from the first sign-in, so the last one is the
    // GitHub request.
    EXPECT_EQ(server.requests(QStringLiteral("/user_management/authorize")).last().query.queryItemValue(
                  QStringLiteral("login_hint"), QUrl::FullyDecoded),
              QStringLiteral("provider:github-oauth"));
}

TEST_F(SignInScreenTest, WaitingCanBeCancelledAndThePageOpenedAgain)
{
    ClosedBrowser closed;
    auth->setUrlOpener(&closed);
    ASSERT_TRUE(screen->click(QStringLiteral("otherButton")));
    EXPECT_TRUE(auth->isLoggingIn());
    EXPECT_TRUE(screen->shows(QStringLiteral("waitingBlock")));
    EXPECT_FALSE(screen->shows(QStringLiteral("providerRow")));

    // The page opens again; then the browser cannot be started: the message shows with the
    // waiting block still there.
    ASSERT_TRUE(screen->click(QStringLiteral("reopenSignInButton")));
    EXPECT_FALSE(screen->shows(QStringLiteral("errorBlock")));
    // The attempt is still waiting; only the next try at opening the page fails. That is why the
    // error and the waiting block are expected together.
    closed.opens = false;
    ASSERT_TRUE(screen->click(QStringLiteral("reopenSignInButton")));
    EXPECT_EQ(screen->text(QStringLiteral("errorText")), QStringLiteral("Could not open browser for sign in."));
    EXPECT_TRUE(screen->shows(QStringLiteral("waitingBlock")));
    EXPECT_TRUE(screen->shows(QStringLiteral("authSettingsButton")));

    ASSERT_TRUE(screen->click(QStringLiteral("cancelSignInButton")));
    // Cancelling ends the attempt without counting as a failure, so the provider buttons return
    // and no error block is left.
    ASSERT_TRUE(idle());
    screen->settle();
    EXPECT_TRUE(screen->shows(QStringLiteral("providerRow")));
    EXPECT_FALSE(screen->shows(QStringLiteral("errorBlock")));
    EXPECT_EQ(gate().page(), Page::SignIn);
}

TEST_F(SignInScreenTest, EveryFailureShowsItsTextUnderTheButtons)
{
    // One way to fail: the trigger sets up its condition and clicks, and the expected text is the
    // whole message the screen must show.
    struct Case
    {
        const char *name;
        std::function<void()> trigger;
        QString expected;
    };
    ClosedBrowser closed;
    BrowserSignIn::AttemptSettings noClient;
    const QList<Case> cases = {
        {"missing client", [&] {
             auth->setAttemptSettings(noClient);
             screen->click(QStringLiteral("appleButton"));
         },
         QStringLiteral("Missing WorkOS client ID. Check WORKOS_CLIENT_ID in your environment.")},
        {"no browser", [&] {
             closed.opens = false;
             auth->setUrlOpener(&closed);
             screen->click(QStringLiteral("googleButton"));
         },
         QStringLiteral("Could not open browser for sign in.")},
        {"time limit", [&] {
             closed.opens = true;
             auth->setUrlOpener(&closed);
             screen->click(QStringLiteral("gitHubButton"));
             // The clock moves only after the click has started the attempt, by exactly the
             // callback limit, so the timeout is reached without real waiting.
             time.advance(std::chrono::seconds(BrowserSignIn::kCallbackTimeoutSeconds));
         },
         QStringLiteral("Sign in timed out. Please try again.")},
        {"provider refused", [&] {
             auth->setUrlOpener(&browser);
             // Must come before the click, since it applies to the next authorization. The text
             // given here returns after the prefix "Sign in failed: ".
             provider.denyNextAuthorization(QStringLiteral("The user turned the request down"));
             screen->click(QStringLiteral("googleButton"));
         },
         QStringLiteral("Sign in failed: The user turned the request down")},
        {"settings page", [&] {
             closed.opens = false;
             auth->setUrlOpener(&closed);
             // This button is on screen because the case before left an error showing. It starts
             // no sign-in, so the idle() wait below has nothing to wait for.
             screen->click(QStringLiteral("authSettingsButton"));
         },
         QString::fromUtf8("Couldn\u2019t open WorkOS auth settings URL. Copy it from the debug log and open manually.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Restores the client ID before each trigger. Without this, the empty settings of the
        // "missing client" case would carry over and the later cases would fail with its message.
        auth->setAttemptSettings([] {
            BrowserSignIn::AttemptSettings s;
            s.clientID = kClient;
            return s;
        }());
        c.trigger();
        ASSERT_TRUE(idle());
        screen->settle();
        EXPECT_EQ(gate().page(), Page::SignIn);
        EXPECT_TRUE(screen->shows(QStringLiteral("providerRow")));
        EXPECT_EQ(screen->text(QStringLiteral("errorText")), c.expected);
        EXPECT_TRUE(screen->shows(QStringLiteral("authSettingsButton")));
    }
    // A new start clears the last message.
    auth->setUrlOpener(&closed);
    closed.opens = true;
    screen->click(QStringLiteral("googleButton"));
    EXPECT_FALSE(screen->shows(QStringLiteral("errorBlock")));
    EXPECT_TRUE(screen->shows(QStringLiteral("waitingBlock")));
}

TEST_F(SignInScreenTest, FooterLinksOpenTheTermsAndPrivacyPages)
{
    ASSERT_TRUE(screen->click(QStringLiteral("termsLink")));
    ASSERT_TRUE(screen->click(QStringLiteral("privacyLink")));
    ASSERT_EQ(links.opened.size(), 2);
    EXPECT_TRUE(links.opened.at(0).path().endsWith(QStringLiteral("/terms")));
    EXPECT_TRUE(links.opened.at(1).path().endsWith(QStringLiteral("/privacy")));
}

TEST_F(SignInScreenTest, RestingOnAProviderMakesItsHintAndLeavingTakesItAway)
{
    // Searches the window anew at each call, so it sees hints created or removed since the last
    // one.
    const auto hints = [&] { return smoke->window()->findChildren<QObject *>(QStringLiteral("hoverHint")); };
    // Nothing of the hints is made with the screen.
    EXPECT_TRUE(hints().isEmpty());
    QQuickItem *button = screen->item(QStringLiteral("gitHubButton"));
    ASSERT_NE(button, nullptr);
    // The button's centre is mapped from its own coordinates to the window's: a 200 by 40 button
    // at (100, 300), unscaled, gives (200, 320).
    QTest::mouseMove(smoke->window(), button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
    screen->settle();
    ASSERT_EQ(hints().size(), 1);
    EXPECT_EQ(hints().first()->property("text").toString(), QStringLiteral("Continue with GitHub"));
    EXPECT_EQ(hints().first()->property("delay").toInt(), 600);
    // A point 5 pixels from the left and bottom edges, away from the button, so the hover ends.
    QTest::mouseMove(smoke->window(), QPoint(5, smoke->window()->height() - 5));
    screen->settle();
    // Polled, because the hint may still exist for a moment after the pointer has left.
    EXPECT_TRUE(TestSupport::waitUntil([&] { return hints().isEmpty(); }));
}
