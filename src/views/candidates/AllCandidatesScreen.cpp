// SPDX-License-Identifier: MIT
#include "AllCandidatesScreen.h"

#include "ScopedRecordLists.h"
#include "TaskFailure.h"
#include "WorkspaceNavigation.h"
#include "Utilities/Clock.h"
#include "Utilities/Json.h"
#include "ai/Calibration.h"
#include "ai/CandidateSearchService.h"
#include "model/Candidate.h"
#include "model/JobPosting.h"
#include "model/LiveQueryModel.h"
#include "model/ModelContext.h"

AllCandidatesScreen::AllCandidatesScreen(QObject *parent)
    : QObject(parent)
    , m_list(new CandidateListModel(this))
    , m_results(new SearchResultListModel(*m_list, this))
{
    m_list->setObjectName(QStringLiteral("candidateListModel"));
    m_results->setObjectName(QStringLiteral("searchResultListModel"));
}

AllCandidatesScreen::~AllCandidatesScreen()
{
    // A search still running has nobody left to show its outcome to.
    m_running.cancel();
}

void AllCandidatesScreen::setNavigation(WorkspaceNavigation *navigation)
{
    if (m_navigation == navigation)
        return;
    disconnect(m_listsConnection);
    m_navigation = navigation;
    m_service.reset();
    if (navigation) {
        m_listsConnection = connect(&navigation->lists(), &ScopedRecordLists::listsReplaced, this,
                                    &AllCandidatesScreen::followLists);
        if (ModelContext *context = navigation->context())
            m_service = std::make_shared<const CandidateSearchService>(*context, navigation->translation(), nullptr,
                                                                       navigation->candidateProfiles());
    }
    followLists();
    Q_EMIT navigationChanged();
}

void AllCandidatesScreen::followLists()
{
    if (!m_navigation) {
        m_list->setSource(nullptr);
        return;
    }
    m_list->setSource(m_navigation->lists().candidateModel(), m_navigation->context());
}

// --- search -----------------------------------------------------------------------------------

void AllCandidatesScreen::setSearchQuery(const QString &text)
{
    if (m_query == text)
        return;
    m_query = text;
    Q_EMIT searchChanged();
}

bool AllCandidatesScreen::submitSearch()
{
    const QString query = m_query.trimmed();
    if (query.isEmpty() || !m_service)
        return false;
    // The search before this one is superseded: it stops, and its outcome is dropped.
    m_running.cancel();
    m_running = CancelToken();
    const quint64 generation = ++m_generation;
    m_searching = true;
    m_error.clear();
    Q_EMIT searchChanged();
    TaskFailure::runDetached(runSearch(this, m_service, query, m_list->candidates(), generation, m_running));
    return true;
}

void AllCandidatesScreen::clearSearch()
{
    m_running.cancel();
    m_running = CancelToken();
    ++m_generation;
    m_query.clear();
    m_results->setResults({});
    m_error.clear();
    m_searching = false;
    Q_EMIT searchChanged();
}

QCoro::Task<void> AllCandidatesScreen::runSearch(QPointer<AllCandidatesScreen> self,
                                                 std::shared_ptr<const CandidateSearchService> service, QString query,
                                                 QList<Candidate *> candidates, quint64 generation, CancelToken token)
{
    QList<CandidateSearchResult> results;
    QString error;
    try {
        results = co_await service->search(query, candidates, token);
    } catch (const CandidateSearchError &e) {
        error = e.errorDescription();
    } catch (const Json::JsonError &) {
        // A reply that is not the list of results: the user reads the search's own words,
        // in the interface's language, not the reader's.
        error = CandidateSearchError::parseError().errorDescription();
    } catch (...) {
        error = TaskFailure::textOfCurrent();
    }
    if (self)
        self->finishSearch(generation, results, error);
}

void AllCandidatesScreen::finishSearch(quint64 generation, const QList<CandidateSearchResult> &results,
                                       const QString &error)
{
    // Only the latest search speaks: an earlier one, or one the field was cleared of, is stale.
    if (generation != m_generation)
        return;
    m_searching = false;
    m_error = error;
    m_results->setResults(error.isEmpty() ? results : QList<CandidateSearchResult>{});
    Q_EMIT searchChanged();
}

// --- opening ----------------------------------------------------------------------------------

void AllCandidatesScreen::openCandidate(const QString &id)
{
    if (!m_list->candidate(id))
        return;
    if (m_opened != id) {
        m_opened = id;
        Q_EMIT openedCandidateChanged();
    }
    if (m_navigation)
        m_navigation->openSheet(WorkspaceNavigation::Sheet::CandidateDetail, id);
}

bool AllCandidatesScreen::openSearchResult(const QString &id)
{
    if (!m_list->candidate(id))
        return false;
    openCandidate(id);
    return true;
}

void AllCandidatesScreen::closeCandidate()
{
    if (m_opened.isEmpty())
        return;
    m_opened.clear();
    Q_EMIT openedCandidateChanged();
}

// --- comparison -------------------------------------------------------------------------------

void AllCandidatesScreen::toggleComparison(const QString &id)
{
    if (const Candidate *c = m_list->candidate(id))
        m_list->toggleSelection(c->persistentModelID());
}

QStringList AllCandidatesScreen::comparisonIds() const
{
    QStringList ids;
    for (const Candidate *c : m_list->selectedCandidates())
        ids.append(c->persistentModelID().toString());
    return ids;
}

void AllCandidatesScreen::compare()
{
    if (m_list->selectionCount() < 2 || !m_navigation)
        return;
    m_navigation->openSheet(WorkspaceNavigation::Sheet::CandidateComparison, comparisonIds().join(QLatin1Char(' ')));
}

// --- the row's menu ---------------------------------------------------------------------------

QDateTime AllCandidatesScreen::now() const
{
    const ModelContext *context = m_navigation ? m_navigation->context() : nullptr;
    return context ? context->clock().now() : QDateTime::currentDateTimeUtc();
}

QStringList AllCandidatesScreen::statusNames()
{
    QStringList names;
    for (PipelineStatus s : allCases<PipelineStatus>())
        names.append(displayName(s));
    return names;
}

void AllCandidatesScreen::setStatus(const QString &id, int status)
{
    Candidate *c = m_list->candidate(id);
    const QList<PipelineStatus> statuses = allCases<PipelineStatus>();
    if (!c || status < 0 || status >= statuses.size())
        return;
    const PipelineStatus chosen = statuses.at(status);
    c->setStatus(chosen);
    c->setUpdatedAt(now());
    Calibration::onStatusChange(c, chosen);
}

QVariantList AllCandidatesScreen::moveTargets(const QString &id) const
{
    QVariantList targets;
    const Candidate *c = m_list->candidate(id);
    if (!c || !m_navigation)
        return targets;
    const JobPosting *own = c->jobPosting();
    for (const JobPosting *p : m_navigation->lists().jobPostings()) {
        if (own && own->persistentModelID() == p->persistentModelID())
            continue;
        targets.append(QVariantMap{{QStringLiteral("id"), p->persistentModelID().toString()},
                                   {QStringLiteral("title"), p->title()}});
    }
    return targets;
}

void AllCandidatesScreen::moveCandidate(const QString &id, const QString &postingId)
{
    Candidate *c = m_list->candidate(id);
    if (!c || !m_navigation)
        return;
    auto *posting = static_cast<JobPosting *>(m_navigation->lists().findByText(m_navigation->lists().jobPostingModel(), postingId));
    if (!posting || (c->jobPosting() && c->jobPosting()->persistentModelID() == posting->persistentModelID()))
        return;
    c->setJobPosting(posting);
    c->setUpdatedAt(now());
    // The match was scored against the old role: it says nothing about the new one.
    c->setMatchScore(std::nullopt);
    c->setMatchDetails(std::nullopt);
}

bool AllCandidatesScreen::requestDelete(const QString &id)
{
    return m_navigation && m_list->candidate(id) && m_navigation->requestDeleteCandidate(id);
}
