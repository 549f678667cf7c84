// SPDX-License-Identifier: MIT
#include "AccountSettingsTabModel.h"

#include "TaskFailure.h"
#include "Utilities/Constants.h"
#include "Utilities/InterfaceLanguage.h"
#include "Utilities/Localization.h"
#include "Utilities/Logging.h"
#include "Utilities/Sleeper.h"
#include "auth/AuthService.h"
#include "export/DataManagement.h"
#include "export/DataManagementError.h"
#include "live/InterviewCoordinator.h"
#include "model/ModelContext.h"
#include "model/User.h"
#include "sync/ConvexCall.h"

#include <QDesktopServices>

VELQ_LOGGING_CATEGORY(lcAccountSettings, "settings.account")

namespace {

QString notSet()
{
    return localizeText(QStringLiteral("Not set"), QStringLiteral("Не задано"));
}

/// The text of the failure being handled, in the interface language where it has one.
QString currentFailureText()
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

AccountSettingsTabModel::AccountSettingsTabModel(AuthService &auth, ModelContext &context,
                                                 InterviewCoordinator *coordinator, Settings settings, QObject *parent)
    : QObject(parent)
    , m_auth(auth)
    , m_context(&context)
    , m_sleeper(settings.sleeper)
    , m_openUrl(std::move(settings.openUrl))
{
    if (!m_openUrl)
        m_openUrl = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    DataManagement::Options options;
    options.coordinator = coordinator;
    options.sleeper = settings.sleeper;
    m_data = new DataManagement(context, options, this);
    if (coordinator) {
        // "Delete Account" follows the interview under way.
        for (auto signal : {&InterviewCoordinator::isActiveChanged, &InterviewCoordinator::isConnectingChanged,
                            &InterviewCoordinator::isStoppingChanged, &InterviewCoordinator::isAnalyzingChanged})
            connect(coordinator, signal, this, &AccountSettingsTabModel::deletingChanged);
    }
    // The rows follow the user's record as other tabs and windows change it.
    auto followUser = [this] {
        QObject::disconnect(m_userConnection);
        if (User *u = m_auth.currentUser())
            m_userConnection = connect(u, &PersistentModel::changed, this, &AccountSettingsTabModel::profileChanged);
        Q_EMIT profileChanged();
        Q_EMIT deletingChanged();
    };
    connect(&m_auth, &AuthService::currentUserChanged, this, followUser);
    followUser();
    connect(&InterfaceLanguage::instance(), &InterfaceLanguage::codeChanged, this,
            &AccountSettingsTabModel::profileChanged);
}

AccountSettingsTabModel::~AccountSettingsTabModel() = default;

User *AccountSettingsTabModel::user() const
{
    User *u = m_auth.currentUser();
    return u && !u->isDeleted() ? u : nullptr;
}

QString AccountSettingsTabModel::nameText() const
{
    const User *u = user();
    return u ? u->name().value_or(notSet()) : QString();
}

QString AccountSettingsTabModel::emailText() const
{
    const User *u = user();
    return u ? u->email() : QString();
}

QString AccountSettingsTabModel::companyText() const
{
    const User *u = user();
    return u ? u->companyName().value_or(notSet()) : QString();
}

QString AccountSettingsTabModel::roleText() const
{
    // The role is shown as stored, in whatever language it was chosen or typed.
    const User *u = user();
    return u ? u->role().value_or(notSet()) : QString();
}

bool AccountSettingsTabModel::canDeleteAccount() const
{
    return !m_isDeleting && user() && !m_data->isInterviewUnderWay();
}

QUrl AccountSettingsTabModel::pageUrl(Page page)
{
    switch (page) {
    case Page::Privacy: return Constants::privacyURL();
    case Page::Terms: return Constants::termsURL();
    case Page::Support: return Constants::supportURL();
    }
    return {};
}

void AccountSettingsTabModel::openPage(Page page)
{
    const QUrl url = pageUrl(page);
    if (url.isValid())
        m_openUrl(url);
}

void AccountSettingsTabModel::requestSignOut()
{
    setConfirmation(Confirmation::SignOut);
}

void AccountSettingsTabModel::requestDeleteAccount()
{
    if (!canDeleteAccount()) {
        if (user() && !m_isDeleting && m_data->isInterviewUnderWay())
            setErrorText(localizeText(QStringLiteral("Your account can't be deleted while an interview is under way."),
                                      QStringLiteral("Аккаунт нельзя удалить, пока идёт собеседование.")));
        return;
    }
    setConfirmation(Confirmation::DeleteAccountFirst);
}

void AccountSettingsTabModel::dismissConfirmation()
{
    setConfirmation(Confirmation::None);
}

void AccountSettingsTabModel::confirm()
{
    const Confirmation shown = m_confirmation;
    switch (shown) {
    case Confirmation::None: return;
    case Confirmation::SignOut:
        setConfirmation(Confirmation::None);
        signOut(this);
        return;
    case Confirmation::DeleteAccountFirst:
        // The first answer deletes nothing: it only asks again.
        setConfirmation(Confirmation::DeleteAccountFinal);
        return;
    case Confirmation::DeleteAccountFinal:
        setConfirmation(Confirmation::None);
        if (m_isDeleting)
            return;
        if (!user()) {
            // Nobody to delete: nothing changes and nobody is signed out.
            Q_EMIT operationFinished();
            return;
        }
        // An interview that started while the dialogs were up keeps everything.
        if (m_data->isInterviewUnderWay()) {
            requestDeleteAccount();
            Q_EMIT operationFinished();
            return;
        }
        setErrorText({});
        setDeleting(true);
        deleteAccount(this, user());
        return;
    }
}

QCoro::Task<void> AccountSettingsTabModel::signOut(QPointer<AccountSettingsTabModel> self)
{
    co_await self->m_auth.signOut();
    if (self)
        Q_EMIT self->operationFinished();
}

QCoro::Task<void> AccountSettingsTabModel::deleteAccount(QPointer<AccountSettingsTabModel> self, QPointer<User> user)
{
    // 1. The account on the backend, when there is one. Only a confirmed deletion lets the
    //    local data go: otherwise the cloud copy would outlive what the user asked to delete.
    if (!Constants::convexURL().isEmpty()) {
        const std::optional<QString> token = co_await self->m_auth.keychain().get(QStringLiteral("access_token"));
        if (!self)
            co_return;
        if (!token || token->isEmpty()) {
            qCInfo(lcAccountSettings, "SettingsView.deleteAccount no access token");
            self->stopDeletion(localizeText(
                QStringLiteral("Your account could not be deleted on the server: this device holds no session for it. "
                               "Sign out and in again, then retry. Nothing was deleted."),
                QStringLiteral("Не удалось удалить аккаунт на сервере: на этом устройстве нет сеанса входа. "
                               "Выйдите и войдите снова, затем повторите. Ничего не удалено.")));
            co_return;
        }
        QString failure;
        try {
            const std::optional<bool> answer = co_await CloudSyncService::callConvexForAccountDeletion(
                QStringLiteral("users:deleteAccount"), QStringLiteral("mutation"), *token, self ? self->m_sleeper : nullptr);
            // A plain "no" from the backend is no confirmation either.
            if (answer == false)
                failure = QStringLiteral("The server refused the deletion.");
        } catch (...) {
            failure = currentFailureText();
        }
        if (!self)
            co_return;
        if (!failure.isEmpty()) {
            qCInfo(lcAccountSettings, "SettingsView.deleteAccount backend failed");
            if (!failure.endsWith(QLatin1Char('.')))
                failure += QLatin1Char('.');
            self->stopDeletion(
                localizeText(QStringLiteral("Your account could not be deleted on the server: %1 Nothing was deleted.")
                                 .arg(failure),
                             QStringLiteral("Не удалось удалить аккаунт на сервере: %1 Ничего не удалено.").arg(failure)));
            co_return;
        }
        qCInfo(lcAccountSettings, "SettingsView.deleteAccount backend confirmed");
    }

    // 2. Every local record of the user, then the user's own record, saved at once. A
    //    deletion that cannot be saved is undone: the data, the session and the screen agree,
    //    and trying again can succeed.
    QString failure;
    try {
        co_await self->m_data->deleteAccountData(user);
    } catch (...) {
        failure = currentFailureText();
    }
    if (!self)
        co_return;
    if (failure.isEmpty() && (!user || !self->m_context))
        failure = localizeText(QStringLiteral("The account is no longer there."), QStringLiteral("Аккаунта больше нет."));
    if (!failure.isEmpty() && !failure.endsWith(QLatin1Char('.')))
        failure += QLatin1Char('.');
    if (!failure.isEmpty()) {
        self->stopDeletion(
            localizeText(QStringLiteral("Your data on this computer could not be deleted: %1 It is all still here, and you "
                                        "are still signed in.")
                             .arg(failure),
                         QStringLiteral("Не удалось удалить ваши данные на этом компьютере: %1 Они все на месте, и вы "
                                        "по-прежнему в аккаунте.")
                             .arg(failure)));
        co_return;
    }
    qCInfo(lcAccountSettings, "SettingsView.deleteAccount local data deleted");

    // 3. The session.
    co_await self->m_auth.signOut();
    if (!self)
        co_return;
    self->setDeleting(false);
    Q_EMIT self->operationFinished();
}

void AccountSettingsTabModel::stopDeletion(const QString &text)
{
    setErrorText(text);
    setDeleting(false);
    Q_EMIT operationFinished();
}

void AccountSettingsTabModel::setConfirmation(Confirmation confirmation)
{
    if (confirmation == m_confirmation)
        return;
    m_confirmation = confirmation;
    Q_EMIT confirmationChanged();
}

void AccountSettingsTabModel::setErrorText(const QString &text)
{
    if (text == m_errorText)
        return;
    m_errorText = text;
    Q_EMIT errorTextChanged();
}

void AccountSettingsTabModel::setDeleting(bool on)
{
    if (on == m_isDeleting)
        return;
    m_isDeleting = on;
    Q_EMIT deletingChanged();
}
