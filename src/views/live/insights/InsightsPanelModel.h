// SPDX-License-Identifier: MIT
#pragma once

#include "InsightListModel.h"
#include "live/InterviewCoordinator.h"
#include "model/MeetingInfo.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <optional>


/// @brief The state and rules of a live insights panel: its cards, the flag sheet, the
/// following of new insights and reasoning steps, and, for a remote interview, the
/// detected meeting.
///
/// Given a coordinator, the panel follows its insight list, the interview's start and its
/// meeting detection, and a flagged moment goes to the coordinator's flagCurrentMoment().
/// Without one, the host fills `insights` itself and handles flagged().
///
/// Following (the view scrolls when asked, and reports the user's own scrolling through
/// `isAtBottom`):
/// - insights panel: each arrival of more insights asks, 0.15 s later, for the end of the
///   list, also when the user had scrolled up; each step the newest card reveals asks for
///   it 0.1 s later, but only while the end is in view. A list that shrinks asks nothing.
/// - remote meeting panel (`remote`): every change of the number of insights asks at once
///   for the last card, if there is one; reasoning steps ask nothing.
/// A wait cut short still asks; the waits run on the interface's clock.
class InsightsPanelModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    /// The coordinator, or null.
    Q_PROPERTY(InterviewCoordinator *coordinator READ coordinator WRITE setCoordinator NOTIFY coordinatorChanged)
    /// The remote meeting panel's rules (meeting card, header, immediate following).
    Q_PROPERTY(bool remote READ remote WRITE setRemote NOTIFY remoteChanged)
    Q_PROPERTY(InsightListModel *insights READ insights CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    /// Where the cards' elapsed times count from: when the interview went live, or the
    /// moment the panel was made when no interview has.
    Q_PROPERTY(QDateTime interviewStartDate READ interviewStartDate NOTIFY interviewStartDateChanged)
    /// The end of the list is in view; the view writes it as the user scrolls.
    Q_PROPERTY(bool isAtBottom READ isAtBottom WRITE setIsAtBottom NOTIFY isAtBottomChanged)
    Q_PROPERTY(bool showFlagSheet READ showFlagSheet WRITE setShowFlagSheet NOTIFY showFlagSheetChanged)
    Q_PROPERTY(QString flagNote READ flagNote WRITE setFlagNote NOTIFY flagNoteChanged)
    Q_PROPERTY(bool hasMeeting READ hasMeeting NOTIFY meetingChanged)
    /// The meeting card's content (see MeetingCardContent), or an empty map.
    Q_PROPERTY(QVariantMap meeting READ meetingContent NOTIFY meetingChanged)
    /// The coordinator's interview is heard through the call's audio: the remote meeting
    /// panel is the one to show.
    Q_PROPERTY(bool callAudio READ callAudio NOTIFY callAudioChanged)
    /// Remote panel: nothing detected and no insight yet.
    Q_PROPERTY(bool showsDetection READ showsDetection NOTIFY contentChanged)
    /// Remote panel: the "Insights" header with its count (a meeting and at least one insight).
    Q_PROPERTY(bool showsInsightsHeader READ showsInsightsHeader NOTIFY contentChanged)

public:
    static constexpr std::chrono::milliseconds kNewInsightDelay{150};
    static constexpr std::chrono::milliseconds kStepDelay{100};
    /// The scrolls' spring responses, for the view's animations.
    static constexpr int kNewInsightScrollMs = 400;
    static constexpr int kStepScrollMs = 350;
    static constexpr int kJumpScrollMs = 350;
    static constexpr int kRemoteScrollMs = 250;

    explicit InsightsPanelModel(QObject *parent = nullptr);
    ~InsightsPanelModel() override;

    [[nodiscard]] InterviewCoordinator *coordinator() const;
    void setCoordinator(InterviewCoordinator *coordinator);
    [[nodiscard]] bool remote() const { return m_remote; }
    void setRemote(bool remote);
    [[nodiscard]] InsightListModel *insights() const { return m_list; }
    [[nodiscard]] int count() const { return m_list->count(); }
    /// Shows @p insights (a host without a coordinator); follows as for a coordinator's list.
    void setInsights(const QList<AIInsight> &insights);

    [[nodiscard]] QDateTime interviewStartDate() const { return m_list->interviewStartDate(); }
    [[nodiscard]] bool isAtBottom() const { return m_isAtBottom; }
    void setIsAtBottom(bool atBottom);
    [[nodiscard]] bool showFlagSheet() const { return m_showFlagSheet; }
    void setShowFlagSheet(bool show);
    [[nodiscard]] QString flagNote() const { return m_flagNote; }
    void setFlagNote(const QString &note);

    [[nodiscard]] bool hasMeeting() const { return m_meeting.has_value(); }
    [[nodiscard]] const std::optional<MeetingInfo> &meetingInfo() const { return m_meeting; }
    [[nodiscard]] QVariantMap meetingContent() const;
    /// Shows @p meeting (a host without a coordinator, or a test).
    void setMeeting(const std::optional<MeetingInfo> &meeting);
    [[nodiscard]] bool callAudio() const;
    [[nodiscard]] bool showsDetection() const { return count() == 0 && !hasMeeting(); }
    [[nodiscard]] bool showsInsightsHeader() const { return hasMeeting() && count() > 0; }

    /// The "Flag moment" button or its shortcut: presents the sheet, with the note kept
    /// from a cancelled one.
    Q_INVOKABLE void openFlagSheet();
    /// Flag (button or Return): hands the note on exactly as typed, empties it, closes.
    Q_INVOKABLE void submitFlag();
    /// Cancel (button or Escape): closes; the note stays for next time.
    Q_INVOKABLE void cancelFlag();
    /// The newest card revealed a reasoning step.
    Q_INVOKABLE void newestStepRevealed();
    /// The jump-to-latest button: the end of the list at once.
    Q_INVOKABLE void jumpToLatest();

Q_SIGNALS:
    void coordinatorChanged();
    void remoteChanged();
    void countChanged();
    void interviewStartDateChanged();
    void isAtBottomChanged();
    void showFlagSheetChanged();
    void flagNoteChanged();
    void meetingChanged();
    void contentChanged();
    void callAudioChanged();
    /// A moment was flagged with @p note (as typed; it may be empty).
    void flagged(const QString &note);
    /// The view should bring the end of the list to its bottom edge within @p durationMs.
    void scrollToEndRequested(int durationMs);
    /// The view should bring @p row to its bottom edge within @p durationMs.
    void scrollToRowRequested(int row, int durationMs);

private:
    void syncFromCoordinator();
    void syncStartDate();
    void syncMeeting();
    void countWent(int before);
    static QCoro::Task<void> scrollToEndLater(QPointer<InsightsPanelModel> self, std::chrono::milliseconds wait,
                                              int durationMs);

    QPointer<InterviewCoordinator> m_coordinator;
    QList<QMetaObject::Connection> m_connections;
    InsightListModel *m_list;
    bool m_remote = false;
    bool m_isAtBottom = true;
    bool m_showFlagSheet = false;
    QString m_flagNote;
    std::optional<MeetingInfo> m_meeting;
};
