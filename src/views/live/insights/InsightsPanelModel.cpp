// SPDX-License-Identifier: MIT
#include "InsightsPanelModel.h"

#include "AnimationClock.h"
#include "MeetingCardContent.h"
#include "RevealWait.h"
#include "TextPicker.h"
#include "live/InterviewCoordinator.h"
#include "live/MeetingDataService.h"
#include "model/Interview.h"
#include "model/ModelContext.h"

InsightsPanelModel::InsightsPanelModel(QObject *parent)
    : QObject(parent)
    , m_list(new InsightListModel(this))
{
    // Until an interview has gone live, its cards count from the moment the panel was made.
    m_list->setInterviewStartDate(AnimationClock::shared().now());
    connect(m_list, &InsightListModel::interviewStartDateChanged, this, &InsightsPanelModel::interviewStartDateChanged);
    connect(m_list, &InsightListModel::newestStepRevealed, this, &InsightsPanelModel::newestStepRevealed);
    // The meeting card's texts are in the interface language.
    connect(&TextPicker::instance(), &TextPicker::languageChanged, this, &InsightsPanelModel::meetingChanged);
}

InsightsPanelModel::~InsightsPanelModel() = default;

InterviewCoordinator *InsightsPanelModel::coordinator() const
{
    return m_coordinator.data();
}

void InsightsPanelModel::setCoordinator(InterviewCoordinator *coordinator)
{
    InterviewCoordinator *c = coordinator;
    if (c == m_coordinator)
        return;
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_coordinator = c;
    if (c) {
        m_connections << connect(c, &InterviewCoordinator::insightsChanged, this, &InsightsPanelModel::syncFromCoordinator)
                      << connect(c, &InterviewCoordinator::interviewStartedAtChanged, this,
                                 &InsightsPanelModel::syncStartDate)
                      << connect(c, &InterviewCoordinator::currentAudioModeChanged, this,
                                 &InsightsPanelModel::callAudioChanged)
                      << connect(&c->meetingService(), &MeetingDataService::currentMeetingChanged, this,
                                 &InsightsPanelModel::syncMeeting);
        syncStartDate();
        syncMeeting();
        // The list the panel opens with is its first display: nothing to follow.
        m_list->setInsights(c->insights());
    }
    Q_EMIT countChanged();
    Q_EMIT contentChanged();
    Q_EMIT callAudioChanged();
    Q_EMIT coordinatorChanged();
}

bool InsightsPanelModel::callAudio() const
{
    return m_coordinator && m_coordinator->currentAudioMode() == AudioMode::System;
}

void InsightsPanelModel::setRemote(bool remote)
{
    if (remote == m_remote)
        return;
    m_remote = remote;
    Q_EMIT remoteChanged();
}

void InsightsPanelModel::setInsights(const QList<AIInsight> &insights)
{
    const int before = count();
    m_list->setInsights(insights);
    countWent(before);
}

void InsightsPanelModel::syncFromCoordinator()
{
    if (m_coordinator)
        setInsights(m_coordinator->insights());
}

void InsightsPanelModel::syncStartDate()
{
    if (m_coordinator && m_coordinator->interviewStartedAt().isValid())
        m_list->setInterviewStartDate(m_coordinator->interviewStartedAt());
}

void InsightsPanelModel::syncMeeting()
{
    if (m_coordinator)
        setMeeting(m_coordinator->meetingService().currentMeeting());
}

void InsightsPanelModel::countWent(int before)
{
    const int now = count();
    if (now == before)
        return;
    Q_EMIT countChanged();
    Q_EMIT contentChanged();
    if (m_remote) {
        // At once, to the last card, whichever way the count went.
        if (now > 0)
            Q_EMIT scrollToRowRequested(now - 1, kRemoteScrollMs);
        return;
    }
    // More insights bring the end into view, also for a user who scrolled up.
    if (now > before)
        scrollToEndLater(QPointer<InsightsPanelModel>(this), kNewInsightDelay, kNewInsightScrollMs);
}

void InsightsPanelModel::newestStepRevealed()
{
    // A user who scrolled up is not pulled back by reasoning steps.
    if (m_remote || !m_isAtBottom)
        return;
    scrollToEndLater(QPointer<InsightsPanelModel>(this), kStepDelay, kStepScrollMs);
}

void InsightsPanelModel::jumpToLatest()
{
    Q_EMIT scrollToEndRequested(kJumpScrollMs);
}

QCoro::Task<void> InsightsPanelModel::scrollToEndLater(QPointer<InsightsPanelModel> self, std::chrono::milliseconds wait,
                                                       int durationMs)
{
    // A wait cut short still scrolls.
    co_await RevealWait::wait(RevealWait::sleeper(), wait);
    if (self)
        Q_EMIT self->scrollToEndRequested(durationMs);
}

void InsightsPanelModel::setIsAtBottom(bool atBottom)
{
    if (atBottom == m_isAtBottom)
        return;
    m_isAtBottom = atBottom;
    Q_EMIT isAtBottomChanged();
}

void InsightsPanelModel::setShowFlagSheet(bool show)
{
    if (show == m_showFlagSheet)
        return;
    m_showFlagSheet = show;
    Q_EMIT showFlagSheetChanged();
}

void InsightsPanelModel::setFlagNote(const QString &note)
{
    if (note == m_flagNote)
        return;
    m_flagNote = note;
    Q_EMIT flagNoteChanged();
}

void InsightsPanelModel::openFlagSheet()
{
    setShowFlagSheet(true);
}

void InsightsPanelModel::submitFlag()
{
    // Exactly as typed: not trimmed, and possibly empty.
    const QString note = m_flagNote;
    Q_EMIT flagged(note);
    if (m_coordinator)
        m_coordinator->flagCurrentMoment(note);
    setFlagNote(QString());
    setShowFlagSheet(false);
}

void InsightsPanelModel::cancelFlag()
{
    setShowFlagSheet(false);
}

QVariantMap InsightsPanelModel::meetingContent() const
{
    return m_meeting ? MeetingCardContent::of(*m_meeting).toVariantMap() : QVariantMap();
}

void InsightsPanelModel::setMeeting(const std::optional<MeetingInfo> &meeting)
{
    const bool had = m_meeting.has_value();
    m_meeting = meeting;
    Q_EMIT meetingChanged();
    if (had != m_meeting.has_value())
        Q_EMIT contentChanged();
}
