// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class AuthService;
class JobPosting;
class ModelContext;
class PickerResultsModel;

/// @brief A sheet's role search: the typed text, the active roles of the workspace on screen
/// it offers (at most five, newest first), and whether the list is open.
///
/// The offered roles follow the store and the workspace on screen. What a picked role means
/// is the sheet's: it takes the record of a row and then clears the search.
class RolePicker : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMaxResults = 5;

    RolePicker(ModelContext &context, AuthService &auth, QObject *parent = nullptr);

    [[nodiscard]] QString search() const { return m_search; }
    /// A non-blank text opens the list.
    void setSearch(const QString &text);
    [[nodiscard]] bool showsResults() const;
    [[nodiscard]] PickerResultsModel *results() const { return m_results; }
    /// The active roles of the workspace matching the search, at most five, newest first.
    [[nodiscard]] QList<JobPosting *> filtered() const;
    /// The role on @p row of the list, or null.
    [[nodiscard]] JobPosting *roleAt(int row) const;
    /// After a pick: the text goes and the list closes.
    void clearSearch();
    /// Escape in the search: the list closes, the text stays.
    void closeResults();

Q_SIGNALS:
    void searchChanged();
    void resultsChanged();

private:
    void refresh();

    QPointer<ModelContext> m_context;
    QPointer<AuthService> m_auth;
    QString m_search;
    bool m_showResults = false;
    PickerResultsModel *m_results;
};
