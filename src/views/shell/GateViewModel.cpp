// SPDX-License-Identifier: MIT
#include "GateViewModel.h"

#include "TaskFailure.h"
#include "model/ConsentLog.h"
#include "model/ModelContext.h"
#include "model/User.h"
#include "Utilities/Localization.h"
#include "Utilities/Logging.h"

VELQ_LOGGING_CATEGORY(lcContent, "app.content")

namespace {

QString stateName(AuthService::AuthState state)
{
    switch (state) {
    case AuthService::AuthState::unknown: return QStringLiteral("unknown");
    case AuthService::AuthState::unauthenticated: return QStringLiteral("unauthenticated");
    case AuthService::AuthState::authenticated: return QStringLiteral("authenticated");
    }
    return {};
}

} // namespace

GateViewModel::GateViewModel(AuthService &auth, ModelContext &context, QObject *parent)
    : QObject(parent)
    , m_auth(auth)
    , m_context(&context)
    , m_lastState(auth.authState())
{
    connect(&m_auth, &AuthService::authStateChanged, this, &GateViewModel::onAuthStateChanged);
    connect(&m_auth, &AuthService::currentUserChanged, this, [this] {
        qCInfo(lcContent, "AuthenticatedGate: currentUser=%s", m_auth.currentUser() ? "set" : "nil");
        watchUser();
        evaluate();
    });
    connect(&m_auth, &AuthService::accountErrorChanged, this, [this] {
        Q_EMIT accountErrorTextChanged();
        evaluate();
    });
    watchUser();
    m_announced = page();
}

GateViewModel::Page GateViewModel::page() const
{
    return pageFor(m_auth.authState(), m_auth.currentUser(), accountErrorText());
}

GateViewModel::Page GateViewModel::pageFor(AuthService::AuthState state, const User *user, const QString &accountError)
{
    switch (state) {
    case AuthService::AuthState::unknown: return Page::Splash;
    case AuthService::AuthState::unauthenticated: return Page::SignIn;
    case AuthService::AuthState::authenticated: break;
    }
    if (!user)
        return accountError.isEmpty() ? Page::AccountLoading : Page::AccountFailed;
    if (!user->setupCompleted())
        return Page::SetupWizard;
    if (!user->hasAcknowledgedConsent(QString::fromLatin1(ConsentLog::kRecordingAcknowledgment)))
        return Page::Consent;
    if (user->onboardingCompleted())
        return Page::Dashboard;
    return Page::FeatureTour;
}

QString GateViewModel::pageName(Page page)
{
    switch (page) {
    case Page::Splash: return QStringLiteral("splash");
    case Page::SignIn: return QStringLiteral("signIn");
    case Page::AccountLoading: return QStringLiteral("accountLoading");
    case Page::AccountFailed: return QStringLiteral("accountFailed");
    case Page::SetupWizard: return QStringLiteral("setupWizard");
    case Page::Consent: return QStringLiteral("consent");
    case Page::FeatureTour: return QStringLiteral("featureTour");
    case Page::Dashboard: return QStringLiteral("dashboard");
    }
    return {};
}

QString GateViewModel::accountErrorText() const
{
    const QString said = m_auth.accountError();
    return said.isEmpty() ? m_loadFailure : said;
}

QString GateViewModel::userDisplayName() const
{
    const User *user = m_auth.currentUser();
    if (!user)
        return {};
    const QString name = user->name().value_or(QString()).trimmed();
    return name.isEmpty() ? user->email() : name;
}

QString GateViewModel::userEmail() const
{
    const User *user = m_auth.currentUser();
    return user ? user->email() : QString();
}

void GateViewModel::retry()
{
    if (page() == Page::AccountFailed)
        loadAccount();
}

void GateViewModel::signOut()
{
    TaskFailure::runDetached(m_auth.signOut());
}

void GateViewModel::onAuthStateChanged()
{
    const AuthService::AuthState state = m_auth.authState();
    qCInfo(lcContent, "ContentView.onChange: %s \u2192 %s", qUtf8Printable(stateName(m_lastState)),
           qUtf8Printable(stateName(state)));
    m_lastState = state;
    evaluate();
    if (state == AuthService::AuthState::authenticated) {
        qCInfo(lcContent, "ContentView.onChange: calling createOrLoadUser");
        loadAccount();
    }
}

void GateViewModel::loadAccount()
{
    if (!m_context)
        return;
    // The outcome arrives as the current user or the account error; should the load throw
    // all the same, its text is the account error, so the gate never waits for ever.
    setLoadFailure({});
    TaskFailure::runDetached(m_auth.createOrLoadUser(m_context.data()),
                             [self = QPointer<GateViewModel>(this)](const QString &text) {
                                 if (self)
                                     self->setLoadFailure(text);
                             });
}

void GateViewModel::setLoadFailure(const QString &text)
{
    if (m_loadFailure == text)
        return;
    m_loadFailure = text;
    Q_EMIT accountErrorTextChanged();
    evaluate();
}

void GateViewModel::watchUser()
{
    User *user = m_auth.currentUser();
    for (const QMetaObject::Connection &c : std::as_const(m_userConnections))
        disconnect(c);
    m_userConnections.clear();
    if (user) {
        // The user's own flags, its consent list, and each consent log's flag and type.
        m_userConnections.append(connect(user, &PersistentModel::changed, this, [this] {
            watchUser();
            evaluate();
        }));
        for (ConsentLog *log : user->consentLogs())
            m_userConnections.append(connect(log, &PersistentModel::changed, this, &GateViewModel::evaluate));
    }
    Q_EMIT userDetailsChanged();
}

void GateViewModel::evaluate()
{
    if (m_announcementQueued)
        return;
    m_announcementQueued = true;
    QMetaObject::invokeMethod(this, &GateViewModel::announce, Qt::QueuedConnection);
}

void GateViewModel::announce()
{
    m_announcementQueued = false;
    const Page current = page();
    if (current == m_announced)
        return;
    if (const User *user = m_auth.currentUser()) {
        qCInfo(lcContent, "AuthenticatedGate: setupCompleted=%d, hasConsent=%d", user->setupCompleted(),
               user->hasAcknowledgedConsent(QString::fromLatin1(ConsentLog::kRecordingAcknowledgment)));
    }
    qCInfo(lcContent, "Gate: %s \u2192 %s", qUtf8Printable(pageName(m_announced)), qUtf8Printable(pageName(current)));
    m_announced = current;
    Q_EMIT pageChanged();
}
