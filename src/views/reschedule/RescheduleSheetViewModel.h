// SPDX-License-Identifier: MIT
#pragma once

#include "CalendarConsentRequest.h"
#include "KeyedRowsModel.h"
#include "RescheduleCalendarModel.h"
#include "ai/SmartSchedulingService.h"
#include "model/Interview.h"
#include "model/ModelContext.h"
#include "model/SchedulingSuggestion.h"

#include <QCoroTask>
#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimeZone>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AuthService;
class CalendarAccess;
class Candidate;
class Clock;
class ScopedRecordLists;

/// @brief The reschedule sheet of one interview: the new start time (picked from suggested
/// slots or on the month calendar), whether the calendar event is written, and, for an
/// interview with a candidate, whether the candidate is told through the e-mail composer.
///
/// Made by the workspace each time the sheet opens, for one interview; it starts loading the
/// suggested slots at once. The slots come from the scheduling service over the workspace's
/// interviews, the role's urgency, the recruiter's and the candidate's zones and, while the
/// user lets the app use their calendars, the calendar's busy time of the next 21 days. A
/// calendar that leaves no slot free gives the slots found without it, each marked so; busy
/// time that cannot be read gives slots marked as not checked against the calendar, and a
/// notice that says why.
///
/// Confirming writes the new time and the update time to the interview, writes its 60-minute
/// calendar event when the switch is on and the calendar may be written, and saves the store
/// without waiting for another writer's lock. A calendar failure keeps the sheet open with its
/// message (the new time is saved all the same); a failed save keeps it open with its message
/// and the changes in memory. Success closes the sheet and, when notifying, asks for the
/// composer for the candidate.
class RescheduleSheetViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The workspace makes the reschedule sheet's model")

    /// The summary: the candidate's initial ("?" without a name), name ("Interview" without
    /// one) and the interview's title (empty without one).
    Q_PROPERTY(QString initial READ initial CONSTANT FINAL)
    Q_PROPERTY(QString candidateName READ candidateName CONSTANT FINAL)
    Q_PROPERTY(QString interviewTitle READ interviewTitle CONSTANT FINAL)

    /// The new start; the chips and the calendar set it.
    Q_PROPERTY(QDateTime rescheduleDate READ rescheduleDate WRITE setRescheduleDate NOTIFY rescheduleDateChanged FINAL)
    Q_PROPERTY(RescheduleCalendarModel *calendar READ calendar CONSTANT FINAL)

    /// The suggested slots, one chip each: key, dateText, accessibleName, dotColor,
    /// urgencyLabel (empty: none), selected, unchecked (not checked against the calendar).
    Q_PROPERTY(KeyedRowsModel *suggestions READ suggestions CONSTANT FINAL)
    Q_PROPERTY(bool loadingSuggestions READ loadingSuggestions NOTIFY suggestionsChanged FINAL)
    /// The last load found busy time in the calendar ("Calendar-aware").
    Q_PROPERTY(bool usedCalendarBusyData READ usedCalendarBusyData NOTIFY suggestionsChanged FINAL)
    /// The last load could not read the calendar's busy time, which the app may read: its
    /// slots are not checked against the calendar. The notice says so and why; empty otherwise.
    Q_PROPERTY(bool busyTimeUnread READ busyTimeUnread NOTIFY suggestionsChanged FINAL)
    Q_PROPERTY(QString busyTimeNotice READ busyTimeNotice NOTIFY suggestionsChanged FINAL)
    /// The highlighted slot's reasons joined with " • "; empty without slots.
    Q_PROPERTY(QString highlightedReasons READ highlightedReasons NOTIFY selectionChanged FINAL)

    /// The user lets the app read (and write) their calendars.
    Q_PROPERTY(bool calendarReadAccess READ calendarReadAccess NOTIFY accessChanged FINAL)
    Q_PROPERTY(bool calendarWriteAccess READ calendarWriteAccess NOTIFY accessChanged FINAL)
    Q_PROPERTY(bool requestingCalendarAccess READ requestingCalendarAccess NOTIFY accessChanged FINAL)
    /// The app's question whether it may use the calendars (the sheet shows its dialog); null
    /// where nobody can be asked.
    Q_PROPERTY(CalendarConsentRequest *consentRequest READ consentRequest CONSTANT FINAL)

    /// "Add/Update calendar event": the user's wish, and whether it holds (it is off while the
    /// calendar may not be written).
    Q_PROPERTY(bool createCalendarEvent READ createCalendarEvent WRITE setCreateCalendarEvent NOTIFY formChanged FINAL)
    Q_PROPERTY(bool calendarEventOn READ calendarEventOn NOTIFY formChanged FINAL)

    /// Notifying is offered only for an interview with a candidate.
    Q_PROPERTY(bool notifyAvailable READ notifyAvailable NOTIFY formChanged FINAL)
    Q_PROPERTY(bool notify READ notify WRITE setNotify NOTIFY formChanged FINAL)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY formChanged FINAL)
    /// The address field shows: notifying a candidate without an address on file.
    Q_PROPERTY(bool emailFieldShown READ emailFieldShown NOTIFY formChanged FINAL)
    Q_PROPERTY(bool willNotify READ willNotify NOTIFY formChanged FINAL)
    Q_PROPERTY(bool canConfirm READ canConfirm NOTIFY formChanged FINAL)

    Q_PROPERTY(bool applying READ applying NOTIFY formChanged FINAL)
    /// The error line; empty when none.
    Q_PROPERTY(QString errorText READ errorText NOTIFY formChanged FINAL)

public:
    struct Services
    {
        ModelContext &context;
        ScopedRecordLists &lists;
        AuthService &auth;
        const Clock &clock;
        /// The user's calendars and the consent to use them; null: no calendar at all.
        CalendarAccess *calendar = nullptr;
        /// The dialog's question (the same one the calendar access asks through); may be null.
        CalendarConsentRequest *consent = nullptr;
        /// The zone of the month calendar's days; the machine's unless a test gives another.
        std::optional<QTimeZone> calendarZone;
    };

    /// The sheet for @p interview, starting from @p date (its start, or now without one).
    RescheduleSheetViewModel(Services services, Interview *interview, QDateTime date, QObject *parent = nullptr);
    ~RescheduleSheetViewModel() override;

    /// Length of the interview's calendar event and of the slots searched.
    static constexpr int kInterviewMinutes = 60;
    /// How far ahead the calendar's busy time is read.
    static constexpr int kLookAheadDays = 21;

    /// Whether @p text may be an e-mail address: trimmed of spaces and tabs (not line breaks),
    /// it holds "@" and "." and has five or more characters. Nothing else is checked.
    [[nodiscard]] static bool isValidEmail(const QString &text);
    /// The colour of a slot's confidence dot: green from 0.7, amber below.
    [[nodiscard]] static QColor confidenceColor(double confidence);
    /// What a screen reader says for a slot: "Tue 3:00 PM, confidence 87 percent".
    [[nodiscard]] static QString chipAccessibleName(const QDateTime &date, double confidence);
    /// Whether two times fall in the same minute.
    [[nodiscard]] static bool sameMinute(const QDateTime &a, const QDateTime &b);

    [[nodiscard]] QString initial() const;
    [[nodiscard]] QString candidateName() const;
    [[nodiscard]] QString interviewTitle() const;
    [[nodiscard]] QDateTime rescheduleDate() const { return m_date; }
    void setRescheduleDate(const QDateTime &date);
    [[nodiscard]] RescheduleCalendarModel *calendar() const { return m_calendar; }
    [[nodiscard]] KeyedRowsModel *suggestions() const { return m_chips; }
    [[nodiscard]] const QList<SchedulingSuggestion> &suggestionList() const { return m_suggestions; }
    [[nodiscard]] bool loadingSuggestions() const { return m_loading; }
    [[nodiscard]] bool usedCalendarBusyData() const { return m_usedBusyData; }
    [[nodiscard]] bool busyTimeUnread() const { return !m_busyTimeUnreadReason.isEmpty(); }
    [[nodiscard]] QString busyTimeNotice() const;
    /// The slot whose reasons show: the first in the date's minute, else the first.
    [[nodiscard]] std::optional<SchedulingSuggestion> highlightedSuggestion() const;
    [[nodiscard]] QString highlightedReasons() const;
    [[nodiscard]] bool calendarReadAccess() const;
    [[nodiscard]] bool calendarWriteAccess() const;
    [[nodiscard]] bool requestingCalendarAccess() const { return m_requesting; }
    [[nodiscard]] CalendarConsentRequest *consentRequest() const { return m_services.consent; }
    [[nodiscard]] bool createCalendarEvent() const { return m_createEvent; }
    void setCreateCalendarEvent(bool on);
    [[nodiscard]] bool calendarEventOn() const { return m_createEvent && calendarWriteAccess(); }
    [[nodiscard]] bool notifyAvailable() const;
    [[nodiscard]] bool notify() const { return m_notify; }
    void setNotify(bool on);
    [[nodiscard]] QString email() const { return m_email; }
    void setEmail(const QString &email);
    [[nodiscard]] bool hadEmailOnFile() const;
    [[nodiscard]] bool emailFieldShown() const;
    [[nodiscard]] bool willNotify() const;
    [[nodiscard]] bool canConfirm() const;
    [[nodiscard]] bool applying() const { return m_applying; }
    [[nodiscard]] QString errorText() const { return m_error; }
    [[nodiscard]] Interview *interview() const { return m_interview; }

    /// Loads the suggested slots again (the sheet does it when it opens).
    Q_INVOKABLE void reloadSuggestions();
    /// Sets the date to the slot @p key.
    Q_INVOKABLE void pickSuggestion(const QString &key);
    /// "Enable Calendar-aware slots": asks the user in the app's dialog; a refusal opens the
    /// app's calendar setting. The slots load again either way.
    Q_INVOKABLE void enableCalendarAwareSlots();
    /// Confirm: moves the interview (see the class).
    Q_INVOKABLE void confirm();
    /// Cancel and the close button.
    Q_INVOKABLE void dismiss();

Q_SIGNALS:
    void rescheduleDateChanged();
    void suggestionsChanged();
    void selectionChanged();
    void accessChanged();
    void formChanged();
    /// The sheet is to close.
    void dismissRequested();
    /// After a confirmation that notifies: the composer for the candidate, with the reschedule
    /// intent.
    void notifyRequested(const QString &candidateId);

private:
    void startLoad();
    void refreshChips();
    void setError(const QString &text);
    void setApplying(bool on);

    static QCoro::Task<void> load(QPointer<RescheduleSheetViewModel> self, quint64 run);
    static QCoro::Task<void> requestAccess(QPointer<RescheduleSheetViewModel> self);
    static QCoro::Task<void> apply(QPointer<RescheduleSheetViewModel> self, bool hadEmailOnFile, bool willNotify);

    Services m_services;
    QPointer<ModelContext> m_context;
    QPointer<Interview> m_interview;
    QDateTime m_date;
    RescheduleCalendarModel *m_calendar;
    KeyedRowsModel *m_chips;
    QList<SchedulingSuggestion> m_suggestions;
    quint64 m_loadRun = 0;
    bool m_loading = false;
    bool m_usedBusyData = false;
    QString m_busyTimeUnreadReason;
    bool m_requesting = false;
    bool m_createEvent = true;
    bool m_notify = true;
    QString m_email;
    bool m_applying = false;
    QString m_error;
};
