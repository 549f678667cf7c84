// SPDX-License-Identifier: MIT
#pragma once

#include "ReviewQueueModel.h"
#include "WorkspaceNavigation.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

/// @brief What the review screen creates: its queue over the workspace whose navigation it
/// is given. A new interview for a card's candidate opens the workspace's new-interview sheet
/// with that candidate.
class ReviewQueueScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(WorkspaceNavigation *navigation READ navigation WRITE setNavigation NOTIFY navigationChanged)
    Q_PROPERTY(ReviewQueueModel *queue READ queue NOTIFY navigationChanged)
public:
    explicit ReviewQueueScreen(QObject *parent = nullptr);

    [[nodiscard]] WorkspaceNavigation *navigation() const { return m_navigation; }
    void setNavigation(WorkspaceNavigation *navigation);
    [[nodiscard]] ReviewQueueModel *queue() const { return m_queue; }

Q_SIGNALS:
    void navigationChanged();

private:
    QPointer<WorkspaceNavigation> m_navigation;
    ReviewQueueModel *m_queue = nullptr;
};
