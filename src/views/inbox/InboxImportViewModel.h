// SPDX-License-Identifier: MIT
#pragma once

#include "ai/SmartInboxIngestion.h"
#include "integrations/InboxProvider.h"
#include "integrations/InboxImportRun.h"
#include "model/PersistentIdentifier.h"
#include "model/WorkspaceScope.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class InboxService;
class JobPosting;
class ModelContext;

/// @brief The mail providers of the import sheet: the two that connect, then, while asked
/// for, the ones that are coming. Rows change in place as connections start and end.
class InboxProviderRows : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The import sheet makes its provider rows")
public:
    enum Role { ProviderRole = Qt::UserRole + 1, NameRole, SubtitleRole, HueRole, AvailableRole, ConnectedRole, ConnectingRole, SymbolRole };

    explicit InboxProviderRows(QObject *parent = nullptr);
    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    /// Shows or hides the coming providers (rows inserted or removed after the first two).
    void setShowMore(bool on);
    /// Reads the connection states again; changed rows announce it.
    void refresh(const InboxService *service);

private:
    struct Row
    {
        InboxProvider provider;
        bool connected = false;
        bool connecting = false;
    };
    QList<Row> m_rows;
    bool m_showMore = false;
};

/// @brief The inbox import sheet: connecting a mailbox and importing its newest
/// applications, or one pasted application e-mail with a preview of what was read from it.
///
/// Sign-ins and mailbox imports belong to the InboxService, so closing the sheet does not
/// stop them; the sheet shows what the service does while it is open. Candidates are imported
/// into a role: without one they would be seen on no screen.
class InboxImportViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Its host makes the import sheet")
    Q_PROPERTY(int mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(InboxProviderRows *providers READ providers CONSTANT)
    Q_PROPERTY(bool showMoreProviders READ showMoreProviders WRITE setShowMoreProviders NOTIFY showMoreProvidersChanged)
    Q_PROPERTY(QStringList roleOptions READ roleOptions CONSTANT)
    /// 0 is "All roles"; 1… the postings in their order.
    Q_PROPERTY(int selectedRoleIndex READ selectedRoleIndex WRITE setSelectedRoleIndex NOTIFY selectedRoleIndexChanged)
    Q_PROPERTY(bool hasRoles READ hasRoles CONSTANT)
    Q_PROPERTY(QString fromHeader READ fromHeader WRITE setFromHeader NOTIFY pastedChanged)
    Q_PROPERTY(QString subject READ subject WRITE setSubject NOTIFY pastedChanged)
    Q_PROPERTY(QString bodyText READ bodyText WRITE setBodyText NOTIFY pastedChanged)
    Q_PROPERTY(bool hasPastedContent READ hasPastedContent NOTIFY pastedChanged)
    Q_PROPERTY(bool hasPreview READ hasPreview NOTIFY previewChanged)
    /// The pasted text changed after Analyze: the preview shows the earlier text.
    Q_PROPERTY(bool previewStale READ previewStale NOTIFY previewChanged)
    Q_PROPERTY(QVariantMap preview READ preview NOTIFY previewChanged)
    Q_PROPERTY(QStringList previewSkills READ previewSkills NOTIFY previewChanged)
    Q_PROPERTY(QString previewSummary READ previewSummary NOTIFY previewChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(bool isImporting READ isImporting NOTIFY busyChanged)
    Q_PROPERTY(bool isSyncing READ isSyncing NOTIFY busyChanged)
    Q_PROPERTY(bool hasConnectedInbox READ hasConnectedInbox NOTIFY connectionsChanged)
    /// Why Import and Import Latest are off although they could run; empty when they are on.
    Q_PROPERTY(QString importBlockedReason READ importBlockedReason NOTIFY selectedRoleIndexChanged)
    Q_PROPERTY(bool hasResult READ hasResult NOTIFY resultChanged)
    Q_PROPERTY(QString resultSummary READ resultSummary NOTIFY resultChanged)
    Q_PROPERTY(QStringList resultFailures READ resultFailures NOTIFY resultChanged)
    Q_PROPERTY(bool resultClean READ resultClean NOTIFY resultChanged)
    Q_PROPERTY(bool disconnectAsked READ disconnectAsked NOTIFY disconnectAskedChanged)
    Q_PROPERTY(QString disconnectTitle READ disconnectTitle NOTIFY disconnectAskedChanged)

public:
    enum Mode { Connect = 0, Paste = 1 };
    Q_ENUM(Mode)

    /// @param postings the active roles the sheet offers, in the presenter's order
    InboxImportViewModel(InboxService &service, ModelContext &context, const QList<JobPosting *> &postings,
                         WorkspaceScope scope, QObject *parent = nullptr);

    [[nodiscard]] int mode() const { return m_mode; }
    void setMode(int mode);
    [[nodiscard]] InboxProviderRows *providers() { return &m_providers; }
    [[nodiscard]] bool showMoreProviders() const { return m_showMore; }
    void setShowMoreProviders(bool on);
    [[nodiscard]] QStringList roleOptions() const;
    [[nodiscard]] int selectedRoleIndex() const;
    void setSelectedRoleIndex(int index);
    [[nodiscard]] bool hasRoles() const { return !m_postings.isEmpty(); }
    [[nodiscard]] QString fromHeader() const { return m_from; }
    void setFromHeader(const QString &text);
    [[nodiscard]] QString subject() const { return m_subject; }
    void setSubject(const QString &text);
    [[nodiscard]] QString bodyText() const { return m_body; }
    void setBodyText(const QString &text);
    [[nodiscard]] bool hasPastedContent() const;
    [[nodiscard]] bool hasPreview() const { return m_draft.has_value(); }
    [[nodiscard]] bool previewStale() const { return m_draft && m_draftStale; }
    [[nodiscard]] QVariantMap preview() const;
    [[nodiscard]] QStringList previewSkills() const { return m_draft ? m_draft->extractedSkills : QStringList(); }
    [[nodiscard]] QString previewSummary() const { return m_draft ? m_draft->summary : QString(); }
    [[nodiscard]] QString errorMessage() const { return m_error; }
    [[nodiscard]] bool isImporting() const { return m_importing; }
    [[nodiscard]] bool isSyncing() const;
    [[nodiscard]] bool hasConnectedInbox() const;
    [[nodiscard]] QString importBlockedReason() const;
    [[nodiscard]] bool hasResult() const { return m_result.has_value(); }
    [[nodiscard]] QString resultSummary() const { return m_result ? m_result->summary() : QString(); }
    [[nodiscard]] QStringList resultFailures() const { return m_result ? m_result->failures.mid(0, 3) : QStringList(); }
    [[nodiscard]] bool resultClean() const { return m_result && m_result->failures.isEmpty(); }
    [[nodiscard]] bool disconnectAsked() const { return m_disconnect.has_value(); }
    [[nodiscard]] QString disconnectTitle() const;

    /// The sheet came on screen: the first role is chosen and the connections are read.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void connectProvider(const QString &provider);
    Q_INVOKABLE void requestDisconnect(const QString &provider);
    Q_INVOKABLE void confirmDisconnect();
    Q_INVOKABLE void cancelDisconnect();
    Q_INVOKABLE void analyze();
    /// Imports what the fields hold now (read again when they changed after Analyze).
    /// @return whether it was imported (then dismissRequested follows).
    Q_INVOKABLE bool importPasted();
    Q_INVOKABLE void importLatest();

    /// The role imports go to; none for "All roles" or a role gone from the store.
    [[nodiscard]] JobPosting *selectedPosting() const;

Q_SIGNALS:
    void modeChanged();
    void showMoreProvidersChanged();
    void selectedRoleIndexChanged();
    void pastedChanged();
    void previewChanged();
    void errorMessageChanged();
    void busyChanged();
    void connectionsChanged();
    void resultChanged();
    void disconnectAskedChanged();
    void dismissRequested();

private:
    void setError(const QString &text);
    void pastedEdited();
    void onServiceChanged();

    QPointer<InboxService> m_service;
    ModelContext &m_context;
    QList<QPointer<JobPosting>> m_postings;
    QList<PersistentIdentifier> m_postingIDs;
    WorkspaceScope m_scope;
    InboxProviderRows m_providers;
    int m_mode = Connect;
    bool m_showMore = false;
    std::optional<PersistentIdentifier> m_selected;
    QString m_from, m_subject, m_body;
    std::optional<InboxApplicationDraft> m_draft;
    bool m_draftStale = false;
    QString m_error;
    bool m_importing = false;
    std::optional<InboxSyncRunResult> m_result;
    std::optional<InboxProvider> m_disconnect;
};
