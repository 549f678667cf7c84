// SPDX-License-Identifier: MIT
#include "HomeViewModel.h"

#include "AnimationClock.h"
#include "ScopedRecordLists.h"
#include "TaskFailure.h"
#include "TextPicker.h"
#include "ai/GenerationError.h"
#include "ai/PipelineRecommendations.h"
#include "auth/AuthService.h"
#include "integrations/InterviewCalendarEventService.h"
#include "live/InterviewCoordinator.h"
#include "model/Candidate.h"
#include "model/Interview.h"
#include "model/ModelContext.h"
#include "model/Organization.h"
#include "model/StoreError.h"
#include "model/User.h"
#include "Utilities/Clock.h"
#include "Utilities/Constants.h"
#include "Utilities/Formatters.h"
#include "Utilities/Localization.h"
#include "Utilities/Logging.h"
#include "Utilities/Sleeper.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTimeZone>

#include <chrono>

namespace {

constexpr std::chrono::seconds kTick{30};

bool russianInterface(const QString &language) { return language.toLower().startsWith(QLatin1String("ru")); }

QString pick(const QString &language, const char *english, const char *russian)
{
    return QString::fromUtf8(russianInterface(language) ? russian : english);
}

/// The zone "today" and the hours are read in: the user's own when it names a known zone,
/// else the machine's.
QTimeZone userZone(const AuthService &auth)
{
    if (const User *user = auth.currentUser()) {
        if (const auto id = user->timezone()) {
            const QTimeZone zone(id->toUtf8());
            if (zone.isValid())
                return zone;
        }
    }
    return QTimeZone::systemTimeZone();
}

/// "Tuesday, December 15" / "вторник, 15 декабря".
QString fullDate(const QDate &d, const QString &language)
{
    if (russianInterface(language)) {
        static const char *const days[] = {"понедельник", "вторник", "среда", "четверг", "пятница", "суббота", "воскресенье"};
        static const char *const months[] = {"января", "февраля", "марта",    "апреля",  "мая",    "июня",
                                             "июля",   "августа", "сентября", "октября", "ноября", "декабря"};
        return QString::fromUtf8(days[d.dayOfWeek() - 1]) + QStringLiteral(", ") + QString::number(d.day())
               + QLatin1Char(' ') + QString::fromUtf8(months[d.month() - 1]);
    }
    static const char *const days[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    static const char *const months[] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
    return QLatin1String(days[d.dayOfWeek() - 1]) + QStringLiteral(", ") + QLatin1String(months[d.month() - 1])
           + QLatin1Char(' ') + QString::number(d.day());
}

QString insightTypeLabel(InsightType type, const QString &lang)
{
    switch (type) {
    case InsightType::FollowUp: return pick(lang, "Follow-up", "Уточнение");
    case InsightType::Contradiction: return pick(lang, "Conflict", "Противоречие");
    case InsightType::ResumeMatch: return pick(lang, "Resume Match", "Совпадение с резюме");
    case InsightType::Flag: break;
    }
    return pick(lang, "Flag", "Отметка");
}

QString verdictLabel(InsightVerdict verdict, const QString &lang)
{
    switch (verdict) {
    case InsightVerdict::Confirmed: return pick(lang, "Confirmed", "Подтверждено");
    case InsightVerdict::Mismatch: return pick(lang, "Mismatch", "Расхождение");
    case InsightVerdict::Uncertain: break;
    }
    return pick(lang, "Uncertain", "Не ясно");
}

/// Why the calendar event of a cancelled or missed interview was not marked cancelled, as a
/// whole sentence in the interface language. Called while the failure is handled.
QString eventCancellingFailureText()
{
    using InterviewCalendarEventService::SyncError;
    QString why;
    try {
        throw;
    } catch (const SyncError &e) {
        if (e.errorCase() == SyncError::Case::MissingPermission)
            why = localizeText(QStringLiteral("VELQ is not allowed to use your calendar. Allow it in Settings, or cancel the "
                                              "event in your calendar yourself."),
                               QStringLiteral("VELQ не разрешено пользоваться вашим календарём. Разрешите это в настройках "
                                              "или отмените событие в календаре сами."));
        else
            why = localizeText(QStringLiteral("the calendar cannot be written."),
                               QStringLiteral("в календарь нельзя записывать."));
    } catch (const CalendarStoreError &e) {
        qCWarning(lcApp, "Home: the calendar refused to cancel an event: %s", qUtf8Printable(e.description()));
        why = localizeText(QStringLiteral("the calendar service reported an error. Cancel the event in your calendar "
                                          "yourself."),
                           QStringLiteral("служба календаря сообщила об ошибке. Отмените событие в календаре сами."));
    } catch (...) {
        why = TaskFailure::textOfCurrent();
    }
    return localizeText(QStringLiteral("The interview's calendar event could not be cancelled: "),
                        QStringLiteral("Не удалось отменить событие собеседования в календаре: "))
        + why;
}

/// Marks the interview's event cancelled; a failure is shown on the home screen.
QCoro::Task<void> cancelEvent(QPointer<HomeViewModel> home, CalendarStore *store, const Clock *clock,
                              QPointer<Interview> interview)
{
    std::optional<QString> failure;
    try {
        co_await InterviewCalendarEventService::markEventCancelled(*store, *clock, std::move(interview));
    } catch (...) {
        failure = eventCancellingFailureText();
    }
    if (failure && home)
        home->showError(*failure);
}

/// What a screen reader says of a row: its texts that are not empty, joined by commas.
QString spokenOf(const QVariantMap &row, std::initializer_list<const char *> names)
{
    QStringList parts;
    for (const char *name : names) {
        const QString text = row.value(QString::fromLatin1(name)).toString();
        if (!text.isEmpty())
            parts << text;
    }
    return parts.join(QStringLiteral(", "));
}

} // namespace

HomeViewModel::HomeViewModel(Services services, Actions actions, QObject *parent)
    : QObject(parent)
    , m_lists(services.lists)
    , m_auth(services.auth)
    , m_coordinator(services.coordinator)
    , m_context(&services.context)
    , m_translation(services.translation)
    , m_calendar(services.calendar)
    , m_actions(std::move(actions))
    , m_upcoming(new HomeRowModel({"key", "name", "title", "timing", "badge", "inPerson", "modeText", "startShown",
                                   "timeText", "relativeText", "spoken"},
                                  this))
    , m_insights(new HomeRowModel({"key", "interviewId", "name", "type", "typeLabel", "verdict", "verdictLabel",
                                   "urgency", "title", "body", "relativeText", "spoken"},
                                  this))
    , m_week(new WeekFeed({[this](const PersistentIdentifier &id) { openActivityCandidate(id); },
                           [this](const PersistentIdentifier &id) {
                               if (m_actions.selectJobPosting)
                                   m_actions.selectJobPosting(id.toString());
                           }},
                          this))
{
    connect(m_context, &ModelContext::didChange, this, &HomeViewModel::scheduleRefresh);
    connect(&m_lists, &ScopedRecordLists::listsReplaced, this, &HomeViewModel::scheduleRefresh);
    connect(&m_auth, &AuthService::currentUserChanged, this, &HomeViewModel::scheduleRefresh);
    connect(&m_auth, &AuthService::activeOrganizationChanged, this, &HomeViewModel::scheduleRefresh);
    connect(&m_coordinator, &InterviewCoordinator::isActiveChanged, this, &HomeViewModel::changed);
    connect(&TextPicker::instance(), &TextPicker::languageChanged, this, &HomeViewModel::scheduleRefresh);
    refresh();
    TaskFailure::runDetached(tickEvery30Seconds(QPointer(this), m_lifetime));
}

HomeViewModel::~HomeViewModel()
{
    m_lifetime.cancel();
    m_briefingToken.cancel();
}

// --- evaluation ----------------------------------------------------------------------------

void HomeViewModel::scheduleRefresh()
{
    // The store's change reaches the workspace's lists in the same turn; the evaluation
    // follows once, after all of them.
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_refreshPending = false;
            refresh();
        },
        Qt::QueuedConnection);
}

void HomeViewModel::refresh()
{
    ++m_evaluations;
    const QDateTime now = AnimationClock::shared().now();
    const QTimeZone zone = userZone(m_auth);
    m_language = TextPicker::instance().language();

    const QList<Interview *> interviews = HomeDerived::homeInterviews(m_lists.interviews());
    // The interviews with a time set, read once: the only ones today's count, Coming Up and
    // the missed sweep look at.
    QList<Interview *> scheduled;
    for (Interview *interview : interviews) {
        if (interview->scheduledAt())
            scheduled.append(interview);
    }
    sweepMissed(scheduled, now);
    const QList<Candidate *> candidates = m_lists.candidates();

    m_counts = HomeDerived::countsOf(scheduled, candidates, now, zone);
    m_recommendations = PipelineRecommendations::generate(candidates, now, zone);

    const User *user = m_auth.currentUser();
    m_greeting = HomeDerived::greeting(now.toTimeZone(zone).time().hour(), user != nullptr,
                                       user ? user->name() : std::nullopt, m_language);
    m_dateText = fullDate(now.toTimeZone(zone).date(), m_language);
    const Organization *organization = m_auth.activeOrganization();
    m_organizationChip = organization ? organizationDisplayName(organization->name()) : QString();
    m_rolesChip = HomeDerived::activeRolesChip(HomeDerived::activeRoleCount(m_lists.jobPostings()), m_language);
    m_candidatesChip = HomeDerived::candidatesChip(int(candidates.size()), m_language);

    const QList<Interview *> upcoming = HomeDerived::upcomingInterviews(scheduled, now);
    m_upcomingCount = int(upcoming.size());
    m_upcoming->setRows(upcomingRows(upcoming, now));

    m_notable = HomeDerived::notableInsights(interviews, now, zone, catalogueText(QStringLiteral("Unknown")));
    m_insights->setRows(insightRows(m_notable, now));

    m_week->setActivity(WeekActivity::items(candidates, interviews, m_lists.jobPostings(), now, zone), now, zone,
                        m_language);

    const QString signature = HomeDerived::briefingSignature(m_counts, m_recommendations);
    Q_EMIT changed();
    if (signature != m_signature) {
        m_signature = signature;
        startBriefing();
    }
}

QList<QVariantMap> HomeViewModel::upcomingRows(const QList<Interview *> &upcoming, const QDateTime &now) const
{
    QList<QVariantMap> rows;
    for (qsizetype i = 0; i < std::min<qsizetype>(HomeDerived::kUpcomingRows, upcoming.size()); ++i) {
        const Interview *interview = upcoming.at(i);
        const ScheduleTiming timing = interview->scheduleTiming(now).value_or(ScheduleTiming::Later);
        QString badge;
        switch (timing) {
        case ScheduleTiming::WithinHour: badge = pick(m_language, "Starting Soon", "Скоро начало"); break;
        case ScheduleTiming::StartingNow: badge = pick(m_language, "Starting Now", "Начинается"); break;
        case ScheduleTiming::Overdue: badge = pick(m_language, "Overdue", "Просрочено"); break;
        case ScheduleTiming::Later:
        case ScheduleTiming::Missed: break;
        }
        const bool inPerson = interview->preferredAudioModeRaw() == QLatin1String("microphone");
        const QDateTime at = interview->scheduledAt().value_or(now);
        rows.append({
            {QStringLiteral("key"), interview->persistentModelID().toString()},
            {QStringLiteral("name"), interview->candidateName().value_or(QStringLiteral("Unnamed"))},
            {QStringLiteral("title"), interview->title().value_or(QString())},
            {QStringLiteral("timing"), int(timing)},
            {QStringLiteral("badge"), badge},
            {QStringLiteral("inPerson"), inPerson},
            {QStringLiteral("modeText"), inPerson ? pick(m_language, "In-Person", "Очно") : pick(m_language, "Remote", "Удалённо")},
            {QStringLiteral("startShown"), timing == ScheduleTiming::StartingNow || timing == ScheduleTiming::Overdue},
            {QStringLiteral("timeText"), Formatters::dayAndTime(at, m_language)},
            {QStringLiteral("relativeText"), Formatters::relativeDate(at, now, m_language)},
        });
        rows.last().insert(QStringLiteral("spoken"), spokenOf(rows.last(), {"name", "badge", "title", "modeText", "timeText", "relativeText"}));
    }
    return rows;
}

QList<QVariantMap> HomeViewModel::insightRows(const QList<HomeDerived::NotableInsight> &items, const QDateTime &now) const
{
    QList<QVariantMap> rows;
    for (const HomeDerived::NotableInsight &item : items) {
        const AIInsight &insight = item.insight;
        rows.append({
            {QStringLiteral("key"), insight.id.toString(QUuid::WithoutBraces)},
            {QStringLiteral("interviewId"), item.interviewID.toString()},
            {QStringLiteral("name"), item.candidateName},
            {QStringLiteral("type"), int(insight.type)},
            {QStringLiteral("typeLabel"), insightTypeLabel(insight.type, m_language)},
            {QStringLiteral("verdict"), insight.verdict ? int(*insight.verdict) : -1},
            {QStringLiteral("verdictLabel"), insight.verdict ? verdictLabel(*insight.verdict, m_language) : QString()},
            {QStringLiteral("urgency"), int(insight.urgency)},
            {QStringLiteral("title"), insight.title},
            {QStringLiteral("body"), insight.body},
            {QStringLiteral("relativeText"),
             insight.timestamp.isValid() ? Formatters::relativeDate(insight.timestamp, now, m_language) : QString()},
        });
        rows.last().insert(QStringLiteral("spoken"), spokenOf(rows.last(), {"name", "typeLabel", "verdictLabel", "title", "relativeText"}));
    }
    return rows;
}

QCoro::Task<void> HomeViewModel::tickEvery30Seconds(QPointer<HomeViewModel> self, CancelToken token)
{
    Sleeper &sleeper = AnimationClock::shared().sleeper();
    const std::chrono::milliseconds interval = kTick;
    while (self && !token.isCancelled()) {
        try {
            co_await sleeper.sleep(interval, token);
        } catch (const CancellationError &) {
            co_return;
        }
        if (!self)
            co_return;
        self->refresh();
    }
}

// --- the briefing ----------------------------------------------------------------------------

bool HomeViewModel::briefingShown() const
{
    return HomeDerived::briefingCardShown(m_counts, m_generating, m_aiBriefing);
}

QString HomeViewModel::briefingTitle() const
{
    return m_aiBriefing ? pick(m_language, "AI Briefing", "AI-бриф") : pick(m_language, "Daily Briefing", "Ежедневный бриф");
}

QString HomeViewModel::briefingIcon() const
{
    return m_aiBriefing ? QStringLiteral("sparkles") : QStringLiteral("list.bullet.clipboard");
}

QString HomeViewModel::briefingText() const
{
    return HomeDerived::briefingText(m_aiBriefing, HomeDerived::prioritySummary(m_counts, m_language));
}

QString HomeViewModel::hintTitle() const
{
    return HomeDerived::hintTitle(HomeDerived::hintOf(m_counts), m_language);
}

void HomeViewModel::startBriefing()
{
    // The run of the previous signature is given up: its request ends, and whatever it
    // still brings back is dropped (only the latest run writes the card).
    m_briefingToken.cancel();
    m_briefingToken = CancelToken();
    const quint64 run = ++m_briefingRun;
    const std::optional<QString> key = Constants::openAIAPIKey();
    if (!key || key->isEmpty() || m_recommendations.isEmpty()) {
        const bool wasShowing = m_generating || m_aiBriefing;
        m_generating = false;
        m_aiBriefing.reset();
        if (wasShowing)
            Q_EMIT changed();
        return;
    }
    m_generating = true;
    Q_EMIT changed();
    TaskFailure::runDetached(runBriefing(QPointer(this), run, &m_translation, m_briefingToken));
}

QCoro::Task<void> HomeViewModel::runBriefing(QPointer<HomeViewModel> self, quint64 run,
                                             const AITranslationService *translation, CancelToken token)
{
    // Asked with the recommendations of this moment.
    QList<PipelineRecommendation> recommendations = PipelineRecommendations::generate(
        self->m_lists.candidates(), AnimationClock::shared().now(), userZone(self->m_auth));
    Sleeper *sleeper = &AnimationClock::shared().sleeper();
    std::optional<QString> reply;
    try {
        reply = co_await PipelineRecommendations::summarize(*translation, std::move(recommendations), sleeper, token);
    } catch (...) {
        reply.reset();
    }
    if (!self || run != self->m_briefingRun)
        co_return;
    if (!reply) {
        self->m_generating = false;
        self->m_aiBriefing.reset();
        Q_EMIT self->changed();
        co_return;
    }
    self->applyBriefing(reply->trimmed());
}

void HomeViewModel::applyBriefing(const QString &reply)
{
    m_generating = false;
    const QString unavailable = GenerationError::noApiKey().errorDescription();
    if (!reply.isEmpty() && reply != unavailable)
        m_aiBriefing = reply;
    else
        m_aiBriefing.reset();
    Q_EMIT changed();
}

// --- quick actions -----------------------------------------------------------------------------

QString HomeViewModel::primaryActionTitle() const
{
    return m_coordinator.isActive() ? pick(m_language, "Resume Interview", "Вернуться к собеседованию")
                                    : pick(m_language, "Start Interview", "Начать собеседование");
}

QString HomeViewModel::primaryActionIcon() const
{
    return m_coordinator.isActive() ? QStringLiteral("play.fill") : QStringLiteral("mic.fill");
}

void HomeViewModel::startNewInterview()
{
    if (m_actions.newInterview)
        m_actions.newInterview();
}

void HomeViewModel::newRole()
{
    if (m_actions.newJobPosting)
        m_actions.newJobPosting();
}

void HomeViewModel::sendEmail()
{
    if (m_actions.composeEmail)
        m_actions.composeEmail();
}

void HomeViewModel::addCandidate()
{
    if (m_actions.addCandidate)
        m_actions.addCandidate();
}

void HomeViewModel::openReview()
{
    if (m_actions.openReview)
        m_actions.openReview();
}

// --- Coming Up ---------------------------------------------------------------------------------

Interview *HomeViewModel::interviewById(const QString &id) const
{
    Interview *interview = static_cast<Interview *>(m_lists.findByText(m_lists.interviewModel(), id));
    return interview && !interview->isArchived() ? interview : nullptr;
}

void HomeViewModel::startInterview(const QString &interviewId)
{
    if (!interviewById(interviewId) || !m_actions.startScheduledInterview)
        return;
    m_actions.startScheduledInterview(interviewId);
}

void HomeViewModel::setAudioMode(const QString &interviewId, const QString &mode)
{
    Interview *interview = interviewById(interviewId);
    if (!interview || (mode != QLatin1String("system") && mode != QLatin1String("microphone")))
        return;
    interview->setPreferredAudioModeRaw(mode);
    interview->setUpdatedAt(AnimationClock::shared().now());
    if (!m_context)
        return;
    try {
        // A busy store keeps the change in memory; the next save writes it.
        m_context->saveWithoutWaiting();
    } catch (const StoreError &e) {
        qCWarning(lcApp, "Home: saving the interview's mode failed: %s", qUtf8Printable(e.description()));
    }
}

void HomeViewModel::reschedule(const QString &interviewId)
{
    Interview *interview = interviewById(interviewId);
    if (!interview)
        return;
    if (Candidate *candidate = interview->candidate()) {
        if (m_actions.rescheduleByEmail)
            m_actions.rescheduleByEmail(candidate->persistentModelID().toString());
        return;
    }
    if (m_actions.rescheduleInterview)
        m_actions.rescheduleInterview(interviewId);
}

void HomeViewModel::cancelInterview(const QString &interviewId)
{
    Interview *interview = interviewById(interviewId);
    if (!interview)
        return;
    interview->setStatus(InterviewStatus::Cancelled);
    interview->setUpdatedAt(AnimationClock::shared().now());
    markEventCancelled(interview);
}

void HomeViewModel::sweepMissed(const QList<Interview *> &interviews, const QDateTime &now)
{
    for (Interview *interview : HomeDerived::missedInterviews(interviews, now)) {
        interview->setStatus(InterviewStatus::NoShow);
        interview->setUpdatedAt(now);
        markEventCancelled(interview);
    }
}

void HomeViewModel::markEventCancelled(Interview *interview)
{
    // The calendar keeps the event, marked cancelled, so its time no longer counts as busy.
    if (!m_calendar || !m_context || !interview->calendarEventIdentifier())
        return;
    // Shows its own failure: nothing is left for the watcher but to keep the task alive.
    TaskFailure::runDetached(cancelEvent(this, m_calendar, &m_context->clock(), QPointer(interview)));
}

void HomeViewModel::setError(const QString &text)
{
    if (m_errorText == text)
        return;
    m_errorText = text;
    Q_EMIT errorChanged();
}

void HomeViewModel::dismissError() { setError({}); }

void HomeViewModel::showError(const QString &text) { setError(text); }

// --- AI Insights -------------------------------------------------------------------------------

void HomeViewModel::openInsight(const QString &interviewId)
{
    if (m_actions.selectInterview)
        m_actions.selectInterview(interviewId);
}

void HomeViewModel::copyInsight(const QString &key)
{
    for (const HomeDerived::NotableInsight &item : m_notable) {
        if (item.insight.id.toString(QUuid::WithoutBraces) != key)
            continue;
        if (QClipboard *clipboard = QGuiApplication::clipboard()) {
            clipboard->clear();
            clipboard->setText(HomeDerived::insightCopyText(item));
        }
        return;
    }
}

// --- Your Week -----------------------------------------------------------------------------------

void HomeViewModel::openActivityCandidate(const PersistentIdentifier &candidateID)
{
    for (const Candidate *candidate : m_lists.candidates()) {
        if (candidate && !candidate->isDeleted() && candidate->persistentModelID() == candidateID) {
            if (m_actions.openCandidate)
                m_actions.openCandidate(candidateID.toString());
            return;
        }
    }
}
