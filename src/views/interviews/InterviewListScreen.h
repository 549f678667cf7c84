// SPDX-License-Identifier: MIT
#pragma once

#include "InterviewListModel.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

/// @brief What the interview list screen creates: its list model, following the workspace
/// of the dashboard it is given.
class InterviewListScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(DashboardViewModel *dashboard READ dashboard WRITE setDashboard NOTIFY dashboardChanged)
    Q_PROPERTY(InterviewListModel *list READ list CONSTANT)
public:
    explicit InterviewListScreen(QObject *parent = nullptr);

    [[nodiscard]] DashboardViewModel *dashboard() const;
    void setDashboard(DashboardViewModel *dashboard);
    [[nodiscard]] InterviewListModel *list() const { return m_list; }

Q_SIGNALS:
    void dashboardChanged();

private:
    InterviewListModel *m_list;
};
