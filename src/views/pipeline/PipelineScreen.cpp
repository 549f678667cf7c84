// SPDX-License-Identifier: MIT
#include "PipelineScreen.h"

#include "ScopedRecordLists.h"
#include "model/JobPosting.h"

PipelineScreen::PipelineScreen(QObject *parent)
    : QObject(parent)
{
}

PipelineScreen::~PipelineScreen() = default;

void PipelineScreen::setNavigation(WorkspaceNavigation *navigation)
{
    if (m_navigation == navigation)
        return;
    disconnect(m_selectionConnection);
    m_navigation = navigation;
    if (navigation)
        m_selectionConnection = connect(navigation, &WorkspaceNavigation::selectionChanged, this, &PipelineScreen::follow);
    Q_EMIT navigationChanged();
    follow();
}

void PipelineScreen::follow()
{
    if (!m_navigation || !m_navigation->context()
        || m_navigation->selectionKind() != WorkspaceNavigation::Destination::JobPosting)
        return;
    const QString id = m_navigation->selectionId();
    if (m_page && m_page->postingId() == id)
        return;
    auto *posting = static_cast<JobPosting *>(
        m_navigation->lists().findByText(m_navigation->lists().jobPostingModel(), id));
    if (!posting)
        return;
    // The screen may still read the old page until it has followed the change.
    if (m_page)
        m_page->deleteLater();
    m_page = new PipelineViewModel(*m_navigation->context(), m_navigation->lists(), posting,
                                    m_navigation->translation(), this);
    connect(m_page, &PipelineViewModel::sheetsChanged, this, &PipelineScreen::forwardSheets);
    Q_EMIT pageChanged();
}

void PipelineScreen::forwardSheets()
{
    if (!m_page || !m_navigation)
        return;
    // The sheets are the workspace's: the request goes to it, and the page's flag goes back
    // at once, as the sheet's closing would reset it.
    using Sheet = WorkspaceNavigation::Sheet;
    if (!m_page->selectedCandidateId().isEmpty()) {
        const QString id = m_page->selectedCandidateId();
        m_page->closeCandidate();
        m_navigation->openSheet(Sheet::CandidateDetail, id);
    }
    if (m_page->showComparison()) {
        const QString ids = m_page->comparisonCandidateIds().join(QLatin1Char(','));
        m_page->setShowComparison(false);
        m_navigation->openSheet(Sheet::CandidateComparison, ids);
    }
    if (m_page->showAddCandidate()) {
        m_page->setShowAddCandidate(false);
        m_navigation->openSheet(Sheet::AddCandidate, m_page->postingId());
    }
}
