// SPDX-License-Identifier: MIT
#pragma once

#include "../model/StoreFixture.h"

#include "AwaitTask.h"
#include "ScopedConfiguration.h"

#include "CalendarConsentRequest.h"
#include "RescheduleSheetViewModel.h"
#include "ScopedRecordLists.h"
#include "auth/AuthService.h"
#include "integrations/CalendarAccess.h"
#include "integrations/CalendarConsent.h"
#include "model/Candidate.h"
#include "model/Interview.h"
#include "model/SqliteConnection.h"
#include "model/SqliteStatement.h"

#include <QCoroSignal>
#include <QSignalSpy>

#include <memory>

namespace RescheduleTest {

using TestSupport::waitUntil;

/// The reschedule sheet's model over a real store file, on virtual time, with the calendar
/// store a test gives (the desktop's calendar service, or one whose answers the test holds).
class RescheduleFixture : public StoreFixture
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        config.set("AppLanguage", QStringLiteral("en"));
        CalendarConsentStore::write(CalendarConsent::NotAsked);
        lists = std::make_unique<ScopedRecordLists>(context(), auth);
    }
    void TearDown() override
    {
        sheets.clear();
        access.reset();
        lists.reset();
        CalendarConsentStore::write(CalendarConsent::NotAsked);
        StoreFixture::TearDown();
    }

    /// The calendars the sheets use from now on (@p store outlives the sheets).
    void useCalendar(CalendarStore &store)
    {
        access = std::make_unique<CalendarAccess>(store);
        access->setPrompt(&consent);
    }

    /// A pending interview without a candidate, @p hoursFromNow away, saved.
    Interview *pending(const QString &name, qint64 hoursFromNow = 24)
    {
        Interview *interview = newInterview(name);
        interview->setStatus(InterviewStatus::Pending);
        interview->setScheduledAt(time.now().addSecs(hoursFromNow * 3600));
        context().save();
        return interview;
    }
    Candidate *candidate(const QString &name, const std::optional<QString> &email)
    {
        Candidate::Fields f;
        f.name = name;
        f.email = email;
        f.addedAt = time.now();
        return context().insert(new Candidate(f));
    }

    /// The sheet for @p interview, as the workspace makes it.
    RescheduleSheetViewModel &sheet(Interview *interview)
    {
        RescheduleSheetViewModel::Services services{context(), *lists, auth, time, access.get(), &consent,
                                                    QTimeZone::utc()};
        sheets.push_back(std::make_unique<RescheduleSheetViewModel>(
            services, interview, interview->scheduledAt().value_or(time.now())));
        return *sheets.back();
    }
    /// The sheet once its first slots have loaded.
    RescheduleSheetViewModel &loaded(Interview *interview)
    {
        RescheduleSheetViewModel &s = sheet(interview);
        EXPECT_TRUE(waitUntil([&] { return !s.loadingSuggestions(); }));
        return s;
    }

    /// The interview's start as the store file holds it, read by a connection of its own.
    QString storedStart(const Interview *interview) const
    {
        SqliteConnection db(storePath());
        SqliteStatement row(db, QStringLiteral("SELECT \"scheduledAt\" FROM \"Interview\" WHERE \"id\" = %1")
                                    .arg(interview->persistentModelID().rowId));
        return row.step() ? row.columnText(0) : QStringLiteral("<no row>");
    }

    TestSupport::ScopedConfiguration config;
    AuthService auth;
    std::unique_ptr<ScopedRecordLists> lists;
    CalendarConsentRequest consent;
    std::unique_ptr<CalendarAccess> access;
    std::vector<std::unique_ptr<RescheduleSheetViewModel>> sheets;
};

} // namespace RescheduleTest
