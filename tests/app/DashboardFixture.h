// SPDX-License-Identifier: MIT
#pragma once

#include "NewJobPostingViewModel.h"
#include "ShellFixture.h"
#include "AnimationClock.h"
#include "DashboardViewModel.h"
#include "ScopedRecordLists.h"
#include "SidebarViewModel.h"

#include "model/Candidate.h"
#include "model/Interview.h"
#include "model/InterviewFolder.h"
#include "model/JobPosting.h"
#include "model/Organization.h"
#include "model/TranscriptSegment.h"
#include "model/User.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>

namespace DashboardTest {

/// The coordinator, whose interviews the tests start and stop for real (startLive(),
/// stopLive(), stopLiveIntoAnalyses()). Its states are also settable one by one for the two
/// states no operation reaches: active with no current interview, and analyses that end
/// with no completed interview.
class Coordinator : public InterviewCoordinator
{
public:
    using InterviewCoordinator::InterviewCoordinator;
    using InterviewCoordinator::setCompletedInterview;
    using InterviewCoordinator::setCurrentInterview;
    using InterviewCoordinator::setIsActive;
    using InterviewCoordinator::setIsAnalyzing;
};

/// Signed in as Ada, with her first organization active, a second user and records made to order.
class DashboardFixture : public ShellTest::ShellFixture
{
protected:
    // Order matters here: the records below need the signed-in user and the active organization,
    // and organization() stamps its record with ada. A failed ASSERT returns from this function at
    // once; GoogleTest then skips the test body but still runs TearDown(), which therefore has to
    // cope with a null live.
    void SetUp() override
    {
        ShellFixture::SetUp();
        signIn();
        ada = auth->currentUser();
        ASSERT_NE(ada, nullptr);
        home = auth->activeOrganization();
        ASSERT_NE(home, nullptr);
        bob = context().insert(new User({.tokenIdentifier = QStringLiteral("user_bob"),
                                         .email = QStringLiteral("bob@example.com"),
                                         .createdAt = time.now()}));
        other = organization(QStringLiteral("Northwind"));
        const InterviewCoordinator::Settings settings = LiveTest::RunningInterview::settings(time);
        // Made for every test but left idle, so a test can start an interview before or after the
        // dashboard exists.
        live = std::make_unique<Coordinator>(settings);
    }
    void TearDown() override
    {
        // An interview still running, or halfway through stopping, is brought to its end first,
        // while the coordinator and the base fixture it relies on still exist.
        if (live && (live->isActive() || live->isStopping()))
            stopLive(*live);
        // Taken down in the reverse of the order in which dashboard() builds: the testers watch
        // the models' rows, the dashboard refers to the session and the coordinator, and the
        // session points to the coordinator.
        listTesters.clear();
        dashboardModel.reset();
        liveSession.reset();
        live.reset();
        ShellFixture::TearDown();
    }

    // Built on the first call, and the same object is returned until TearDown(). Tests can thus
    // seed records first, and those that drive the shell's own dashboard never build this one.
    DashboardViewModel &dashboard()
    {
        if (!dashboardModel) {
            liveSession = std::make_unique<LiveSessionViewModel>();
            // The session gets its coordinator before the dashboard is constructed over both.
            liveSession->setCoordinator(live.get());
            dashboardModel = std::make_unique<DashboardViewModel>(*auth, *live, context(), translation, jobDescriptions,
                                                                  *liveSession);
            // Every list the dashboard shows keeps the rules of a list model through each test.
            const SidebarViewModel &sidebar = *dashboardModel->sidebar();
            // A braced list in a range-for needs a single element type, hence the casts to the
            // common base. In Fatal mode a broken model rule ends the whole test process, not just
            // the running test.
            for (QAbstractItemModel *rows : {static_cast<QAbstractItemModel *>(sidebar.roles()),
                                             static_cast<QAbstractItemModel *>(sidebar.recent()),
                                             static_cast<QAbstractItemModel *>(sidebar.archived()),
                                             static_cast<QAbstractItemModel *>(dashboardModel->palette())})
                listTesters.push_back(
                    std::make_unique<QAbstractItemModelTester>(rows, QAbstractItemModelTester::FailureReportingMode::Fatal));
        }
        return *dashboardModel;
    }
    /// Reads a job description with the workspace's parser, as the dashboard's role sheet does.
    NewJobPostingViewModel::JobDescriptionReader readJobDescription()
    {
        // The reader captures the fixture itself, so it must not be called after the test has
        // ended.
        return [this](QString text) { return jobDescriptions.parse(std::move(text)); };
    }
    /// Lets the store announce its changes and the sidebar follow them.
    static void settle()
    {
        // Handling one event may queue another, so several passes are made. The fixed count keeps
        // the call from looping forever, but it waits for no timer or thread.
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
    }

    Organization *organization(const QString &name)
    {
        return context().insert(new Organization({.user = ada, .name = name, .iconName = QStringLiteral("building.2.fill"),
                                                  .createdAt = time.now()}));
    }
    /// An interview created @p minutesAgo minutes ago.
    Interview *interview(const QString &title, Organization *org, User *user, int minutesAgo = 0,
                         InterviewFolder *folder = nullptr, bool archived = false)
    {
        // Completed is the default; a test that needs a running interview changes the status
        // afterwards.
        Interview::Fields f;
        f.syncID = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        f.user = user;
        f.title = title;
        f.candidateName = QStringLiteral("Candidate of ") + title;
        f.status = InterviewStatus::Completed;
        // A negative age lies in the future: -5 gives now plus 300 seconds, which sorts ahead of
        // an interview of age 0. The 60LL makes the product 64-bit.
        f.createdAt = f.updatedAt = time.now().addSecs(-60LL * minutesAgo);
        auto *i = context().insert(new Interview(f));
        // A null organization is valid and gives a record that belongs to none, as the tests of
        // adoption need.
        i->setOrganization(org);
        i->setFolder(folder);
        i->setIsArchived(archived);
        return i;
    }
    JobPosting *posting(const QString &title, Organization *org, User *user, int minutesAgo = 0)
    {
        auto *p = context().insert(new JobPosting({.user = user, .title = title, .department = QStringLiteral("Engineering"),
                                                   .roleDescription = QStringLiteral("Builds things"),
                                                   .createdAt = time.now().addSecs(-60LL * minutesAgo)}));
        p->setOrganization(org);
        return p;
    }
    InterviewFolder *folder(const QString &name, Organization *org, User *user, qint64 sortOrder = 0)
    {
        auto *f = context().insert(new InterviewFolder({.user = user, .name = name, .iconName = QStringLiteral("folder"),
                                                        .sortOrder = sortOrder, .createdAt = time.now()}));
        f->setOrganization(org);
        return f;
    }
    Candidate *candidate(const QString &name, JobPosting *role, PipelineStatus status = PipelineStatus::New)
    {
        // Only the role is set: the candidate carries no user or organization of its own here.
        return context().insert(new Candidate({.jobPosting = role, .name = name, .status = status, .addedAt = time.now()}));
    }
    // The segment starts at 0, so its end is also its length in milliseconds: 35 * 60 * 1000.0
    // makes a 35-minute transcript.
    void addSegment(Interview *to, double endMs)
    {
        context().insert(new TranscriptSegment({.interview = to, .speakerId = QStringLiteral("system"),
                                                .text = QStringLiteral("I led a team of twelve."), .startTime = 0,
                                                .endTime = endMs}));
    }
    template<class Record>
    static QStringList titles(const QList<Record *> &records)
    {
        // Keeps the order of the records, so comparing the result checks sorting as well as
        // content.
        QStringList out;
        for (const Record *r : records) {
            // An interview's title is optional, and a missing one becomes an empty string.
            // Branches not chosen are discarded at compile time, so a folder or candidate needs
            // only name().
            if constexpr (std::is_same_v<Record, Interview>)
                out << r->title().value_or(QString());
            else if constexpr (std::is_same_v<Record, JobPosting>)
                out << r->title();
            else
                out << r->name();
        }
        return out;
    }

    // The records are inserted into the store's context; these pointers only refer to them, and
    // the fixture deletes none.
    User *ada = nullptr;
    User *bob = nullptr;
    Organization *home = nullptr;
    Organization *other = nullptr;
    std::unique_ptr<Coordinator> live;
    std::unique_ptr<LiveSessionViewModel> liveSession;
    std::unique_ptr<DashboardViewModel> dashboardModel;
    std::vector<std::unique_ptr<QAbstractItemModelTester>> listTesters;
};

/// The dashboard fixture with the interface's clock on the test's virtual time, for screens
/// and models that say how long ago something happened.
class DashboardClockFixture : public DashboardFixture
{
protected:
    void SetUp() override
    {
        DashboardFixture::SetUp();
        // Needs the base set-up's virtual time, and is shared before the test body can create a
        // model or window.
        animation = std::make_unique<AnimationClock>(time, time);
        AnimationClock::setShared(animation.get());
    }
    void TearDown() override
    {
        // The dashboard goes while the clock is still shared. Only then is the shared pointer
        // cleared, before the clock itself dies with the fixture, so the next test finds no
        // dangling pointer.
        DashboardFixture::TearDown();
        AnimationClock::setShared(nullptr);
    }

    std::unique_ptr<AnimationClock> animation;
};

} // namespace DashboardTest
