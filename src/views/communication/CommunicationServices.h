// SPDX-License-Identifier: MIT
#pragma once

class CalendarAccess;
class CalendarConsentRequest;
class MailApplication;

/// @brief The services the e-mail composer needs beyond the workspace's own: the user's mail
/// application and calendars. The composition root (main.cpp) makes them once and installs
/// them here for the life of the process; a sheet made without them (none installed) hands
/// its draft to the clipboard and writes no calendar event.
struct CommunicationServices
{
    MailApplication *mail = nullptr;
    CalendarAccess *calendar = nullptr;
    /// The app's question before it first uses the calendars, which a sheet shows.
    CalendarConsentRequest *calendarConsent = nullptr;

    /// Installs @p services (which outlive every sheet); null removes them.
    static void install(const CommunicationServices *services);
    /// @return the installed services, or null.
    [[nodiscard]] static const CommunicationServices *installed();
};
