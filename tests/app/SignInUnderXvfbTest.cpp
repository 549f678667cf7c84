// SPDX-License-Identifier: MIT
// The real app in a real X server, signing in as a person would: a click on "Continue with
// Google", headless Chromium as the desktop's browser following the fake identity provider's
// redirect into the app's loopback listener, and a second launch handing over an invite link.
#include "FakeIdentityProvider.h"
#include "TestPaths.h"
#include "../auth/HeadlessBrowser.h"
#include "ShellFixture.h"
#include "ShellScreenDriver.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTest>
#include <QTemporaryDir>

// This file's own names, apart from those of the other tests compiled with it.
namespace SignInUnderXvfbTestFile {

using namespace std::chrono_literals;
using Page = GateViewModel::Page;
using ShellTest::ShellFixture;

namespace {

/// A private X server and the app running in it.
class DesktopSession
{
public:
    explicit DesktopSession(const QString &shots)
        : m_shots(shots)
    {
        QDir().mkpath(m_shots);
    }
    ~DesktopSession()
    {
        for (QProcess *p : {&m_app, &m_xvfb}) {
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(10000))
                    p->kill();
                p->waitForFinished(5000);
            }
        }
    }

    bool startX()
    {
        // Xvfb picks a free display and writes its number to the given descriptor (1: our pipe).
        // -noreset: a server resets when its last client leaves and refuses the clients that
        // come meanwhile.
        m_xvfb.setProgram(QStandardPaths::findExecutable(QStringLiteral("Xvfb")));
        m_xvfb.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                             QStringLiteral("1600x1000x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                             QStringLiteral("-noreset")});
        m_xvfb.start();
        if (!TestSupport::waitUntil([&] { return m_xvfb.canReadLine() || m_xvfb.state() == QProcess::NotRunning; }, 30000))
            return false;
        const QByteArray number = m_xvfb.readLine().trimmed();
        if (number.isEmpty())
            return false;
        m_display = QStringLiteral(":") + QString::fromLatin1(number);
        return true;
    }
    [[nodiscard]] QString display() const { return m_display; }

    void startApp(const QString &program, const QProcessEnvironment &env)
    {
        m_env = env;
        m_app.setProgram(program);
        m_app.setProcessEnvironment(env);
        m_app.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&m_app, &QProcess::readyRead, [this] { m_log += m_app.readAll(); });
        m_app.start();
    }
    QProcess &app() { return m_app; }
    [[nodiscard]] const QByteArray &log() const { return m_log; }
    /// Runs the event loop until the app has written @p line (or has ended).
    bool waitForLog(const QByteArray &line, int guardMs = 120000)
    {
        return TestSupport::waitUntil([&] { return m_log.contains(line) || m_app.state() == QProcess::NotRunning; }, guardMs)
            && m_log.contains(line);
    }

    /// Runs a desktop tool against the X server. @return its exit code.
    int tool(const QString &name, const QStringList &arguments, QByteArray *output = nullptr)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        p.setProcessEnvironment(env);
        p.start(QStandardPaths::findExecutable(name), arguments);
        if (!TestSupport::waitUntil([&] { return p.state() == QProcess::NotRunning; }, 60000))
            return -1;
        if (output)
            *output = p.readAllStandardOutput();
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    /// The app's main window, once it is mapped at its size.
    QString window()
    {
        QString id;
        TestSupport::waitUntil(
            [&] {
                QByteArray out;
                if (tool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                     QStringLiteral("--name"), QStringLiteral("^VELQ$")},
                         &out) == 0)
                    id = QString::fromLatin1(out.trimmed().split('\n').value(0));
                return !id.isEmpty() || m_app.state() == QProcess::NotRunning;
            },
            60000);
        return id;
    }
    bool click(const QString &window, QPoint at)
    {
        return tool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                                                QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
                                                QStringLiteral("1")})
            == 0;
    }
    bool key(const QString &window, const QString &keys)
    {
        return tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--window"), window, keys}) == 0;
    }
    /// Saves what the screen shows as "<name>.png" after the app has drawn.
    bool screenshot(const QString &name)
    {
        QTest::qWait(2500); // frames reach the X server; nothing is asserted on this time
        return tool(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                               QDir(m_shots).filePath(name + QStringLiteral(".png"))})
            == 0;
    }
    /// Another launch of the app with @p arguments, as the desktop starts it for a link.
    int launchAgain(const QStringList &arguments)
    {
        QProcess second;
        second.setProgram(m_app.program());
        second.setArguments(arguments);
        second.setProcessEnvironment(m_env);
        second.setProcessChannelMode(QProcess::MergedChannels);
        second.start();
        if (!TestSupport::waitUntil([&] { return second.state() == QProcess::NotRunning; }, 60000))
            return -1;
        return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
    }

private:
    QString m_shots;
    QProcess m_xvfb;
    QProcess m_app;
    QString m_display;
    QProcessEnvironment m_env;
    QByteArray m_log;
};

quint16 freePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

} // namespace

TEST_F(ShellFixture, RealAppSignsInUnderXvfbWithHeadlessChromium)
{
    // It takes a private X server, a browser and two launches of the app: the test of its own
    // in tests/CMakeLists.txt runs it with a longer time limit.
    if (qEnvironmentVariableIsEmpty("VELQ_DESKTOP_TEST"))
        GTEST_SKIP() << "runs as app.sign_in_under_xvfb";
    for (const char *tool : {"Xvfb", "xdotool", "import", "chromium"})
        ASSERT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) << tool << " is missing: run scripts/setup";

    // Where the Google button is: the same window, laid out offscreen with the same fonts.
    QPoint google;
    {
        TestSupport::QmlSmoke smoke;
        QObject *root = smoke.load(QUrl(QStringLiteral("qrc:/VELQ/Main.qml")), {{QStringLiteral("shell"), QVariant::fromValue(shell.get())}});
        ASSERT_NE(root, nullptr);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return gate().page() == Page::SignIn; }));
        ShellTest::ScreenDriver screen(smoke);
        screen.settle();
        QQuickItem *button = screen.item(QStringLiteral("googleButton"));
        ASSERT_NE(button, nullptr);
        google = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
    }

    // The identity provider, on loopback.
    const QString client = QStringLiteral("client_XVFB");
    FakeHttpServer server;
    ASSERT_TRUE(server.listen());
    const quint16 port = freePort();
    ASSERT_NE(port, 0);
    const QString redirect = QStringLiteral("http://127.0.0.1:%1/callback").arg(port);
    FakeIdentityProvider provider(&server, client, {redirect});

    // The desktop's browser: headless Chromium, reached the way the desktop reaches it.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString browser = home.filePath(QStringLiteral("browser.sh"));
    {
        QFile script(browser);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\nexec \"%1\" --headless --no-sandbox --disable-gpu --no-first-run "
                                    "--disable-extensions --disable-background-networking --user-data-dir=\"%2\" "
                                    "--dump-dom \"$1\" >>\"%3\" 2>/dev/null\n")
                         .arg(TestSupport::HeadlessBrowser::executable(), home.filePath(QStringLiteral("chromium")),
                              home.filePath(QStringLiteral("pages.html")))
                         .toUtf8());
        script.close();
        QFile::setPermissions(browser, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    const QString shots = qEnvironmentVariableIsEmpty("VELQ_SCREENSHOT_DIR") ? QDir::current().filePath(QStringLiteral("screenshots"))
                                                                               : qEnvironmentVariable("VELQ_SCREENSHOT_DIR");
    DesktopSession desktop(shots);
    ASSERT_TRUE(desktop.startX()) << "Xvfb did not start";

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *folder : {"config", "data", "cache", "run", "share"})
        QDir().mkpath(home.filePath(QString::fromLatin1(folder)));
    QFile::setPermissions(home.filePath(QStringLiteral("run")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // A user whose preferences ask for reduced motion: the sign-in screen's aurora is drawn
    // still, not fifteen times a second all the while the test waits on the browser.
    {
        QSettings preferences(home.filePath(QStringLiteral("config/VELQ/VELQ.conf")), QSettings::IniFormat);
        preferences.setValue(QStringLiteral("reduceMotion"), true);
        preferences.sync();
        ASSERT_EQ(preferences.status(), QSettings::NoError);
    }
    const QList<std::pair<const char *, QString>> variables = {
        {"DISPLAY", desktop.display()},
        {"QT_QPA_PLATFORM", QStringLiteral("xcb")},
        // Qt Quick's software renderer: Mesa's driver under Xvfb keeps a few bytes at exit, from
        // a library it has unloaded by then, that LeakSanitizer can neither trace nor suppress.
        {"QT_QUICK_BACKEND", QStringLiteral("software")},
        {"HOME", home.path()},
        {"XDG_CONFIG_HOME", home.filePath(QStringLiteral("config"))},
        {"XDG_DATA_HOME", home.filePath(QStringLiteral("data"))},
        {"XDG_CACHE_HOME", home.filePath(QStringLiteral("cache"))},
        {"XDG_RUNTIME_DIR", home.filePath(QStringLiteral("run"))},
        // No desktop's handlers for web links: the browser comes from BROWSER alone.
        {"XDG_DATA_DIRS", home.filePath(QStringLiteral("share"))},
        {"BROWSER", browser},
        // No keyring on this desktop: the session stays in the app's memory.
        {"DBUS_SESSION_BUS_ADDRESS", QStringLiteral("unix:path=/nonexistent/velq-bus")},
        {"WORKOS_CLIENT_ID", client},
        {"WORKOS_NATIVE_REDIRECT_URI", redirect},
        {"VELQ_TEST_WORKOS_BASE_URL", server.baseUrl().toString()},
        {"VELQ_UNDER_TEST_RUNNER", QStringLiteral("1")},
    };
    for (const auto &[name, value] : variables)
        env.insert(QString::fromLatin1(name), value);
    for (const char *name : {"WAYLAND_DISPLAY", "WORKOS_REDIRECT_URI", "WORKOS_AUTH_PROVIDER", "WORKOS_DIRECT_FALLBACK_PROVIDER",
                             "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION"})
        env.remove(QString::fromLatin1(name));
    desktop.startApp(TestSupport::TestPaths::appProgram(), env);

    ASSERT_TRUE(desktop.waitForLog("Gate: splash \u2192 signIn")) << desktop.log().constData();
    const QString window = desktop.window();
    ASSERT_FALSE(window.isEmpty()) << desktop.log().constData();
    ASSERT_TRUE(desktop.screenshot(QStringLiteral("app-xvfb-1-sign-in")));

    // A refusal from the provider: its text shows and the screen stays.
    provider.denyNextAuthorization(QStringLiteral("The account is not allowed here"));
    ASSERT_TRUE(desktop.click(window, google));
    ASSERT_TRUE(desktop.waitForLog("Login failed: Sign in failed: The account is not allowed here")) << desktop.log().constData();
    ASSERT_TRUE(desktop.screenshot(QStringLiteral("app-xvfb-2-sign-in-refused")));
    EXPECT_FALSE(desktop.log().contains("Gate: signIn"));

    // Then a sign-in that goes through: the window leaves the sign-in screen.
    ASSERT_TRUE(desktop.click(window, google));
    ASSERT_TRUE(desktop.waitForLog("Gate: signIn \u2192 setupWizard")) << desktop.log().constData();
    EXPECT_EQ(provider.exchangesServed(), 1);
    ASSERT_TRUE(desktop.screenshot(QStringLiteral("app-xvfb-3-signed-in")));
    QFile pages(home.filePath(QStringLiteral("pages.html")));
    ASSERT_TRUE(pages.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pages.readAll().contains("Sign-in successful!")) << "the browser reached the app's listener";

    // A second launch with an invite link hands it over and ends; the running window asks.
    EXPECT_EQ(desktop.launchAgain({QStringLiteral("velqai://invite?org=Northwind%20Labs&role=interviewer"
                                                  "&inviter_name=Grace%20Hopper")}),
              0);
    ASSERT_TRUE(desktop.waitForLog("SingleInstance: received a invite URL from another launch")) << desktop.log().constData();
    ASSERT_TRUE(desktop.waitForLog("InvitePrompt: an organization invite waits for the user's answer"));
    ASSERT_TRUE(desktop.screenshot(QStringLiteral("app-xvfb-4-invite-handed-over")));

    desktop.app().terminate();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return desktop.app().state() == QProcess::NotRunning; }, 60000))
        << desktop.log().constData();
    EXPECT_EQ(desktop.app().exitCode(), 0) << desktop.log().constData();
    EXPECT_TRUE(desktop.log().contains("VELQApp.exit code=0"));
}

} // namespace SignInUnderXvfbTestFile
