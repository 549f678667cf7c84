// SPDX-License-Identifier: MIT
#pragma once

#include "Utilities/CancelToken.h"
#include "model/MeetingInfo.h"
#include "platform/core/PlaybackStreamReader.h"
#include "platform/core/WindowListReader.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

class Clock;
class Sleeper;

/// @brief Finds out which call platform (Zoom, Microsoft Teams, Google Meet) the user is in.
///
/// Every few seconds, while monitoring, one detection pass looks at the browsers' front
/// windows (their titles carry the front tab's page title), then at the windows of the
/// desktop call applications, then at the applications playing sound. A detection stays
/// valid for a while after it was last seen, so that a brief focus change does not make
/// the meeting card flicker. The result is published as currentMeeting().
///
/// Where the desktop or the sound server cannot be read, that source yields nothing and
/// the log says so once. Lives on the main thread.
class MeetingDataService : public QObject
{
    Q_OBJECT
public:
    /// @brief Where a detection pass looks; null members fall back to the X server and the sound server.
    struct Sources
    {
        std::shared_ptr<WindowListReader> windows;
        std::shared_ptr<PlaybackStreamReader> streams;
    };

    /// @brief A browser whose window titles stand in for its front tab's address.
    struct BrowserApp
    {
        QString name;
        /// Window class or instance names of the browser, lower-case.
        QStringList windowClasses;
    };

    explicit MeetingDataService(QObject *parent = nullptr);
    MeetingDataService(Sources sources, Clock &clock, Sleeper &sleeper, QObject *parent = nullptr);
    ~MeetingDataService() override;

    /// The meeting shown to the user, if any.
    [[nodiscard]] const std::optional<MeetingInfo> &currentMeeting() const { return m_currentMeeting; }
    [[nodiscard]] bool isMonitoring() const { return m_monitoring; }

    /// Starts (or restarts) the polling loop; a restart keeps the current detection.
    void startMonitoring();
    /// Ends the loop and forgets the detection; currentMeeting() is empty at once.
    void stopMonitoring();
    /// Publishes a detection: none clears the meeting; the same platform changes nothing.
    void applyDetection(std::optional<MeetingPlatform> platform);
    /// One detection pass with stickiness applied, as the loop runs it.
    void runPass();
    /// One detection pass: browsers, then application windows, then playback streams.
    [[nodiscard]] std::optional<MeetingPlatform> detectPlatform();

    /// Pause between two passes.
    std::chrono::milliseconds pollInterval{3000};
    /// How long a detection survives passes that find nothing.
    std::chrono::milliseconds detectionStickiness{10000};

    /// The browsers, in the order they are asked.
    static const QList<BrowserApp> &browsers();
    /// The platform of a page address (its host), or of any text tested whole.
    [[nodiscard]] static std::optional<MeetingPlatform> platformFromURL(const QString &url);
    /// @brief The platform of a browser window's title, which carries its front tab's page
    /// title (or its address, for a page without a title).
    ///
    /// Only the shapes of the services' own pages count: a Meet call ("Meet - abc-defg-hij")
    /// or Meet's start page, a Teams call ("Meeting with … | Microsoft Teams"), the Zoom web
    /// client ("Zoom Meeting", "Zoom Webinar"), or an address on one of their hosts. Pages
    /// that merely mention a service, such as a search, a video or a job advert, count as none.
    [[nodiscard]] static std::optional<MeetingPlatform> platformFromPageTitle(const QString &title);
    /// The browsers' verdict: only the front browser when one is in front, else each in table order.
    [[nodiscard]] static std::optional<MeetingPlatform> platformFromBrowsers(const DesktopWindowList &list);
    /// The platform of one desktop call application's window.
    [[nodiscard]] static std::optional<MeetingPlatform> platformFromWindow(const QString &owner, const QString &title);
    /// The application windows' verdict: the front application's match wins, else the first.
    [[nodiscard]] static std::optional<MeetingPlatform> platformFromWindows(const DesktopWindowList &list);
    /// The platform of an application playing sound.
    [[nodiscard]] static std::optional<MeetingPlatform> platformFromStreams(const QList<PlaybackStream> &streams);
    /// The meeting card's contents for @p platform.
    [[nodiscard]] static MeetingInfo meetingInfo(MeetingPlatform platform, const QDateTime &detectedAt);

Q_SIGNALS:
    void currentMeetingChanged();

private:
    static QCoro::Task<void> pollLoop(QPointer<MeetingDataService> self, CancelToken token);
    void setCurrentMeeting(std::optional<MeetingInfo> meeting);

    Sources m_sources;
    Clock &m_clock;
    Sleeper &m_sleeper;
    std::optional<MeetingInfo> m_currentMeeting;
    bool m_monitoring = false;
    CancelToken m_loopToken;
    std::optional<MeetingPlatform> m_lastDetectedPlatform;
    qint64 m_lastDetectedAtMs = 0;
    bool m_windowsUnreadableLogged = false;
    bool m_streamsUnreadableLogged = false;
};
