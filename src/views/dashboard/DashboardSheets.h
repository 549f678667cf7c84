// SPDX-License-Identifier: MIT
#pragma once

#include "WorkspaceNavigation.h"
#include "model/EmailIntent.h"
#include "model/PersistentModel.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <map>
#include <optional>

class AuthService;
class DashboardViewModel;
class InboxService;
class ModelContext;
class ScopedRecordLists;

/// @brief The workspace's sheets besides the new-interview sheet: the role, folder and
/// organization sheets, one interview's export and reschedule, the inbox import, the composer
/// and the hand-off, the add-candidate sheet, and a candidate's detail, comparison, prep guide
/// and report.
///
/// Every way in (the sidebar's buttons and menus, the command palette, a screen) asks for a
/// sheet through the workspace's navigation, which comes here as open(): the sheet's request
/// stands until the sheet closes, whatever closed it (its own buttons, a click beside it).
/// Requests are independent; when several stand, the first in the sheet table's order is
/// shown, and the next one once it closes.
///
/// Each sheet is one row of the sheet table (DashboardSheets.cpp): its title and QML file,
/// what it reads from the navigation's identifier, how its model is made, and how long the
/// model lives: while the sheet is shown (a fresh one each time it comes back), or while it
/// is asked for, so that a sheet opened over it (a hand-off over a candidate's detail, a new
/// role over the add-candidate sheet) finds it as it was left when it closes.
class DashboardSheets : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The dashboard makes its sheets")
    Q_PROPERTY(WorkspaceNavigation::Sheet sheet READ sheet NOTIFY sheetChanged)
    /// The QML file of the shown sheet; empty while none is shown.
    Q_PROPERTY(QString source READ source NOTIFY sheetChanged)
    /// Where that file is (its module's folder).
    Q_PROPERTY(QString url READ url NOTIFY sheetChanged)
    /// The shown sheet's title, for a sheet still to come.
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    /// What the shown sheet is given as its viewModel: its own model, or this object.
    Q_PROPERTY(QObject *sheetModel READ sheetModel NOTIFY sheetChanged)
    /// The inbox import sheet is offered only while there is an inbox service to import with.
    Q_PROPERTY(bool canImportFromInbox READ canImportFromInbox NOTIFY sheetChanged)

public:
    using Sheet = WorkspaceNavigation::Sheet;

    /// @brief What a sheet is asked for, as its row of the table reads it from the
    /// navigation's identifier.
    struct Request
    {
        /// The record the sheet is for; none for a sheet that needs none (a new folder).
        QPointer<PersistentModel> record;
        /// The candidates of a comparison, in column order.
        QList<QPointer<PersistentModel>> records;
        /// The kind of e-mail the composer drafts at once; none: a blank composer.
        std::optional<EmailIntent> intent;

        friend bool operator==(const Request &, const Request &) = default;
    };

    DashboardSheets(DashboardViewModel &dashboard, AuthService &auth, ModelContext &context, ScopedRecordLists &lists,
                    QObject *parent = nullptr);
    ~DashboardSheets() override;

    /// Asks for @p sheet for the record(s) @p id names, as the workspace's navigation gives
    /// them (WorkspaceNavigation::Sheet). Asked again for the same record, a sheet changes
    /// nothing, unless its row makes it afresh for every request (the composer, the
    /// comparison); an identifier that names nothing the sheet can be for asks nothing.
    /// @return whether the sheet is asked for now.
    bool open(Sheet sheet, const QString &id = {});
    /// Withdraws the request for @p sheet; shown, it closes.
    void withdraw(Sheet sheet);
    /// Closes the shown sheet: withdraws its request and nothing else.
    Q_INVOKABLE void close();

    /// Whether @p sheet is asked for (shown, or waiting behind the shown one).
    [[nodiscard]] bool isAsked(Sheet sheet) const;
    /// The record @p sheet is asked for; null when it is not asked for or for none.
    [[nodiscard]] PersistentModel *record(Sheet sheet) const;
    template<class Record>
    [[nodiscard]] Record *record(Sheet sheet) const
    {
        return qobject_cast<Record *>(record(sheet));
    }
    /// The model of @p sheet: the shown sheet's, or one kept under the sheets shown over it;
    /// null otherwise.
    [[nodiscard]] QObject *model(Sheet sheet) const;
    template<class Model>
    [[nodiscard]] Model *model(Sheet sheet) const
    {
        return qobject_cast<Model *>(model(sheet));
    }

    /// The mailbox connections and imports the inbox import sheet shows; none: no such sheet.
    void setInboxService(InboxService *service);
    [[nodiscard]] bool canImportFromInbox() const { return !m_services.inbox.isNull(); }

    [[nodiscard]] Sheet sheet() const { return m_shown; }
    [[nodiscard]] QString source() const { return sheetSource(m_shown); }
    [[nodiscard]] QString url() const { return sheetUrl(m_shown); }
    [[nodiscard]] QString title() const { return sheetTitle(m_shown); }
    [[nodiscard]] QObject *sheetModel();

    [[nodiscard]] static QString sheetSource(Sheet sheet);
    [[nodiscard]] static QString sheetUrl(Sheet sheet);
    [[nodiscard]] static QString sheetTitle(Sheet sheet);

    /// @brief What the table's rows read requests with and make models with.
    struct Services
    {
        DashboardViewModel &dashboard;
        AuthService &auth;
        QPointer<ModelContext> context;
        ScopedRecordLists &lists;
        QPointer<InboxService> inbox;
    };

Q_SIGNALS:
    /// Another sheet, or the same sheet for another request, is to be shown (or none).
    void sheetChanged();
    void titleChanged();

private:
    struct Asked
    {
        Request request;
        quint64 serial = 0; ///< which request: a model is made for one
    };
    struct Made
    {
        QPointer<QObject> model;
        quint64 serial = 0;
    };

    /// Whether the request for @p sheet stands and can be shown: its record, where it needs
    /// one, is still there.
    [[nodiscard]] bool stands(Sheet sheet) const;
    /// Shows the first standing request, with a model made for it, and lets go of the
    /// models no request keeps; announces a change of what is shown.
    void update();
    void release(Sheet sheet);

    Services m_services;
    std::map<Sheet, Asked> m_asked;
    std::map<Sheet, Made> m_made;
    quint64 m_serial = 0;
    Sheet m_shown = Sheet::NoSheet;
    quint64 m_shownSerial = 0;
};
