// SPDX-License-Identifier: MIT
#include "DataSettingsTabModel.h"

#include "TaskFailure.h"
#include "Utilities/Clock.h"
#include "Utilities/InterfaceLanguage.h"
#include "Utilities/Localization.h"
#include "Utilities/Logging.h"
#include "auth/AuthService.h"
#include "export/DataManagement.h"
#include "export/DataManagementError.h"
#include "export/ExportError.h"
#include "export/ExportFile.h"
#include "export/WorkspaceBackup.h"
#include "model/Interview.h"
#include "live/InterviewCoordinator.h"
#include "model/ModelContext.h"
#include "model/User.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

VELQ_LOGGING_CATEGORY(lcDataSettings, "settings.data")

namespace {

QString defaultSaveFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(documents).exists() ? documents : QDir::homePath();
}

QString signedOutText()
{
    return localizeText(QStringLiteral("The backup was not made: you signed out before choosing where to save it. Sign in "
                                       "and export again. No file was saved."),
                        QStringLiteral("Резервная копия не сделана: вы вышли из аккаунта до того, как выбрали, куда её "
                                       "сохранить. Войдите и повторите экспорт. Файл не сохранён."));
}

QString encodingFailureText()
{
    return localizeText(QStringLiteral("The backup can't be written: the workspace holds a value that is not a valid "
                                       "number. No file was saved."),
                        QStringLiteral("Резервную копию не удаётся записать: в данных есть значение, которое не является "
                                       "допустимым числом. Файл не сохранён."));
}

/// The text of a failed cleanup or save, in the interface language.
QString cleanupFailureText()
{
    try {
        throw;
    } catch (const DataManagementError &error) {
        return error.description();
    } catch (...) {
        return TaskFailure::textOfCurrent();
    }
}

} // namespace

DataSettingsTabModel::DataSettingsTabModel(AuthService &auth, ModelContext &context, InterviewCoordinator *coordinator,
                                           Settings settings, QObject *parent)
    : QObject(parent)
    , m_auth(auth)
    , m_context(&context)
    , m_clock(settings.clock ? *settings.clock : context.clock())
    , m_saveFolder(settings.saveFolder.isEmpty() ? defaultSaveFolder() : settings.saveFolder)
{
    DataManagement::Options options;
    options.coordinator = coordinator;
    options.clock = &m_clock;
    options.sleeper = settings.sleeper;
    options.beforeFetch = std::move(settings.beforeFetch);
    m_data = new DataManagement(context, options, this);
    if (coordinator) {
        // "Clear All Data" follows the interview under way.
        for (auto signal : {&InterviewCoordinator::isActiveChanged, &InterviewCoordinator::isConnectingChanged,
                            &InterviewCoordinator::isStoppingChanged, &InterviewCoordinator::isAnalyzingChanged})
            connect(coordinator, signal, this, &DataSettingsTabModel::cleanupChanged);
    }
    connect(&m_auth, &AuthService::currentUserChanged, this, [this] {
        Q_EMIT cleanupChanged();
        Q_EMIT cloudChanged();
    });
    connect(&InterfaceLanguage::instance(), &InterfaceLanguage::codeChanged, this, &DataSettingsTabModel::statsChanged);
}

DataSettingsTabModel::~DataSettingsTabModel() = default;

QString DataSettingsTabModel::backupFileName(const QDateTime &time)
{
    QString stamp = time.toUTC().toString(Qt::ISODate);
    stamp.replace(QLatin1Char(':'), QLatin1Char('-'));
    return QStringLiteral("velq-backup-") + stamp + QStringLiteral(".json");
}

User *DataSettingsTabModel::user() const
{
    User *u = m_auth.currentUser();
    return u && !u->isDeleted() ? u : nullptr;
}

bool DataSettingsTabModel::backendConfigured() const
{
    return m_auth.isCloudSyncConfigured();
}

bool DataSettingsTabModel::canClearArchived() const
{
    return !m_isCleaning && !(m_stats && m_stats->archivedInterviewCount == 0);
}

bool DataSettingsTabModel::canClearAll() const
{
    return !m_isCleaning && user() && !m_data->isInterviewUnderWay();
}

QString DataSettingsTabModel::clearArchivedMessage() const
{
    if (!m_stats)
        return {};
    const QString count = QString::number(m_stats->archivedInterviewCount);
    return localizeText(QStringLiteral("%1 archived interviews will be permanently deleted.").arg(count),
                        QStringLiteral("Архивных собеседований будет удалено навсегда: %1.").arg(count));
}

QUrl DataSettingsTabModel::proposedFile() const
{
    return QUrl::fromLocalFile(QDir(m_saveFolder).filePath(m_fileName));
}

QUrl DataSettingsTabModel::saveFolder() const
{
    return QUrl::fromLocalFile(m_saveFolder);
}

void DataSettingsTabModel::loadStats()
{
    const User *u = user();
    if (!u)
        return;
    m_stats = DataManagement::computeStorageStats(*u);
    Q_EMIT statsChanged();
    Q_EMIT cleanupChanged();
}

void DataSettingsTabModel::beginExport()
{
    if (m_isExporting || !user())
        return;
    m_fileName = backupFileName(m_clock.now());
    m_exportUser = user();
    setErrorText({});
    setExporting(true);
    m_panelOpen = true;
    Q_EMIT savePanelRequested();
}

void DataSettingsTabModel::saveTo(const QUrl &file)
{
    if (!m_panelOpen)
        return;
    m_panelOpen = false;
    QString path = ExportFile::chosenPath(file);
    if (path.isEmpty()) {
        setErrorText(ExportError(ExportError::Kind::NotALocalFile).errorDescription(), true);
        setExporting(false);
        Q_EMIT operationFinished();
        return;
    }
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".json");
    // The backup is of the user who asked for it, and only while that user is signed in.
    User *asked = m_exportUser;
    if (!asked || asked != user()) {
        setErrorText(signedOutText(), true);
        setExporting(false);
        Q_EMIT operationFinished();
        return;
    }
    // Whatever the backup throws that it does not handle itself is shown, and ends the export.
    QPointer<DataSettingsTabModel> self(this);
    TaskFailure::runDetached(exportTo(self, asked, path), [self](const QString &text) {
        if (!self)
            return;
        self->setErrorText(text, true);
        self->setExporting(false);
        Q_EMIT self->operationFinished();
    });
}

void DataSettingsTabModel::savePanelCancelled()
{
    if (!m_panelOpen)
        return;
    m_panelOpen = false;
    setExporting(false);
    Q_EMIT operationFinished();
}

QCoro::Task<void> DataSettingsTabModel::exportTo(QPointer<DataSettingsTabModel> self, QPointer<User> user, QString path)
{
    QString failure;
    {
        // Read on the main thread in slices, so that the window stays responsive.
        std::optional<QByteArray> bytes = co_await WorkspaceBackup::exportFullBackupInSlices(user, &self->m_clock);
        if (!self)
            co_return;
        if (!bytes || bytes->isEmpty()) {
            // Nothing to read any more (the user signed out or was deleted meanwhile), or a
            // value that cannot be written.
            const bool gone = !user || user->isDeleted() || user != self->user();
            failure = gone ? signedOutText() : encodingFailureText();
        } else {
            const qsizetype size = bytes->size();
            try {
                co_await ExportFile::writeInBackground(path, std::move(*bytes));
                qCInfo(lcDataSettings) << "DataSettingsTab.exportAllData written bytes=" << size;
            } catch (const ExportError &error) {
                failure = error.errorDescription();
            }
        }
    }
    if (!self)
        co_return;
    if (failure.isEmpty()) {
        self->m_savedPath = path;
        Q_EMIT self->savedPathChanged();
    } else {
        qCInfo(lcDataSettings) << "DataSettingsTab.exportAllData failed";
        self->setErrorText(failure, true);
    }
    self->setExporting(false);
    Q_EMIT self->operationFinished();
}

void DataSettingsTabModel::pullFromCloud()
{
    if (m_isPulling)
        return;
    m_isPulling = true;
    Q_EMIT cloudChanged();
    pull(this);
}

void DataSettingsTabModel::pushToCloud()
{
    if (m_isPushing)
        return;
    m_isPushing = true;
    Q_EMIT cloudChanged();
    push(this);
}

QCoro::Task<void> DataSettingsTabModel::pull(QPointer<DataSettingsTabModel> self)
{
    // Never throws: every outcome is a status text.
    const QString text = co_await self->m_auth.pullCloudSnapshot(self->m_context.data());
    if (!self)
        co_return;
    self->m_cloudSyncMessage = text;
    self->m_isPulling = false;
    Q_EMIT self->cloudChanged();
    // A pull may have brought records: the counts are read again.
    self->loadStats();
    Q_EMIT self->operationFinished();
}

QCoro::Task<void> DataSettingsTabModel::push(QPointer<DataSettingsTabModel> self)
{
    const QString text = co_await self->m_auth.pushCloudSnapshot(self->m_context.data());
    if (!self)
        co_return;
    self->m_cloudSyncMessage = text;
    self->m_isPushing = false;
    Q_EMIT self->cloudChanged();
    Q_EMIT self->operationFinished();
}

void DataSettingsTabModel::requestClearArchived()
{
    if (canClearArchived())
        setConfirmation(Confirmation::ClearArchived);
}

void DataSettingsTabModel::requestClearAll()
{
    if (canClearAll())
        setConfirmation(Confirmation::ClearAllFirst);
}

void DataSettingsTabModel::dismissConfirmation()
{
    setConfirmation(Confirmation::None);
}

void DataSettingsTabModel::confirm()
{
    const Confirmation shown = m_confirmation;
    switch (shown) {
    case Confirmation::None: return;
    case Confirmation::ClearAllFirst:
        // The first "Delete" deletes nothing: it only asks again.
        setConfirmation(Confirmation::ClearAllFinal);
        return;
    case Confirmation::ClearArchived:
        setConfirmation(Confirmation::None);
        if (!canClearArchived())
            return;
        setErrorText({});
        setCleaning(true);
        clearArchived(this, user());
        return;
    case Confirmation::ClearAllFinal:
        setConfirmation(Confirmation::None);
        // An interview that started while the dialogs were up keeps its records.
        if (!canClearAll())
            return;
        setErrorText({});
        setCleaning(true);
        deleteEverything(this, user());
        return;
    }
}

QCoro::Task<void> DataSettingsTabModel::clearArchived(QPointer<DataSettingsTabModel> self, QPointer<User> user)
{
    QString failure;
    try {
        const qint64 deleted = co_await self->m_data->clearArchivedInterviews(user);
        qCInfo(lcDataSettings) << "DataSettingsTab.clearArchived deleted=" << deleted;
    } catch (...) {
        failure = cleanupFailureText();
    }
    if (!self)
        co_return;
    self->finishCleanup(failure);
}

QCoro::Task<void> DataSettingsTabModel::deleteEverything(QPointer<DataSettingsTabModel> self, QPointer<User> user)
{
    QString failure;
    try {
        co_await self->m_data->deleteAllData(user);
        qCInfo(lcDataSettings) << "DataSettingsTab.deleteEverything done";
    } catch (...) {
        failure = cleanupFailureText();
    }
    if (!self)
        co_return;
    // The active organization went with the rest: the workspace turns to one that is left,
    // or to the user's own records, so that what is made next belongs somewhere and shows.
    if (failure.isEmpty() && user)
        self->m_auth.restoreActiveOrganization(user);
    self->finishCleanup(failure);
}

void DataSettingsTabModel::finishCleanup(const QString &failure)
{
    // The cleanup saved itself, or was undone when it could not be: the counts read now are
    // what the file holds.
    if (!failure.isEmpty()) {
        const QString reason = failure.endsWith(QLatin1Char('.')) ? failure : failure + QLatin1Char('.');
        setErrorText(localizeText(QStringLiteral("Nothing was deleted: ") + reason, QStringLiteral("Ничего не удалено: ") + reason));
    }
    setCleaning(false);
    loadStats();
    Q_EMIT operationFinished();
}

void DataSettingsTabModel::setConfirmation(Confirmation confirmation)
{
    if (confirmation == m_confirmation)
        return;
    m_confirmation = confirmation;
    Q_EMIT confirmationChanged();
}

void DataSettingsTabModel::setErrorText(const QString &text, bool ofExport)
{
    if (text == m_errorText && ofExport == m_exportFailed)
        return;
    m_errorText = text;
    m_exportFailed = ofExport;
    Q_EMIT errorTextChanged();
}

void DataSettingsTabModel::setExporting(bool on)
{
    if (on == m_isExporting)
        return;
    m_isExporting = on;
    Q_EMIT isExportingChanged();
}

void DataSettingsTabModel::setCleaning(bool on)
{
    if (on == m_isCleaning)
        return;
    m_isCleaning = on;
    Q_EMIT cleanupChanged();
}
