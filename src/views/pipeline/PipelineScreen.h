// SPDX-License-Identifier: MIT
#pragma once

#include "PipelineViewModel.h"
#include "WorkspaceNavigation.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

/// @brief Puts the role the workspace has selected on screen: a fresh PipelineViewModel for
/// each role selected, and the page's sheet requests handed to the workspace.
///
/// In QML: `PipelineScreen { navigation: … }`, then bind to `page`. The page of the last role
/// stays while the workspace selects something else, so that a screen leaving reads no null.
class PipelineScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(WorkspaceNavigation *navigation READ navigation WRITE setNavigation NOTIFY navigationChanged)
    /// The selected role's page; null until a role of the workspace is selected.
    Q_PROPERTY(PipelineViewModel *page READ page NOTIFY pageChanged)

public:
    explicit PipelineScreen(QObject *parent = nullptr);
    ~PipelineScreen() override;

    [[nodiscard]] WorkspaceNavigation *navigation() const { return m_navigation; }
    void setNavigation(WorkspaceNavigation *navigation);
    [[nodiscard]] PipelineViewModel *page() const { return m_page; }

Q_SIGNALS:
    void navigationChanged();
    void pageChanged();

private:
    void follow();
    void forwardSheets();

    QPointer<WorkspaceNavigation> m_navigation;
    QPointer<PipelineViewModel> m_page;
    QMetaObject::Connection m_selectionConnection;
};
