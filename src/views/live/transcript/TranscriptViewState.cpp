// SPDX-License-Identifier: MIT
#include "TranscriptViewState.h"

TranscriptViewState::TranscriptViewState(QObject *parent)
    : QObject(parent)
    , m_displayMode(InterviewCoordinator::displayModeForInterfaceLanguage())
{
}

void TranscriptViewState::setSearching(bool searching)
{
    if (m_searching == searching)
        return;
    m_searching = searching;
    Q_EMIT isSearchingChanged();
}

void TranscriptViewState::setDisplayMode(DisplayMode mode)
{
    if (m_displayMode == mode)
        return;
    m_displayMode = mode;
    Q_EMIT displayModeChanged();
}

void TranscriptViewState::resetDisplayMode()
{
    setDisplayMode(InterviewCoordinator::displayModeForInterfaceLanguage());
}
