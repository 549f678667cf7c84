// SPDX-License-Identifier: MIT
#include "InterviewListScreen.h"

#include "DashboardViewModel.h"

InterviewListScreen::InterviewListScreen(QObject *parent)
    : QObject(parent)
    , m_list(new InterviewListModel(this))
{
    m_list->setObjectName(QStringLiteral("interviewListModel"));
    connect(m_list, &InterviewListModel::dashboardChanged, this, &InterviewListScreen::dashboardChanged);
}

DashboardViewModel *InterviewListScreen::dashboard() const { return m_list->dashboard(); }

void InterviewListScreen::setDashboard(DashboardViewModel *dashboard) { m_list->setDashboard(dashboard); }
