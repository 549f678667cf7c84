// SPDX-License-Identifier: MIT
#pragma once

#include "SuggestionsPanelModel.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class Candidate;
class HomeViewModel;
class WorkspaceNavigation;

/// @brief The home screen's side of the pipeline suggestions panel: hands the panel the
/// home's recommendations each time the home derives them, and carries out what the panel
/// hands back.
///
/// An action finds its candidate among the workspace's candidates and does nothing when it
/// is gone: moveToStatus writes the status and the update time and recalibrates the role;
/// sendEmail opens the e-mail composer for the candidate with the suggested kind of e-mail
/// drafted; scheduleInterview opens a new interview; openCandidate shows the candidate's role.
/// A click on a name opens the candidate's detail sheet.
///
/// In QML: `HomeSuggestions { id: s; home: root.home }`, then `SuggestionsPanel { panel: s.panel }`
/// while `s.panel` is set (the home has recommendations); `navigation` is the workspace's,
/// through which the actions open sheets and find candidates.
class HomeSuggestions : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(HomeViewModel *home READ home WRITE setHome NOTIFY homeChanged)
    Q_PROPERTY(WorkspaceNavigation *navigation READ navigation WRITE setNavigation NOTIFY navigationChanged)
    /// The panel; null while the home has no recommendation (then the panel is not shown):
    /// it goes when the last recommendation goes.
    Q_PROPERTY(SuggestionsPanelModel *panel READ panel NOTIFY panelChanged)

public:
    explicit HomeSuggestions(QObject *parent = nullptr);
    ~HomeSuggestions() override;

    [[nodiscard]] HomeViewModel *home() const { return m_home; }
    void setHome(HomeViewModel *home);
    [[nodiscard]] WorkspaceNavigation *navigation() const { return m_navigation; }
    void setNavigation(WorkspaceNavigation *navigation);
    [[nodiscard]] SuggestionsPanelModel *panel() const { return m_panel; }

    /// Carries out @p action of @p recommendation (the panel's action handler).
    void execute(const PipelineRecommendation &recommendation, const SuggestedAction &action);
    /// Opens the detail sheet of the candidate @p candidateID (the panel's candidate handler).
    void openCandidate(const PersistentIdentifier &candidateID);

Q_SIGNALS:
    void homeChanged();
    void navigationChanged();
    void panelChanged();

private:
    void update();
    [[nodiscard]] Candidate *candidate(const PersistentIdentifier &id) const;

    QPointer<HomeViewModel> m_home;
    QPointer<WorkspaceNavigation> m_navigation;
    QPointer<SuggestionsPanelModel> m_panel;
};
