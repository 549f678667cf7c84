// SPDX-License-Identifier: MIT
// The signed-in account: the user record, its organizations and memberships, the active
// organization, and organization invites.
#include "auth/AuthService.h"

#include "auth/AuthError.h"
#include "model/ModelContext.h"
#include "model/Organization.h"
#include "model/StoreError.h"
#include "model/TeamMember.h"
#include "model/User.h"
#include "Utilities/Json.h"
#include "Utilities/Localization.h"
#include "Utilities/Logging.h"
#include "Utilities/UserDefaults.h"

// Turns an authenticated session into a loaded account and announces changes to the user, the
// active organization and the pending invite. createOrLoadUser drives the load: it resolves
// identifier, email and name, finds or creates the user record, fills in organizations and
// memberships, saves, and then publishes the user. It requires the authenticated state, so the
// login code sets that state before calling it. The selected organization is remembered by name in
// the user defaults and looked up again on the next load. Invites take a separate path: a received
// one is parked until it is accepted or dismissed.
Q_DECLARE_LOGGING_CATEGORY(lcAuth)

namespace {

// Serves both as the key given to catalogueText and as the untranslated name that
// localizeDefaultOrganizationNames searches for.
const QString kMyTeam = QStringLiteral("My Team");

// An empty string counts as missing, but one of blanks counts as present; callers that care about
// blanks must trim as well.
bool isPresent(const std::optional<QString> &value)
{
    return value && !value->isEmpty();
}

QString newSyncID()
{
    return Json::uuidString(QUuid::createUuid());
}

// Removes the key for a missing or empty name, so that no stale selection is matched by
// restoreActiveOrganization.
void rememberOrganizationName(const std::optional<QString> &name)
{
    auto defaults = UserDefaults::open();
    const QString key = QString::fromLatin1(AuthService::kSelectedOrganizationKey);
    if (isPresent(name))
        defaults->setValue(key, *name);
    else
        defaults->remove(key);
}

} // namespace

User *AuthService::currentUser() const
{
    return m_currentUser.data();
}

Organization *AuthService::activeOrganization() const
{
    return m_activeOrganization.data();
}

// The member is assigned before the signal goes out, so a slot that reads currentUser() already
// gets the new value. Setting the same user again emits nothing.
void AuthService::setCurrentUser(User *user)
{
    if (m_currentUser == user)
        return;
    m_currentUser = user;
    Q_EMIT currentUserChanged();
}

void AuthService::setAccountError(const QString &message)
{
    if (m_accountError == message)
        return;
    m_accountError = message;
    Q_EMIT accountErrorChanged();
}

void AuthService::setActiveOrganization(Organization *organization)
{
    if (m_activeOrganization == organization)
        return;
    m_activeOrganization = organization;
    Q_EMIT activeOrganizationChanged();
}

// --- identity lookups ----------------------------------------------------------------------

QCoro::Task<std::optional<QString>> AuthService::resolveTokenIdentifier()
{
    // Once an identifier is cached, later calls return it without touching the keychain.
    if (isPresent(m_tokenIdentifier))
        co_return m_tokenIdentifier;
    // The service can be destroyed while the coroutine is suspended. The guarded pointer is
    // created before the first wait and tested after it, before any member is used again.
    QPointer<AuthService> self(this);
    const auto stored = co_await m_keychain.get(QStringLiteral("user_id"));
    if (!self)
        co_return std::nullopt;
    if (isPresent(stored)) {
        m_tokenIdentifier = stored;
        co_return stored;
    }
    // The token is decoded only when no identifier is stored. This is the reverse of the email and
    // name lookups, which prefer the token's claims to the stored value.
    const auto token = co_await m_keychain.get(QStringLiteral("access_token"));
    if (!self)
        co_return std::nullopt;
    const auto claims = token ? decodeAccessTokenClaims(*token) : std::nullopt;
    if (claims && isPresent(claims->sub)) {
        // Cached before the keychain write suspends, so a call that starts during the write
        // already finds it. Afterwards only the local claims are read, which is why no further
        // check of self follows.
        m_tokenIdentifier = claims->sub;
        co_await m_keychain.set(*claims->sub, QStringLiteral("user_id"));
        co_return claims->sub;
    }
    co_return std::nullopt;
}

// Tries the cached value, the token's claim, the stored value and finally the fallback.
// createOrLoadUser passes the token identifier as the fallback.
QCoro::Task<std::optional<QString>> AuthService::resolveProfileEmail(QString fallback)
{
    if (isPresent(m_profileEmail))
        co_return m_profileEmail;
    QPointer<AuthService> self(this);
    const auto token = co_await m_keychain.get(QStringLiteral("access_token"));
    if (!self)
        co_return std::nullopt;
    const auto claims = token ? decodeAccessTokenClaims(*token) : std::nullopt;
    if (claims && isPresent(claims->email)) {
        m_profileEmail = claims->email;
        co_return claims->email;
    }
    const auto stored = co_await m_keychain.get(QStringLiteral("profile_email"));
    if (!self)
        co_return std::nullopt;
    if (isPresent(stored)) {
        m_profileEmail = stored;
        co_return stored;
    }
    if (fallback.contains(QLatin1Char('@')))
        co_return fallback;
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> AuthService::resolveProfileName()
{
    if (isPresent(m_profileName))
        co_return m_profileName;
    QPointer<AuthService> self(this);
    const auto token = co_await m_keychain.get(QStringLiteral("access_token"));
    if (!self)
        co_return std::nullopt;
    const auto claims = token ? decodeAccessTokenClaims(*token) : std::nullopt;
    // A token without a usable display name falls through to the stored name; if both are missing,
    // the account is loaded without a name.
    if (const auto name = claims ? claims->displayName() : std::nullopt; isPresent(name)) {
        m_profileName = name;
        co_return name;
    }
    const auto stored = co_await m_keychain.get(QStringLiteral("profile_name"));
    if (!self)
        co_return std::nullopt;
    if (isPresent(stored)) {
        m_profileName = stored;
        co_return stored;
    }
    co_return std::nullopt;
}

// --- account loading -----------------------------------------------------------------------

QCoro::Task<void> AuthService::createOrLoadUser(ModelContext *contextArgument)
{
    // Callers hand over a raw pointer, and the context may be deleted during any of the waits
    // below, so it is guarded and tested again after each one.
    QPointer<ModelContext> context(contextArgument);
    if (m_authState != AuthState::authenticated || !context)
        co_return;
    QPointer<AuthService> self(this);
    setAccountError(QString());

    const auto identifier = co_await resolveTokenIdentifier();
    if (!self || !context)
        co_return;
    if (!isPresent(identifier)) {
        setError(AuthError::missingIdentity().errorDescription());
        setAuthState(AuthState::unauthenticated);
        co_return;
    }
    const auto email = co_await resolveProfileEmail(*identifier);
    if (!self || !context)
        co_return;
    const auto name = co_await resolveProfileName();
    // This is the last wait, so the sign-in state is tested again here: a sign-out during the
    // lookups must not be followed by loading its account.
    if (!self || !context || m_authState != AuthState::authenticated)
        co_return;

    // From here on nothing suspends: the records are read and written in one go, so a
    // call that started while another waited finds what that one made.
    QList<User *> users;
    try {
        users = context->fetch<User>(FetchDescriptor<User>{
            [id = *identifier](const User &u) { return u.tokenIdentifier() == id; }, {}, -1});
    } catch (const StoreError &e) {
        const QString description = e.description();
        qCCritical(lcAuth, "createOrLoadUser failed: %s", qPrintable(description));
        setAccountError(localizeText(QStringLiteral("Failed to load account: ") + description,
                                     QStringLiteral("Не удалось загрузить аккаунт: ") + e.reason()));
        co_return;
    }

    // value(0) yields a null pointer for an empty list, which selects the branch that creates the
    // record.
    User *user = users.value(0);
    if (!user) {
        // Without a resolved address the identifier itself becomes the email, so the field is
        // filled either way.
        user = context->insert(new User(User::Fields{*identifier, email.value_or(*identifier), name, false, false,
                                                     m_clock.now()}));
        // Marks the record as not yet stored. The mark is cleared only after a successful save, so
        // if a later call fetches this same record and its save fails too, that still counts as a
        // failed creation.
        m_unsavedAccount = user;
    } else {
        // Only gaps are filled: an email or name already on the record wins over the one from the
        // token or keychain.
        if (user->email().isEmpty() && isPresent(email))
            user->setEmail(*email);
        if (!isPresent(user->name()) && isPresent(name))
            user->setName(name);
    }

    // The order matters: the default organization must exist before names are localized and before
    // memberships are added, or a new account's first organization would be left out of both
    // steps.
    ensureDefaultOrganization(user, context);
    localizeDefaultOrganizationNames(user);
    ensureMemberships(user, context);
    // A pending invite is not applied here: it waits for the user's confirmation
    // (acceptPendingInvite), so that an opened link never changes the workspace by itself.
    try {
        context->save();
        m_unsavedAccount.clear();
    } catch (const StoreError &e) {
        // A new account that the store does not take is not an account yet: everything the
        // user would set up next would be lost. It stays pending in the context, and the
        // next call (or the automatic save) stores it. Changes to a stored account wait
        // for the next save.
        if (m_unsavedAccount == user) {
            const QString description = e.description();
            qCCritical(lcAuth, "createOrLoadUser could not store the new account: %s", qPrintable(description));
            setAccountError(localizeText(QStringLiteral("Failed to save account: ") + description,
                                         QStringLiteral("Не удалось сохранить аккаунт: ") + e.reason()));
            co_return;
        }
    }
    // Reached after a successful save, or after a failed one for an account that was stored
    // before. The user is published first, then the active organization, and the cloud bootstrap
    // starts last.
    setCurrentUser(user);
    restoreActiveOrganization(user);
    startCloudBootstrapIfNeeded(context);
}

// Acts only for a user without organizations. The trimmed company name is used if there is one: "
// Acme " gives "Acme", while a blank one gives the localized default. The new organization becomes
// active at once, so activeOrganizationChanged can fire before currentUserChanged.
void AuthService::ensureDefaultOrganization(User *user, ModelContext *context)
{
    if (!user->organizations().isEmpty())
        return;
    const QString company = user->companyName().value_or(QString()).trimmed();
    auto *organization = context->insert(new Organization(Organization::Fields{
        newSyncID(), user, company.isEmpty() ? catalogueText(kMyTeam) : company,
        QString::fromLatin1(Organization::kDefaultIconName), Organization::kDefaultHue, 0, m_clock.now()}));
    setActiveOrganization(organization);
    rememberOrganizationName(organization->name());
}

void AuthService::localizeDefaultOrganizationNames(User *user)
{
    const QString localized = catalogueText(kMyTeam);
    for (Organization *organization : user->organizations()) {
        // Only an exact match with the untranslated name is replaced, so a name the user chose
        // stays. Where the translation equals the original, nothing is written.
        if (organization->name() == kMyTeam && localized != kMyTeam)
            organization->setName(localized);
    }
}

void AuthService::ensureMemberships(User *user, ModelContext *context)
{
    for (Organization *organization : user->organizations())
        TeamMember::ensureUserIsMember(organization, user, *context);
}

// Sorts a copy of the list by sort order, then picks the organization whose name equals the
// remembered one exactly. With two of the same name the lower sort order wins, and the stable sort
// keeps list order for ties. Without a match the first is chosen and remembered; with no
// organizations the remembered name is left as it is.
void AuthService::restoreActiveOrganization(User *user)
{
    QList<Organization *> organizations = user->organizations();
    std::stable_sort(organizations.begin(), organizations.end(),
                     [](const Organization *a, const Organization *b) { return a->sortOrder() < b->sortOrder(); });
    if (organizations.isEmpty()) {
        setActiveOrganization(nullptr);
        return;
    }
    const QVariant stored = UserDefaults::open()->value(QString::fromLatin1(kSelectedOrganizationKey));
    // A key that was never written gives an invalid variant, which fails this test and leads to
    // the default choice below.
    if (stored.typeId() == QMetaType::QString) {
        const QString name = stored.toString();
        for (Organization *organization : organizations) {
            if (organization->name() == name) {
                setActiveOrganization(organization);
                return;
            }
        }
    }
    setActiveOrganization(organizations.first());
    rememberOrganizationName(organizations.first()->name());
}

void AuthService::selectOrganization(Organization *organization)
{
    setActiveOrganization(organization);
    // The explicit optional gives both branches a common type; a null organization thus clears the
    // remembered name too.
    rememberOrganizationName(organization ? std::optional<QString>(organization->name()) : std::nullopt);
}

// --- organization invites ------------------------------------------------------------------

void AuthService::setPendingOrganizationInvite(std::optional<OrganizationInvitePayload> invite)
{
    // Opening the same invite link twice emits no second signal while the first is still pending.
    if (m_pendingOrganizationInvite == invite)
        return;
    m_pendingOrganizationInvite = std::move(invite);
    Q_EMIT pendingOrganizationInviteChanged();
}

// A new invite replaces the one already pending. The status text depends on whether a user is
// loaded, since only then can the invite be confirmed straight away.
void AuthService::receiveInvite(const OrganizationInvitePayload &invite)
{
    setPendingOrganizationInvite(invite);
    setError(std::nullopt);
    if (m_currentUser && m_authState == AuthState::authenticated)
        setInviteStatusMessage(std::nullopt); // the interface asks the user to confirm
    else
        setInviteStatusMessage(QStringLiteral("Invite received for ") + invite.organizationName
                               + QStringLiteral(". Sign in to join."));
}

void AuthService::dismissPendingInvite()
{
    setPendingOrganizationInvite(std::nullopt);
}

// If a condition fails, the invite stays pending and can be accepted later, for instance once the
// account has loaded.
void AuthService::acceptPendingInvite(ModelContext *context)
{
    if (!context || !m_currentUser || m_authState != AuthState::authenticated)
        return;
    applyPendingInvite(m_currentUser, context);
}

void AuthService::applyPendingInvite(User *user, ModelContext *context)
{
    if (!m_pendingOrganizationInvite)
        return;
    // A copy, because clearing the pending invite near the end destroys the member's value while
    // the role is still needed for the final message.
    const OrganizationInvitePayload invite = *m_pendingOrganizationInvite;

    // An invite without an address is open to whoever is signed in. On a mismatch it stays
    // pending, so the user can sign in with the invited address and accept it then.
    if (invite.inviteeEmail && TeamMember::normalized(*invite.inviteeEmail) != TeamMember::normalized(user->email())) {
        setInviteStatusMessage(QStringLiteral("Invite is for ") + *invite.inviteeEmail
                               + QStringLiteral(", but you're signed in as ") + user->email()
                               + QStringLiteral(". Sign in with the invited email to accept."));
        return;
    }

    const QList<Organization *> organizations = user->organizations();
    Organization *organization = nullptr;
    for (Organization *candidate : organizations) {
        // Names are compared in normalized form among this user's own organizations; a match is
        // reused instead of adding a second one.
        if (TeamMember::normalized(candidate->name()) == TeamMember::normalized(invite.organizationName)) {
            organization = candidate;
            break;
        }
    }
    if (!organization) {
        qint64 sortOrder = 0;
        if (!organizations.isEmpty()) {
            // Starts from a real entry rather than zero, so the new organization sorts last even
            // if all orders are negative: 0, 2, 1 give 3, and a single -5 gives -4. With no
            // organizations it stays 0.
            sortOrder = organizations.first()->sortOrder();
            for (const Organization *o : organizations)
                sortOrder = std::max(sortOrder, o->sortOrder());
            ++sortOrder;
        }
        organization = context->insert(new Organization(Organization::Fields{
            newSyncID(), user, invite.organizationName, invite.organizationIconName, invite.organizationHue, sortOrder,
            m_clock.now()}));
    }

    TeamMember *membership = nullptr;
    for (TeamMember *member : organization->teamMembers()) {
        if (TeamMember::normalized(member->email()) == TeamMember::normalized(user->email())) {
            membership = member;
            break;
        }
    }
    // Someone who is already a member gets the invite's role in place of the old one, rather than
    // a duplicate entry.
    if (membership) {
        membership->setRole(invite.role);
    } else {
        // A name made only of blanks is passed over for the email, so the member has visible text
        // and initials can be built from it.
        const QString memberName = isPresent(user->name()) && !user->name()->trimmed().isEmpty() ? *user->name()
                                                                                                : user->email();
        context->insert(new TeamMember(TeamMember::Fields{newSyncID(), organization, memberName, user->email(),
                                                          invite.role, TeamMember::makeInitials(memberName),
                                                          organization->colorHue(), m_clock.now()}));
    }

    // Goes through selectOrganization rather than the plain setter, so the joined organization is
    // also remembered for the next load.
    selectOrganization(organization);
    setPendingOrganizationInvite(std::nullopt);
    setInviteStatusMessage(QStringLiteral("Joined ") + organization->name() + QStringLiteral(" as ")
                           + displayName(invite.role) + QStringLiteral("."));
}
