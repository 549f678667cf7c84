// SPDX-License-Identifier: MIT
#include "LogCapture.h"
#include "PrivateSoundServer.h"
#include "VirtualTime.h"
#include "live/MeetingDataService.h"
#include "platform/core/PulsePlaybackStreamReader.h"
#include "platform/core/XcbWindowListReader.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>

using namespace std::chrono_literals;
using Platform = MeetingPlatform;
using TestSupport::VirtualTime;

namespace {

// The empty result, meaning that no meeting was found. The name keeps the tables below readable.
const std::optional<Platform> none;

// Builds a window as the readers report it. Without an instance, the lower-case owner is used, so
// "Gedit" gets the instance "gedit".
DesktopWindow window(const QString &owner, const QString &title, const QString &instance = {})
{
    return {owner, instance.isEmpty() ? owner.toLower() : instance, title};
}

// Owner and title must agree before a window counts as a call. "Zoom Workplace" is the right
// application without a call, and "zoom meeting notes" in a terminal is a fitting title in the
// wrong application. Letter case does not matter.
TEST(MeetingMatchers, DesktopCallApplicationsByWindowTitle)
{
    struct Case
    {
        const char *owner;
        const char *title;
        std::optional<Platform> expected;
    };
    const Case cases[] = {
        {"zoom", "Zoom Meeting", Platform::Zoom},
        {"zoom", "Zoom Workplace", none},
        {"zoom", "Zoom Webinar", Platform::Zoom},
        {"zoom", "Breakout Rooms - In Progress", Platform::Zoom},
        {"zoom", "Waiting Room", Platform::Zoom},
        {"zoom", "as_toolbar - sharing toolbar", Platform::Zoom},
        {"Zoom", "ZOOM MEETING", Platform::Zoom},
        // An application whose name holds "zoom" never counts as Teams, whatever its title.
        {"zoom", "Microsoft Teams huddle", none},
        {"teams-for-linux", "Meeting with Ann Lee | Microsoft Teams", Platform::Teams},
        {"teams-for-linux", "Chat | Microsoft Teams", none},
        {"Microsoft Teams - Preview", "Huddle with Sam", Platform::Teams},
        {"Microsoft Teams - Preview", "In call: Weekly sync", Platform::Teams},
        {"Microsoft Teams - Preview", "Town hall - Live event", Platform::Teams},
        {"Gnome-terminal", "zoom meeting notes", none},
        {"Google-chrome", "Zoom Meeting - Google Chrome", none},
    };
    for (const Case &c : cases) {
        // All rows share one EXPECT line, so the trace is what tells which row failed.
        SCOPED_TRACE(std::string(c.owner) + " / " + c.title);
        EXPECT_EQ(MeetingDataService::platformFromWindow(QString::fromUtf8(c.owner), QString::fromUtf8(c.title)),
                  c.expected);
    }
}

// A page counts by the shape of its whole title, not by a word in it: "Meet - abc-defg-hij"
// carries a meeting code, while "Meet - The Team" does not. For an address the host decides, so
// us02web.zoom.us counts as a subdomain, but notzoom.us, meet.google.com.example.net and a service
// named in a query do not.
TEST(MeetingMatchers, BrowserPageTitlesAndAddresses)
{
    struct Case
    {
        const char *title;
        std::optional<Platform> expected;
    };
    const Case cases[] = {
        // The services' own call pages, behind each browser's name and tab state.
        {"Meet - abc-defg-hij - Google Chrome", Platform::Meet},
        {"Meet \u2013 abc-defg-hij - Camera or microphone recording - Google Chrome", Platform::Meet},
        {"Meet - abc-defg-hij \u2014 Mozilla Firefox", Platform::Meet},
        {"Meet - abc-defg-hij - Audio playing - Google Chrome - Work", Platform::Meet},
        {"Google Meet - Chromium", Platform::Meet},
        {"Meeting with Ann Lee | Microsoft Teams - Google Chrome", Platform::Teams},
        {"(2) Call with Sam | Microsoft Teams - Microsoft\u200b Edge", Platform::Teams},
        {"Zoom Meeting - Brave", Platform::Zoom},
        {"Zoom Webinar \u2014 Mozilla Firefox Private Browsing", Platform::Zoom},
        // A page without a title shows its address: the host decides.
        {"https://us02web.zoom.us/j/81234567890", Platform::Zoom},
        {"https://teams.live.com/meet/9300", Platform::Teams},
        {"https://teams.microsoft.com/l/meetup-join/19%3ameeting - Google Chrome", Platform::Teams},
        {"https://www.zoomgov.com/j/160", Platform::Zoom},
        {"meet.google.com/abc-defg-hij - Chromium", Platform::Meet},
        // Pages that only talk about a service.
        {"google meet - Google Search - Google Chrome", none},
        {"Meet - The Team | Acme careers - Mozilla Firefox", none},
        {"How to set up zoom.us for interviews - YouTube", none},
        {"How to set up zoom.us for interviews - YouTube - Google Chrome", none},
        {"Zoom Meeting tips for recruiters - YouTube - Google Chrome", none},
        {"Microsoft Teams meeting etiquette - Wikipedia \u2014 Mozilla Firefox", none},
        {"Chat | Microsoft Teams - Google Chrome", none},
        {"https://search.example/?q=meet.google.com", none},
        {"https://meet.google.com.example.net/abc", none},
        {"https://notzoom.us/j/1", none},
        {"Inbox (3) - Gmail - Google Chrome", none},
        {"   ", none},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        // Some rows hold long dashes and a zero-width space, so the bytes must be read as UTF-8
        // and not as Latin-1.
        EXPECT_EQ(MeetingDataService::platformFromPageTitle(QString::fromUtf8(c.title)), c.expected);
    }
    // Scheme and host are compared without regard to letter case.
    EXPECT_EQ(MeetingDataService::platformFromURL(QStringLiteral("HTTPS://MEET.GOOGLE.COM/abc")), Platform::Meet);
}

TEST(MeetingMatchers, BrowsersFrontBrowserOnlyElseTableOrderFrontWindowOnly)
{
    const DesktopWindow chromeMeet = window(QStringLiteral("Google-chrome"), QStringLiteral("Meet - abc-defg-hij - Google Chrome"),
                                            QStringLiteral("google-chrome"));
    const DesktopWindow chromeMail = window(QStringLiteral("Google-chrome"), QStringLiteral("Inbox - Gmail - Google Chrome"),
                                            QStringLiteral("google-chrome"));
    // The instance is given here because it differs from the owner. The default would have been
    // "firefox".
    const DesktopWindow firefoxTeams = window(QStringLiteral("firefox"), QStringLiteral("Meeting | Microsoft Teams — Mozilla Firefox"),
                                              QStringLiteral("Navigator"));
    const DesktopWindow editor = window(QStringLiteral("Gedit"), QStringLiteral("notes.txt"));
    struct Case
    {
        const char *name;
        DesktopWindowList list;
        std::optional<Platform> expected;
    };
    // In the first row Firefox leads the list, but Chrome is in front, so its Meet page wins. In
    // the second, Gedit is no browser, so Chrome is asked, has only mail, and Firefox answers with
    // Teams. In the third, both windows belong to Chrome and the mail window comes first, so the
    // Meet window behind it is not considered.
    const Case cases[] = {
        {"the front browser alone is asked", {{firefoxTeams, chromeMeet}, QStringLiteral("Google-chrome")}, Platform::Meet},
        {"no browser in front: table order, the first with a meeting",
         {{chromeMail, firefoxTeams}, QStringLiteral("Gedit")}, Platform::Teams},
        {"only a browser's front window counts", {{chromeMail, chromeMeet}, QString()}, none},
        {"no browsers", {{editor}, QString()}, none},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MeetingDataService::platformFromBrowsers(c.list), c.expected);
    }
    // These are the windows of the second row with only the front application changed. Chrome now
    // answers alone, and the Teams call in Firefox goes unreported.
    EXPECT_EQ(MeetingDataService::platformFromBrowsers({{chromeMail, firefoxTeams}, QStringLiteral("Google-chrome")}), none)
        << "a front browser without a meeting hides the others";
}

TEST(MeetingMatchers, WindowsTheFrontApplicationWinsElseTheFirst)
{
    const DesktopWindow zoom = window(QStringLiteral("zoom"), QStringLiteral("Zoom Meeting"));
    const DesktopWindow teams = window(QStringLiteral("teams-for-linux"), QStringLiteral("Meeting with Ann | Microsoft Teams"));
    const DesktopWindow untitled = window(QStringLiteral("zoom"), QStringLiteral("  "));
    // Teams is second in the list but in front, so it beats Zoom. The next two cases have no call
    // application in front, and there the first match in list order wins.
    EXPECT_EQ(MeetingDataService::platformFromWindows({{zoom, teams}, QStringLiteral("teams-for-linux")}), Platform::Teams);
    EXPECT_EQ(MeetingDataService::platformFromWindows({{zoom, teams}, QStringLiteral("Gedit")}), Platform::Zoom);
    EXPECT_EQ(MeetingDataService::platformFromWindows({{teams, zoom}, QString()}), Platform::Teams);
    // A title of blanks counts as no title, even for a Zoom window in front.
    EXPECT_EQ(MeetingDataService::platformFromWindows({{untitled}, QStringLiteral("zoom")}), none);
}

TEST(MeetingMatchers, PlaybackStreamsOfCallApplications)
{
    EXPECT_EQ(MeetingDataService::platformFromStreams({{QStringLiteral("ZOOM VoiceEngine"), QStringLiteral("zoom"), false}}),
              Platform::Zoom);
    // The browser stream is passed over and the search goes on to the next one. The application
    // name is enough for a match, since the binary is empty here.
    EXPECT_EQ(MeetingDataService::platformFromStreams({{QStringLiteral("Chromium"), QStringLiteral("chrome"), false},
                                                       {QStringLiteral("teams-for-linux"), QString(), false}}),
              Platform::Teams);
    EXPECT_EQ(MeetingDataService::platformFromStreams({{QStringLiteral("ZOOM VoiceEngine"), QStringLiteral("zoom"), true}}), none)
        << "a paused stream plays nothing";
    // A browser's stream does not tell which page is playing, so it identifies no platform.
    EXPECT_EQ(MeetingDataService::platformFromStreams({{QStringLiteral("Firefox"), QStringLiteral("firefox-esr"), false}}), none);
}

/// A desktop and a sound server whose contents the test sets between passes.
class ScriptedWindows final : public WindowListReader
{
public:
    // Hands out whatever the test last stored, so a change between two passes is seen by the next
    // one.
    std::optional<DesktopWindowList> read() override { return list; }
    QString unavailableReason() const override { return QStringLiteral("scripted"); }
    // An empty list is a desktop that was read and has no windows. That differs from an empty
    // optional, which stands for a failed read.
    std::optional<DesktopWindowList> list = DesktopWindowList{};
};

class ScriptedStreams final : public PlaybackStreamReader
{
public:
    // This sound server can be read but plays nothing, so the results in these tests depend on the
    // windows alone.
    std::optional<QList<PlaybackStream>> read() override { return QList<PlaybackStream>{}; }
    QString unavailableReason() const override { return {}; }
};

class MeetingStickinessTest : public ::testing::Test
{
protected:
    // Stopping comes first and the advance second. The loop sleeps on the virtual time, so it has
    // to wake once more and finish while the service and the clock still exist.
    void TearDown() override
    {
        service.stopMonitoring();
        time.advance(0ms); // lets the stopped loop end
    }
    // The one window also belongs to the front application, so the choice between several windows
    // plays no part here.
    void show(const QString &owner, const QString &title) { windows->list = DesktopWindowList{{window(owner, title)}, owner}; }
    void showNothing() { windows->list = DesktopWindowList{}; }
    // Reduces the card to its platform, so that a missing card compares equal to none.
    [[nodiscard]] std::optional<Platform> shown() const
    {
        return service.currentMeeting() ? std::optional(service.currentMeeting()->platform) : std::nullopt;
    }
    // Filters the captured log down to the announcements, so the size of the result is the number
    // of times a platform was announced.
    [[nodiscard]] QStringList detections() const
    {
        return logs.lines(QStringLiteral("app.meeting-data")).filter(QStringLiteral("Detected meeting platform"));
    }

    TestSupport::LogCapture logs;
    VirtualTime time;
    // The test and the service share this reader, which lets show and showNothing change what the
    // next pass finds.
    std::shared_ptr<ScriptedWindows> windows = std::make_shared<ScriptedWindows>();
    // The service comes last because its constructor takes the readers and the virtual time
    // declared above. It is therefore also destroyed first.
    MeetingDataService service{{windows, std::make_shared<ScriptedStreams>()}, time, time};
};

TEST_F(MeetingStickinessTest, ADetectionOutlivesEmptyPassesForTenSecondsThenClears)
{
    // The desktop is set before monitoring starts, because the first pass runs inside
    // startMonitoring. The card is there without any advance of time.
    show(QStringLiteral("zoom"), QStringLiteral("Zoom Meeting"));
    service.startMonitoring();
    ASSERT_EQ(shown(), Platform::Zoom);
    const QDateTime firstSeen = service.currentMeeting()->detectedAt;
    // The scripted window holds only owner, instance and title, so the participants, their count
    // and the quality are filled in by the service itself.
    EXPECT_EQ(service.currentMeeting()->participants, (QStringList{"You", "Zoom Participant"}));
    EXPECT_EQ(service.currentMeeting()->participantCount, 2);
    EXPECT_EQ(service.currentMeeting()->connectionQuality, ConnectionQuality::Good);

    time.advance(3s); // seen again at 3 s: the card stays as it was
    EXPECT_EQ(service.currentMeeting()->detectedAt, firstSeen);
    EXPECT_EQ(detections(), QStringList{"com.velq.ai.app.meeting-data: Detected meeting platform: zoom"});

    // The last sighting was at 3 s. The passes at 6, 9 and 12 s are 3, 6 and 9 s later and keep
    // the card; the one at 15 s exceeds the ten seconds.
    showNothing();
    for (int pass = 0; pass < 3; ++pass) { // 6, 9, 12 s: at most 10 s after the last sighting
        time.advance(3s);
        EXPECT_EQ(shown(), Platform::Zoom) << "pass at " << time.monotonicMs() << " ms";
    }
    time.advance(3s); // 15 s: 12 s after the last sighting
    EXPECT_EQ(shown(), none);

    show(QStringLiteral("zoom"), QStringLiteral("Zoom Meeting"));
    time.advance(3s);
    EXPECT_EQ(shown(), Platform::Zoom);
    EXPECT_EQ(detections().size(), 2) << "a detection after the card cleared is announced again";
}

TEST_F(MeetingStickinessTest, ADifferentPlatformReplacesTheCardAndStopForgetsEverything)
{
    show(QStringLiteral("zoom"), QStringLiteral("Zoom Meeting"));
    service.startMonitoring();
    // The first pass has already seen Zoom. The next one, at 3 s, finds Teams and replaces the
    // card at once: the grace period covers empty passes, not a different platform.
    show(QStringLiteral("teams-for-linux"), QStringLiteral("Meeting with Ann | Microsoft Teams"));
    time.advance(3s);
    EXPECT_EQ(shown(), Platform::Teams);
    EXPECT_EQ(detections().size(), 2);
    EXPECT_EQ(detections().last(), QStringLiteral("com.velq.ai.app.meeting-data: Detected meeting platform: teams"));

    int changes = 0;
    // Connecting only now leaves the earlier changes out, so the count of 1 belongs to
    // stopMonitoring alone.
    QObject::connect(&service, &MeetingDataService::currentMeetingChanged, [&] { ++changes; });
    service.stopMonitoring();
    EXPECT_EQ(shown(), none);
    EXPECT_EQ(changes, 1);
    // Stopping does not end the sleeping loop by itself. It needs this turn to wake up and leave.
    time.advance(0ms);
    EXPECT_EQ(time.pendingSleeps(), 0) << "the loop ended";

    // A new start remembers nothing: an empty first pass shows nothing.
    showNothing();
    service.startMonitoring();
    EXPECT_EQ(shown(), none);
    // Passes come every 3 s, so this covers ten of them. None brings back the Teams card from
    // before the stop.
    time.advance(30s);
    EXPECT_EQ(shown(), none);
    EXPECT_EQ(time.pendingSleeps(), 1) << "one loop, however often it was started";
    // Starting while monitoring is on must not add a second loop. After the advance, one sleeper
    // remains.
    service.startMonitoring();
    time.advance(0ms);
    EXPECT_EQ(time.pendingSleeps(), 1);
}

TEST_F(MeetingStickinessTest, RestartingKeepsTheCardAndTheLastDetection)
{
    show(QStringLiteral("zoom"), QStringLiteral("Zoom Meeting"));
    service.startMonitoring();
    const QDateTime firstSeen = service.currentMeeting()->detectedAt;
    // The only sighting is the one at 0 s. Everything after it, including the restart at 3 s,
    // finds an empty desktop.
    showNothing();
    time.advance(3s);
    service.startMonitoring(); // the restart's first pass is still within the grace period
    ASSERT_EQ(shown(), Platform::Zoom);
    EXPECT_EQ(service.currentMeeting()->detectedAt, firstSeen);
    // This reaches 12 s, which is 12 s after the sighting but only 9 s after the restart. The card
    // clears, so a restart does not count as a new sighting.
    time.advance(9s);
    EXPECT_EQ(shown(), none);
}

TEST(MeetingDetection, WithNothingToReadItReportsNothingAndSaysSoOnce)
{
    // Both variables belong to the whole process, so their values are kept here and put back at
    // the end for the tests that follow.
    const QByteArray savedDisplay = qgetenv("DISPLAY");
    const QByteArray savedPulse = qgetenv("PULSE_SERVER");
    QTemporaryDir dir;
    qunsetenv("DISPLAY");
    // The address points at a socket that does not exist in a fresh directory. Just removing the
    // variable could let the client find the user's own sound server.
    qputenv("PULSE_SERVER", ("unix:" + dir.filePath(QStringLiteral("none.sock"))).toUtf8());
    {
        TestSupport::LogCapture logs;
        VirtualTime time;
        // With no readers given, the service uses its own, which look at the real display and
        // sound server named by the environment.
        MeetingDataService service({}, time, time);
        // Three direct passes and the monitoring below all fail to read, yet each source may be
        // reported once, which gives the two lines expected.
        for (int pass = 0; pass < 3; ++pass)
            EXPECT_EQ(service.detectPlatform(), none);
        service.startMonitoring();
        time.advance(10s);
        EXPECT_FALSE(service.currentMeeting().has_value());
        // The lines are copied and the loop is ended before the ASSERT, which returns from the
        // test when it fails.
        const QStringList lines = logs.lines(QStringLiteral("app.meeting-data"));
        service.stopMonitoring();
        time.advance(0ms);
        ASSERT_EQ(lines.size(), 2) << lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(lines.at(0).contains(QStringLiteral("cannot read window titles: no X display")));
        EXPECT_TRUE(lines.at(1).contains(QStringLiteral("cannot read the sound server's playback streams")));
    }
    qputenv("DISPLAY", savedDisplay);
    // An unset variable also reads as empty, so writing the saved value back would leave DISPLAY
    // defined but empty. Removing it restores the unset state.
    if (savedDisplay.isEmpty())
        qunsetenv("DISPLAY");
    qputenv("PULSE_SERVER", savedPulse);
}

TEST(MeetingDetection, FindsACallApplicationPlayingThroughTheSoundServer)
{
    const QString sox = QStandardPaths::findExecutable(QStringLiteral("sox"));
    const QString paplay = QStandardPaths::findExecutable(QStringLiteral("paplay"));
    ASSERT_FALSE(sox.isEmpty());
    ASSERT_FALSE(paplay.isEmpty());
    // This has to be read before exportAddress, which points the process at the private server.
    const QByteArray saved = qgetenv("PULSE_SERVER");
    // The null sink named "out" accepts playback without any sound hardware. The player is sent to
    // it by name.
    TestSupport::PrivateSoundServer server({QStringLiteral("module-null-sink sink_name=out rate=48000 channels=2")});
    ASSERT_TRUE(server.start());
    // The reader and the player process both find the server through the environment, so the
    // export comes before either is used.
    server.exportAddress();
    QTemporaryDir dir;
    const QString tone = dir.filePath(QStringLiteral("tone.wav"));
    // Makes a stereo tone of 60 s. It must still be playing while the loop below looks for the
    // stream, and that loop sleeps for at most 5 s in total.
    ASSERT_EQ(QProcess::execute(sox, {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("48000"), QStringLiteral("-c"),
                                      QStringLiteral("2"), tone, QStringLiteral("synth"), QStringLiteral("60"),
                                      QStringLiteral("sine"), QStringLiteral("440")}),
              0);

    PulsePlaybackStreamReader reader;
    const auto before = reader.read();
    ASSERT_TRUE(before.has_value()) << reader.unavailableReason().toStdString();
    // The server starts out silent, so a stream found later must come from the player.
    EXPECT_TRUE(before->isEmpty());
    QProcess player;
    // The properties make paplay present itself as the Zoom client. The reader must report these
    // values, not the real name of the program.
    player.start(paplay, {QStringLiteral("--device=out"), QStringLiteral("--property=application.name=ZOOM VoiceEngine"),
                          QStringLiteral("--property=application.process.binary=zoom"), tone});
    ASSERT_TRUE(player.waitForStarted());
    std::optional<QList<PlaybackStream>> streams;
    // The stream appears some time after the process has started, so the reader is asked up to 100
    // times with 50 ms between tries.
    for (int attempt = 0; attempt < 100; ++attempt) {
        streams = reader.read();
        if (streams && !streams->isEmpty())
            break;
        QThread::msleep(50);
    }
    // The player is ended and the environment put back before the checks, since a failed ASSERT
    // would skip everything after it.
    player.kill();
    player.waitForFinished();
    qputenv("PULSE_SERVER", saved);
    ASSERT_TRUE(streams.has_value());
    ASSERT_EQ(streams->size(), 1);
    EXPECT_EQ(streams->first().applicationName, QStringLiteral("ZOOM VoiceEngine"));
    EXPECT_EQ(streams->first().binary, QStringLiteral("zoom"));
    // Passes what the real reader returned to the matcher, which joins the two halves that are
    // otherwise tested apart.
    EXPECT_EQ(MeetingDataService::platformFromStreams(*streams), Platform::Zoom);
}

/// A window of our own on a real X server, titled and classed like a call application's.
class XWindow
{
public:
    // The window gets its class and title before it is mapped, so it is never visible without
    // them.
    XWindow(xcb_connection_t *c, const QByteArray &instance, const QByteArray &cls, const QByteArray &title)
        : m_c(c)
        , m_id(xcb_generate_id(c))
    {
        xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, m_id, screen->root, 10, 10, 320, 200, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        // WM_CLASS holds two strings, instance first and class second, each ended by a zero byte.
        // Both zeros count in the length: "gedit" and "Gedit" give 5 + 1 + 5 + 1 = 12 bytes.
        const QByteArray wmClass = instance + '\0' + cls + '\0';
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, m_id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            static_cast<uint32_t>(wmClass.size()), wmClass.constData());
        setTitle(title);
        xcb_map_window(c, m_id);
        sync();
    }
    // Waiting for the server here means that a detection made right afterwards, over another
    // connection, no longer finds the window.
    ~XWindow()
    {
        xcb_destroy_window(m_c, m_id);
        sync();
    }
    // Can be called on a mapped window, which is how the test turns a home window into a call. The
    // format of 8 bits makes the length a number of bytes, not of characters.
    void setTitle(const QByteArray &title)
    {
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, m_id, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8,
                            static_cast<uint32_t>(title.size()), title.constData());
        sync();
    }
    // The window still exists with its class and title but is no longer shown.
    void unmap()
    {
        xcb_unmap_window(m_c, m_id);
        sync();
    }

private:
    xcb_atom_t atom(const char *name)
    {
        // The zero asks the server to create the atom if it is missing, so this also works on a
        // bare server where no window manager has defined these names.
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            m_c, xcb_intern_atom(m_c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = reply ? reply->atom : XCB_NONE;
        // The caller owns an xcb reply and must free it. Freeing null does nothing, so a failed
        // request needs no case of its own.
        free(reply);
        return a;
    }
    /// A round trip: every request sent before has been handled by the server.
    void sync() { free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr)); }

    // The connection is borrowed: the test opens and closes it, and the windows must be destroyed
    // before it is closed.
    xcb_connection_t *m_c;
    xcb_window_t m_id;
};

/// Runs under a private Xvfb (tests/live/meeting_under_xvfb.sh); skipped without a display.
TEST(MeetingDetectionUnderX, FindsACallWindowOnARealXServer)
{
    if (qgetenv("DISPLAY").isEmpty())
        GTEST_SKIP() << "needs an X server";
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    // xcb_connect returns an object even on failure, so the error has to be asked for and a null
    // check would not find it.
    ASSERT_EQ(xcb_connection_has_error(c), 0);
    VirtualTime time;
    TestSupport::LogCapture logs;
    // The service gets no readers and looks at the display itself, so it sees the test's windows
    // only once the server has handled their requests.
    MeetingDataService service({}, time, time);
    {
        XWindow other(c, "gedit", "Gedit", "meeting notes.txt");
        // The word "meeting" in the title is not enough, because the window belongs to an editor.
        EXPECT_EQ(service.detectPlatform(), none);

        XWindow zoom(c, "zoom", "zoom", "Zoom Workplace");
        EXPECT_EQ(service.detectPlatform(), none) << "the home window is no call";
        // The same window with a new title now counts, so a pass reads the titles afresh.
        zoom.setTitle("Zoom Meeting");
        EXPECT_EQ(service.detectPlatform(), Platform::Zoom);

        // Browsers are asked first: the page title of a Meet call wins.
        XWindow chrome(c, "google-chrome", "Google-chrome", "Meet - abc-defg-hij - Google Chrome");
        // The Zoom call is still open at this point, so the result shows an order of preference
        // and not just a lack of other matches.
        EXPECT_EQ(service.detectPlatform(), Platform::Meet);
        chrome.unmap();
        EXPECT_EQ(service.detectPlatform(), Platform::Zoom) << "a hidden window does not count";

        // The first pass runs at once and sees Zoom at virtual time 0. The windows are destroyed
        // at the end of this block without the clock moving.
        service.startMonitoring();
        EXPECT_EQ(service.currentMeeting()->platform, Platform::Zoom);
    }
    // The windows are gone: the card stays through the grace period, then clears.
    time.advance(9s);
    // At 9 s the sighting is still within the ten seconds. The pass at 12 s is past them and
    // clears the card.
    EXPECT_TRUE(service.currentMeeting().has_value());
    time.advance(3s);
    EXPECT_FALSE(service.currentMeeting().has_value());
    // No failed read was logged, so the card cleared because the windows were gone and not because
    // the display could not be read.
    EXPECT_TRUE(logs.lines(QStringLiteral("app.meeting-data")).filter(QStringLiteral("cannot read window titles")).isEmpty());
    // The loop is ended before the connection is closed and the clock and service go out of scope.
    service.stopMonitoring();
    time.advance(0ms);
    xcb_disconnect(c);
}

} // namespace
