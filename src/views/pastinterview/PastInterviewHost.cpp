// SPDX-License-Identifier: MIT
#include "PastInterviewHost.h"

#include "TranscriptViewState.h"
#include "WorkspaceNavigation.h"
#include "Utilities/Sleeper.h"
#include "ai/AITranslationService.h"
#include "auth/AuthService.h"
#include "model/Candidate.h"
#include "model/Interview.h"
#include "model/User.h"

PastInterviewHost::PastInterviewHost(QObject *parent)
    : QObject(parent)
{
}

PastInterviewHost::~PastInterviewHost() = default;

void PastInterviewHost::setNavigation(WorkspaceNavigation *navigation)
{
    if (m_navigation == navigation)
        return;
    disconnect(m_selectionConnection);
    m_navigation = navigation;
    if (navigation)
        m_selectionConnection = connect(navigation, &WorkspaceNavigation::shownInterviewChanged, this, &PastInterviewHost::follow);
    Q_EMIT navigationChanged();
    follow();
}

void PastInterviewHost::setTranscriptView(TranscriptViewState *view)
{
    if (m_transcriptView == view)
        return;
    m_transcriptView = view;
    if (m_detail)
        m_detail->setTranscriptView(view);
    Q_EMIT transcriptViewChanged();
}

void PastInterviewHost::follow()
{
    Interview *selected = m_navigation ? m_navigation->shownInterview() : nullptr;
    if (selected && m_detail && m_detail->interview() == selected)
        return;
    if (!selected && !m_detail)
        return;
    // The screen may still read the old model until it has followed the change.
    if (m_detail)
        m_detail->deleteLater();
    m_detail.clear();
    if (selected && m_navigation->context()) {
        const User *user = m_navigation->auth().currentUser();
        m_detail = new PastInterviewDetailModel(selected, *m_navigation->context(), &m_navigation->coordinator(),
                                                m_navigation->translation(), user ? user->companyName().value_or(QString()) : QString(),
                                                Sleeper::system(), this);
        // Its transcript shows what the live screens' panels show (search, display mode).
        m_detail->setTranscriptView(m_transcriptView);
        // The export sheet is the workspace's: the screen only asks for it.
        const QPointer<Interview> shown(selected);
        connect(m_detail, &PastInterviewDetailModel::exportRequested, this, [this, shown] {
            if (m_navigation && shown)
                m_navigation->openSheet(WorkspaceNavigation::Sheet::ExportInterview, shown->persistentModelID().toString());
        });
        // So is the e-mail composer, for a follow-up to the interview's candidate.
        connect(m_detail, &PastInterviewDetailModel::followUpEmailRequested, this, [this, shown] {
            if (m_navigation && shown && shown->candidate())
                m_navigation->openSheet(WorkspaceNavigation::Sheet::ComposeEmail,
                                        shown->candidate()->persistentModelID().toString());
        });
    }
    Q_EMIT detailChanged();
}
