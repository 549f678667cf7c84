// SPDX-License-Identifier: MIT
#pragma once

#include "export/StorageStats.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class AuthService;
class Clock;
class DataManagement;
class InterviewCoordinator;
class ModelContext;
class Sleeper;
class User;
struct EntityDescription;

/// @brief The Data tab: what the signed-in user has stored, a backup of the whole workspace
/// to a file the user picks, the cloud pull and push, and the two cleanups (archived
/// interviews; everything, after two confirmations).
///
/// The work is done by the workspace backup and data management and by the sign-in service's
/// cloud calls. A backup is written through QSaveFile on a worker thread: a backup that
/// cannot be made or written shows why and leaves no file. A cleanup is saved at once; one
/// that fails, or cannot be saved, is undone and shows why, so that the counts and the file
/// agree. "Clear All Data" is not offered while an interview is under way.
class DataSettingsTabModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The settings window makes its tabs")
    /// The counts have been read (else the tab shows that it loads).
    Q_PROPERTY(bool statsLoaded READ statsLoaded NOTIFY statsChanged FINAL)
    Q_PROPERTY(int interviewCount READ interviewCount NOTIFY statsChanged FINAL)
    Q_PROPERTY(int archivedInterviewCount READ archivedInterviewCount NOTIFY statsChanged FINAL)
    Q_PROPERTY(int segmentCount READ segmentCount NOTIFY statsChanged FINAL)
    Q_PROPERTY(int candidateCount READ candidateCount NOTIFY statsChanged FINAL)
    Q_PROPERTY(double estimatedSizeBytes READ estimatedSizeBytes NOTIFY statsChanged FINAL)
    Q_PROPERTY(bool isExporting READ isExporting NOTIFY isExportingChanged FINAL)
    Q_PROPERTY(bool isPullingCloud READ isPullingCloud NOTIFY cloudChanged FINAL)
    Q_PROPERTY(bool isPushingCloud READ isPushingCloud NOTIFY cloudChanged FINAL)
    /// The status text of the last pull or push, as the sign-in service gave it.
    Q_PROPERTY(QString cloudSyncMessage READ cloudSyncMessage NOTIFY cloudChanged FINAL)
    /// A backend address is set, and neither a test run nor a demo session keeps sync off.
    Q_PROPERTY(bool backendConfigured READ backendConfigured NOTIFY cloudChanged FINAL)
    Q_PROPERTY(bool canClearArchived READ canClearArchived NOTIFY cleanupChanged FINAL)
    Q_PROPERTY(bool canClearAll READ canClearAll NOTIFY cleanupChanged FINAL)
    /// A cleanup runs (or waits for the interview under way to end).
    Q_PROPERTY(bool isCleaning READ isCleaning NOTIFY cleanupChanged FINAL)
    /// The confirmation shown: none, the archived one, the first or the second of "Clear All Data".
    Q_PROPERTY(Confirmation confirmation READ confirmation NOTIFY confirmationChanged FINAL)
    /// "3 archived interviews will be permanently deleted."; empty while the counts load.
    Q_PROPERTY(QString clearArchivedMessage READ clearArchivedMessage NOTIFY statsChanged FINAL)
    /// Why the last backup or cleanup did not happen (or was not saved); empty otherwise.
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged FINAL)
    /// The error is the backup's (shown beside its button), not a cleanup's.
    Q_PROPERTY(bool exportFailed READ exportFailed NOTIFY errorTextChanged FINAL)
    /// The file the last backup wrote; empty until one was written.
    Q_PROPERTY(QString savedPath READ savedPath NOTIFY savedPathChanged FINAL)
    /// What the save panel proposes.
    Q_PROPERTY(QString fileName READ fileName NOTIFY savePanelRequested FINAL)
    Q_PROPERTY(QUrl proposedFile READ proposedFile NOTIFY savePanelRequested FINAL)
    Q_PROPERTY(QUrl saveFolder READ saveFolder CONSTANT FINAL)

public:
    enum class Confirmation { None, ClearArchived, ClearAllFirst, ClearAllFinal };
    Q_ENUM(Confirmation)

    struct Settings
    {
        const Clock *clock = nullptr; ///< the context's clock when null
        Sleeper *sleeper = nullptr;   ///< the system sleeper when null
        /// Where the save panel opens; the user's documents (or home) when empty.
        QString saveFolder;
        /// Called before each class of records is read for a cleanup (fault tests).
        std::function<void(const EntityDescription &)> beforeFetch;
    };

    DataSettingsTabModel(AuthService &auth, ModelContext &context, InterviewCoordinator *coordinator,
                         Settings settings, QObject *parent = nullptr);
    ~DataSettingsTabModel() override;

    /// "velq-backup-" + @p time in ISO 8601 (UTC, to the second) with every ":" as "-" + ".json".
    [[nodiscard]] static QString backupFileName(const QDateTime &time);

    [[nodiscard]] bool statsLoaded() const { return m_stats.has_value(); }
    [[nodiscard]] std::optional<StorageStats> stats() const { return m_stats; }
    [[nodiscard]] int interviewCount() const { return m_stats ? int(m_stats->interviewCount) : 0; }
    [[nodiscard]] int archivedInterviewCount() const { return m_stats ? int(m_stats->archivedInterviewCount) : 0; }
    [[nodiscard]] int segmentCount() const { return m_stats ? int(m_stats->segmentCount) : 0; }
    [[nodiscard]] int candidateCount() const { return m_stats ? int(m_stats->candidateCount) : 0; }
    [[nodiscard]] double estimatedSizeBytes() const { return m_stats ? double(m_stats->estimatedSizeBytes) : 0; }
    [[nodiscard]] bool isExporting() const { return m_isExporting; }
    [[nodiscard]] bool isPullingCloud() const { return m_isPulling; }
    [[nodiscard]] bool isPushingCloud() const { return m_isPushing; }
    [[nodiscard]] QString cloudSyncMessage() const { return m_cloudSyncMessage; }
    [[nodiscard]] bool backendConfigured() const;
    [[nodiscard]] bool canClearArchived() const;
    [[nodiscard]] bool canClearAll() const;
    [[nodiscard]] bool isCleaning() const { return m_isCleaning; }
    [[nodiscard]] Confirmation confirmation() const { return m_confirmation; }
    [[nodiscard]] QString clearArchivedMessage() const;
    [[nodiscard]] QString errorText() const { return m_errorText; }
    [[nodiscard]] bool exportFailed() const { return m_exportFailed; }
    [[nodiscard]] QString savedPath() const { return m_savedPath; }
    [[nodiscard]] QString fileName() const { return m_fileName; }
    [[nodiscard]] QUrl proposedFile() const;
    [[nodiscard]] QUrl saveFolder() const;

    /// The tab appeared: the counts are read (nothing while nobody is signed in).
    Q_INVOKABLE void loadStats();
    /// "Export All Data...": names the file at this moment and asks for the save panel.
    /// Nothing while a backup runs or nobody is signed in.
    Q_INVOKABLE void beginExport();
    /// The panel's choice: the backup is made now and written there.
    Q_INVOKABLE void saveTo(const QUrl &file);
    /// The panel was closed without a choice: nothing is written.
    Q_INVOKABLE void savePanelCancelled();
    Q_INVOKABLE void pullFromCloud();
    Q_INVOKABLE void pushToCloud();
    /// "Clear Archived Interviews" and "Clear All Data" open their confirmations.
    Q_INVOKABLE void requestClearArchived();
    Q_INVOKABLE void requestClearAll();
    /// The destructive button of the confirmation shown: the archived one deletes; the first
    /// of "Clear All Data" only leads to the second, whose button deletes.
    Q_INVOKABLE void confirm();
    /// The confirmation was closed otherwise: nothing happens.
    Q_INVOKABLE void dismissConfirmation();

Q_SIGNALS:
    void statsChanged();
    void isExportingChanged();
    void cloudChanged();
    void cleanupChanged();
    void confirmationChanged();
    void errorTextChanged();
    void savedPathChanged();
    /// The tab should show the save panel with fileName, proposedFile and saveFolder.
    void savePanelRequested();
    /// A backup, pull, push or cleanup ended (for tests).
    void operationFinished();

private:
    static QCoro::Task<void> exportTo(QPointer<DataSettingsTabModel> self, QPointer<User> user, QString path);
    static QCoro::Task<void> pull(QPointer<DataSettingsTabModel> self);
    static QCoro::Task<void> push(QPointer<DataSettingsTabModel> self);
    static QCoro::Task<void> clearArchived(QPointer<DataSettingsTabModel> self, QPointer<User> user);
    static QCoro::Task<void> deleteEverything(QPointer<DataSettingsTabModel> self, QPointer<User> user);
    /// Ends a cleanup (which saved itself, or was undone): shows @p failure when there is one,
    /// and reads the counts again.
    void finishCleanup(const QString &failure);
    void setConfirmation(Confirmation confirmation);
    void setErrorText(const QString &text, bool ofExport = false);
    void setExporting(bool on);
    void setCleaning(bool on);
    [[nodiscard]] User *user() const;

    AuthService &m_auth;
    QPointer<ModelContext> m_context;
    const Clock &m_clock;
    DataManagement *m_data;
    QString m_saveFolder;
    std::optional<StorageStats> m_stats;
    bool m_isExporting = false;
    bool m_panelOpen = false;
    bool m_isPulling = false;
    bool m_isPushing = false;
    bool m_isCleaning = false;
    QString m_cloudSyncMessage;
    Confirmation m_confirmation = Confirmation::None;
    QString m_errorText;
    bool m_exportFailed = false;
    QString m_savedPath;
    QString m_fileName;
    /// The user signed in when the backup was asked for: the one whose data it holds.
    QPointer<User> m_exportUser;
};
