// SPDX-License-Identifier: MIT
#pragma once

#include "PastInterviewDetailModel.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class DashboardViewModel;

/// @brief Puts the finished interview the workspace has selected on screen: a fresh
/// PastInterviewDetailModel for each interview selected, none while no finished interview
/// is selected.
///
/// In QML: `PastInterviewHost { dashboard: … }`, then bind to `detail`.
class PastInterviewHost : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(DashboardViewModel *dashboard READ dashboard WRITE setDashboard NOTIFY dashboardChanged)
    /// The selected interview's screen model; null while none is selected.
    Q_PROPERTY(PastInterviewDetailModel *detail READ detail NOTIFY detailChanged)

public:
    explicit PastInterviewHost(QObject *parent = nullptr);
    ~PastInterviewHost() override;

    [[nodiscard]] DashboardViewModel *dashboard() const { return m_dashboard; }
    void setDashboard(DashboardViewModel *dashboard);
    [[nodiscard]] PastInterviewDetailModel *detail() const { return m_detail; }

Q_SIGNALS:
    void dashboardChanged();
    void detailChanged();

private:
    void follow();

    QPointer<DashboardViewModel> m_dashboard;
    QPointer<PastInterviewDetailModel> m_detail;
    QMetaObject::Connection m_selectionConnection;
};
