// SPDX-License-Identifier: MIT
// The inbox import sheet on screen, offscreen, in English and Russian, on the real inbox
// service, the providers' loopback fakes and a real store: a mailbox connected by mouse and
// its newest applications imported, the disconnect confirmation answered, and one pasted
// e-mail typed in, analysed and imported by keys.
#include "../integrations/InboxFixture.h"

#include "../app/ShellScreenDriver.h"
#include "QmlSmoke.h"
#include "ScopedConfiguration.h"
#include "TestPaths.h"

#include "InboxImportViewModel.h"
#include "model/Candidate.h"
#include "model/JobPosting.h"

#include <QAccessible>

namespace InboxImportSheetScreenTestFile {

using namespace InboxTesting;
using ShellTest::InterfaceLanguage;
using ShellTest::ScreenDriver;
using TestSupport::waitUntil;

namespace {

class InboxImportSheetScreen : public InboxFixture, public ::testing::WithParamInterface<QString>
{
protected:
    QObject *stage(TestSupport::QmlSmoke &smoke, InboxImportViewModel &model)
    {
        smoke.engine().addImportPath(QStringLiteral("qrc:/"));
        return smoke.load(QUrl::fromLocalFile(TestSupport::TestPaths::data(QStringLiteral("inbox/InboxSheetStage.qml"))),
                          {{QStringLiteral("viewModel"), QVariant::fromValue(&model)}});
    }
    QList<JobPosting *> roles()
    {
        JobPosting *backend = newRole({QStringLiteral("go")});
        backend->setTitle(QStringLiteral("Backend Engineer"));
        JobPosting *ios = newRole({QStringLiteral("swift")});
        ios->setTitle(QStringLiteral("iOS Engineer"));
        return {backend, ios};
    }
    /// Types @p text (plain ASCII) into whatever has the focus, one key at a time.
    static void typeText(ScreenDriver &screen, const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(screen.window(), c.toLatin1());
        screen.settle();
    }
    /// Whether the preview card shows in the sheet's scrolled area: whole, or from its top
    /// down when it is taller than the area.
    static bool previewInView(ScreenDriver &screen)
    {
        QQuickItem *card = screen.item(QStringLiteral("inboxPreviewCard"));
        QQuickItem *area = screen.item(QStringLiteral("inboxScroll"));
        if (!card || !area)
            return false;
        const QRectF shown = area->mapRectToScene(QRectF(QPointF(), area->size()));
        const QRectF drawn = card->mapRectToScene(QRectF(QPointF(), card->size()));
        return drawn.top() >= shown.top() && (drawn.bottom() <= shown.bottom() || drawn.height() > shown.height());
    }
    static QString accessibleName(QQuickItem *item)
    {
        QAccessibleInterface *a = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
        return a ? a->text(QAccessible::Name) : QString();
    }
};

TEST_P(InboxImportSheetScreen, ConnectImportLatestAndAnswerTheDisconnectQuestion)
{
    const QString language = GetParam();
    const bool ru = language == QLatin1String("ru");
    InterfaceLanguage scope(language);
    const QList<JobPosting *> postings = roles();
    gmail.addMessage(FakeGmail::message(QStringLiteral("1"), QStringLiteral("Ada Park <ada@example.com>"),
                                        QStringLiteral("Application: Backend Engineer"),
                                        FakeGmail::part(QStringLiteral("text/plain"), "I build Go services.")));
    gmail.addMessage(FakeGmail::message(QStringLiteral("2"), QStringLiteral("Bo Chen <bo@example.com>"),
                                        QStringLiteral("Backend Engineer role"),
                                        FakeGmail::part(QStringLiteral("text/plain"), "Go and Postgres.")));
    // A message with nothing in it: its line in the result, and the banner.
    gmail.addMessage(QJsonObject{{"id", QStringLiteral("3")}, {"payload", QJsonObject{{"headers", QJsonArray{}}}}});

    InboxImportViewModel model(*service, context(), postings, WorkspaceScope{});
    TestSupport::QmlSmoke smoke;
    QObject *root = stage(smoke, model);
    ASSERT_NE(root, nullptr) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
    ScreenDriver screen(smoke);
    screen.settle();

    EXPECT_EQ(screen.text(QStringLiteral("inboxTitle")), ru ? QString::fromUtf8("Импорт кандидатов") : QStringLiteral("Import Candidates"));
    EXPECT_EQ(model.selectedRoleIndex(), 1) << "the first role is chosen when the sheet opens";
    EXPECT_FALSE(screen.shows(QStringLiteral("inboxImportLatest"))) << "no mailbox yet";
    EXPECT_TRUE(screen.shows(QStringLiteral("inboxConnect_gmail")));
    EXPECT_FALSE(screen.shows(QStringLiteral("inboxProvider_yahoo")));
    EXPECT_EQ(accessibleName(screen.item(QStringLiteral("inboxConnect_gmail"))),
              (ru ? QString::fromUtf8("Подключить") : QStringLiteral("Connect")) + QStringLiteral(" Gmail"));
    screen.shoot(QStringLiteral("inbox-connect"), language);

    // The coming providers, shown by mouse and hidden again by keys (the button has
    // scrolled below the fold by then: Tab brings it into view).
    ASSERT_TRUE(screen.click(QStringLiteral("inboxMoreProviders")));
    ASSERT_TRUE(waitUntil([&] { return screen.shows(QStringLiteral("inboxProvider_imap")); }));
    EXPECT_FALSE(screen.shows(QStringLiteral("inboxConnect_yahoo"))) << "coming soon: nothing to press";
    screen.shoot(QStringLiteral("inbox-more-providers"), language);
    screen.item(QStringLiteral("inboxMoreProviders"))->forceActiveFocus(Qt::TabFocusReason);
    screen.key(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return !screen.shows(QStringLiteral("inboxProvider_imap")); }));

    // Connect Gmail: the sign-in runs in the browser, the row turns connected.
    ASSERT_TRUE(screen.click(QStringLiteral("inboxConnect_gmail")));
    ASSERT_TRUE(waitUntil([&] { return screen.shows(QStringLiteral("inboxDisconnect_gmail")); }, 30000))
        << qPrintable(model.errorMessage());
    EXPECT_TRUE(screen.shows(QStringLiteral("inboxConnect_outlook")));
    ASSERT_TRUE(waitUntil([&] { return screen.shows(QStringLiteral("inboxImportLatest")); }));
    screen.settle(); // the footer's row places the button that just appeared

    // Import Latest: two applications in, one failure in the result and the banner.
    ASSERT_TRUE(screen.click(QStringLiteral("inboxImportLatest")));
    ASSERT_TRUE(waitUntil([&] { return screen.shows(QStringLiteral("inboxResultCard")) && !model.isSyncing(); }, 30000));
    EXPECT_EQ(screen.text(QStringLiteral("inboxResultSummary")),
              QStringLiteral("Scanned 3 \u00B7 imported 2 \u00B7 updated 0 \u00B7 failed 1"));
    EXPECT_TRUE(screen.shows(QStringLiteral("inboxErrorBanner")));
    EXPECT_EQ(screen.text(QStringLiteral("inboxErrorText")), model.resultFailures().constFirst());
    const QList<Candidate *> imported = context().fetch<Candidate>();
    ASSERT_EQ(imported.size(), 2);
    for (const Candidate *c : imported)
        EXPECT_EQ(c->jobPosting(), postings.constFirst()) << "into the chosen role";
    screen.shoot(QStringLiteral("inbox-import-result"), language);

    // Disconnect asks first: Cancel keeps the mailbox, Disconnect forgets it.
    ASSERT_TRUE(screen.click(QStringLiteral("inboxDisconnect_gmail")));
    ASSERT_TRUE(waitUntil([&] { return screen.made(QStringLiteral("inboxDisconnectAlert")) && model.disconnectAsked(); }));
    screen.settle();
    screen.shoot(QStringLiteral("inbox-disconnect-question"), language);
    ASSERT_TRUE(screen.click(QStringLiteral("inboxCancelDisconnect")));
    ASSERT_TRUE(waitUntil([&] { return !model.disconnectAsked(); }));
    EXPECT_TRUE(model.hasConnectedInbox());
    ASSERT_TRUE(screen.click(QStringLiteral("inboxDisconnect_gmail")));
    ASSERT_TRUE(waitUntil([&] { return model.disconnectAsked(); }));
    screen.settle();
    ASSERT_TRUE(screen.click(QStringLiteral("inboxConfirmDisconnect")));
    ASSERT_TRUE(waitUntil([&] { return !model.hasConnectedInbox() && screen.shows(QStringLiteral("inboxConnect_gmail")); }));
    EXPECT_FALSE(screen.shows(QStringLiteral("inboxImportLatest")));
    EXPECT_TRUE(awaitTask(tokens.load(InboxProvider::gmail, user)).accessToken.isEmpty()) << "the stored token is gone";
    EXPECT_TRUE(smoke.warnings().isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}

TEST_P(InboxImportSheetScreen, AMailboxThatCannotBeReadSaysWhyInView)
{
    // The mailbox answers its list with megabytes of error: the banner says why in the
    // interface language, in a few hundred characters.
    const QString language = GetParam();
    const bool ru = language == QLatin1String("ru");
    InterfaceLanguage scope(language);
    const QList<JobPosting *> postings = roles();
    ASSERT_TRUE(connectAndWait(InboxProvider::gmail));
    server.route("GET", QStringLiteral("/gmail/v1/users/me/messages"),
                 FakeReply::text(QByteArray("Backend Error: the mail service is unavailable, try again later. ").repeated(48000),
                                 503));

    InboxImportViewModel model(*service, context(), postings, WorkspaceScope{});
    TestSupport::QmlSmoke smoke;
    QObject *root = stage(smoke, model);
    ASSERT_NE(root, nullptr) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
    ScreenDriver screen(smoke);
    screen.settle();
    ASSERT_TRUE(waitUntil([&] { return screen.shows(QStringLiteral("inboxImportLatest")); }));
    screen.settle();
    ASSERT_TRUE(screen.click(QStringLiteral("inboxImportLatest")));
    ASSERT_TRUE(waitUntil([&] { return screen.shows(QStringLiteral("inboxErrorBanner")) && !model.isSyncing(); }, 30000));
    screen.settle();
    const QString shown = screen.text(QStringLiteral("inboxErrorText"));
    EXPECT_TRUE(shown.startsWith(ru ? QStringLiteral("Не удалось получить почту из Gmail: Backend Error: the mail service")
                                    : QStringLiteral("Gmail sync failed: Backend Error: the mail service")))
        << qPrintable(shown);
    EXPECT_LT(shown.size(), 600);
    screen.shoot(QStringLiteral("inbox-mailbox-read-failed"), language);
    EXPECT_TRUE(smoke.warnings().isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}

TEST_P(InboxImportSheetScreen, PasteAnalyzeAndImportByKeys)
{
    const QString language = GetParam();
    const bool ru = language == QLatin1String("ru");
    InterfaceLanguage scope(language);
    const QList<JobPosting *> postings = roles();
    InboxImportViewModel model(*service, context(), postings, WorkspaceScope{});
    TestSupport::QmlSmoke smoke;
    QObject *root = stage(smoke, model);
    ASSERT_NE(root, nullptr) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
    ScreenDriver screen(smoke);
    screen.settle();

    // The paste mode, chosen by keys: Space on its focused option.
    screen.item(QStringLiteral("inboxModePaste"))->forceActiveFocus(Qt::TabFocusReason);
    screen.key(Qt::Key_Space);
    ASSERT_EQ(model.mode(), InboxImportViewModel::Paste);
    ASSERT_TRUE(waitUntil([&] { return screen.shows(QStringLiteral("inboxPasteCard")); }));
    EXPECT_FALSE(screen.item(QStringLiteral("inboxAnalyze"))->isEnabled()) << "nothing pasted yet";
    EXPECT_FALSE(screen.shows(QStringLiteral("inboxProviders")));

    // The role by keys: up to "All roles", which imports nowhere and says why, then down to
    // the first role again.
    QQuickItem *rolePicker = screen.item(QStringLiteral("inboxRolePicker"));
    ASSERT_NE(rolePicker, nullptr);
    EXPECT_EQ(accessibleName(rolePicker), ru ? QString::fromUtf8("Импортировать в") : QStringLiteral("Import to"));
    rolePicker->forceActiveFocus(Qt::TabFocusReason);
    screen.key(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return rolePicker->property("menuOpen").toBool(); }));
    screen.settle();
    screen.shoot(QStringLiteral("inbox-role-menu"), language);
    screen.key(Qt::Key_Up);
    screen.key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return model.selectedRoleIndex() == 0 && !rolePicker->property("menuOpen").toBool(); }));
    EXPECT_TRUE(screen.shows(QStringLiteral("inboxImportBlocked")));
    EXPECT_EQ(rolePicker->property("shown").toString(), ru ? QString::fromUtf8("Все роли") : QStringLiteral("All roles"));
    rolePicker->forceActiveFocus(Qt::TabFocusReason);
    screen.key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return rolePicker->property("menuOpen").toBool(); }));
    screen.settle();
    screen.key(Qt::Key_Down);
    screen.key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return model.selectedRoleIndex() == 1; }));
    EXPECT_FALSE(screen.shows(QStringLiteral("inboxImportBlocked")));

    // The sender by mouse and typing, then Tab to the subject and the body.
    ASSERT_TRUE(screen.click(QStringLiteral("inboxFromField")));
    typeText(screen, QStringLiteral("Ada Park <ada@example.com>"));
    screen.key(Qt::Key_Tab);
    typeText(screen, QStringLiteral("Application for iOS Engineer"));
    screen.key(Qt::Key_Tab);
    typeText(screen, QStringLiteral("Swift, SwiftUI and Combine. Phone +1 415 555 0100."));
    screen.settle();
    EXPECT_EQ(model.fromHeader(), QStringLiteral("Ada Park <ada@example.com>"));
    EXPECT_EQ(model.subject(), QStringLiteral("Application for iOS Engineer"));
    ASSERT_TRUE(model.bodyText().startsWith(QStringLiteral("Swift")));
    screen.shoot(QStringLiteral("inbox-paste"), language);

    // Tab leaves the body for Analyze; Return presses it. The chosen first role stays.
    screen.key(Qt::Key_Tab);
    ASSERT_TRUE(screen.item(QStringLiteral("inboxAnalyze"))->hasActiveFocus());
    screen.key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return screen.shows(QStringLiteral("inboxPreviewCard")); }));
    EXPECT_EQ(screen.text(QStringLiteral("inboxPreview_email")), QStringLiteral("ada@example.com"));
    EXPECT_EQ(model.selectedRoleIndex(), 1) << "a chosen role is never replaced by the hint";
    EXPECT_FALSE(screen.shows(QStringLiteral("inboxPreviewStale")));
    // What Analyze read comes into view, from its top.
    EXPECT_TRUE(waitUntil([&] {
        screen.settle();
        return previewInView(screen);
    }));
    screen.shoot(QStringLiteral("inbox-paste-preview"), language);

    // An edit after Analyze: the preview says so, and Import reads the e-mail again.
    ASSERT_TRUE(screen.click(QStringLiteral("inboxFromField")));
    screen.key(Qt::Key_A, Qt::ControlModifier);
    typeText(screen, QStringLiteral("Bo Chen <bo@example.com>"));
    ASSERT_TRUE(waitUntil([&] { return screen.shows(QStringLiteral("inboxPreviewStale")); }));
    screen.shoot(QStringLiteral("inbox-paste-stale"), language);
    ASSERT_TRUE(screen.click(QStringLiteral("inboxImport")));
    ASSERT_TRUE(waitUntil([&] { return root->property("closeCount").toInt() == 1; }));
    const QList<Candidate *> stored = context().fetch<Candidate>();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.constFirst()->email(), QStringLiteral("bo@example.com"));
    EXPECT_EQ(stored.constFirst()->jobPosting(), postings.constFirst());
    EXPECT_TRUE(smoke.warnings().isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}

TEST_P(InboxImportSheetScreen, AConnectThatCannotStartSaysWhyInTheBanner)
{
    const QString language = GetParam();
    InterfaceLanguage scope(language);
    // The app's own configuration, which names no client for Gmail.
    TestSupport::ScopedConfiguration config;
    config.unset("GMAIL_OAUTH_CLIENT_ID");
    config.unset("VITE_GMAIL_OAUTH_CLIENT_ID");
    service = std::make_unique<InboxService>(tokens, context(), &follower);
    service->setUserKey(user);
    InboxImportViewModel model(*service, context(), roles(), WorkspaceScope{});
    TestSupport::QmlSmoke smoke;
    QObject *root = stage(smoke, model);
    ASSERT_NE(root, nullptr) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
    ScreenDriver screen(smoke);
    screen.settle();
    EXPECT_FALSE(screen.shows(QStringLiteral("inboxErrorBanner")));

    ASSERT_TRUE(screen.click(QStringLiteral("inboxConnect_gmail")));
    ASSERT_TRUE(waitUntil([&] { return screen.shows(QStringLiteral("inboxErrorBanner")); }));
    // The sign-in's own texts are English in both languages.
    EXPECT_EQ(screen.text(QStringLiteral("inboxErrorText")),
              QStringLiteral("Missing Gmail OAuth client ID. Set it in your environment before connecting."));
    EXPECT_TRUE(screen.shows(QStringLiteral("inboxConnect_gmail"))) << "Connect is offered again";
    EXPECT_FALSE(screen.shows(QStringLiteral("inboxDisconnect_gmail")));
    screen.shoot(QStringLiteral("inbox-connect-failed"), language);
    EXPECT_TRUE(smoke.warnings().isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}

INSTANTIATE_TEST_SUITE_P(Languages, InboxImportSheetScreen, ::testing::Values(QStringLiteral("en"), QStringLiteral("ru")),
                         [](const auto &info) { return info.param.toStdString(); });

} // namespace

} // namespace InboxImportSheetScreenTestFile
