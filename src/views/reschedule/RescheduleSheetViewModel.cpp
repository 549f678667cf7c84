// SPDX-License-Identifier: MIT
#include "RescheduleSheetViewModel.h"

#include "CalendarConsentRequest.h"
#include "ScopedRecordLists.h"
#include "TaskFailure.h"
#include "TextPicker.h"
#include "Utilities/Clock.h"
#include "Utilities/Formatters.h"
#include "Utilities/Graphemes.h"
#include "Utilities/Localization.h"
#include "Utilities/Logging.h"
#include "auth/AuthService.h"
#include "integrations/CalendarAccess.h"
#include "integrations/InterviewCalendarEventService.h"
#include "model/Candidate.h"
#include "model/Interview.h"
#include "model/JobPosting.h"
#include "model/ModelContext.h"
#include "model/StoreError.h"
#include "model/User.h"

#include <QVariantMap>

VELQ_LOGGING_CATEGORY(lcReschedule, "reschedule")

namespace {

/// The reason a slot found without the calendar's busy time carries.
constexpr char kCalendarFullReason[] = "Calendar is full around this period. Verify manually.";
/// The reason every slot carries when the calendar's busy time could not be read.
constexpr char kNotCheckedReason[] = "Not checked against your calendar. Verify manually.";
constexpr char kNotCheckedReasonRu[] = "Не сверено с вашим календарём. Проверьте вручную.";

/// The zone named @p id, if it names one.
std::optional<QTimeZone> zoneNamed(const std::optional<QString> &id)
{
    if (!id || id->isEmpty())
        return std::nullopt;
    QTimeZone zone(id->toUtf8());
    if (!zone.isValid())
        return std::nullopt;
    return zone;
}

} // namespace

RescheduleSheetViewModel::RescheduleSheetViewModel(Services services, Interview *interview, QDateTime date,
                                                   QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_context(&services.context)
    , m_interview(interview)
    , m_date(date.isValid() ? date : services.clock.now())
    , m_calendar(new RescheduleCalendarModel(services.clock,
                                             services.calendarZone.value_or(QTimeZone::systemTimeZone()), this))
    , m_chips(new KeyedRowsModel(QStringLiteral("key"),
                                 {"key", "dateText", "accessibleName", "dotColor", "urgencyLabel", "selected", "unchecked"},
                                 this))
{
    m_calendar->setSelection(m_date);
    connect(m_calendar, &RescheduleCalendarModel::selectionChanged, this,
            [this] { setRescheduleDate(m_calendar->selection()); });
    connect(&TextPicker::instance(), &TextPicker::languageChanged, this, &RescheduleSheetViewModel::refreshChips);
    if (m_services.calendar) {
        connect(m_services.calendar, &CalendarAccess::consentChanged, this, [this] {
            Q_EMIT accessChanged();
            Q_EMIT formChanged();
        });
    }
    startLoad();
}

RescheduleSheetViewModel::~RescheduleSheetViewModel() = default;

// --- rules ---------------------------------------------------------------------------------

bool RescheduleSheetViewModel::isValidEmail(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(text.at(start)))
        ++start;
    while (end > start && blank(text.at(end - 1)))
        --end;
    const QString trimmed = text.mid(start, end - start);
    return trimmed.contains(QLatin1Char('@')) && trimmed.contains(QLatin1Char('.')) && Graphemes::count(trimmed) > 4;
}

QColor RescheduleSheetViewModel::confidenceColor(double confidence)
{
    return confidence >= 0.7 ? QColor::fromHsvF(0.4f, 0.6f, 0.75f) : QColor::fromHsvF(0.1f, 0.55f, 0.85f);
}

QString RescheduleSheetViewModel::chipAccessibleName(const QDateTime &date, double confidence)
{
    const QString language = TextPicker::instance().language();
    return catalogueText(QStringLiteral("%1, confidence %2 percent"))
        .arg(Formatters::weekdayAndTime(date, language))
        .arg(static_cast<int>(confidence * 100));
}

bool RescheduleSheetViewModel::sameMinute(const QDateTime &a, const QDateTime &b)
{
    if (!a.isValid() || !b.isValid())
        return false;
    const auto minute = [](const QDateTime &d) {
        const qint64 s = d.toSecsSinceEpoch();
        return s >= 0 ? s / 60 : (s - 59) / 60;
    };
    return minute(a) == minute(b);
}

// --- the summary -------------------------------------------------------------------------------

QString RescheduleSheetViewModel::candidateName() const
{
    const std::optional<QString> name = m_interview ? m_interview->candidateName() : std::nullopt;
    return name ? *name : QStringLiteral("Interview");
}

QString RescheduleSheetViewModel::initial() const
{
    const std::optional<QString> name = m_interview ? m_interview->candidateName() : std::nullopt;
    if (!name || name->isEmpty())
        return QStringLiteral("?");
    return Graphemes::prefix(*name, 1).toUpper();
}

QString RescheduleSheetViewModel::interviewTitle() const
{
    return m_interview ? m_interview->title().value_or(QString()) : QString();
}

// --- the form ----------------------------------------------------------------------------------

void RescheduleSheetViewModel::setRescheduleDate(const QDateTime &date)
{
    if (!date.isValid() || date == m_date)
        return;
    m_date = date;
    m_calendar->setSelection(date);
    Q_EMIT rescheduleDateChanged();
    refreshChips();
}

bool RescheduleSheetViewModel::calendarReadAccess() const
{
    return m_services.calendar && m_services.calendar->granted();
}

bool RescheduleSheetViewModel::calendarWriteAccess() const
{
    // The app's consent covers reading and writing alike.
    return calendarReadAccess();
}

void RescheduleSheetViewModel::setCreateCalendarEvent(bool on)
{
    if (on == m_createEvent)
        return;
    m_createEvent = on;
    Q_EMIT formChanged();
}

bool RescheduleSheetViewModel::notifyAvailable() const
{
    return m_interview && m_interview->candidate();
}

void RescheduleSheetViewModel::setNotify(bool on)
{
    if (on == m_notify)
        return;
    m_notify = on;
    Q_EMIT formChanged();
}

void RescheduleSheetViewModel::setEmail(const QString &email)
{
    if (email == m_email)
        return;
    m_email = email;
    Q_EMIT formChanged();
}

bool RescheduleSheetViewModel::hadEmailOnFile() const
{
    const Candidate *candidate = m_interview ? m_interview->candidate() : nullptr;
    // An empty address counts as one on file.
    return candidate && candidate->email().has_value();
}

bool RescheduleSheetViewModel::emailFieldShown() const
{
    return notifyAvailable() && m_notify && !hadEmailOnFile();
}

bool RescheduleSheetViewModel::willNotify() const
{
    return notifyAvailable() && m_notify && (hadEmailOnFile() || isValidEmail(m_email));
}

bool RescheduleSheetViewModel::canConfirm() const
{
    if (m_applying || !m_interview)
        return false;
    // A typed address that cannot be one holds Confirm back; an empty field does not.
    return !(emailFieldShown() && !m_email.isEmpty() && !isValidEmail(m_email));
}

void RescheduleSheetViewModel::setError(const QString &text)
{
    if (text == m_error)
        return;
    m_error = text;
    Q_EMIT formChanged();
}

void RescheduleSheetViewModel::setApplying(bool on)
{
    if (on == m_applying)
        return;
    m_applying = on;
    Q_EMIT formChanged();
}

void RescheduleSheetViewModel::dismiss()
{
    Q_EMIT dismissRequested();
}

// --- suggested slots ---------------------------------------------------------------------------

void RescheduleSheetViewModel::reloadSuggestions() { startLoad(); }

void RescheduleSheetViewModel::startLoad()
{
    const quint64 run = ++m_loadRun;
    if (!m_loading) {
        m_loading = true;
        Q_EMIT suggestionsChanged();
    }
    TaskFailure::runDetached(load(this, run), [self = QPointer(this), run](const QString &text) {
        qCWarning(lcReschedule, "RescheduleSheet.load failed: %s", qUtf8Printable(text));
        if (self && run == self->m_loadRun && self->m_loading) {
            self->m_loading = false;
            Q_EMIT self->suggestionsChanged();
        }
    });
}

QCoro::Task<void> RescheduleSheetViewModel::load(QPointer<RescheduleSheetViewModel> self, quint64 run)
{
    const QDateTime now = self->m_services.clock.now();
    QDateTime windowEnd = now.addDays(kLookAheadDays);
    if (!windowEnd.isValid())
        windowEnd = now.addSecs(qint64(kLookAheadDays) * 86400);

    CalendarBusyTime busyTime;
    const bool readsCalendar = self->calendarReadAccess();
    if (readsCalendar) {
        CalendarAccess *calendar = self->m_services.calendar;
        busyTime = co_await calendar->fetchCalendarBusyTime(now, windowEnd);
    }
    const QList<BusyInterval> &busy = busyTime.intervals;
    // Only the latest load of this sheet writes: an earlier one that ends later is dropped.
    if (!self || run != self->m_loadRun)
        co_return;
    Interview *interview = self->m_interview;
    if (!interview) {
        self->m_loading = false;
        Q_EMIT self->suggestionsChanged();
        co_return;
    }

    const User *user = self->m_services.auth.currentUser();
    const QTimeZone recruiterZone =
        zoneNamed(user ? user->timezone() : std::nullopt).value_or(QTimeZone::systemTimeZone());
    Candidate *candidate = interview->candidate();
    const std::optional<QTimeZone> candidateZone = zoneNamed(candidate ? candidate->timezone() : std::nullopt);
    JobPosting *posting = interview->jobPosting();
    if (!posting && candidate)
        posting = candidate->jobPosting();

    // The habits are learnt from the interviews the home screen works on: the workspace's,
    // without the archived ones, which no longer say when the user interviews.
    QList<Interview *> history;
    for (Interview *i : self->m_services.lists.interviews()) {
        if (!i->isArchived())
            history.append(i);
    }
    const SchedulingContext context = SmartSchedulingService::buildContext(history, recruiterZone, recruiterZone);
    const double urgency = SmartSchedulingService::urgencyScore(posting, candidate, now, recruiterZone);
    const SmartSchedulingService::HourRange hours =
        SmartSchedulingService::candidateAdjustedHourRange(context.preferredHourRange, recruiterZone, candidateZone, now);
    QList<SchedulingSuggestion> slots = SmartSchedulingService::suggestSlots(
        context.preferredDays, hours, urgency, recruiterZone, candidateZone, busy, kInterviewMinutes, now);
    if (slots.isEmpty() && !busy.isEmpty()) {
        // The calendar leaves nothing free: the slots found without it, each marked.
        const QString reason = catalogueText(QString::fromLatin1(kCalendarFullReason));
        const QList<SchedulingSuggestion> unconstrained = SmartSchedulingService::suggestSlots(
            context.preferredDays, hours, urgency, recruiterZone, candidateZone, {}, kInterviewMinutes, now);
        for (const SchedulingSuggestion &s : unconstrained) {
            SchedulingSuggestion marked = s;
            marked.id = QUuid::createUuid();
            marked.reasons.append(reason);
            slots.append(marked);
        }
    }
    // Busy time that could not be read is unknown: the slots say they were not checked.
    const bool unchecked = readsCalendar && !busyTime.read();
    if (unchecked) {
        const QString reason = localizeText(QString::fromLatin1(kNotCheckedReason), QString::fromUtf8(kNotCheckedReasonRu));
        for (SchedulingSuggestion &s : slots)
            s.reasons.append(reason);
    }
    qCInfo(lcReschedule, "RescheduleSheet.load slots=%lld busy=%lld unchecked=%d", static_cast<long long>(slots.size()),
           static_cast<long long>(busy.size()), int(unchecked));
    self->m_usedBusyData = !busy.isEmpty();
    self->m_busyTimeUnreadReason = unchecked ? busyTime.unreadReason : QString();
    self->m_suggestions = slots;
    self->m_loading = false;
    self->refreshChips();
    Q_EMIT self->suggestionsChanged();
}

QString RescheduleSheetViewModel::busyTimeNotice() const
{
    if (!busyTimeUnread())
        return {};
    return localizeText(QStringLiteral("Busy time not checked. %1 The slots below may clash with your meetings."),
                        QStringLiteral("Занятость не проверена. %1 Слоты ниже могут пересекаться с вашими встречами."))
        .arg(m_busyTimeUnreadReason);
}

std::optional<SchedulingSuggestion> RescheduleSheetViewModel::highlightedSuggestion() const
{
    for (const SchedulingSuggestion &s : m_suggestions) {
        if (sameMinute(s.date, m_date))
            return s;
    }
    if (m_suggestions.isEmpty())
        return std::nullopt;
    return m_suggestions.first();
}

QString RescheduleSheetViewModel::highlightedReasons() const
{
    const std::optional<SchedulingSuggestion> s = highlightedSuggestion();
    return s ? s->reasons.join(QStringLiteral(" • ")) : QString();
}

void RescheduleSheetViewModel::refreshChips()
{
    const QString language = TextPicker::instance().language();
    const bool unchecked = busyTimeUnread();
    const QString notChecked = localizeText(QStringLiteral(", not checked against your calendar"),
                                            QStringLiteral(", не сверено с вашим календарём"));
    QList<QVariantMap> rows;
    rows.reserve(m_suggestions.size());
    for (const SchedulingSuggestion &s : std::as_const(m_suggestions)) {
        rows.append({
            {QStringLiteral("key"), s.id.toString(QUuid::WithoutBraces)},
            {QStringLiteral("dateText"), Formatters::weekdayAndTime(s.date, language)},
            {QStringLiteral("accessibleName"),
             QString(chipAccessibleName(s.date, s.confidence) + (unchecked ? notChecked : QString()))},
            {QStringLiteral("dotColor"), confidenceColor(s.confidence)},
            {QStringLiteral("urgencyLabel"), s.urgencyLabel.value_or(QString())},
            {QStringLiteral("selected"), sameMinute(s.date, m_date)},
            {QStringLiteral("unchecked"), unchecked},
        });
    }
    m_chips->setRows(rows);
    Q_EMIT selectionChanged();
}

void RescheduleSheetViewModel::pickSuggestion(const QString &key)
{
    for (const SchedulingSuggestion &s : std::as_const(m_suggestions)) {
        if (s.id.toString(QUuid::WithoutBraces) == key) {
            setRescheduleDate(s.date);
            return;
        }
    }
}

void RescheduleSheetViewModel::enableCalendarAwareSlots()
{
    if (m_requesting || !m_services.calendar)
        return;
    m_requesting = true;
    Q_EMIT accessChanged();
    TaskFailure::runDetached(requestAccess(this), [self = QPointer(this)](const QString &text) {
        qCWarning(lcReschedule, "RescheduleSheet.requestAccess failed: %s", qUtf8Printable(text));
        if (self && self->m_requesting) {
            self->m_requesting = false;
            Q_EMIT self->accessChanged();
        }
    });
}

QCoro::Task<void> RescheduleSheetViewModel::requestAccess(QPointer<RescheduleSheetViewModel> self)
{
    QPointer<CalendarAccess> calendar = self->m_services.calendar;
    const bool granted = co_await calendar->requestCalendarAccess();
    if (!self)
        co_return;
    self->m_requesting = false;
    Q_EMIT self->accessChanged();
    Q_EMIT self->formChanged();
    if (!granted && calendar)
        calendar->openCalendarPrivacySettings();
    self->startLoad();
}

// --- confirming --------------------------------------------------------------------------------

void RescheduleSheetViewModel::confirm()
{
    if (!canConfirm())
        return;
    // What the sheet showed when Confirm was pressed.
    const bool hadEmail = hadEmailOnFile();
    const bool notifying = willNotify();
    setError({});
    setApplying(true);
    TaskFailure::runDetached(apply(this, hadEmail, notifying), [self = QPointer(this)](const QString &text) {
        if (!self)
            return;
        self->setError(text);
        self->setApplying(false);
    });
}

QCoro::Task<void> RescheduleSheetViewModel::apply(QPointer<RescheduleSheetViewModel> self, bool hadEmailOnFile,
                                                  bool willNotify)
{
    QPointer<Interview> interview = self->m_interview;
    if (!interview) {
        self->setApplying(false);
        Q_EMIT self->dismissRequested();
        co_return;
    }
    const Clock &clock = self->m_services.clock;
    const QDateTime date = self->m_date;
    QPointer<Candidate> candidate = interview->candidate();
    if (!hadEmailOnFile && !self->m_email.isEmpty() && candidate)
        candidate->setEmail(self->m_email.trimmed());
    interview->setScheduledAt(date);
    interview->setUpdatedAt(clock.now());

    std::optional<QString> calendarFailure;
    if (self->calendarEventOn()) {
        CalendarAccess *calendar = self->m_services.calendar;
        try {
            co_await InterviewCalendarEventService::upsertEvent(calendar->store(), clock, interview, date,
                                                                kInterviewMinutes);
        } catch (const InterviewCalendarEventService::SyncError &e) {
            calendarFailure = e.description();
        } catch (const CalendarStoreError &e) {
            calendarFailure = e.description();
        }
        if (!self)
            co_return;
        if (calendarFailure) {
            qCWarning(lcReschedule, "RescheduleSheet.confirm calendar event failed: %s", qUtf8Printable(*calendarFailure));
            self->setError(localizeText(QStringLiteral("Saved schedule, but calendar event sync failed: %1. Disable "
                                                       "calendar sync and confirm again to continue."),
                                        QStringLiteral("Время сохранено, но событие календаря не обновилось: %1. "
                                                       "Отключите синхронизацию с календарём и подтвердите снова."))
                               .arg(*calendarFailure));
        }
    }

    if (self->m_context) {
        try {
            // Another writer's lock fails the save at once: the changes stay in memory.
            self->m_context->saveWithoutWaiting();
        } catch (const StoreError &e) {
            qCWarning(lcReschedule, "RescheduleSheet.confirm save failed: %s", qUtf8Printable(e.description()));
            self->setError(localizeText(QStringLiteral("Could not save interview schedule: %1"),
                                        QStringLiteral("Не удалось сохранить расписание собеседования: %1"))
                               .arg(e.reason()));
            self->setApplying(false);
            co_return;
        }
    }
    if (calendarFailure) {
        self->setApplying(false);
        co_return;
    }
    const QString candidateId = candidate ? candidate->persistentModelID().toString() : QString();
    self->setApplying(false);
    Q_EMIT self->dismissRequested();
    if (willNotify && !candidateId.isEmpty())
        Q_EMIT self->notifyRequested(candidateId);
}
