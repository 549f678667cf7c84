// SPDX-License-Identifier: MIT
#include "PastInterviewHost.h"

#include "DashboardViewModel.h"
#include "DashboardSheets.h"
#include "ScopedRecordLists.h"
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

void PastInterviewHost::setDashboard(DashboardViewModel *dashboard)
{
    if (m_dashboard == dashboard)
        return;
    disconnect(m_selectionConnection);
    m_dashboard = dashboard;
    if (dashboard)
        m_selectionConnection = connect(dashboard, &DashboardViewModel::detailChanged, this, &PastInterviewHost::follow);
    Q_EMIT dashboardChanged();
    follow();
}

void PastInterviewHost::follow()
{
    Interview *selected = nullptr;
    if (m_dashboard && m_dashboard->detailScreen() == DashboardViewModel::DetailScreen::PastInterviewScreen) {
        if (const auto selection = m_dashboard->selection())
            selected = m_dashboard->lists().interview(selection->id);
    }
    if (selected && m_detail && m_detail->interview() == selected)
        return;
    if (!selected && !m_detail)
        return;
    // The screen may still read the old model until it has followed the change.
    if (m_detail)
        m_detail->deleteLater();
    m_detail.clear();
    if (selected && m_dashboard->context()) {
        const User *user = m_dashboard->auth().currentUser();
        m_detail = new PastInterviewDetailModel(selected, *m_dashboard->context(), &m_dashboard->coordinator(),
                                                screenTranslation(), user ? user->companyName().value_or(QString()) : QString(),
                                                Sleeper::system(), this);
        // The export sheet is the workspace's: the screen only asks for it.
        const QPointer<Interview> shown(selected);
        connect(m_detail, &PastInterviewDetailModel::exportRequested, this, [this, shown] {
            if (m_dashboard && shown)
                m_dashboard->sheets()->setInterviewToExport(shown);
        });
    }
    Q_EMIT detailChanged();
}
