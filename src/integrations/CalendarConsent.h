// SPDX-License-Identifier: MIT
#pragma once

#include <QCoroTask>

/// @brief Whether the user lets the app use their calendars. Asked by the app itself (the
/// desktop calendar service has no permission of its own) and kept in the user defaults.
enum class CalendarConsent {
    NotAsked, ///< never asked, or the answer was forgotten
    Denied,   ///< the user said no
    Granted,  ///< the user allowed reading and writing events
};

namespace CalendarConsentStore {

/// The user-defaults key of the answer: "granted", "denied", absent when not asked.
inline constexpr char kKey[] = "CalendarAccess";

/// @return the stored answer; anything but "granted" or "denied" counts as not asked.
[[nodiscard]] CalendarConsent read();
/// Stores @p consent (NotAsked removes the answer).
void write(CalendarConsent consent);

} // namespace CalendarConsentStore

/// @brief Asks the user, in the app's own dialog, whether the app may use their calendars.
class CalendarConsentPrompt
{
public:
    virtual ~CalendarConsentPrompt() = default;
    /// @return true when the user allowed it, false when they refused or closed the dialog.
    virtual QCoro::Task<bool> askForCalendarAccess() = 0;
};
