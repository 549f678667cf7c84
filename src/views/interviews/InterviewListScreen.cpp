// SPDX-License-Identifier: MIT
#include "InterviewListScreen.h"

#include "WorkspaceNavigation.h"

// Keeps no navigation of its own: reads and writes go to the child model, which this object's
// parentage deletes.
InterviewListScreen::InterviewListScreen(QObject *parent)
    : QObject(parent)
    , m_list(new InterviewListModel(this))
{
    m_list->setObjectName(QStringLiteral("interviewListModel"));
    // Relays the model's signal; setNavigation emits nothing itself, so bindings here depend on
    // it.
    connect(m_list, &InterviewListModel::navigationChanged, this, &InterviewListScreen::navigationChanged);
}

WorkspaceNavigation *InterviewListScreen::navigation() const { return m_list->navigation(); }

void InterviewListScreen::setNavigation(WorkspaceNavigation *navigation) { m_list->setNavigation(navigation); }
