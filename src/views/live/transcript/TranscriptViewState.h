// SPDX-License-Identifier: MIT
#pragma once

#include "live/InterviewCoordinator.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

/// @brief What every open transcript panel shows alike: whether the search bar is open and
/// which text the rows show (translated or original).
///
/// The live screens hold one (LiveSessionViewModel::transcriptView) and hand it to each of
/// their panels, so that a change made in one panel shows in all of them. Every property
/// notifies only when its value actually changes.
class TranscriptViewState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The live screens hold the transcript view state.")
    /// The search bar is shown.
    Q_PROPERTY(bool isSearching READ isSearching WRITE setSearching NOTIFY isSearchingChanged FINAL)
    Q_PROPERTY(InterviewCoordinator::TranscriptDisplayMode displayMode READ displayMode WRITE setDisplayMode NOTIFY
                   displayModeChanged FINAL)

public:
    using DisplayMode = InterviewCoordinator::TranscriptDisplayMode;

    /// Starts closed, in the interface language's starting mode.
    explicit TranscriptViewState(QObject *parent = nullptr);

    [[nodiscard]] bool isSearching() const { return m_searching; }
    void setSearching(bool searching);
    [[nodiscard]] DisplayMode displayMode() const { return m_displayMode; }
    void setDisplayMode(DisplayMode mode);
    /// Back to the interface language's starting mode (translated for Russian, else original).
    void resetDisplayMode();

Q_SIGNALS:
    void isSearchingChanged();
    void displayModeChanged();

private:
    bool m_searching = false;
    DisplayMode m_displayMode;
};
