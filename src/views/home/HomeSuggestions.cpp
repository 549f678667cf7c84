// SPDX-License-Identifier: MIT
#include "HomeSuggestions.h"

#include "AnimationClock.h"
#include "HomeViewModel.h"
#include "ScopedRecordLists.h"
#include "WorkspaceNavigation.h"
#include "ai/Calibration.h"
#include "model/Candidate.h"
#include "model/JobPosting.h"

HomeSuggestions::HomeSuggestions(QObject *parent)
    : QObject(parent)
{
}

HomeSuggestions::~HomeSuggestions() { delete m_panel; }

void HomeSuggestions::setHome(HomeViewModel *home)
{
    if (m_home == home)
        return;
    if (m_home)
        disconnect(m_home, nullptr, this, nullptr);
    m_home = home;
    if (m_panel) {
        m_panel->deleteLater();
        m_panel = nullptr;
    }
    Q_EMIT homeChanged();
    Q_EMIT panelChanged();
    if (m_home)
        connect(m_home, &HomeViewModel::changed, this, &HomeSuggestions::update);
    update();
}

void HomeSuggestions::setNavigation(WorkspaceNavigation *navigation)
{
    if (m_navigation == navigation)
        return;
    m_navigation = navigation;
    Q_EMIT navigationChanged();
    update();
}

void HomeSuggestions::update()
{
    if (!m_home)
        return;
    const QList<PipelineRecommendation> &recommendations = m_home->recommendations();
    // The panel is shown while the pipeline has a next step: made when the first
    // recommendation comes, its dismissals and its briefing stay while the list changes, and
    // it goes with the last recommendation (a later one starts a new panel).
    if (recommendations.isEmpty()) {
        if (m_panel) {
            SuggestionsPanelModel *gone = m_panel;
            m_panel = nullptr;
            Q_EMIT panelChanged();
            gone->deleteLater();
        }
        return;
    }
    if (m_panel) {
        m_panel->setRecommendations(recommendations);
        return;
    }
    WorkspaceNavigation *nav = navigation();
    if (!nav)
        return;
    SuggestionsPanelModel::Callbacks callbacks;
    callbacks.executeAction = [this](const PipelineRecommendation &r, const SuggestedAction &a) { execute(r, a); };
    callbacks.openCandidate = [this](const PersistentIdentifier &id) { openCandidate(id); };
    m_panel = new SuggestionsPanelModel(recommendations, std::move(callbacks),
                                        SuggestionsPanelModel::modelSummarizer(nav->translation()));
    Q_EMIT panelChanged();
}

Candidate *HomeSuggestions::candidate(const PersistentIdentifier &id) const
{
    WorkspaceNavigation *nav = navigation();
    if (!nav || !id.isValid())
        return nullptr;
    for (Candidate *c : nav->lists().candidates()) {
        if (c && !c->isDeleted() && c->persistentModelID() == id)
            return c;
    }
    return nullptr;
}

void HomeSuggestions::execute(const PipelineRecommendation &recommendation, const SuggestedAction &action)
{
    WorkspaceNavigation *nav = navigation();
    Candidate *c = candidate(recommendation.candidateID);
    if (!nav || !c)
        return;
    switch (action.kind) {
    case SuggestedAction::Kind::MoveToStatus:
        c->setStatus(action.status);
        c->setUpdatedAt(AnimationClock::shared().now());
        Calibration::onStatusChange(c, action.status);
        return;
    case SuggestedAction::Kind::SendEmail:
        nav->composeEmail(c->persistentModelID().toString(), action.intent);
        return;
    case SuggestedAction::Kind::ScheduleInterview:
        if (m_home)
            m_home->startNewInterview();
        return;
    case SuggestedAction::Kind::OpenCandidate:
        if (const JobPosting *posting = c->jobPosting())
            nav->navigateTo(WorkspaceNavigation::Destination::JobPosting, posting->persistentModelID().toString());
        return;
    }
}

void HomeSuggestions::openCandidate(const PersistentIdentifier &candidateID)
{
    WorkspaceNavigation *nav = navigation();
    if (Candidate *c = candidate(candidateID); nav && c)
        nav->openSheet(WorkspaceNavigation::Sheet::CandidateDetail, c->persistentModelID().toString());
}
