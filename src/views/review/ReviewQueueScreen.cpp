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
    }
    Q_EMIT navigationChanged();
}
