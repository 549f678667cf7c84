// SPDX-License-Identifier: MIT
#include "integrations/InterviewCalendarEventService.h"

#include "Utilities/Clock.h"
#include "integrations/CalendarConsent.h"
#include "model/Candidate.h"
#include "model/Interview.h"
#include "model/JobPosting.h"
#include "model/Organization.h"

#include <QStringList>

namespace InterviewCalendarEventService {

namespace {

const QString kBullet = QStringLiteral(" \u2022 ");

QString trimmedOrEmpty(const std::optional<QString> &text)
{
    return text ? text->trimmed() : QString();
}

void requireConsent()
{
    if (CalendarConsentStore::read() != CalendarConsent::Granted)
        throw SyncError(SyncError::Case::MissingPermission);
}

} // namespace

QString SyncError::description() const
{
    switch (m_case) {
    case Case::MissingPermission:
        return QStringLiteral("Calendar access is required to create interview events.");
    case Case::MissingDefaultCalendar:
        return QStringLiteral("No writable default calendar found.");
    case Case::InvalidScheduleDate:
        return QStringLiteral("Interview schedule date is invalid.");
    }
    return {};
}

const char *SyncError::what() const noexcept
{
    switch (m_case) {
    case Case::MissingPermission:
        return "Calendar access is required to create interview events.";
    case Case::MissingDefaultCalendar:
        return "No writable default calendar found.";
    case Case::InvalidScheduleDate:
        return "Interview schedule date is invalid.";
    }
    return "";
}

QString eventTitle(const Interview &interview)
{
    const QString candidate = trimmedOrEmpty(interview.candidateName());
    const QString title = trimmedOrEmpty(interview.title());
    const QString prefix = QStringLiteral("VELQ AI") + kBullet;
    if (!candidate.isEmpty() && !title.isEmpty())
        return prefix + title + kBullet + candidate;
    if (!candidate.isEmpty())
        return prefix + QStringLiteral("Interview") + kBullet + candidate;
    if (!title.isEmpty())
        return prefix + title;
    return prefix + QStringLiteral("Interview");
}

QString eventNotes(const Interview &interview)
{
    QStringList lines{QStringLiteral("Scheduled via VELQ AI.")};
    const std::optional<QString> name = interview.candidateName();
    if (name && !name->isEmpty())
        lines << QStringLiteral("Candidate: ") + *name;
    if (const Candidate *candidate = interview.candidate()) {
        const QString email = trimmedOrEmpty(candidate->email());
        if (!email.isEmpty())
            lines << QStringLiteral("Candidate email: ") + email;
    }
    if (const JobPosting *posting = interview.jobPosting(); posting && !posting->title().isEmpty())
        lines << QStringLiteral("Role: ") + posting->title();
    if (const Organization *organization = interview.organization(); organization && !organization->name().isEmpty())
        lines << QStringLiteral("Organization: ") + organization->name();
    return lines.join(QLatin1Char('\n'));
}

QString eventLocation(const Interview &interview)
{
    const JobPosting *posting = interview.jobPosting();
    return (posting ? posting->title() : QStringLiteral("Interview")) + QStringLiteral(" session");
}

QCoro::Task<bool> upsertEvent(CalendarStore &store, const Clock &clock, QPointer<Interview> interview, QDateTime start,
                              qint64 minutes)
{
    requireConsent();
    if (minutes < 1)
        throw SyncError(SyncError::Case::InvalidScheduleDate);
    if (!interview)
        co_return false;
    CalendarEventDraft draft;
    draft.uid = interview->calendarEventIdentifier();
    draft.title = eventTitle(*interview);
    draft.notes = eventNotes(*interview);
    draft.location = eventLocation(*interview);
    draft.start = start;
    draft.end = start.addSecs(minutes * 60);
    CalendarSaveResult saved;
    try {
        saved = co_await store.saveEvent(std::move(draft));
    } catch (const CalendarStoreError &error) {
        if (error.kind() == CalendarStoreError::Kind::NoDefaultCalendar)
            throw SyncError(SyncError::Case::MissingDefaultCalendar);
        throw;
    }
    if (interview) {
        interview->setCalendarEventIdentifier(saved.uid.isEmpty() ? std::nullopt : std::optional<QString>(saved.uid));
        interview->setCalendarSyncedAt(clock.now());
    }
    const bool updated = saved.updated;
    co_return updated;
}

QCoro::Task<bool> markEventCancelled(CalendarStore &store, const Clock &clock, QPointer<Interview> interview)
{
    requireConsent();
    const std::optional<QString> uid = interview ? interview->calendarEventIdentifier() : std::nullopt;
    if (!uid || uid->isEmpty())
        co_return false;
    QString eventUid = *uid;
    const bool marked = co_await store.cancelEvent(std::move(eventUid));
    if (marked && interview)
        interview->setCalendarSyncedAt(clock.now());
    co_return marked;
}

} // namespace InterviewCalendarEventService
