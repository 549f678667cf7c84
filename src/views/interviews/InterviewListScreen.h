// SPDX-License-Identifier: MIT
#pragma once

#include "InterviewListModel.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

/// @brief What the interview list screen creates: its list model, following the workspace
/// whose navigation it is given.
class InterviewListScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(WorkspaceNavigation *navigation READ navigation WRITE setNavigation NOTIFY navigationChanged)
    Q_PROPERTY(InterviewListModel *list READ list CONSTANT)
public:
    explicit InterviewListScreen(QObject *parent = nullptr);

    [[nodiscard]] WorkspaceNavigation *navigation() const;
    void setNavigation(WorkspaceNavigation *navigation);
    [[nodiscard]] InterviewListModel *list() const { return m_list; }

Q_SIGNALS:
    void navigationChanged();

private:
    InterviewListModel *m_list;
};
