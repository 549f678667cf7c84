// SPDX-License-Identifier: MIT
#pragma once

#include "HomeDerived.h"
#include "HomeRowModel.h"
#include "WeekFeed.h"
#include "Utilities/CancelToken.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class AITranslationService;
class AuthService;
class CalendarStore;
class Interview;
class InterviewCoordinator;
class ModelContext;
class ScopedRecordLists;

/// @brief The home screen: the greeting and today's counts, the daily briefing (the day's
/// sentence, or a model's briefing of the pipeline's next steps), the quick actions, the
/// upcoming interviews and the notable insights of the last two weeks.
///
/// Everything shown is derived from the workspace's records (HomeDerived) once per change of
/// the store and every 30 seconds on the kit's clock, so relative times and timing badges
/// follow the clock and nothing is computed in between. The model is made afresh each time
/// the home screen is shown; it ends with the screen, and so does its briefing request.
class HomeViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The workspace makes the home screen's model")
    Q_PROPERTY(QString greeting READ greeting NOTIFY changed FINAL)
    Q_PROPERTY(QString dateText READ dateText NOTIFY changed FINAL)
    /// The active organization's name; empty without one (then there is no chip).
    Q_PROPERTY(QString organizationChip READ organizationChip NOTIFY changed FINAL)
    Q_PROPERTY(QString rolesChip READ rolesChip NOTIFY changed FINAL)
    Q_PROPERTY(QString candidatesChip READ candidatesChip NOTIFY changed FINAL)

    Q_PROPERTY(bool briefingShown READ briefingShown NOTIFY changed FINAL)
    Q_PROPERTY(bool hasAIBriefing READ hasAIBriefing NOTIFY changed FINAL)
    Q_PROPERTY(QString briefingTitle READ briefingTitle NOTIFY changed FINAL)
    Q_PROPERTY(QString briefingIcon READ briefingIcon NOTIFY changed FINAL)
    Q_PROPERTY(bool generatingBriefing READ generatingBriefing NOTIFY changed FINAL)
    Q_PROPERTY(QString briefingText READ briefingText NOTIFY changed FINAL)
    Q_PROPERTY(QString hintTitle READ hintTitle NOTIFY changed FINAL)

    /// "Start Interview" or, while one runs, "Resume Interview"; both open a new interview.
    Q_PROPERTY(QString primaryActionTitle READ primaryActionTitle NOTIFY changed FINAL)
    Q_PROPERTY(QString primaryActionIcon READ primaryActionIcon NOTIFY changed FINAL)

    Q_PROPERTY(int todayCount READ todayCount NOTIFY changed FINAL)
    Q_PROPERTY(int newCount READ newCount NOTIFY changed FINAL)
    Q_PROPERTY(int followUpCount READ followUpCount NOTIFY changed FINAL)
    Q_PROPERTY(bool priorityStripShown READ priorityStripShown NOTIFY changed FINAL)

    /// The first five upcoming interviews; upcomingCount counts them all.
    Q_PROPERTY(HomeRowModel *upcoming READ upcoming CONSTANT FINAL)
    Q_PROPERTY(int upcomingCount READ upcomingCount NOTIFY changed FINAL)
    Q_PROPERTY(HomeRowModel *insights READ insights CONSTANT FINAL)
    /// Your Week: the week's activity by day.
    Q_PROPERTY(WeekFeed *week READ week CONSTANT FINAL)
    /// How many pipeline suggestions the workspace has now (the suggestions panel's place).
    Q_PROPERTY(int recommendationCount READ recommendationCount NOTIFY changed FINAL)
    /// The last failure of an action of the screen, in the interface language; empty when none.
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorChanged FINAL)


public:
    /// How the workspace carries out what the screen hands over.
    struct Actions
    {
        std::function<void()> newInterview;
        std::function<void()> newJobPosting;
        /// The workspace's add-candidate sheet.
        std::function<void()> addCandidate;
        /// The workspace's e-mail composer, with no candidate and no intent.
        std::function<void()> composeEmail;
        /// The workspace's e-mail composer for the candidate, with the reschedule intent.
        std::function<void(const QString &candidateId)> rescheduleByEmail;
        /// The workspace's reschedule sheet for the interview (one without a candidate).
        std::function<void(const QString &interviewId)> rescheduleInterview;
        std::function<void()> openReview;
        /// Shows the finished interview whose identifier reads so.
        std::function<void(const QString &interviewId)> selectInterview;
        /// Starts the scheduled interview through the workspace's start guard.
        std::function<void(const QString &interviewId)> startScheduledInterview;
        /// The workspace's detail sheet of the candidate whose identifier reads so.
        std::function<void(const QString &candidateId)> openCandidate;
        /// Shows the role whose identifier reads so.
        std::function<void(const QString &postingId)> selectJobPosting;
    };

    struct Services
    {
        ScopedRecordLists &lists;
        AuthService &auth;
        InterviewCoordinator &coordinator;
        ModelContext &context;
        const AITranslationService &translation;
        /// The user's calendars, for the event of a cancelled or missed interview; may be null.
        CalendarStore *calendar = nullptr;
    };

    HomeViewModel(Services services, Actions actions, QObject *parent = nullptr);
    ~HomeViewModel() override;

    [[nodiscard]] QString greeting() const { return m_greeting; }
    [[nodiscard]] QString dateText() const { return m_dateText; }
    [[nodiscard]] QString organizationChip() const { return m_organizationChip; }
    [[nodiscard]] QString rolesChip() const { return m_rolesChip; }
    [[nodiscard]] QString candidatesChip() const { return m_candidatesChip; }
    [[nodiscard]] bool briefingShown() const;
    [[nodiscard]] bool hasAIBriefing() const { return m_aiBriefing.has_value(); }
    [[nodiscard]] QString briefingTitle() const;
    [[nodiscard]] QString briefingIcon() const;
    [[nodiscard]] bool generatingBriefing() const { return m_generating; }
    [[nodiscard]] QString briefingText() const;
    [[nodiscard]] QString hintTitle() const;
    [[nodiscard]] QString primaryActionTitle() const;
    [[nodiscard]] QString primaryActionIcon() const;
    [[nodiscard]] int todayCount() const { return m_counts.todayInterviews; }
    [[nodiscard]] int newCount() const { return m_counts.newCandidates; }
    [[nodiscard]] int followUpCount() const { return m_counts.followUps; }
    [[nodiscard]] bool priorityStripShown() const { return HomeDerived::priorityStripShown(m_counts); }
    [[nodiscard]] HomeRowModel *upcoming() const { return m_upcoming; }
    [[nodiscard]] int upcomingCount() const { return m_upcomingCount; }
    [[nodiscard]] HomeRowModel *insights() const { return m_insights; }
    [[nodiscard]] WeekFeed *week() const { return m_week; }
    [[nodiscard]] int recommendationCount() const { return int(m_recommendations.size()); }
    [[nodiscard]] QString errorText() const { return m_errorText; }

    [[nodiscard]] const HomeDerived::Counts &counts() const { return m_counts; }
    [[nodiscard]] QString briefingSignature() const { return m_signature; }
    [[nodiscard]] std::optional<QString> aiBriefing() const { return m_aiBriefing; }
    [[nodiscard]] const QList<PipelineRecommendation> &recommendations() const { return m_recommendations; }
    /// How many times the derived values were evaluated.
    [[nodiscard]] int evaluationCount() const { return m_evaluations; }

    /// Evaluates every derived value now (the store's changes and the clock's ticks do it).
    void refresh();

    // --- quick actions and the briefing card ---------------------------------------------
    Q_INVOKABLE void startNewInterview();
    Q_INVOKABLE void newRole();
    /// Send Email and Add Candidate: the workspace's composer and add-candidate sheet.
    Q_INVOKABLE void sendEmail();
    Q_INVOKABLE void addCandidate();
    Q_INVOKABLE void openReview();

    // --- Coming Up ---------------------------------------------------------------------------
    /// Start and "Start Interview": hands the interview to the workspace's start guard.
    Q_INVOKABLE void startInterview(const QString &interviewId);
    /// "system" or "microphone": writes the mode and the update time, and saves.
    Q_INVOKABLE void setAudioMode(const QString &interviewId, const QString &mode);
    /// The e-mail composer with the reschedule intent for an interview with a candidate,
    /// else the workspace's reschedule sheet.
    Q_INVOKABLE void reschedule(const QString &interviewId);
    /// Cancels at once, and marks the interview's calendar event cancelled.
    Q_INVOKABLE void cancelInterview(const QString &interviewId);

    // --- AI Insights -------------------------------------------------------------------------
    Q_INVOKABLE void openInsight(const QString &interviewId);
    /// Puts the insight of row @p key on the clipboard as "name: title\nbody".
    Q_INVOKABLE void copyInsight(const QString &key);
    Q_INVOKABLE void dismissError();
    /// Shows @p text, the failure of an action of the screen, until it is dismissed.
    void showError(const QString &text);

    // --- Your Week ---------------------------------------------------------------------------
    /// Opens the detail sheet of the workspace's candidate @p candidateID; nothing when the
    /// candidate is no longer in the workspace.
    void openActivityCandidate(const PersistentIdentifier &candidateID);

Q_SIGNALS:
    void changed();
    void errorChanged();

private:
    void scheduleRefresh();
    void startBriefing();
    void applyBriefing(const QString &reply);
    void sweepMissed(const QList<Interview *> &interviews, const QDateTime &now);
    void markEventCancelled(Interview *interview);
    void setError(const QString &text);
    [[nodiscard]] Interview *interviewById(const QString &id) const;
    [[nodiscard]] QList<QVariantMap> upcomingRows(const QList<Interview *> &upcoming, const QDateTime &now) const;
    [[nodiscard]] QList<QVariantMap> insightRows(const QList<HomeDerived::NotableInsight> &items,
                                                 const QDateTime &now) const;

    static QCoro::Task<void> runBriefing(QPointer<HomeViewModel> self, quint64 run,
                                         const AITranslationService *translation, CancelToken token);
    static QCoro::Task<void> tickEvery30Seconds(QPointer<HomeViewModel> self, CancelToken token);

    ScopedRecordLists &m_lists;
    AuthService &m_auth;
    InterviewCoordinator &m_coordinator;
    QPointer<ModelContext> m_context;
    const AITranslationService &m_translation;
    CalendarStore *m_calendar;
    Actions m_actions;

    HomeRowModel *m_upcoming;
    HomeRowModel *m_insights;
    WeekFeed *m_week;
    HomeDerived::Counts m_counts;
    QList<PipelineRecommendation> m_recommendations;
    QList<HomeDerived::NotableInsight> m_notable;
    QString m_greeting;
    QString m_dateText;
    QString m_organizationChip;
    QString m_rolesChip;
    QString m_candidatesChip;
    QString m_language;
    int m_upcomingCount = 0;
    int m_evaluations = 0;
    bool m_refreshPending = false;

    QString m_signature;
    std::optional<QString> m_aiBriefing;
    bool m_generating = false;
    quint64 m_briefingRun = 0;
    CancelToken m_briefingToken;
    CancelToken m_lifetime;

    QString m_errorText;
};
