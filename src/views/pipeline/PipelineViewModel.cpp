// SPDX-License-Identifier: MIT
#include "PipelineViewModel.h"

#include "TaskFailure.h"
#include "TextPicker.h"
#include "ai/Calibration.h"
#include "ai/CandidateMatchScoring.h"
#include "ai/MatchScoringService.h"
#include "model/Candidate.h"
#include "model/EntityDescription.h"
#include "model/JobPosting.h"
#include "model/ModelContext.h"
#include "Utilities/Clock.h"
#include "Utilities/Localization.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcPipeline, "com.velq.ai.pipeline")

namespace {

/// Scores the moved candidate against its new role. The services go with the task, so that
/// a page closed meanwhile takes nothing from under it.
QCoro::Task<void> scoreForNewRole(std::shared_ptr<const MatchScoringService> service,
                                  std::shared_ptr<CandidateMatchScoring> scoring, PersistentIdentifier candidate)
{
    Q_UNUSED(service);
    const CandidateMatchScoring::Outcome outcome = co_await scoring->scoreCandidate(candidate);
    qCInfo(lcPipeline) << "PipelineViewModel.rescore candidate=" << candidate.toString()
                       << "stored=" << (outcome == CandidateMatchScoring::Outcome::Stored);
}

} // namespace

PipelineViewModel::PipelineViewModel(ModelContext &context, ScopedRecordLists &lists, JobPosting *posting,
                                     const AITranslationService &translation, QObject *parent)
    : QObject(parent)
    , m_context(&context)
    , m_posting(posting)
    , m_postingId(posting ? posting->persistentModelID().toString() : QString())
    , m_candidates(new PipelineCandidateList(context, posting, this))
    , m_moveTargets(new PipelineMoveTargets(lists, posting, this))
    , m_funnel(new PipelineFunnelModel(this))
    , m_calibration(new CalibrationCardModel(posting, this))
    , m_scoringService(std::make_shared<MatchScoringService>(translation))
    , m_scoring(std::make_shared<CandidateMatchScoring>(context, *m_scoringService))
{
    connect(m_candidates, &PipelineCandidateList::contentChanged, this, &PipelineViewModel::contentChanged);
    connect(&context, &ModelContext::didChange, this, &PipelineViewModel::storeChanged);
    connect(&TextPicker::instance(), &TextPicker::languageChanged, this, [this] {
        m_funnel->languageChanged();
        Q_EMIT languageChanged();
        Q_EMIT comparisonChanged();
        Q_EMIT deleteChanged();
    });
    const QList<PipelineEntry> entries = PipelineEntry::of(m_candidates->stored());
    m_figures = PipelineFigures::of(entries);
    m_funnel->setEntries(entries);
}

PipelineViewModel::~PipelineViewModel() = default;

// --- the role -------------------------------------------------------------------------------

JobPosting *PipelineViewModel::posting() const
{
    return m_posting && !m_posting->isDeleted() ? m_posting.data() : nullptr;
}

QObject *PipelineViewModel::postingObject() const
{
    return posting();
}

QString PipelineViewModel::title() const
{
    const JobPosting *p = posting();
    return p ? p->title() : QString();
}

QString PipelineViewModel::department() const
{
    const JobPosting *p = posting();
    return p ? p->department().value_or(QString()) : QString();
}

QStringList PipelineViewModel::mustHaveSkills() const
{
    const JobPosting *p = posting();
    return p ? p->mustHaveSkills() : QStringList();
}

QStringList PipelineViewModel::niceToHaveSkills() const
{
    const JobPosting *p = posting();
    return p ? p->niceToHaveSkills() : QStringList();
}

void PipelineViewModel::storeChanged(const ChangeSet &changes)
{
    if (!m_posting)
        return;
    const qint64 id = m_posting->persistentModelID().rowId;
    const EntityDescription *postings = &JobPosting::entity();
    if (changes.updatedIds(postings).contains(id) || changes.deletedIds(postings).contains(id))
        Q_EMIT postingChanged();
}

void PipelineViewModel::contentChanged()
{
    const QList<PipelineEntry> entries = PipelineEntry::of(m_candidates->stored());
    const PipelineFigures figures = PipelineFigures::of(entries);
    if (figures != m_figures) {
        m_figures = figures;
        Q_EMIT figuresChanged();
    }
    m_funnel->setEntries(entries);
    // A candidate that left the role (moved or deleted, here or on another screen) leaves
    // the comparison too, so that the compare button counts only candidates on this page.
    QSet<PersistentIdentifier> kept;
    for (const Candidate *c : m_candidates->stored()) {
        if (m_comparison.contains(c->persistentModelID()))
            kept.insert(c->persistentModelID());
    }
    setComparison(std::move(kept));
    if (!m_selectedCandidate.isEmpty() && !m_candidates->candidate(m_selectedCandidate)) {
        m_selectedCandidate.clear();
        Q_EMIT sheetsChanged();
    }
}

// --- sorting --------------------------------------------------------------------------------

void PipelineViewModel::setSortOrder(SortOrder order)
{
    if (sortOrder() == order)
        return;
    m_candidates->setSortOrder(PipelineSort::Order(int(order)));
    Q_EMIT sortOrderChanged();
}

QStringList PipelineViewModel::sortTitles() const
{
    QStringList out;
    for (int i = 0; i < PipelineSort::kOrderCount; ++i)
        out.append(PipelineSort::title(PipelineSort::Order(i)));
    return out;
}

QStringList PipelineViewModel::statusNames() const
{
    QStringList out;
    for (const auto &c : EnumTraits<PipelineStatus>::cases)
        out.append(displayName(c.value));
    return out;
}

// --- comparison -----------------------------------------------------------------------------

QString PipelineViewModel::compareTitle() const
{
    const QString n = QString::number(comparisonCount());
    return localizeText(QStringLiteral("Compare (") + n + QLatin1Char(')'), QStringLiteral("Сравнить (") + n + QLatin1Char(')'));
}

bool PipelineViewModel::isPickedForComparison(const QString &candidateId) const
{
    const Candidate *c = m_candidates->candidate(candidateId);
    return c && m_comparison.contains(c->persistentModelID());
}

QStringList PipelineViewModel::comparisonCandidateIds() const
{
    QStringList out;
    for (const Candidate *c : m_candidates->stored()) {
        if (m_comparison.contains(c->persistentModelID()))
            out.append(c->persistentModelID().toString());
    }
    return out;
}

void PipelineViewModel::setComparison(QSet<PersistentIdentifier> ids)
{
    if (ids == m_comparison)
        return;
    m_comparison = std::move(ids);
    QSet<qint64> rows;
    for (const PersistentIdentifier &id : std::as_const(m_comparison))
        rows.insert(id.rowId);
    m_candidates->setSelection(rows);
    Q_EMIT comparisonChanged();
}

void PipelineViewModel::toggleComparison(const QString &candidateId)
{
    const Candidate *c = m_candidates->candidate(candidateId);
    if (!c)
        return;
    QSet<PersistentIdentifier> ids = m_comparison;
    if (!ids.remove(c->persistentModelID()))
        ids.insert(c->persistentModelID());
    setComparison(std::move(ids));
}

// --- what a row does ------------------------------------------------------------------------

bool PipelineViewModel::changeStatus(const QString &candidateId, int statusIndex)
{
    Candidate *c = m_candidates->candidate(candidateId);
    const auto &cases = EnumTraits<PipelineStatus>::cases;
    if (!c || !m_context || statusIndex < 0 || statusIndex >= int(cases.size()))
        return false;
    const PipelineStatus status = cases.at(size_t(statusIndex)).value;
    c->setStatus(status);
    c->setUpdatedAt(m_context->clock().now());
    Calibration::onStatusChange(c, status);
    return true;
}

bool PipelineViewModel::moveCandidate(const QString &candidateId, const QString &postingId)
{
    Candidate *c = m_candidates->candidate(candidateId);
    JobPosting *target = m_moveTargets->target(postingId);
    if (!c || !target || !m_context)
        return false;
    QSet<PersistentIdentifier> ids = m_comparison;
    ids.remove(c->persistentModelID());
    setComparison(std::move(ids));
    c->setJobPosting(target);
    // The old role's match says nothing about the new one.
    c->setMatchScore(std::nullopt);
    c->setMatchDetails(std::nullopt);
    c->setUpdatedAt(m_context->clock().now());
    rescore(c);
    return true;
}

void PipelineViewModel::rescore(Candidate *candidate)
{
    const MatchScoringService::Request request = CandidateMatchScoring::requestFor(*candidate);
    // Nothing to score: no résumé, or a role that asks for nothing. The candidate stays
    // unscored, as one added without a résumé does.
    if (request.resumeText.trimmed().isEmpty()
        || (request.mustHaveSkills.isEmpty() && request.niceToHaveSkills.isEmpty()
            && request.roleDescription.trimmed().isEmpty()))
        return;
    const QString name = candidate->name();
    const QString role = candidate->jobPosting() ? candidate->jobPosting()->title() : QString();
    TaskFailure::runDetached(scoreForNewRole(m_scoringService, m_scoring, candidate->persistentModelID()),
                             [self = QPointer<PipelineViewModel>(this), name, role](const QString &text) {
                                 if (!self)
                                     return;
                                 self->setErrorText(localizeText(
                                     QStringLiteral("Could not score %1 for %2: %3").arg(name, role, text),
                                     QStringLiteral("Не удалось оценить %1 для роли «%2»: %3").arg(name, role, text)));
                             });
}

QString PipelineViewModel::deleteMessage() const
{
    const Candidate *c = m_candidates->candidate(m_candidateToDelete);
    const QString name = c ? c->name() : QString();
    return localizeText(QStringLiteral("This will permanently delete ") + name + QStringLiteral(" and all their match data."),
                        QStringLiteral("Это безвозвратно удалит ") + name + QStringLiteral(" и все данные о совпадении."));
}

void PipelineViewModel::requestDelete(const QString &candidateId)
{
    if (!m_candidates->candidate(candidateId) || m_candidateToDelete == candidateId)
        return;
    m_candidateToDelete = candidateId;
    Q_EMIT deleteChanged();
}

void PipelineViewModel::confirmDelete()
{
    if (m_candidateToDelete.isEmpty())
        return;
    Candidate *c = m_candidates->candidate(m_candidateToDelete);
    m_candidateToDelete.clear();
    if (c && m_context) {
        QSet<PersistentIdentifier> ids = m_comparison;
        ids.remove(c->persistentModelID());
        setComparison(std::move(ids));
        m_context->deleteRecord(c);
    }
    Q_EMIT deleteChanged();
}

void PipelineViewModel::cancelDelete()
{
    if (m_candidateToDelete.isEmpty())
        return;
    m_candidateToDelete.clear();
    Q_EMIT deleteChanged();
}

// --- sheets ---------------------------------------------------------------------------------

void PipelineViewModel::openCandidate(const QString &candidateId)
{
    if (!m_candidates->candidate(candidateId) || m_selectedCandidate == candidateId)
        return;
    m_selectedCandidate = candidateId;
    Q_EMIT sheetsChanged();
}

void PipelineViewModel::closeCandidate()
{
    if (m_selectedCandidate.isEmpty())
        return;
    m_selectedCandidate.clear();
    Q_EMIT sheetsChanged();
}

void PipelineViewModel::setShowComparison(bool on)
{
    if (m_showComparison == on || (on && !canCompare()))
        return;
    m_showComparison = on;
    Q_EMIT sheetsChanged();
}

void PipelineViewModel::setShowAddCandidate(bool on)
{
    if (m_showAddCandidate == on)
        return;
    m_showAddCandidate = on;
    Q_EMIT sheetsChanged();
}

void PipelineViewModel::setErrorText(const QString &text)
{
    if (m_errorText == text)
        return;
    m_errorText = text;
    Q_EMIT errorTextChanged();
}

void PipelineViewModel::dismissError()
{
    setErrorText({});
}
