// SPDX-License-Identifier: MIT
#include "OverlayState.h"

OverlayState::OverlayState(QObject *parent)
    : QObject(parent)
{
}

void OverlayState::setIsExpanded(bool expanded)
{
    if (m_isExpanded == expanded)
        return;
    m_isExpanded = expanded;
    Q_EMIT isExpandedChanged();
}

void OverlayState::setSelectedTab(int tab)
{
    if (m_selectedTab == tab)
        return;
    m_selectedTab = tab;
    Q_EMIT selectedTabChanged();
}
