// SPDX-License-Identifier: MIT
#pragma once

#include "CandidateListModel.h"
#include "SearchResultListModel.h"
#include "WorkspaceNavigation.h"
#include "Utilities/CancelToken.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

class CandidateSearchService;

/// @brief The candidate list screen's state and rules: the list and the search results, the
/// plain-language search, and what a row's menu does (status, role, comparison, deletion).
///
/// The list follows the workspace whose navigation the screen is given, and the store's
/// changes in place. A search runs in the search service over the workspace's candidates;
/// each submit supersedes the search before it (which is cancelled and whose outcome is
/// dropped), and clearing the field drops the running one, so the results, the error and the
/// spinner are always those of the latest search. Detail and comparison open through the
/// navigation's sheets; deletion asks the workspace's confirmation.
class AllCandidatesScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(WorkspaceNavigation *navigation READ navigation WRITE setNavigation NOTIFY navigationChanged FINAL)
    Q_PROPERTY(CandidateListModel *list READ list CONSTANT FINAL)
    Q_PROPERTY(SearchResultListModel *results READ results CONSTANT FINAL)
    /// The search field's text, as typed.
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY searchChanged FINAL)
    Q_PROPERTY(bool searching READ searching NOTIFY searchChanged FINAL)
    /// The last search's failure, in the interface language; empty when none.
    Q_PROPERTY(QString searchError READ searchError NOTIFY searchChanged FINAL)
    /// The results take the list's place: the last search found some and the field is not empty.
    Q_PROPERTY(bool showingResults READ showingResults NOTIFY searchChanged FINAL)
    /// The candidate whose details were asked for last; empty once the sheet closed.
    Q_PROPERTY(QString openedCandidateId READ openedCandidateId NOTIFY openedCandidateChanged FINAL)

public:
    explicit AllCandidatesScreen(QObject *parent = nullptr);
    ~AllCandidatesScreen() override;

    [[nodiscard]] WorkspaceNavigation *navigation() const { return m_navigation; }
    void setNavigation(WorkspaceNavigation *navigation);
    [[nodiscard]] CandidateListModel *list() const { return m_list; }
    [[nodiscard]] SearchResultListModel *results() const { return m_results; }

    [[nodiscard]] QString searchQuery() const { return m_query; }
    void setSearchQuery(const QString &text);
    [[nodiscard]] bool searching() const { return m_searching; }
    [[nodiscard]] QString searchError() const { return m_error; }
    [[nodiscard]] bool showingResults() const { return !m_results->results().isEmpty() && !m_query.isEmpty(); }
    [[nodiscard]] QString openedCandidateId() const { return m_opened; }

    /// Return in the field: searches for the trimmed text; nothing for blank text.
    /// @return whether a search started.
    Q_INVOKABLE bool submitSearch();
    /// The clear button: empties the field, the results and the error; the running search's
    /// outcome will be dropped.
    Q_INVOKABLE void clearSearch();

    /// A row or the menu's "View Details": opens the candidate's detail sheet.
    Q_INVOKABLE void openCandidate(const QString &id);
    /// A result card: opens its candidate when it is still in the workspace. @return whether it did.
    Q_INVOKABLE bool openSearchResult(const QString &id);
    /// The detail sheet closed.
    Q_INVOKABLE void closeCandidate();
    Q_INVOKABLE void toggleComparison(const QString &id);
    /// Opens the comparison of the selected candidates still in the workspace, newest added first.
    Q_INVOKABLE void compare();
    /// The selected candidates' identifiers as the comparison takes them (newest added first).
    [[nodiscard]] QStringList comparisonIds() const;

    /// Sets the status (a PipelineStatus by its order) and recalibrates the role on an
    /// offer or a rejection; adds no timeline event.
    Q_INVOKABLE void setStatus(const QString &id, int status);
    /// The workspace's roles a candidate can move to: [{id, title}], newest first, without its own.
    Q_INVOKABLE [[nodiscard]] QVariantList moveTargets(const QString &id) const;
    /// Moves the candidate to another role of the workspace; its match, scored for the old
    /// role, is cleared.
    Q_INVOKABLE void moveCandidate(const QString &id, const QString &postingId);
    /// Asks the workspace's confirmation to delete the candidate. @return whether it is pending.
    Q_INVOKABLE bool requestDelete(const QString &id);

    /// The status names of the menu, in the order of PipelineStatus.
    Q_INVOKABLE [[nodiscard]] static QStringList statusNames();

    /// How many searches were started (for tests of blank submits).
    [[nodiscard]] quint64 searchGeneration() const { return m_generation; }

Q_SIGNALS:
    void navigationChanged();
    void searchChanged();
    void openedCandidateChanged();

private:
    static QCoro::Task<void> runSearch(QPointer<AllCandidatesScreen> self, std::shared_ptr<const CandidateSearchService> service,
                                       QString query, QList<Candidate *> candidates, quint64 generation, CancelToken token);
    void finishSearch(quint64 generation, const QList<CandidateSearchResult> &results, const QString &error);
    void followLists();
    /// The store's clock: what the record edits stamp.
    [[nodiscard]] QDateTime now() const;

    QPointer<WorkspaceNavigation> m_navigation;
    QMetaObject::Connection m_listsConnection;
    CandidateListModel *m_list;
    SearchResultListModel *m_results;
    std::shared_ptr<const CandidateSearchService> m_service;
    QString m_query;
    bool m_searching = false;
    QString m_error;
    quint64 m_generation = 0;
    CancelToken m_running;
    QString m_opened;
};
