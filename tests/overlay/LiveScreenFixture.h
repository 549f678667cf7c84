// SPDX-License-Identifier: MIT
#pragma once

#include "../app/ShellScreenDriver.h"
#include "../live/RunningInterview.h"
#include "../model/StoreFixture.h"
#include "AnimationClock.h"
#include "AwaitTask.h"
#include "FindItem.h"
#include "LiveSessionViewModel.h"
#include "Motion.h"
#include "QmlSmoke.h"
#include "live/InterviewCoordinator.h"
#include "live/LiveSegmentListModel.h"
#include "model/User.h"

#include <QQuickItem>
#include <QQuickWindow>

/// A coordinator over a real store in virtual time, with an interview that runs for real
/// (see LiveTest::RunningInterview), for the live screens; motion is reduced so that every
/// frame is final.
class LiveScreenFixture : public StoreFixture
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        sessions = std::make_unique<LiveTest::RunningInterview>();
        Motion::instance().setReduceMotion(true);
        // The screens read the time from the interface's clock: virtual time here.
        animation = std::make_unique<AnimationClock>(time, time);
        AnimationClock::setShared(animation.get());
        coordinator = std::make_unique<InterviewCoordinator>(LiveTest::RunningInterview::settings(time));
        coordinator->configure(&context());
        // The live screens' one session, as the window holds it.
        session = std::make_unique<LiveSessionViewModel>();
        session->setCoordinator(coordinator.get());
    }
    void TearDown() override
    {
        finishStop();
        if (coordinator && coordinator->isActive())
            LiveTest::RunningInterview::stop(*coordinator, &time);
        session.reset();
        coordinator.reset();
        sessions.reset();
        // Waits the screens left behind (a scroll to the newest card) end, so that their
        // coroutines are not left suspended past the test.
        time.advance(std::chrono::minutes(1));
        AnimationClock::setShared(nullptr);
        animation.reset();
        Motion::instance().setReduceMotion(false);
        StoreFixture::TearDown();
    }
    Interview *startInterview()
    {
        Interview *interview = newInterview(QStringLiteral("Grace Hopper"));
        // The start names the speakers: the interviewer after the user, the candidate after
        // the record.
        LiveTest::RunningInterview::start(*coordinator, interview, context(), interviewer());
        time.advance(std::chrono::seconds(7 * 60 + 9));
        return interview;
    }
    /// A few lines of conversation and two flagged moments.
    void converse()
    {
        LiveSegmentListModel &live = *coordinator->liveSegmentModel();
        live.upsert(LiveSegment{QStringLiteral("L1"), QStringLiteral("interviewer"),
                                QStringLiteral("Tell me about the billing migration."), 0, 4000, 0.95, true});
        live.upsert(LiveSegment{QStringLiteral("L2"), QStringLiteral("candidate"),
                                QStringLiteral("I led a team of twelve engineers and we cut the monthly close to one day."),
                                5000, 11000, 0.93, true});
        coordinator->flagCurrentMoment(QStringLiteral("Check the team size"));
        coordinator->flagCurrentMoment();
    }
    /// Lets a stop that a test started run to its end.
    void finishStop()
    {
        if (coordinator)
            LiveTest::RunningInterview::finishStop(*coordinator, &time);
    }
    /// The user who runs the interviews, made on first use.
    User *interviewer()
    {
        if (!m_interviewer) {
            m_interviewer = context().insert(new User({.tokenIdentifier = QStringLiteral("user|ada"),
                                                       .email = QStringLiteral("ada@example.org"),
                                                       .name = QStringLiteral("Ada Lovelace"),
                                                       .createdAt = time.now()}));
        }
        return m_interviewer;
    }

    std::unique_ptr<LiveTest::RunningInterview> sessions;
    std::unique_ptr<AnimationClock> animation;
    std::unique_ptr<InterviewCoordinator> coordinator;
    std::unique_ptr<LiveSessionViewModel> session;

private:
    User *m_interviewer = nullptr;
};

/// Finds items of any window by object name and drives them with real input events.
class WindowDriver
{
public:
    explicit WindowDriver(QQuickWindow *window)
        : m_window(window)
    {
    }
    [[nodiscard]] QQuickItem *item(const QString &name) const
    {
        return m_window ? TestSupport::findItem(m_window->contentItem(), name) : nullptr;
    }
    [[nodiscard]] bool shows(const QString &name) const { return item(name) != nullptr; }
    [[nodiscard]] QString text(const QString &name) const
    {
        QQuickItem *i = item(name);
        return i ? i->property("text").toString() : QString();
    }
    bool click(const QString &name)
    {
        QQuickItem *i = item(name);
        if (!i)
            return false;
        const QPointF centre = i->mapToScene(QPointF(i->width() / 2, i->height() / 2));
        QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        settle();
        return true;
    }
    void settle()
    {
        TestSupport::drawFrames(m_window, 3);
    }
    void shoot(const QString &name, const QString &language)
    {
        // What came in last has finished its entrance (a card fades in over 300 ms) before
        // the picture is taken.
        QElapsedTimer entrance;
        entrance.start();
        do {
            TestSupport::processEventsOrSleep(20);
            settle();
        } while (entrance.elapsed() < 350);
        QString dir = qEnvironmentVariable("VELQ_SCREENSHOT_DIR");
        if (dir.isEmpty())
            dir = QDir::current().filePath(QStringLiteral("screenshots"));
        QDir().mkpath(dir);
        const QString path = QDir(dir).filePath(name + QLatin1Char('-') + language + QStringLiteral(".png"));
        EXPECT_TRUE(m_window->grabWindow().save(path)) << qPrintable(path);
    }

private:
    QQuickWindow *m_window;
};
