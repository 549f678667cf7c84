// SPDX-License-Identifier: MIT
#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>

class AuthService;
class DataManagement;
class InterviewCoordinator;
class ModelContext;
class Sleeper;
class User;

/// @brief The Account tab: the signed-in user's profile, sign-out, account deletion after two
/// confirmations, and the product's legal and support pages.
///
/// Deleting the account asks the backend first when one is configured: the account's cloud
/// copy goes, then every local record of the user, then the session. Each step that fails
/// stops there with its message and leaves what is still there untouched: a backend that
/// does not confirm keeps the local data and the session; a local deletion that fails, or
/// cannot be saved, is undone at once and keeps the session, so that a later save writes
/// nothing of it and the deletion can be tried again. Nothing is deleted while an interview
/// is under way.
class AccountSettingsTabModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The settings window makes its tabs")
    /// Somebody is signed in: the profile rows are shown.
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY profileChanged FINAL)
    /// The profile's values as shown ("Not set" for a missing name, company or role).
    Q_PROPERTY(QString nameText READ nameText NOTIFY profileChanged FINAL)
    Q_PROPERTY(QString emailText READ emailText NOTIFY profileChanged FINAL)
    Q_PROPERTY(QString companyText READ companyText NOTIFY profileChanged FINAL)
    Q_PROPERTY(QString roleText READ roleText NOTIFY profileChanged FINAL)
    Q_PROPERTY(Confirmation confirmation READ confirmation NOTIFY confirmationChanged FINAL)
    Q_PROPERTY(bool isDeletingAccount READ isDeletingAccount NOTIFY deletingChanged FINAL)
    /// "Delete Account" can be pressed: nothing deletes yet and no interview is under way.
    Q_PROPERTY(bool canDeleteAccount READ canDeleteAccount NOTIFY deletingChanged FINAL)
    /// Why the account is not deleted now; empty otherwise.
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged FINAL)

public:
    /// The dialog shown: none, the sign-out question, or the first or second deletion question.
    enum class Confirmation { None, SignOut, DeleteAccountFirst, DeleteAccountFinal };
    Q_ENUM(Confirmation)
    /// The pages the Legal section links to.
    enum class Page { Privacy, Terms, Support };
    Q_ENUM(Page)

    struct Settings
    {
        Sleeper *sleeper = nullptr; ///< the system sleeper when null
        /// Opens a page in the default browser (the desktop's opener when null).
        std::function<void(const QUrl &)> openUrl;
    };

    AccountSettingsTabModel(AuthService &auth, ModelContext &context, InterviewCoordinator *coordinator,
                            Settings settings, QObject *parent = nullptr);
    ~AccountSettingsTabModel() override;

    [[nodiscard]] bool signedIn() const { return user() != nullptr; }
    [[nodiscard]] QString nameText() const;
    [[nodiscard]] QString emailText() const;
    [[nodiscard]] QString companyText() const;
    [[nodiscard]] QString roleText() const;
    [[nodiscard]] Confirmation confirmation() const { return m_confirmation; }
    [[nodiscard]] bool isDeletingAccount() const { return m_isDeleting; }
    [[nodiscard]] bool canDeleteAccount() const;
    [[nodiscard]] QString errorText() const { return m_errorText; }

    /// The address each page opens.
    [[nodiscard]] static QUrl pageUrl(Page page);

    /// "Sign Out": asks first.
    Q_INVOKABLE void requestSignOut();
    /// "Delete Account": asks twice. Nothing while it cannot be deleted.
    Q_INVOKABLE void requestDeleteAccount();
    /// The destructive answer of the dialog shown: signs out; leads from the first deletion
    /// question to the second; deletes the account from the second.
    Q_INVOKABLE void confirm();
    /// "Cancel", Escape or a click beside the dialog: nothing happens.
    Q_INVOKABLE void dismissConfirmation();
    Q_INVOKABLE void openPage(Page page);

Q_SIGNALS:
    void profileChanged();
    void confirmationChanged();
    void deletingChanged();
    void errorTextChanged();
    /// A sign-out or deletion ended, whatever its outcome (for tests).
    void operationFinished();

private:
    static QCoro::Task<void> signOut(QPointer<AccountSettingsTabModel> self);
    static QCoro::Task<void> deleteAccount(QPointer<AccountSettingsTabModel> self, QPointer<User> user);
    /// Ends a deletion that stopped: shows @p text, keeps the session.
    void stopDeletion(const QString &text);
    void setConfirmation(Confirmation confirmation);
    void setErrorText(const QString &text);
    void setDeleting(bool on);
    [[nodiscard]] User *user() const;

    AuthService &m_auth;
    QPointer<ModelContext> m_context;
    DataManagement *m_data;
    Sleeper *m_sleeper;
    std::function<void(const QUrl &)> m_openUrl;
    Confirmation m_confirmation = Confirmation::None;
    bool m_isDeleting = false;
    QString m_errorText;
    QMetaObject::Connection m_userConnection;
};
