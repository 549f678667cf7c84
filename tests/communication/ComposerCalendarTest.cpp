// SPDX-License-Identifier: MIT
// velq: no-unity
// Rescheduling by e-mail on a real local calendar of the desktop calendar service (a private one
// per run, tests/integrations/private_calendar.sh): with the user's consent the interview's event
// is written once, read back from the calendar's file; without it only the date moves; with the
// service gone the sheet keeps the calendar's failure in view while the mail still goes out.
#include "ComposerFixture.h"

#include "../integrations/TestCalendar.h"

#include "integrations/CalendarAccess.h"
#include "integrations/CalendarConsent.h"
#include "model/Interview.h"
#include "platform/core/EdsCalendarStore.h"

#include <QJsonArray>
#include <QSignalSpy>

namespace {

using namespace ComposerTest;
using TestSupport::waitUntil;

const QTimeZone kBerlin(QByteArrayLiteral("Europe/Berlin"));

class ComposerCalendarBase : public ComposerFixture
{
protected:
    void TearDown() override
    {
        CalendarConsentStore::write(CalendarConsent::NotAsked);
        ComposerFixture::TearDown();
    }

    /// A candidate with an address and a pending interview, the composer open on it with the
    /// reschedule intent and a short draft (no model key: the run fails at once).
    std::unique_ptr<EmailComposerViewModel> rescheduling(Interview *&interview)
    {
        Candidate *ann = candidate(QStringLiteral("Ann Lee"), QStringLiteral("ann@example.com"));
        interview = newInterview(QStringLiteral("Ann Lee"));
        interview->setCandidate(ann);
        interview->setStatus(InterviewStatus::Pending);
        auto model = composer(ann, std::nullopt, &access);
        model->chooseIntent(QStringLiteral("reschedule"));
        EXPECT_TRUE(waitUntil([&] { return !model->isGenerating(); }));
        model->setRescheduleDate(newDate);
        model->setSubject(QStringLiteral("A new time"));
        return model;
    }

    const QDateTime newDate = QDateTime(QDate(2026, 2, 3), QTime(15, 0), kBerlin);
    EdsCalendarStore store{[] { return kBerlin; }};
    CalendarAccess access{store};
};

class ComposerCalendar : public ComposerCalendarBase
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TestCalendar::available()) << "run through tests/integrations/private_calendar.sh";
        ComposerCalendarBase::SetUp();
        TestCalendar::removeAll();
    }
    static QJsonArray eventsInFile() { return TestCalendar::readFile().value(QStringLiteral("events")).toArray(); }
};

TEST_F(ComposerCalendar, WithAccessGrantedTheInterviewMovesAndItsEventIsWrittenOnce)
{
    CalendarConsentStore::write(CalendarConsent::Granted);
    PrivateMailHandler desktop(config);
    desktop.registerHandler();
    Interview *interview = nullptr;
    auto model = rescheduling(interview);
    QSignalSpy dismissed(model.get(), &EmailComposerViewModel::dismissRequested);

    model->openInMail();
    ASSERT_TRUE(waitUntil([&] { return dismissed.count() == 1; }, 120000)) << qPrintable(model->errorText());
    ASSERT_TRUE(waitUntil([&] { return !desktop.recordedArguments().isEmpty(); }));
    EXPECT_TRUE(desktop.recordedArguments().value(1).startsWith(QStringLiteral("mailto:ann@example.com?")));
    EXPECT_EQ(model->errorText(), QString());
    EXPECT_EQ(interview->scheduledAt(), newDate);
    ASSERT_TRUE(interview->calendarEventIdentifier().has_value());
    const QJsonArray events = eventsInFile();
    ASSERT_EQ(events.size(), 1);
    const QJsonObject event = events.first().toObject();
    EXPECT_EQ(event.value(QStringLiteral("uid")).toString(), *interview->calendarEventIdentifier());
    EXPECT_EQ(event.value(QStringLiteral("dtstart")).toObject().value(QStringLiteral("tzid")).toString(),
              QStringLiteral("Europe/Berlin"));
    EXPECT_EQ(event.value(QStringLiteral("dtstart")).toObject().value(QStringLiteral("text")).toString(),
              QStringLiteral("20260203T150000"));
}

TEST_F(ComposerCalendar, WithAccessRefusedOnlyTheDateMovesAndNothingIsAsked)
{
    CalendarConsentStore::write(CalendarConsent::Denied);
    PrivateMailHandler desktop(config);
    desktop.registerHandler();
    Interview *interview = nullptr;
    auto model = rescheduling(interview);
    QSignalSpy dismissed(model.get(), &EmailComposerViewModel::dismissRequested);

    model->openInMail();
    ASSERT_TRUE(waitUntil([&] { return dismissed.count() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return !desktop.recordedArguments().isEmpty(); }));
    EXPECT_EQ(interview->scheduledAt(), newDate);
    EXPECT_EQ(interview->updatedAt(), time.now());
    EXPECT_EQ(interview->calendarEventIdentifier(), std::nullopt);
    EXPECT_EQ(model->errorText(), QString());
    EXPECT_TRUE(eventsInFile().isEmpty());
    EXPECT_EQ(CalendarConsentStore::read(), CalendarConsent::Denied) << "access is never asked for here";
}

/// The same program with the session bus leading nowhere: no calendar service at all.
using ComposerCalendarWithoutService = ComposerCalendarBase;

TEST_F(ComposerCalendarWithoutService, AFailedCalendarUpdateKeepsTheSheetOpenWithItsMessage)
{
    CalendarConsentStore::write(CalendarConsent::Granted);
    PrivateMailHandler desktop(config);
    desktop.registerHandler();
    Interview *interview = nullptr;
    auto model = rescheduling(interview);
    QSignalSpy dismissed(model.get(), &EmailComposerViewModel::dismissRequested);

    model->openInMail();
    ASSERT_TRUE(waitUntil([&] { return !model->isSending(); }, 120000));
    EXPECT_TRUE(model->errorText().startsWith(QStringLiteral("Saved schedule, but calendar sync failed: ")))
        << qPrintable(model->errorText());
    EXPECT_EQ(interview->scheduledAt(), newDate) << "the interview keeps its new date";
    // The mail still goes out, and the sheet stays so that the message is read.
    ASSERT_TRUE(waitUntil([&] { return !desktop.recordedArguments().isEmpty(); }));
    EXPECT_EQ(dismissed.count(), 0);
}

} // namespace
