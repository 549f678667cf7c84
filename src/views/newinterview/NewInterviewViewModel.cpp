// SPDX-License-Identifier: MIT
#include "NewInterviewViewModel.h"

#include "ProfileLinks.h"
#include "ResumeIntake.h"
#include "SoundSettings.h"
#include "TaskFailure.h"
#include "audio/ScreenRecordingPermission.h"
#include "auth/AuthService.h"
#include "live/InterviewCoordinator.h"
#include "model/Candidate.h"
#include "model/Interview.h"
#include "model/JobPosting.h"
#include "model/ModelContext.h"
#include "model/Organization.h"
#include "model/User.h"
#include "model/WorkspaceScope.h"
#include "platform/core/UrlOpener.h"
#include "Utilities/Blanks.h"
#include "Utilities/Clock.h"
#include "Utilities/Localization.h"
#include "Utilities/UserDefaults.h"

#include <QDir>
#include <QLoggingCategory>
#include <QProcess>
#include <QUuid>

Q_LOGGING_CATEGORY(lcNewInterview, "com.velq.ai.newinterview")

namespace {

std::optional<QString> noneWhenEmpty(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

QString interviewCountText(qsizetype count)
{
    return QString::number(count) + QLatin1Char(' ')
        + localizeText(QStringLiteral("interviews"), QStringLiteral("интервью"));
}

PickerResultsModel::Row describeCandidate(const PersistentModel &record)
{
    const auto &c = static_cast<const Candidate &>(record);
    PickerResultsModel::Row row;
    row.title = c.name();
    row.initial = c.name().trimmed().left(1).toUpper();
    QStringList detail;
    if (c.extractedRole())
        detail << *c.extractedRole();
    const qsizetype interviews = c.interviews().size();
    if (interviews > 0)
        detail << QString::number(interviews) + QLatin1Char(' ')
                + localizeText(QStringLiteral("rounds"), QStringLiteral("раунд."));
    row.detail = detail.join(QStringLiteral(" · "));
    row.score = c.matchScore() ? static_cast<int>(*c.matchScore()) : -1;
    return row;
}

bool matches(const std::optional<QString> &field, const QString &query)
{
    return field && field->toLower().contains(query);
}

} // namespace

struct NewInterviewViewModel::StartPlan
{
    QPointer<User> user;
    QPointer<InterviewCoordinator> coordinator;
    QPointer<ModelContext> context;
    QPointer<Organization> organization;
    QPointer<JobPosting> jobPosting;
    AudioMode audioMode = AudioMode::System;
    std::optional<QString> interviewName;
    qint64 roundNumber = 1;
    std::optional<QString> resumeText;
    std::optional<CVSummary> summary;
    QStringList links;
    /// The picked candidate or the one the sheet is for; enriched once the interview runs.
    QPointer<Candidate> target;
    /// A candidate is made from the fields below once the interview runs.
    bool createsCandidate = false;
    QString name;
    std::optional<QString> email;
    std::optional<QString> phone;
    std::optional<QString> source;
    std::optional<QString> linkedIn;
    std::optional<QString> portfolio;
    const Clock *clock = nullptr;
};

NewInterviewViewModel::NewInterviewViewModel(AuthService &auth, InterviewCoordinator &coordinator,
                                             ModelContext &context, Candidate *existingCandidate, Settings settings,
                                             QObject *parent)
    : QObject(parent)
    , m_auth(&auth)
    , m_coordinator(&coordinator)
    , m_context(&context)
    , m_existingCandidate(existingCandidate)
    , m_settings(std::move(settings))
    , m_links(new ProfileLinkEntry(this))
    , m_candidateResults(new PickerResultsModel(describeCandidate, this))
    , m_roles(new RolePicker(context, auth, this))
    , m_resume(new ResumeIntake(nullptr, m_settings.sleeper, this))
{
    connect(m_links, &ProfileLinkEntry::inputChanged, this, &NewInterviewViewModel::profileURLInputChanged);
    connect(m_links, &ProfileLinkEntry::errorChanged, this, &NewInterviewViewModel::profileURLErrorChanged);
    connect(m_links, &ProfileLinkEntry::linksChanged, this, &NewInterviewViewModel::profileURLsChanged);
    connect(m_resume, &ResumeIntake::isExtractingChanged, this, &NewInterviewViewModel::isExtractingChanged);
    connect(m_resume, &ResumeIntake::isDropTargetedChanged, this, &NewInterviewViewModel::isDropTargetedChanged);
    connect(m_resume, &ResumeIntake::summaryChanged, this, &NewInterviewViewModel::summaryChanged);
    connect(m_resume, &ResumeIntake::dropHintChanged, this, &NewInterviewViewModel::dropHintChanged);
    connect(m_resume, &ResumeIntake::starting, this, [this] { setStartError(QString()); });
    // The text is kept once read, even when its analysis fails.
    connect(m_resume, &ResumeIntake::textRead, this, [this](const QString &text) { m_extractedResumeText = text; });
    connect(m_resume, &ResumeIntake::failed, this, &NewInterviewViewModel::setStartError);
    connect(m_resume, &ResumeIntake::analysed, this, [this](const QString &, const CVSummary &summary) {
        if (Blanks::trimmed(m_candidateName).isEmpty())
            setCandidateName(summary.candidateName);
    });
    connect(m_resume, &ResumeIntake::finished, this, &NewInterviewViewModel::extractionFinished);
    prefillFromExistingCandidate();
    connect(m_roles, &RolePicker::searchChanged, this, &NewInterviewViewModel::postingSearchChanged);
    connect(m_roles, &RolePicker::resultsChanged, this, &NewInterviewViewModel::postingResultsChanged);
    // The offered records follow the store and the workspace on screen (the roles by themselves).
    connect(&context, &ModelContext::didChange, this, [this] {
        refreshCandidateResults();
        Q_EMIT shownCandidateChanged();
        Q_EMIT roleChanged();
    });
    connect(&auth, &AuthService::activeOrganizationChanged, this, &NewInterviewViewModel::refreshCandidateResults);
    connect(&auth, &AuthService::currentUserChanged, this, &NewInterviewViewModel::refreshCandidateResults);
    connect(this, &NewInterviewViewModel::isStartingChanged, this, &NewInterviewViewModel::canStartChanged);
    connect(this, &NewInterviewViewModel::isExtractingChanged, this, &NewInterviewViewModel::canStartChanged);
}

NewInterviewViewModel::~NewInterviewViewModel()
{
    m_resume->cancel();
}

// --- on appear ----------------------------------------------------------------------------

void NewInterviewViewModel::prefillFromExistingCandidate()
{
    const QString stored = UserDefaults::open()->value(QLatin1String(kPreferredAudioModeKey)).toString();
    m_audioMode = stored == QLatin1String("microphone") ? AudioMode::Microphone : AudioMode::System;
    if (!m_existingCandidate)
        return;
    m_selectedJobPosting = m_existingCandidate->jobPosting();
    fillFromCandidate(*m_existingCandidate);
}

void NewInterviewViewModel::fillFromCandidate(const Candidate &candidate)
{
    setCandidateName(candidate.name());
    m_email = candidate.email().value_or(QString());
    m_phone = candidate.phone().value_or(QString());
    // Links stored before every link was checked come back only when they are web addresses.
    m_linkedIn = ProfileLinks::webAddresses({candidate.linkedInURL()}).value(0);
    m_portfolio = ProfileLinks::webAddresses({candidate.portfolioURL()}).value(0);
    m_source = candidate.source().value_or(QString());
    Q_EMIT manualFieldsChanged();
    m_extractedResumeText = candidate.resumeText();
    m_links->setLinks(ProfileLinks::webAddresses({candidate.linkedInURL(), candidate.portfolioURL(), candidate.resumeURL()}));
    const std::optional<QString> summary = candidate.extractedSummary();
    if (summary && !summary->isEmpty()) {
        m_resume->setSummary(CVSummary{candidate.name(), candidate.extractedRole().value_or(QString()),
                               candidate.extractedExperience().value_or(QString()), candidate.extractedSkills(),
                               *summary});
    }
}

// --- audio mode ---------------------------------------------------------------------------

QString NewInterviewViewModel::audioModeRaw() const
{
    return m_audioMode == AudioMode::Microphone ? QStringLiteral("microphone") : QStringLiteral("system");
}

void NewInterviewViewModel::selectAudioMode(const QString &mode)
{
    const AudioMode next = mode == QLatin1String("microphone") ? AudioMode::Microphone : AudioMode::System;
    if (next == m_audioMode)
        return;
    m_audioMode = next;
    Q_EMIT audioModeChanged();
}

// --- candidate picker ---------------------------------------------------------------------

void NewInterviewViewModel::setCandidateSearch(const QString &text)
{
    if (m_candidateSearch == text)
        return;
    m_candidateSearch = text;
    m_showCandidateResults = !Blanks::trimmed(text).isEmpty();
    Q_EMIT candidateSearchChanged();
    refreshCandidateResults();
}

QList<Candidate *> NewInterviewViewModel::filteredCandidates() const
{
    const QString q = Blanks::trimmed(m_candidateSearch).toLower();
    if (q.isEmpty() || !m_context || !m_auth)
        return {};
    FetchDescriptor<Candidate> all;
    all.sortByKey([](const Candidate &r) { return newestFirst(r.updatedAt()); });
    const WorkspaceScope scope = WorkspaceScope::of(m_auth->activeOrganization(), m_auth->currentUser());
    QList<Candidate *> found;
    for (Candidate *c : scope.filter(m_context->fetch(all))) {
        if (c->name().toLower().contains(q) || matches(c->extractedRole(), q) || matches(c->email(), q))
            found << c;
        if (found.size() == kMaxResults)
            break;
    }
    return found;
}

void NewInterviewViewModel::refreshCandidateResults()
{
    const bool shown = showsCandidateResults();
    QList<PersistentModel *> records;
    for (Candidate *c : filteredCandidates())
        records << c;
    m_candidateResults->setRecords(records);
    if (shown != showsCandidateResults())
        Q_EMIT candidateResultsChanged();
}

void NewInterviewViewModel::selectCandidateAt(int row)
{
    selectCandidate(qobject_cast<Candidate *>(m_candidateResults->recordAt(row)));
}

void NewInterviewViewModel::selectCandidate(Candidate *candidate)
{
    if (!candidate)
        return;
    setSelectedCandidate(candidate);
    m_candidateSearch.clear();
    m_showCandidateResults = false;
    Q_EMIT candidateSearchChanged();
    refreshCandidateResults();
    Q_EMIT candidateResultsChanged();
    if (!m_selectedJobPosting && candidate->jobPosting())
        setSelectedJobPosting(candidate->jobPosting());
    fillFromCandidate(*candidate);
}

void NewInterviewViewModel::clearCandidate()
{
    setSelectedCandidate(nullptr);
    setCandidateName(QString());
    m_email.clear();
    m_phone.clear();
    m_linkedIn.clear();
    m_portfolio.clear();
    m_source.clear();
    Q_EMIT manualFieldsChanged();
    m_extractedResumeText.reset();
    m_links->setLinks({});
    m_resume->setSummary(std::nullopt);
}

void NewInterviewViewModel::setSelectedCandidate(Candidate *candidate)
{
    if (m_selectedCandidate == candidate)
        return;
    m_selectedCandidate = candidate;
    Q_EMIT shownCandidateChanged();
    Q_EMIT roleChanged();
}

Candidate *NewInterviewViewModel::shownCandidate() const
{
    if (m_selectedCandidate && !m_selectedCandidate->isDeleted())
        return m_selectedCandidate;
    if (m_existingCandidate && !m_existingCandidate->isDeleted())
        return m_existingCandidate;
    return nullptr;
}

QString NewInterviewViewModel::shownCandidateName() const
{
    const Candidate *c = shownCandidate();
    return c ? c->name() : QString();
}

QString NewInterviewViewModel::shownCandidateInitial() const
{
    const Candidate *c = shownCandidate();
    return c ? c->name().trimmed().left(1).toUpper() : QString();
}

QString NewInterviewViewModel::shownCandidateDetail() const
{
    const Candidate *c = shownCandidate();
    if (!c)
        return {};
    QStringList parts;
    if (c->extractedRole())
        parts << *c->extractedRole();
    if (const qsizetype n = c->interviews().size(); n > 0)
        parts << interviewCountText(n);
    return parts.join(QStringLiteral(" · "));
}

int NewInterviewViewModel::shownCandidateScore() const
{
    const Candidate *c = shownCandidate();
    return c && c->matchScore() ? static_cast<int>(*c->matchScore()) : -1;
}

// --- role picker --------------------------------------------------------------------------

void NewInterviewViewModel::selectJobPosting(JobPosting *posting)
{
    if (!posting)
        return;
    setSelectedJobPosting(posting);
    m_roles->clearSearch();
}

void NewInterviewViewModel::clearJobPosting()
{
    setSelectedJobPosting(nullptr);
}

void NewInterviewViewModel::setSelectedJobPosting(JobPosting *posting)
{
    if (m_selectedJobPosting == posting)
        return;
    m_selectedJobPosting = posting;
    Q_EMIT roleChanged();
}

JobPosting *NewInterviewViewModel::effectiveJobPosting() const
{
    if (m_selectedJobPosting && !m_selectedJobPosting->isDeleted())
        return m_selectedJobPosting;
    const Candidate *shown = shownCandidate();
    JobPosting *fallback = shown ? shown->jobPosting() : nullptr;
    return fallback && !fallback->isDeleted() ? fallback : nullptr;
}

QString NewInterviewViewModel::roleTitle() const
{
    const JobPosting *p = effectiveJobPosting();
    return p ? p->title() : QString();
}

QString NewInterviewViewModel::roleDepartment() const
{
    const JobPosting *p = effectiveJobPosting();
    return p ? p->department().value_or(QString()) : QString();
}

// --- profile links ------------------------------------------------------------------------

bool NewInterviewViewModel::openProfileURL(const QString &link)
{
    if (!ProfileLinks::isWebAddress(link) || !m_settings.links)
        return false;
    return m_settings.links->openUrl(QUrl(link, QUrl::StrictMode));
}

// --- manual fields ------------------------------------------------------------------------

void NewInterviewViewModel::setShowManualFields(bool shown)
{
    if (m_showManualFields == shown)
        return;
    m_showManualFields = shown;
    Q_EMIT showManualFieldsChanged();
}

void NewInterviewViewModel::setCandidateName(const QString &name)
{
    if (m_candidateName == name)
        return;
    m_candidateName = name;
    Q_EMIT candidateNameChanged();
}

#define VELQ_MANUAL_SETTER(setter, member)                                                                            \
    void NewInterviewViewModel::setter(const QString &v)                                                              \
    {                                                                                                                 \
        if (member == v)                                                                                              \
            return;                                                                                                   \
        member = v;                                                                                                   \
        Q_EMIT manualFieldsChanged();                                                                                 \
    }
VELQ_MANUAL_SETTER(setEmail, m_email)
VELQ_MANUAL_SETTER(setPhone, m_phone)
VELQ_MANUAL_SETTER(setLinkedIn, m_linkedIn)
VELQ_MANUAL_SETTER(setPortfolio, m_portfolio)
VELQ_MANUAL_SETTER(setSource, m_source)
#undef VELQ_MANUAL_SETTER

// --- banner and recovery ------------------------------------------------------------------

void NewInterviewViewModel::setStartError(const QString &text)
{
    if (m_startError == text)
        return;
    m_startError = text;
    Q_EMIT startErrorChanged();
}

bool NewInterviewViewModel::showsPrivacySettingsButton() const
{
    return !m_startError.isEmpty() && ScreenRecordingPermission::isScreenRecordingMessage(m_startError);
}

bool NewInterviewViewModel::showsMicrophoneSettingsButton() const
{
    return !m_startError.isEmpty() && ScreenRecordingPermission::isMicrophoneMessage(m_startError);
}

bool NewInterviewViewModel::showsRelaunchButton() const
{
    return !m_startError.isEmpty() && ScreenRecordingPermission::isRelaunchRequiredMessage(m_startError);
}

void NewInterviewViewModel::setSettingsHint(const QString &hint)
{
    if (m_settingsHint == hint)
        return;
    m_settingsHint = hint;
    Q_EMIT settingsHintChanged();
}

QUrl NewInterviewViewModel::chooserFolder()
{
    return QUrl::fromLocalFile(QDir::homePath());
}

void NewInterviewViewModel::openSoundSettings()
{
    // Both permissions live in the desktop's sound settings: what the sound server offers
    // as the microphone and as the call's output.
    const auto program = SoundSettings::find(m_settings.soundSettingsSearchPaths);
    if (program && QProcess::startDetached(program->path, program->arguments)) {
        setSettingsHint(QString());
        return;
    }
    setSettingsHint(SoundSettings::unavailableHint(program));
}

void NewInterviewViewModel::openPrivacySettings()
{
    openSoundSettings();
}

void NewInterviewViewModel::openMicrophoneSettings()
{
    openSoundSettings();
}

void NewInterviewViewModel::relaunch()
{
    ScreenRecordingPermission::relaunchApp();
}

// --- start --------------------------------------------------------------------------------

void NewInterviewViewModel::setIsStarting(bool starting)
{
    if (m_isStarting == starting)
        return;
    m_isStarting = starting;
    Q_EMIT isStartingChanged();
}

NewInterviewViewModel::StartPlan NewInterviewViewModel::planStart(User *user) const
{
    StartPlan plan;
    plan.user = user;
    plan.coordinator = m_coordinator;
    plan.context = m_context;
    plan.organization = m_auth ? m_auth->activeOrganization() : nullptr;
    plan.jobPosting = effectiveJobPosting();
    plan.audioMode = m_audioMode;
    plan.resumeText = m_extractedResumeText;
    const std::optional<CVSummary> &summary = m_resume->summary();
    plan.summary = summary;
    plan.links = m_links->links();
    plan.clock = m_settings.clock ? m_settings.clock : &Clock::system();

    const QString name = Blanks::trimmed(m_candidateName);
    if (!name.isEmpty())
        plan.interviewName = name;
    else if (summary)
        plan.interviewName = summary->candidateName;

    plan.target = m_selectedCandidate ? m_selectedCandidate.data() : m_existingCandidate.data();
    plan.roundNumber = plan.target ? plan.target->interviews().size() + 1 : 1;
    if (plan.target)
        return plan;

    plan.email = noneWhenEmpty(Blanks::trimmed(m_email));
    plan.phone = noneWhenEmpty(Blanks::trimmed(m_phone));
    plan.createsCandidate = !name.isEmpty() || summary || !m_links->links().isEmpty() || plan.email || plan.phone;
    if (!plan.createsCandidate)
        return plan;
    plan.name = !name.isEmpty() ? name
                                : displayNameOrUnknown(summary ? std::optional<QString>(summary->candidateName)
                                                                   : std::nullopt);
    plan.source = noneWhenEmpty(Blanks::trimmed(m_source));
    plan.linkedIn = ProfileLinks::field(m_linkedIn).link;
    plan.portfolio = ProfileLinks::field(m_portfolio).link;
    return plan;
}

void NewInterviewViewModel::beginInterview()
{
    // Whatever the start throws ends in the sheet's error, never in a sheet starting for ever.
    TaskFailure::runDetached(start(), [self = QPointer<NewInterviewViewModel>(this)](const QString &text) {
        if (!self)
            return;
        self->setStartError(text);
        self->setIsStarting(false);
    });
}

QCoro::Task<void> NewInterviewViewModel::start()
{
    User *user = m_auth ? m_auth->currentUser() : nullptr;
    if (!user || m_isStarting)
        co_return;
    // A typed link is kept only as a web address: nothing starts until it is one.
    if (const QString refusal = ProfileLinks::fieldsRefusal(m_linkedIn, m_portfolio); !refusal.isEmpty()) {
        setStartError(refusal);
        co_return;
    }
    setIsStarting(true);
    setStartError(QString());
    StartPlan plan = planStart(user);
    co_await runStart(QPointer<NewInterviewViewModel>(this), std::move(plan));
}

namespace {

void applySummary(Candidate &candidate, const CVSummary &summary)
{
    candidate.setExtractedRole(summary.currentRole);
    candidate.setExtractedExperience(summary.yearsOfExperience);
    candidate.setExtractedSummary(summary.summary);
    candidate.setExtractedSkills(summary.keySkills);
}

/// Adds what the sheet collected to a candidate that was picked or given; its own
/// contact fields stay.
void enrich(Candidate &candidate, const std::optional<QString> &resumeText, const QStringList &links,
            const std::optional<CVSummary> &summary)
{
    if (resumeText)
        candidate.setResumeText(resumeText);
    for (const QString &link : links) {
        const QString lower = link.toLower();
        if (lower.contains(QStringLiteral("linkedin")) && !candidate.linkedInURL())
            candidate.setLinkedInURL(link);
        else if (lower.contains(QStringLiteral("github")) && !candidate.portfolioURL())
            candidate.setPortfolioURL(link);
    }
    if (summary)
        applySummary(candidate, *summary);
}

} // namespace

QCoro::Task<void> NewInterviewViewModel::runStart(QPointer<NewInterviewViewModel> self, StartPlan plan)
{
    InterviewLinks links;
    // A candidate that does not exist yet is made only once the interview runs, so that a
    // failed start leaves no candidate behind.
    links.candidate = plan.target;
    links.jobPosting = plan.jobPosting;
    links.resumeText = plan.resumeText;
    links.roundNumber = plan.roundNumber;
    links.organization = plan.organization;

    QString failure;
    if (!plan.coordinator || !plan.context || !plan.user) {
        failure = localizeText(QStringLiteral("The interview could not be started. Please try again."),
                               QStringLiteral("Не удалось начать интервью. Попробуйте ещё раз."));
    } else {
        try {
            co_await plan.coordinator->startInterview(plan.user, plan.audioMode, plan.context, plan.interviewName,
                                                      links);
        } catch (const std::exception &e) {
            failure = ScreenRecordingPermission::userFacingCaptureError(e);
        }
    }
    if (!failure.isEmpty()) {
        qCInfo(lcNewInterview, "NewInterviewSheet.beginInterview failed");
        if (self) {
            self->setStartError(failure);
            self->setIsStarting(false);
        }
        co_return;
    }

    Candidate *candidate = plan.target;
    if (plan.createsCandidate && plan.context) {
        Candidate::Fields f;
        f.syncID = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        f.name = plan.name;
        f.email = plan.email;
        f.phone = plan.phone;
        f.status = PipelineStatus::New;
        f.addedAt = plan.clock->now();
        candidate = plan.context->insert(new Candidate(f));
        candidate->setJobPosting(plan.jobPosting);
        candidate->setResumeText(plan.resumeText);
        candidate->setSource(plan.source);
        if (plan.linkedIn)
            candidate->setLinkedInURL(plan.linkedIn);
        if (plan.portfolio)
            candidate->setPortfolioURL(plan.portfolio);
        for (const QString &link : plan.links) {
            const QString lower = link.toLower();
            if (lower.contains(QStringLiteral("linkedin")) && !candidate->linkedInURL())
                candidate->setLinkedInURL(link);
            else if (lower.contains(QStringLiteral("github")) && !candidate->portfolioURL())
                candidate->setPortfolioURL(link);
            else if (!candidate->resumeURL())
                candidate->setResumeURL(link);
            else if (!candidate->portfolioURL())
                candidate->setPortfolioURL(link);
        }
        if (plan.summary)
            applySummary(*candidate, *plan.summary);
    } else if (candidate) {
        enrich(*candidate, plan.resumeText, plan.links, plan.summary);
    }

    if (plan.coordinator) {
        if (Interview *interview = plan.coordinator->currentInterview()) {
            if (plan.interviewName && !plan.interviewName->isEmpty())
                interview->setCandidateName(plan.interviewName);
            interview->setResumeText(plan.resumeText);
            interview->setCandidate(candidate);
            interview->setJobPosting(plan.jobPosting);
            interview->setRoundNumber(plan.roundNumber);
            interview->setPreferredAudioMode(plan.audioMode);
            interview->setOrganization(plan.organization);
        }
        plan.coordinator->updateSpeakerIdentity(plan.user, plan.interviewName);
    }
    UserDefaults::open()->setValue(QLatin1String(kPreferredAudioModeKey),
                                   plan.audioMode == AudioMode::Microphone ? QStringLiteral("microphone")
                                                                           : QStringLiteral("system"));
    if (self) {
        Q_EMIT self->dismissRequested();
        self->setIsStarting(false);
    }
}
