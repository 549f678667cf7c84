// SPDX-License-Identifier: MIT
#include "CandidateDetailModel.h"

#include "KeyedRowsModel.h"
#include "ReviewStyles.h"
#include "TextPicker.h"
#include "Utilities/Clock.h"
#include "Utilities/Formatters.h"
#include "Utilities/Localization.h"
#include "ai/Calibration.h"
#include "model/CandidateTimelineDetails.h"
#include "model/CandidateTimelineEvent.h"
#include "model/ChangeSet.h"
#include "model/ModelContext.h"
#include "model/Organization.h"
#include "model/TeamMember.h"

#include <algorithm>
#include <cmath>

namespace {

const QList<QByteArray> kSkillRoles = {"key", "skill", "found", "confidence", "percentText", "evidence"};
const QList<QByteArray> kTimelineRoles = {"key", "title", "summary", "symbol", "hue", "occurredAt", "isLast"};

QString presentText(const std::optional<QString> &text)
{
    return text && !text->trimmed().isEmpty() ? *text : QString();
}

/// A confidence as shown: within 0…1, not a number reading as 0.
double bounded(double confidence)
{
    if (!(confidence > 0))
        return 0;
    return std::min(confidence, 1.0);
}

} // namespace

CandidateDetailModel::CandidateDetailModel(Candidate *candidate, Presenter presenter, QObject *parent)
    : QObject(parent)
    , m_candidate(candidate)
    , m_candidateId(candidate ? candidate->persistentModelID().toString() : QString())
    , m_presenter(std::move(presenter))
    , m_skillRows(new KeyedRowsModel(QStringLiteral("key"), kSkillRoles, this))
    , m_timeline(new KeyedRowsModel(QStringLiteral("key"), kTimelineRoles, this))
{
    if (ModelContext *context = candidate ? candidate->modelContext() : nullptr)
        connect(context, &ModelContext::didChange, this, &CandidateDetailModel::onStoreChange);
    connect(&TextPicker::instance(), &TextPicker::languageChanged, this, [this] {
        Q_EMIT textsChanged();
        Q_EMIT candidateChanged();
    });
    refresh();
}

CandidateDetailModel::~CandidateDetailModel() = default;

JobPosting *CandidateDetailModel::posting() const
{
    JobPosting *p = m_candidate ? m_candidate->jobPosting() : nullptr;
    return p && !p->isDeleted() ? p : nullptr;
}

QDateTime CandidateDetailModel::now() const
{
    const ModelContext *context = m_candidate ? m_candidate->modelContext() : nullptr;
    return (context ? context->clock() : Clock::system()).now();
}

void CandidateDetailModel::onStoreChange(const ChangeSet &changes)
{
    if (!m_candidate || m_candidate->isDeleted()) {
        Q_EMIT dismissRequested();
        return;
    }
    if (changes.touches(&Candidate::entity()) || changes.touches(&JobPosting::entity())
        || changes.touches(&CandidateTimelineEvent::entity()) || changes.touches(&TeamMember::entity())
        || changes.touches(&Organization::entity()))
        refresh();
}

void CandidateDetailModel::refresh()
{
    m_match.reset();
    m_extractedSkills.clear();
    if (m_candidate && !m_candidate->isDeleted()) {
        m_match = m_candidate->matchDetails();
        m_extractedSkills = m_candidate->extractedSkills();
    }
    refreshRows();
    Q_EMIT candidateChanged();
}

void CandidateDetailModel::refreshRows()
{
    QList<QVariantMap> skills;
    if (m_match) {
        QList<SkillMatch> sorted = m_match->skillMatches;
        std::stable_sort(sorted.begin(), sorted.end(), [](const SkillMatch &a, const SkillMatch &b) {
            return bounded(a.confidence) > bounded(b.confidence);
        });
        const int visible = m_showAllSkills ? int(sorted.size()) : std::min(int(sorted.size()), kCollapsedSkills);
        QHash<QString, int> seen;
        for (int i = 0; i < visible; ++i) {
            const SkillMatch &m = sorted.at(i);
            // Two findings of one skill share a name: the second gets a key of its own.
            const int repeat = seen[m.skill]++;
            const double confidence = bounded(m.confidence);
            const QString key = repeat ? QString(m.skill + QLatin1Char('#') + QString::number(repeat)) : m.skill;
            skills.append(QVariantMap{
                {QStringLiteral("key"), key},
                {QStringLiteral("skill"), m.skill},
                {QStringLiteral("found"), m.found},
                {QStringLiteral("confidence"), confidence},
                {QStringLiteral("percentText"), QString(QString::number(int(std::trunc(confidence * 100.0 + 1e-9))) + QLatin1Char('%'))},
                {QStringLiteral("evidence"), m.evidence.value_or(QString())},
            });
        }
    }
    m_skillRows->setRows(skills);

    QList<CandidateTimelineEvent *> events;
    if (m_candidate && !m_candidate->isDeleted()) {
        for (CandidateTimelineEvent *e : m_candidate->timelineEvents()) {
            if (!e->isDeleted())
                events.append(e);
        }
    }
    std::stable_sort(events.begin(), events.end(), [](const CandidateTimelineEvent *a, const CandidateTimelineEvent *b) {
        return a->occurredAt() < b->occurredAt();
    });
    QList<QVariantMap> rows;
    rows.reserve(events.size());
    for (int i = 0; i < int(events.size()); ++i) {
        const CandidateTimelineEvent &e = *events.at(i);
        const CandidateTimelineEvent::Kind kind = e.kind();
        rows.append(QVariantMap{
            {QStringLiteral("key"), e.persistentModelID().toString()},
            {QStringLiteral("title"), e.title()},
            {QStringLiteral("summary"), e.aiSummary().value_or(QString())},
            {QStringLiteral("symbol"), CandidateTimelineEvent::symbolName(kind)},
            {QStringLiteral("hue"), CandidateTimelineEvent::hue(kind)},
            {QStringLiteral("occurredAt"), e.occurredAt()},
            {QStringLiteral("isLast"), i == int(events.size()) - 1},
        });
    }
    m_timeline->setRows(rows);
}

// --- header ---------------------------------------------------------------------------------

QString CandidateDetailModel::name() const
{
    return m_candidate ? m_candidate->name() : QString();
}

QString CandidateDetailModel::role() const
{
    return m_candidate ? presentText(m_candidate->extractedRole()) : QString();
}

QString CandidateDetailModel::experience() const
{
    return m_candidate ? presentText(m_candidate->extractedExperience()) : QString();
}

QString CandidateDetailModel::summary() const
{
    return m_candidate ? presentText(m_candidate->extractedSummary()) : QString();
}

QString CandidateDetailModel::postingTitle() const
{
    const JobPosting *p = posting();
    return p ? p->title() : QString();
}

QList<JobPosting *> CandidateDetailModel::otherPostings() const
{
    QList<JobPosting *> out;
    const JobPosting *current = posting();
    if (!current || !m_presenter.workspacePostings)
        return out;
    for (JobPosting *p : m_presenter.workspacePostings()) {
        if (p && !p->isDeleted() && p->persistentModelID() != current->persistentModelID())
            out.append(p);
    }
    return out;
}

QVariantList CandidateDetailModel::roleOptions() const
{
    QVariantList out;
    for (const JobPosting *p : otherPostings())
        out.append(QVariantMap{{QStringLiteral("id"), p->persistentModelID().toString()}, {QStringLiteral("title"), p->title()}});
    return out;
}

bool CandidateDetailModel::hasScore() const
{
    return m_candidate && m_candidate->matchScore().has_value();
}

int CandidateDetailModel::score() const
{
    return hasScore() ? int(std::clamp<qint64>(*m_candidate->matchScore(), -1000, 1000)) : 0;
}

bool CandidateDetailModel::calibrated() const
{
    const JobPosting *p = posting();
    const std::optional<CalibrationProfile> profile = p ? p->calibration() : std::nullopt;
    return profile && profile->decisionCount >= Calibration::kMinimumDecisions;
}

// --- match ----------------------------------------------------------------------------------

QString CandidateDetailModel::recommendationText() const
{
    return m_match ? ReviewStyles::recommendationLabel(m_match->recommendation) : QString();
}

QString CandidateDetailModel::recommendationTint() const
{
    return m_match ? ReviewStyles::recommendationTint(m_match->recommendation) : QString();
}

QString CandidateDetailModel::showMoreText() const
{
    return canShowMoreSkills() ? showMoreTextFor(skillCount() - kCollapsedSkills) : QString();
}

QString CandidateDetailModel::showMoreTextFor(int count)
{
    const QString n = QString::number(count);
    if (TextPicker::instance().language().startsWith(QLatin1String("ru"), Qt::CaseInsensitive)) {
        switch (Formatters::russianPlural(count)) {
        case Formatters::Plural::One:
            return QStringLiteral("Показать ещё %1 навык").arg(n);
        case Formatters::Plural::Few:
            return QStringLiteral("Показать ещё %1 навыка").arg(n);
        case Formatters::Plural::Many:
            break;
        }
        return QStringLiteral("Показать ещё %1 навыков").arg(n);
    }
    return count == 1 ? QStringLiteral("Show 1 more skill") : QStringLiteral("Show %1 more skills").arg(n);
}

void CandidateDetailModel::showAllSkills()
{
    if (m_showAllSkills)
        return;
    m_showAllSkills = true;
    refreshRows();
    Q_EMIT candidateChanged();
}

// --- pipeline -------------------------------------------------------------------------------

const QList<PipelineStatus> &CandidateDetailModel::allStatuses()
{
    static const QList<PipelineStatus> statuses = {PipelineStatus::New, PipelineStatus::Screening,
                                                   PipelineStatus::Interviewed, PipelineStatus::Offered,
                                                   PipelineStatus::Rejected};
    return statuses;
}

int CandidateDetailModel::statusIndex() const
{
    const std::optional<PipelineStatus> status = m_candidate ? m_candidate->status() : std::nullopt;
    return status ? int(allStatuses().indexOf(*status)) : -1;
}

QVariantList CandidateDetailModel::statuses() const
{
    QVariantList out;
    for (PipelineStatus s : allStatuses())
        out.append(QVariantMap{{QStringLiteral("title"), displayName(s)}, {QStringLiteral("tint"), ReviewStyles::statusTint(s)}});
    return out;
}

void CandidateDetailModel::setStatus(int index)
{
    if (!m_candidate || m_candidate->isDeleted() || index < 0 || index >= int(allStatuses().size()))
        return;
    const PipelineStatus next = allStatuses().at(index);
    const std::optional<PipelineStatus> old = m_candidate->status();
    if (old == next)
        return;
    const QDateTime at = now();
    m_candidate->setStatus(next);
    m_candidate->setUpdatedAt(at);
    CandidateTimelineEvent::Fields event;
    event.candidate = m_candidate;
    event.kind = CandidateTimelineEvent::Kind::StatusChanged;
    event.title = catalogueText(QStringLiteral("Moved to %1")).arg(displayName(next));
    // A status this version cannot read reads as new in the sentence.
    event.aiSummary = CandidateTimelineDetails::makeStatusChangeTimelineDetail(*m_candidate, old.value_or(PipelineStatus::New), next);
    event.occurredAt = at;
    if (ModelContext *context = m_candidate->modelContext())
        context->insert(new CandidateTimelineEvent(event));
    Calibration::onStatusChange(m_candidate, next);
}

bool CandidateDetailModel::moveToPosting(const QString &id)
{
    if (!m_candidate || m_candidate->isDeleted())
        return false;
    for (JobPosting *p : otherPostings()) {
        if (p->persistentModelID().toString() != id)
            continue;
        // The score and the findings were made against the old role's skills: they go with it.
        m_candidate->setJobPosting(p);
        m_candidate->setMatchScore(std::nullopt);
        m_candidate->setMatchDetails(std::nullopt);
        m_candidate->setUpdatedAt(now());
        return true;
    }
    return false;
}

// --- actions --------------------------------------------------------------------------------

bool CandidateDetailModel::hasAssignee() const
{
    const TeamMember *m = m_candidate ? m_candidate->assignedTo() : nullptr;
    return m && !m->isDeleted();
}

QString CandidateDetailModel::assigneeName() const
{
    return hasAssignee() ? m_candidate->assignedTo()->name() : QString();
}

QString CandidateDetailModel::assigneeInitials() const
{
    return hasAssignee() ? m_candidate->assignedTo()->avatarInitials() : QString();
}

double CandidateDetailModel::assigneeHue() const
{
    if (!hasAssignee())
        return 0;
    const double hue = m_candidate->assignedTo()->colorHue();
    return std::isfinite(hue) ? std::clamp(hue, 0.0, 1.0) : 0.0;
}

bool CandidateDetailModel::canStartInterview() const
{
    return m_presenter.canOpen && m_presenter.canOpen(ChildSheet::StartInterview);
}

bool CandidateDetailModel::canHandOff() const
{
    const JobPosting *p = posting();
    const Organization *organization = p ? p->organization() : nullptr;
    if (!organization || organization->isDeleted())
        return false;
    qsizetype members = 0;
    for (const TeamMember *m : organization->teamMembers()) {
        if (!m->isDeleted())
            ++members;
    }
    return members >= 2 && m_presenter.canOpen && m_presenter.canOpen(ChildSheet::HandOff);
}

bool CandidateDetailModel::canPrepare() const
{
    // The prep guide is written for a role: without one there is nothing to prepare for.
    return posting() && m_presenter.canOpen && m_presenter.canOpen(ChildSheet::PrepGuide);
}

bool CandidateDetailModel::canReport() const
{
    return m_presenter.canOpen && m_presenter.canOpen(ChildSheet::Report);
}

QString CandidateDetailModel::prepLabel() const
{
    if (m_candidate && m_candidate->prepGuide())
        return localizeText(QStringLiteral("Prep Guide"), QStringLiteral("Гид по подготовке"));
    return localizeText(QStringLiteral("Prep Interview"), QStringLiteral("Подготовить собеседование"));
}

QString CandidateDetailModel::reportLabel() const
{
    if (m_candidate && m_candidate->smartReportText())
        return localizeText(QStringLiteral("Report"), QStringLiteral("Отчёт"));
    return localizeText(QStringLiteral("Generate Report"), QStringLiteral("Сформировать отчёт"));
}

void CandidateDetailModel::openChildSheet(ChildSheet sheet)
{
    const bool allowed = sheet == ChildSheet::StartInterview ? canStartInterview()
                         : sheet == ChildSheet::HandOff      ? canHandOff()
                         : sheet == ChildSheet::PrepGuide    ? canPrepare()
                                                             : canReport();
    if (allowed && m_presenter.open)
        m_presenter.open(sheet, m_candidate);
}

void CandidateDetailModel::showCandidate(const QString &id)
{
    if (m_presenter.navigation && !id.isEmpty())
        m_presenter.navigation->openSheet(WorkspaceNavigation::Sheet::CandidateDetail, id);
}

void CandidateDetailModel::compareCandidates(const QStringList &candidateIds)
{
    const JobPosting *p = posting();
    if (m_presenter.navigation && !candidateIds.isEmpty())
        m_presenter.navigation->compareCandidates(p ? p->persistentModelID().toString() : QString(), candidateIds);
}

void CandidateDetailModel::close()
{
    Q_EMIT dismissRequested();
}

// --- timeline and notes ---------------------------------------------------------------------

void CandidateDetailModel::setTimelineExpanded(bool on)
{
    if (m_timelineExpanded == on)
        return;
    m_timelineExpanded = on;
    Q_EMIT timelineExpandedChanged();
}

void CandidateDetailModel::setNotesExpanded(bool on)
{
    if (m_notesExpanded == on)
        return;
    m_notesExpanded = on;
    Q_EMIT notesExpandedChanged();
}

QString CandidateDetailModel::notes() const
{
    return m_candidate ? m_candidate->notes().value_or(QString()) : QString();
}

void CandidateDetailModel::setNotes(const QString &text)
{
    if (!m_candidate || m_candidate->isDeleted())
        return;
    const std::optional<QString> next = text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    if (m_candidate->notes() == next)
        return;
    m_candidate->setNotes(next);
    m_candidate->setUpdatedAt(now());
}
