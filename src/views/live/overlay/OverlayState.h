// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

/// @brief What the floating panel's controller and its content share: whether the panel
/// is expanded (toolbar, tabs and panels) or a compact bar, and which tab it shows.
///
/// Setting a value it already holds announces nothing.
class OverlayState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The overlay's controller owns its state")
    Q_PROPERTY(bool isExpanded READ isExpanded WRITE setIsExpanded NOTIFY isExpandedChanged FINAL)
    /// An InterviewCoordinator::DetailTab value: 0 insights, 1 transcript.
    Q_PROPERTY(int selectedTab READ selectedTab WRITE setSelectedTab NOTIFY selectedTabChanged FINAL)

public:
    explicit OverlayState(QObject *parent = nullptr);

    [[nodiscard]] bool isExpanded() const { return m_isExpanded; }
    void setIsExpanded(bool expanded);
    [[nodiscard]] int selectedTab() const { return m_selectedTab; }
    void setSelectedTab(int tab);

Q_SIGNALS:
    void isExpandedChanged();
    void selectedTabChanged();

private:
    bool m_isExpanded = true;
    int m_selectedTab = 0;
};
