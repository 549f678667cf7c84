// SPDX-License-Identifier: MIT
// velq: no-unity
// The home screen's cancel and no-show sweep on a real local calendar of the desktop calendar
// service (tests/integrations/private_calendar.sh): the interview's event stays, marked
// cancelled, read back from the calendar's file by an independent iCalendar reader; an
// interview without an event touches no calendar.
#include "AwaitTask.h"
#include "TestCalendar.h"
#include "model/StoreFixture.h"

#include "AnimationClock.h"
#include "HomeViewModel.h"
#include "ScopedRecordLists.h"
#include "ai/AITranslationService.h"
#include "auth/AuthService.h"
#include "integrations/CalendarConsent.h"
#include "integrations/InterviewCalendarEventService.h"
#include "live/InterviewCoordinator.h"
#include "platform/core/EdsCalendarStore.h"

#include <gtest/gtest.h>

namespace {

using TestSupport::awaitTask;
using TestSupport::waitUntil;

class HomeCalendarCancel : public StoreFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TestCalendar::available()) << "run through tests/integrations/private_calendar.sh";
        StoreFixture::SetUp();
        CalendarConsentStore::write(CalendarConsent::Granted);
        animation = std::make_unique<AnimationClock>(time, time);
        AnimationClock::setShared(animation.get());
        lists = std::make_unique<ScopedRecordLists>(context(), auth);
    }
    void TearDown() override
    {
        home.reset();
        lists.reset();
        AnimationClock::setShared(nullptr);
        animation.reset();
        CalendarConsentStore::write(CalendarConsent::NotAsked);
        StoreFixture::TearDown();
    }
    /// A pending interview @p secondsFromNow away, with its event in the calendar.
    Interview *scheduledWithEvent(const QString &name, qint64 secondsFromNow)
    {
        Interview *interview = newInterview(name);
        interview->setStatus(InterviewStatus::Pending);
        interview->setScheduledAt(time.now().addSecs(secondsFromNow));
        awaitTask(InterviewCalendarEventService::upsertEvent(store, time, interview, *interview->scheduledAt(), 60));
        EXPECT_TRUE(interview->calendarEventIdentifier().has_value());
        return interview;
    }
    void open()
    {
        home = std::make_unique<HomeViewModel>(
            HomeViewModel::Services{*lists, auth, coordinator, context(), translation, &store}, HomeViewModel::Actions{});
    }
    static QString statusInFile(const Interview *interview)
    {
        return TestCalendar::eventInFile(interview->calendarEventIdentifier().value_or(QString()))
            .value(QStringLiteral("status"))
            .toString();
    }

    EdsCalendarStore store;
    std::unique_ptr<AnimationClock> animation;
    AuthService auth;
    InterviewCoordinator coordinator;
    const AITranslationService translation;
    std::unique_ptr<ScopedRecordLists> lists;
    std::unique_ptr<HomeViewModel> home;
};

TEST_F(HomeCalendarCancel, CancelAndTheSweepMarkTheEventCancelled)
{
    Interview *missed = scheduledWithEvent(QStringLiteral("Missed"), -3 * 3600);
    Interview *tomorrow = scheduledWithEvent(QStringLiteral("Tomorrow"), 86400);
    Interview *noEvent = newInterview(QStringLiteral("No event"));
    noEvent->setStatus(InterviewStatus::Pending);
    noEvent->setScheduledAt(time.now().addSecs(2 * 86400));
    ASSERT_NE(statusInFile(missed), QStringLiteral("CANCELLED"));

    // Opening the screen sweeps the missed one: a no-show, its event cancelled.
    open();
    // The interview made last reaches the workspace's lists at the end of its turn.
    ASSERT_TRUE(waitUntil([&] { return home->upcomingCount() == 2; }));
    EXPECT_EQ(missed->status(), InterviewStatus::NoShow);
    EXPECT_TRUE(waitUntil([&] { return statusInFile(missed) == QStringLiteral("CANCELLED"); }));
    EXPECT_NE(statusInFile(tomorrow), QStringLiteral("CANCELLED"));

    home->cancelInterview(tomorrow->persistentModelID().toString());
    EXPECT_EQ(tomorrow->status(), InterviewStatus::Cancelled);
    EXPECT_TRUE(waitUntil([&] { return statusInFile(tomorrow) == QStringLiteral("CANCELLED"); }));

    home->cancelInterview(noEvent->persistentModelID().toString());
    EXPECT_EQ(noEvent->status(), InterviewStatus::Cancelled);
    EXPECT_TRUE(home->errorText().isEmpty()) << qPrintable(home->errorText());
}

TEST_F(HomeCalendarCancel, ACalendarThatRefusesShowsWhyAndKeepsTheCancel)
{
    Interview *tomorrow = scheduledWithEvent(QStringLiteral("Tomorrow"), 86400);
    open();
    CalendarConsentStore::write(CalendarConsent::Denied);
    home->cancelInterview(tomorrow->persistentModelID().toString());
    EXPECT_EQ(tomorrow->status(), InterviewStatus::Cancelled);
    EXPECT_TRUE(waitUntil([&] { return !home->errorText().isEmpty(); }));
    EXPECT_EQ(home->errorText(), QStringLiteral("The interview's calendar event could not be cancelled: VELQ is not allowed to "
                                                "use your calendar. Allow it in Settings, or cancel the event in your calendar "
                                                "yourself."));
    EXPECT_NE(statusInFile(tomorrow), QStringLiteral("CANCELLED"));
}

} // namespace
