// SPDX-License-Identifier: MIT
#include "ReviewQueueScreen.h"

#include "ai/MatchScoringService.h"

ReviewQueueScreen::ReviewQueueScreen(QObject *parent)
    : QObject(parent)
{
}

void ReviewQueueScreen::setNavigation(WorkspaceNavigation *navigation)
{
    if (m_navigation == navigation)
        return;
    m_navigation = navigation;
    delete m_queue;
    m_queue = nullptr;
    if (navigation && navigation->context()) {
        // Reassigned candidates are scored with the workspace's translation service, which
        // outlives every scoring the queue starts.
        m_queue = new ReviewQueueModel(navigation->lists(), *navigation->context(),
                                       std::make_shared<MatchScoringService>(navigation->translation()), this);
        QPointer<WorkspaceNavigation> nav(navigation);
        m_queue->setInterviewHandler([nav](const QString &candidateId) {
            if (nav)
                nav->openSheet(WorkspaceNavigation::Sheet::NewInterview, candidateId);
        });
        // The reply, hand-off and import sheets are the workspace's: a card's request is
        // handed on and forgotten here.
        connect(m_queue, &ReviewQueueModel::sheetsChanged, this, [this, nav] {
            if (!nav || !m_queue)
                return;
            const QString reply = m_queue->replyCandidateId();
            const QString handOff = m_queue->handOffCandidateId();
            const bool import = m_queue->showInboxImport();
            if (reply.isEmpty() && handOff.isEmpty() && !import)
                return;
            m_queue->closeSheets();
            if (!reply.isEmpty())
                nav->composeEmail(reply, EmailIntent::Acknowledgment);
            else if (!handOff.isEmpty())
                nav->openSheet(WorkspaceNavigation::Sheet::HandOffCandidate, handOff);
            else
                nav->openSheet(WorkspaceNavigation::Sheet::InboxImport);
        });
    }
    Q_EMIT navigationChanged();
}
