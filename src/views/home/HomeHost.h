// SPDX-License-Identifier: MIT
#pragma once

#include "HomeViewModel.h"
#include "WorkspaceNavigation.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

/// @brief Makes the home screen's model from the workspace that shows it: its records and
/// services come from the navigation, and what the screen hands over (a new interview or
/// role, the review, a finished interview, the start of a scheduled one) goes back to it.
///
/// In QML: `HomeHost { navigation: … }`, then bind to `home`. A new screen makes a new host,
/// so every visit of the home screen starts from a fresh model.
class HomeHost : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(WorkspaceNavigation *navigation READ navigation WRITE setNavigation NOTIFY navigationChanged)
    /// The screen's model; null until the navigation is set.
    Q_PROPERTY(HomeViewModel *home READ home NOTIFY homeChanged)

public:
    explicit HomeHost(QObject *parent = nullptr);
    ~HomeHost() override;

    [[nodiscard]] WorkspaceNavigation *navigation() const { return m_navigation; }
    void setNavigation(WorkspaceNavigation *navigation);
    [[nodiscard]] HomeViewModel *home() const { return m_home; }

Q_SIGNALS:
    void navigationChanged();
    void homeChanged();

private:
    QPointer<WorkspaceNavigation> m_navigation;
    QPointer<HomeViewModel> m_home;
};
