// SPDX-License-Identifier: MIT
#pragma once

#include "integrations/InboxImportRun.h"
#include "integrations/InboxOAuth.h"
#include "integrations/InboxTokenStore.h"
#include "model/PersistentIdentifier.h"
#include "model/WorkspaceScope.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <optional>

class ModelContext;
class Sleeper;
class UrlOpener;

/// @brief The signed-in user's mailbox connections and the imports from them.
///
/// Created once by the composition root. A sign-in or an import started here runs to its end
/// whether or not a screen still shows it: a sheet closed mid-way and opened again finds the
/// provider still connecting, or the run still going, and its outcome afterwards. One sign-in
/// runs at a time (each would listen on its provider's port), and one import.
class InboxService : public QObject
{
    Q_OBJECT
public:
    InboxService(InboxTokenStore &tokens, ModelContext &context, UrlOpener *opener, Sleeper *sleeper = nullptr,
                 QObject *parent = nullptr);
    ~InboxService() override;

    /// The signed-in user (their identity's stable key; empty: nobody). Changing it forgets
    /// the connection states until reload().
    void setUserKey(const QString &userKey);
    [[nodiscard]] QString userKey() const { return m_userKey; }

    /// Reads which mailboxes the user has connected. A blank stored token is not a connection.
    QCoro::Task<void> reload();
    [[nodiscard]] bool isConnected(InboxProvider provider) const;
    [[nodiscard]] bool hasConnectedInbox() const
    {
        return isConnected(InboxProvider::gmail) || isConnected(InboxProvider::outlook);
    }

    /// Starts connecting @p provider in the browser. @return false, changing nothing, while
    /// another sign-in runs.
    bool connectProvider(InboxProvider provider);
    [[nodiscard]] std::optional<InboxProvider> connectingProvider() const { return m_connecting; }
    /// The text of the last sign-in that failed, until the next one starts.
    [[nodiscard]] std::optional<QString> lastConnectError() const { return m_connectError; }

    /// Forgets the stored connection of @p provider.
    QCoro::Task<void> disconnectProvider(InboxProvider provider);

    /// Starts importing the newest messages of the connected mailbox (Gmail when both are)
    /// into the posting @p postingID within @p scope. @return false while a run is going or
    /// when no mailbox is connected (nothing changes then).
    bool importLatest(std::optional<PersistentIdentifier> postingID, const WorkspaceScope &scope);
    [[nodiscard]] bool isSyncing() const { return m_syncing; }
    /// The outcome of the last import that chose a mailbox.
    [[nodiscard]] std::optional<InboxSyncRunResult> lastResult() const { return m_lastResult; }

    /// What runs connect() (the configuration of this process by default).
    void setConfigFactory(std::function<ProviderOAuthConfig(InboxProvider)> factory);

Q_SIGNALS:
    /// Any of the states above changed.
    void stateChanged();
    /// A sign-in ended: @p error is empty on success.
    void connectFinished(InboxProvider provider, const QString &error);
    /// An import ended with @p result.
    void importFinished(const InboxSyncRunResult &result);

private:
    static QCoro::Task<void> runConnect(QPointer<InboxService> self, InboxProvider provider, ProviderOAuthConfig config,
                                        QString userKey);
    static QCoro::Task<void> runImport(QPointer<InboxService> self, InboxProvider provider,
                                       std::optional<PersistentIdentifier> postingID, WorkspaceScope scope, QString userKey);

    InboxTokenStore &m_tokens;
    ModelContext &m_context;
    UrlOpener *m_opener;
    Sleeper *m_sleeper;
    std::function<ProviderOAuthConfig(InboxProvider)> m_configFor;
    QString m_userKey;
    bool m_gmail = false;
    bool m_outlook = false;
    std::optional<InboxProvider> m_connecting;
    std::optional<QString> m_connectError;
    bool m_syncing = false;
    std::optional<InboxSyncRunResult> m_lastResult;
    /// Ends a sign-in still waiting for the browser when the service goes.
    CancelToken m_cancel;
};
