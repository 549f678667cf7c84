// SPDX-License-Identifier: MIT
#include "HomeHost.h"

HomeHost::HomeHost(QObject *parent)
    : QObject(parent)
{
}

HomeHost::~HomeHost() { delete m_home; }

void HomeHost::setNavigation(WorkspaceNavigation *navigation)
{
    if (m_navigation == navigation)
        return;
    m_navigation = navigation;
    Q_EMIT navigationChanged();
    delete m_home;
    if (!navigation || !navigation->context()) {
        Q_EMIT homeChanged();
        return;
    }
    QPointer<WorkspaceNavigation> nav(navigation);
    HomeViewModel::Actions actions;
    actions.newInterview = [nav] {
        if (nav)
            nav->openSheet(WorkspaceNavigation::Sheet::NewInterview);
    };
    actions.newJobPosting = [nav] {
        if (nav)
            nav->openSheet(WorkspaceNavigation::Sheet::NewJobPosting);
    };
    actions.addCandidate = [nav] {
        if (nav)
            nav->openSheet(WorkspaceNavigation::Sheet::AddCandidate);
    };
    actions.composeEmail = [nav] {
        if (nav)
            nav->openSheet(WorkspaceNavigation::Sheet::ComposeEmail);
    };
    actions.rescheduleByEmail = [nav](const QString &candidateId) {
        if (nav)
            nav->openSheet(WorkspaceNavigation::Sheet::RescheduleByEmail, candidateId);
    };
    actions.rescheduleInterview = [nav](const QString &interviewId) {
        if (nav)
            nav->openSheet(WorkspaceNavigation::Sheet::RescheduleInterview, interviewId);
    };
    actions.openReview = [nav] {
        if (nav)
            nav->navigateTo(WorkspaceNavigation::Destination::Review);
    };
    actions.selectInterview = [nav](const QString &id) {
        if (nav)
            nav->selectInterview(id);
    };
    actions.startScheduledInterview = [nav](const QString &id) {
        if (nav)
            nav->startScheduledInterview(id);
    };
    actions.openCandidate = [nav](const QString &id) {
        if (nav)
            nav->openSheet(WorkspaceNavigation::Sheet::CandidateDetail, id);
    };
    actions.selectJobPosting = [nav](const QString &id) {
        if (nav)
            nav->navigateTo(WorkspaceNavigation::Destination::JobPosting, id);
    };
    m_home = new HomeViewModel(HomeViewModel::Services{navigation->lists(), navigation->auth(), navigation->coordinator(),
                                                       *navigation->context(), navigation->translation(),
                                                       navigation->calendarStore()},
                               std::move(actions), this);
    Q_EMIT homeChanged();
}
