// SPDX-License-Identifier: MIT
#pragma once

#include "ai/SmartSchedulingService.h"
#include "integrations/CalendarConsent.h"
#include "platform/core/CalendarStore.h"

#include <QObject>

using BusyInterval = SmartSchedulingService::BusyInterval;

/// @brief The user's busy time in a range, or why it could not be read.
struct CalendarBusyTime
{
    /// Sorted by start, merged so that no two overlap or touch; empty when not read.
    QList<BusyInterval> intervals;
    /// Empty when the busy time was read; otherwise why not, in the interface language. Busy
    /// time that was not read is unknown: nothing may pass for free then.
    QString unreadReason;

    [[nodiscard]] bool read() const { return unreadReason.isEmpty(); }
};

/// @brief The rest of the app's view of the user's calendars: whether it may use them (the
/// user's in-app consent, asked in the app's own dialog), their busy time for the slot
/// suggestions, and the way to the app's own calendar setting.
class CalendarAccess : public QObject
{
    Q_OBJECT
    /// The user allowed the app to use their calendars.
    Q_PROPERTY(bool granted READ granted NOTIFY consentChanged)
public:
    /// @p store lives longer than this object.
    explicit CalendarAccess(CalendarStore &store, QObject *parent = nullptr);

    [[nodiscard]] CalendarStore &store() const { return m_store; }
    [[nodiscard]] CalendarConsent consent() const;
    [[nodiscard]] bool granted() const { return consent() == CalendarConsent::Granted; }
    /// Stores the user's answer (the app's calendar setting writes it too).
    void setConsent(CalendarConsent consent);

    /// The dialog that asks the user (not owned; none: nobody can be asked, which counts as a no).
    void setPrompt(CalendarConsentPrompt *prompt) { m_prompt = prompt; }

    /// @brief Makes sure the app may use the calendars: true at once when the user already
    /// allowed it; otherwise (never asked, or refused before) asks in the app's dialog and keeps
    /// the answer. @return whether the app may now use them. Never throws.
    QCoro::Task<bool> requestCalendarAccess();

    /// @brief The user's busy time between @p start and @p end over every enabled calendar,
    /// sorted by start, merged so that no two intervals overlap or touch. None for an empty or
    /// reversed range. Not read, with the reason, without consent and when any of it cannot be
    /// read (the service fails or does not answer in time, an event goes past the read's
    /// limits; logged). Never throws.
    QCoro::Task<CalendarBusyTime> fetchCalendarBusyTime(QDateTime start, QDateTime end);

    /// @brief The busy time that @p occurrences take: all-day occurrences whole, timed ones
    /// unless marked free; cancelled and zero-length ones never; each at its full extent;
    /// sorted and merged.
    [[nodiscard]] static QList<BusyInterval> busyIntervals(const QList<CalendarOccurrence> &occurrences);
    /// @brief Merges @p sorted (by start): an interval that starts no later than the current
    /// one ends joins it, up to the later of the two ends.
    [[nodiscard]] static QList<BusyInterval> mergeBusyIntervals(const QList<BusyInterval> &sorted);

    /// Why busy time could not be read, for a read that failed as @p kind, in the interface
    /// language.
    [[nodiscard]] static QString unreadReason(CalendarStoreError::Kind kind);

    /// Asks for the app's own calendar setting to be shown (calendarSettingsRequested()).
    Q_INVOKABLE void openCalendarPrivacySettings();

Q_SIGNALS:
    void consentChanged();
    /// The app's calendar setting should be shown: the settings window opens at it.
    void calendarSettingsRequested();

private:
    CalendarStore &m_store;
    CalendarConsentPrompt *m_prompt = nullptr;
};
