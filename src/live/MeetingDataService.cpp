// SPDX-License-Identifier: MIT
#include "live/MeetingDataService.h"

#include "Utilities/Clock.h"
#include "Utilities/Logging.h"
#include "Utilities/Sleeper.h"
#include "model/RawEnum.h"
#include "platform/core/PulsePlaybackStreamReader.h"
#include "platform/core/XcbWindowListReader.h"

#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

// Polls the desktop for signs of a running call and publishes the result as the current meeting.
// Each pass of pollLoop() calls runPass(), which asks detectPlatform() for a platform and lets a
// recent hit bridge short gaps before the meeting is cleared. Detection tries browser page titles
// first, then the windows of native clients, then the sound server's playback streams, and stops
// at the first answer. Changes to the meeting go through setCurrentMeeting(), which emits the
// change signal. The loop is tied to a cancel token that startMonitoring() renews and
// stopMonitoring() cancels.
VELQ_LOGGING_CATEGORY(lcMeetingData, "app.meeting-data")

namespace {

// One service and its host names. platformFromURL() looks for them as substrings through
// matchRules(), platformFromAddress() as a whole host or a parent domain through isOnHost(). They
// must be lower-case, as both compare against lower-cased text.
struct HostRule
{
    MeetingPlatform platform;
    QStringList hosts;
};

/// The host names that identify the services in page addresses, in the order tested.
const QList<HostRule> &hostRules()
{
    static const QList<HostRule> rules{
        {MeetingPlatform::Meet, {QStringLiteral("meet.google.com")}},
        {MeetingPlatform::Teams, {QStringLiteral("teams.microsoft.com"), QStringLiteral("teams.live.com")}},
        {MeetingPlatform::Zoom, {QStringLiteral("zoom.us"), QStringLiteral("zoomgov.com")}},
    };
    return rules;
}

bool containsAny(const QString &text, const QStringList &needles)
{
    for (const QString &needle : needles) {
        if (text.contains(needle))
            return true;
    }
    return false;
}

std::optional<MeetingPlatform> matchRules(const QString &text, const QList<HostRule> &rules)
{
    for (const HostRule &rule : rules) {
        if (containsAny(text, rule.hosts))
            return rule.platform;
    }
    return std::nullopt;
}

// The added dot makes the match end at a label boundary: "us02web.zoom.us" is on "zoom.us",
// "notzoom.us" is not.
bool isOnHost(const QString &host, const QString &domain)
{
    return host == domain || host.endsWith(QLatin1Char('.') + domain);
}

/// The platform of a page title that is an address ("meet.google.com/abc-defg-hij",
/// "https://us02web.zoom.us/j/81234567890"): its host is one of the services' or below one.
std::optional<MeetingPlatform> platformFromAddress(const QString &page)
{
    static const QRegularExpression blank(QStringLiteral("\\s"), QRegularExpression::UseUnicodePropertiesOption);
    if (page.contains(blank))
        return std::nullopt;
    // Without a scheme QUrl would read "meet.google.com/abc" as a relative path with no host. A
    // plain one-word title such as "inbox" turns into the host "inbox" here, which then matches no
    // rule.
    const QUrl url(page.contains(QLatin1String("://")) ? page : QStringLiteral("https://") + page, QUrl::StrictMode);
    const QString host = url.isValid() ? url.host() : QString();
    if (host.isEmpty())
        return std::nullopt;
    for (const HostRule &rule : hostRules()) {
        for (const QString &domain : rule.hosts) {
            if (isOnHost(host, domain))
                return rule.platform;
        }
    }
    return std::nullopt;
}

/// The separators between the parts of a browser window's title.
const QRegularExpression &titleSeparator()
{
    // The blanks on both sides are part of the separator, so the hyphens inside a call code such
    // as "abc-defg-hij" do not split it.
    static const QRegularExpression separator(QStringLiteral(" [-\\x{2013}\\x{2014}] "),
                                              QRegularExpression::UseUnicodePropertiesOption);
    return separator;
}

/// @brief The page title inside a browser window's title, lower-cased.
///
/// Browsers append their own name ("… - Google Chrome", "… — Mozilla Firefox", possibly
/// followed by a profile), and Chromium-based ones put the tab's state before it ("… -
/// Camera or microphone recording - Google Chrome"); both are cut off.
QString pageTitleOf(const QString &windowTitle)
{
    QString title = windowTitle.toLower();
    title.remove(QChar(0x200B)); // "Microsoft\u200b Edge"
    title = title.trimmed();
    static const QStringList browserNames{QStringLiteral("google chrome"), QStringLiteral("chromium"),
                                          QStringLiteral("brave"), QStringLiteral("microsoft edge"),
                                          QStringLiteral("mozilla firefox"), QStringLiteral("firefox")};
    static const QStringList tabStates{QStringLiteral("audio playing"), QStringLiteral("audio muted"),
                                       QStringLiteral("camera or microphone recording"),
                                       QStringLiteral("camera and microphone recording"), QStringLiteral("camera recording"),
                                       QStringLiteral("microphone recording"), QStringLiteral("sharing your screen"),
                                       QStringLiteral("tab content shared"), QStringLiteral("network error")};
    // The last part that names a browser, and everything after it, goes.
    QList<qsizetype> cuts; // where each separator begins
    // There is one more part than there are cuts, and cuts[i - 1] is the separator in front of
    // part i. For "meet - abc-defg-hij - google chrome" cuts is {4, 19} and parts is {0, 7, 22}.
    QList<qsizetype> parts{0}; // where each part begins
    for (auto it = titleSeparator().globalMatch(title); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        cuts << m.capturedStart();
        parts << m.capturedEnd();
    }
    // Part 0 is left out, so a title consisting of just a browser name survives.
    for (qsizetype i = parts.size() - 1; i > 0; --i) {
        // Runs to the end of the title, not to the next separator. In "x - google chrome - work"
        // the text from part 1 starts with the browser name, so the profile goes with it.
        const QString part = title.mid(parts[i]);
        const bool isBrowserName = std::any_of(browserNames.cbegin(), browserNames.cend(),
                                               [&](const QString &name) { return part.startsWith(name); });
        if (isBrowserName) {
            title.truncate(cuts[i - 1]);
            // Both lists shrink together with the title, so that the loop over the tab states
            // starts at the last part still there.
            parts.resize(i);
            cuts.resize(i - 1);
            break;
        }
    }
    // Then the tab's states, last first.
    for (qsizetype i = parts.size() - 1; i > 0 && tabStates.contains(title.mid(parts[i])); --i)
        title.truncate(cuts[i - 1]);
    return title.trimmed();
}

// Either half of the window class may identify the browser. The comparison is with whole names, so
// the table in browsers() has to be lower-case and complete.
bool isBrowser(const MeetingDataService::BrowserApp &browser, const DesktopWindow &window)
{
    return browser.windowClasses.contains(window.owner.toLower()) || browser.windowClasses.contains(window.instance.toLower());
}

} // namespace

MeetingDataService::MeetingDataService(QObject *parent)
    : MeetingDataService({}, Clock::system(), Sleeper::system(), parent)
{
}

MeetingDataService::MeetingDataService(Sources sources, Clock &clock, Sleeper &sleeper, QObject *parent)
    : QObject(parent)
    , m_sources(std::move(sources))
    , m_clock(clock)
    , m_sleeper(sleeper)
{
    // Each reader is defaulted separately, so a caller can supply one and still get the desktop's
    // own for the other.
    if (!m_sources.windows)
        m_sources.windows = std::make_shared<XcbWindowListReader>();
    if (!m_sources.streams)
        m_sources.streams = std::make_shared<PulsePlaybackStreamReader>();
}

// Ends a loop that is waiting in its sleep; its QPointer keeps it from touching the destroyed
// object.
MeetingDataService::~MeetingDataService()
{
    m_loopToken.cancel();
}

// Can be called again while monitoring: the old loop's token is cancelled first, so one loop
// replaces another instead of running beside it. A QCoro task starts at once, so the first pass
// has run, and may have emitted currentMeetingChanged, before this returns.
void MeetingDataService::startMonitoring()
{
    m_loopToken.cancel();
    m_loopToken = CancelToken();
    m_monitoring = true;
    pollLoop(QPointer<MeetingDataService>(this), m_loopToken);
}

void MeetingDataService::stopMonitoring()
{
    m_loopToken.cancel();
    m_monitoring = false;
    // Forgetting the last hit keeps a later start from reviving this meeting through the
    // stickiness in runPass().
    m_lastDetectedPlatform.reset();
    m_lastDetectedAtMs = 0;
    setCurrentMeeting(std::nullopt);
}

QCoro::Task<void> MeetingDataService::pollLoop(QPointer<MeetingDataService> self, CancelToken token)
{
    while (self && !token.isCancelled()) {
        self->runPass();
        // The sleeper and the interval are fetched before the wait because the service may be gone
        // when it ends; the loop condition then tests self again. The sleeper itself has to
        // outlive the wait. Reading the interval each round lets a changed value apply from the
        // next wait.
        Sleeper &sleeper = self->m_sleeper;
        const auto interval = self->pollInterval;
        try {
            co_await sleeper.sleep(interval, token);
        } catch (const CancellationError &) {
            // Cancelling during the sleep arrives as this exception and is the normal way out.
            co_return;
        }
    }
}

// A miss does not end the meeting while the last real hit is recent enough. With a stickiness of
// 10000 ms and a hit at 5000, a miss at 15000 still keeps the meeting and one at 15001 clears it.
// The bridging branch leaves the time of the hit alone, otherwise the meeting would never expire.
// The monotonic clock keeps changes of the system time out of this.
void MeetingDataService::runPass()
{
    const std::optional<MeetingPlatform> found = detectPlatform();
    const qint64 now = m_clock.monotonicMs();
    if (found) {
        m_lastDetectedPlatform = found;
        m_lastDetectedAtMs = now;
        applyDetection(found);
    } else if (m_lastDetectedPlatform && now - m_lastDetectedAtMs <= detectionStickiness.count()) {
        applyDetection(m_lastDetectedPlatform);
    } else {
        m_lastDetectedPlatform.reset();
        setCurrentMeeting(std::nullopt);
    }
}

void MeetingDataService::applyDetection(std::optional<MeetingPlatform> platform)
{
    if (!platform) {
        setCurrentMeeting(std::nullopt);
        return;
    }
    // Seeing the same platform again keeps the existing record, and with it the time of first
    // detection. A different platform replaces it at once.
    if (m_currentMeeting && m_currentMeeting->platform == *platform)
        return;
    setCurrentMeeting(meetingInfo(*platform, m_clock.now()));
    qCInfo(lcMeetingData, "Detected meeting platform: %s", qUtf8Printable(rawValue(*platform)));
}

void MeetingDataService::setCurrentMeeting(std::optional<MeetingInfo> meeting)
{
    // Passes that find nothing while there is no meeting stay silent, so listeners are not woken
    // on each poll.
    if (!meeting && !m_currentMeeting)
        return;
    m_currentMeeting = std::move(meeting);
    Q_EMIT currentMeetingChanged();
}

// The streams are consulted both when the windows cannot be read and when they show no call. An
// unreadable source is logged once rather than on each pass, and counts as no detection.
std::optional<MeetingPlatform> MeetingDataService::detectPlatform()
{
    const std::optional<DesktopWindowList> windows = m_sources.windows->read();
    if (windows) {
        if (auto platform = platformFromBrowsers(*windows))
            return platform;
        if (auto platform = platformFromWindows(*windows))
            return platform;
    } else if (!m_windowsUnreadableLogged) {
        m_windowsUnreadableLogged = true;
        qCInfo(lcMeetingData, "Meeting detection cannot read window titles: %s",
               qUtf8Printable(m_sources.windows->unavailableReason()));
    }
    const std::optional<QList<PlaybackStream>> streams = m_sources.streams->read();
    if (streams)
        return platformFromStreams(*streams);
    if (!m_streamsUnreadableLogged) {
        m_streamsUnreadableLogged = true;
        qCInfo(lcMeetingData, "Meeting detection cannot read the sound server's playback streams: %s",
               qUtf8Printable(m_sources.streams->unavailableReason()));
    }
    return std::nullopt;
}

// The order decides which browser platformFromBrowsers() tries first when none is in front. The
// table is static, so the pointers kept there stay valid.
const QList<MeetingDataService::BrowserApp> &MeetingDataService::browsers()
{
    static const QList<BrowserApp> table{
        {QStringLiteral("Google Chrome"), {QStringLiteral("google-chrome")}},
        {QStringLiteral("Chromium"), {QStringLiteral("chromium"), QStringLiteral("chromium-browser")}},
        {QStringLiteral("Brave Browser"), {QStringLiteral("brave-browser")}},
        {QStringLiteral("Microsoft Edge"), {QStringLiteral("microsoft-edge")}},
        {QStringLiteral("Firefox"), {QStringLiteral("firefox"), QStringLiteral("firefox-esr")}},
    };
    return table;
}

std::optional<MeetingPlatform> MeetingDataService::platformFromURL(const QString &url)
{
    const QString lower = url.toLower();
    const QUrl parsed(lower, QUrl::StrictMode);
    const QString tested = parsed.isValid() && !parsed.host().isEmpty() ? parsed.host() : lower;
    return matchRules(tested, hostRules());
}

std::optional<MeetingPlatform> MeetingDataService::platformFromPageTitle(const QString &title)
{
    const QString page = pageTitleOf(title);
    if (page.isEmpty())
        return std::nullopt;
    // A page without a title of its own shows its address.
    if (auto platform = platformFromAddress(page))
        return platform;
    // Otherwise only the titles the services' own call pages carry: a page about one of
    // them (a search, a video, a job advert) names it too, but never in these shapes.
    static const QRegularExpression meetCall(QStringLiteral("^meet [-\\x{2013}\\x{2014}] [a-z]{3}-[a-z]{4}-[a-z]{3}$"),
                                             QRegularExpression::UseUnicodePropertiesOption);
    // "Meet - abc-defg-hij - Google Chrome" arrives here as "meet - abc-defg-hij" and matches.
    if (page == QLatin1String("google meet") || meetCall.match(page).hasMatch())
        return MeetingPlatform::Meet;
    static const QLatin1String teamsSuffix(" | microsoft teams");
    if (page.endsWith(teamsSuffix)) {
        static const QStringList callWords{QStringLiteral("meeting"), QStringLiteral("in call"), QStringLiteral("call with"),
                                           QStringLiteral("huddle"), QStringLiteral("live event"),
                                           QStringLiteral("screen sharing")};
        // The suffix is taken off before the search, so the words must come from the page's own
        // part: "weekly meeting | microsoft teams" counts, "chat | microsoft teams" does not.
        if (containsAny(page.chopped(teamsSuffix.size()), callWords))
            return MeetingPlatform::Teams;
        return std::nullopt;
    }
    // Whole titles only: "zoom meeting tips" is not a call.
    if (page == QLatin1String("zoom meeting") || page == QLatin1String("zoom webinar"))
        return MeetingPlatform::Zoom;
    return std::nullopt;
}

std::optional<MeetingPlatform> MeetingDataService::platformFromBrowsers(const DesktopWindowList &list)
{
    QList<const BrowserApp *> running;
    for (const BrowserApp &browser : browsers()) {
        for (const DesktopWindow &window : list.windows) {
            if (isBrowser(browser, window)) {
                // Leaving the inner loop here lists a browser once however many windows it has.
                running.append(&browser);
                break;
            }
        }
    }
    for (const BrowserApp *browser : running) {
        if (browser->windowClasses.contains(list.frontOwner.toLower())) {
            // A browser in front is the sole one examined. The loop must be left right after the
            // assignment, which replaces the list being walked.
            running = {browser};
            break;
        }
    }
    for (const BrowserApp *browser : running) {
        // The browser's front-most window carries its front tab.
        for (const DesktopWindow &window : list.windows) {
            if (!isBrowser(*browser, window))
                continue;
            if (auto platform = platformFromPageTitle(window.title))
                return platform;
            // One window per browser is tested, so the result depends on list.windows running from
            // front to back.
            break;
        }
    }
    return std::nullopt;
}

// The owner selects the client, but a call word in the title is required too, since the client's
// main window is open without a call. An owner containing "zoom" is decided there and not tried as
// Teams.
std::optional<MeetingPlatform> MeetingDataService::platformFromWindow(const QString &owner, const QString &title)
{
    const QString o = owner.toLower();
    const QString t = title.toLower();
    if (o.contains(QLatin1String("zoom"))) {
        static const QStringList zoom{QStringLiteral("meeting"), QStringLiteral("webinar"), QStringLiteral("breakout"),
                                      QStringLiteral("waiting room"), QStringLiteral("screen sharing"),
                                      QStringLiteral("sharing toolbar")};
        return containsAny(t, zoom) ? std::optional(MeetingPlatform::Zoom) : std::nullopt;
    }
    if (o.contains(QLatin1String("teams"))) {
        static const QStringList teams{QStringLiteral("meeting"), QStringLiteral("in call"), QStringLiteral("huddle"),
                                       QStringLiteral("live event"), QStringLiteral("screen sharing")};
        return containsAny(t, teams) ? std::optional(MeetingPlatform::Teams) : std::nullopt;
    }
    return std::nullopt;
}

// A call window belonging to the front application wins; failing that, the first one in list order
// is taken.
std::optional<MeetingPlatform> MeetingDataService::platformFromWindows(const DesktopWindowList &list)
{
    const QString front = list.frontOwner.trimmed().toLower();
    std::optional<MeetingPlatform> remembered;
    for (const DesktopWindow &window : list.windows) {
        const QString owner = window.owner.toLower();
        const QString title = window.title.trimmed();
        if (owner.isEmpty() || title.isEmpty())
            continue;
        const std::optional<MeetingPlatform> platform = platformFromWindow(owner, title);
        if (!platform)
            continue;
        // Containment is tested both ways because the two names may differ in length. An empty
        // front name has to be excluded, as every string contains the empty one and the first call
        // window would pass as front.
        if (!front.isEmpty() && (front.contains(owner) || owner.contains(front)))
            return platform;
        if (!remembered)
            remembered = platform;
    }
    return remembered;
}

std::optional<MeetingPlatform> MeetingDataService::platformFromStreams(const QList<PlaybackStream> &streams)
{
    for (const PlaybackStream &stream : streams) {
        // A corked stream is paused, so it is no sign of a call in progress.
        if (stream.corked)
            continue;
        // The line break keeps a match from spanning the end of one name and the start of the
        // other.
        const QString names = stream.applicationName.toLower() + QLatin1Char('\n') + stream.binary.toLower();
        if (names.contains(QLatin1String("zoom")))
            return MeetingPlatform::Zoom;
        if (names.contains(QLatin1String("teams")))
            return MeetingPlatform::Teams;
    }
    return std::nullopt;
}

// Detection learns only the platform, so the participants are fixed labels and the quality is a
// constant, not a measurement.
MeetingInfo MeetingDataService::meetingInfo(MeetingPlatform platform, const QDateTime &detectedAt)
{
    MeetingInfo info;
    info.platform = platform;
    info.connectionQuality = ConnectionQuality::Good;
    info.detectedAt = detectedAt;
    switch (platform) {
    case MeetingPlatform::Zoom:
        info.participants = {QStringLiteral("You"), QStringLiteral("Zoom Participant")};
        break;
    case MeetingPlatform::Teams:
        info.participants = {QStringLiteral("You"), QStringLiteral("Teams Participant")};
        break;
    case MeetingPlatform::Meet:
        info.participants = {QStringLiteral("You"), QStringLiteral("Meet Participant")};
        break;
    case MeetingPlatform::Unknown:
        info.participants = {QStringLiteral("You"), QStringLiteral("Participant")};
        break;
    }
    // The lists above hold two names each, giving 2; the floor would also cover a platform value
    // that no case handles. The type is spelled out because the literal and size() differ in type.
    info.participantCount = std::max<qint64>(2, info.participants.size());
    return info;
}
