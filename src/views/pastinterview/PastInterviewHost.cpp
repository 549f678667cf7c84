// SPDX-License-Identifier: MIT
#include "PastInterviewHost.h"

#include "WorkspaceNavigation.h"
#include "Utilities/Sleeper.h"
#include "ai/AITranslationService.h"
#include "auth/AuthService.h"
#include "model/Interview.h"
#include "model/User.h"

namespace {

/// The translation service of every finished-interview screen. It lives as long as the
/// process, so a question, a report or a translation still running when its screen goes
/// never outlives it.
const AITranslationService &screenTranslation()
{
    static const AITranslationService service;
    return service;
}

} // namespace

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
                                                screenTranslation(), user ? user->companyName().value_or(QString()) : QString(),
                                                Sleeper::system(), this);
    }
    Q_EMIT detailChanged();
}
