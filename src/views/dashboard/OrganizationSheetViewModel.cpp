// SPDX-License-Identifier: MIT
#include "OrganizationSheetViewModel.h"

#include "auth/AuthService.h"
#include "model/ModelContext.h"
#include "model/Organization.h"
#include "model/TeamMember.h"
#include "model/User.h"
#include "Utilities/Clock.h"
#include "Utilities/Localization.h"

#include <QUuid>

#include <limits>
#include <optional>

// Creates an organization for the signed-in user or renames an existing one, as decided once at
// construction. save() does the work for both: it either stores a message through fail() and
// leaves the sheet open, or asks for the sheet to be dismissed. The context and the edited
// organization are held weakly, so save() tests them before use, while a clock passed in must
// outlive the sheet.
OrganizationSheetViewModel::OrganizationSheetViewModel(AuthService &auth, ModelContext &context, Organization *existing,
                                                       const Clock *clock, QObject *parent)
    : QObject(parent)
    , m_auth(auth)
    , m_context(&context)
    , m_existing(existing)
    , m_clock(clock ? clock : &Clock::system())
    , m_isRename(existing != nullptr)
    , m_initialName(existing ? existing->name() : QString())
{
}

void OrganizationSheetViewModel::fail(const QString &why)
{
    m_error = why;
    Q_EMIT errorChanged();
}

bool OrganizationSheetViewModel::save(const QString &name)
{
    if (!m_context)
        return false;
    const QString trimmed = name.trimmed();
    if (m_isRename) {
        // m_isRename stays true after the organization is gone, so a rename never turns into
        // creating a new one. The sheet closes, and false tells the caller that nothing was saved.
        if (!m_existing || m_existing->isDeleted()) {
            Q_EMIT dismissRequested();
            return false;
        }
        if (trimmed.isEmpty()) {
            fail(localizeText(QStringLiteral("A name can't be empty. The old name is kept."),
                              QStringLiteral("Название не может быть пустым. Прежнее название сохранено.")));
            return false;
        }
        m_existing->setName(trimmed);
        // The remembered name follows, so that the next launch finds it again.
        if (m_auth.activeOrganization() == m_existing)
            m_auth.selectOrganization(m_existing);
        Q_EMIT dismissRequested();
        return true;
    }
    if (trimmed.isEmpty()) {
        fail(localizeText(QStringLiteral("Enter a name for the organization."),
                          QStringLiteral("Введите название организации.")));
        return false;
    }
    User *user = m_auth.currentUser();
    if (!user) {
        fail(localizeText(QStringLiteral("Sign in to create an organization."),
                          QStringLiteral("Войдите, чтобы создать организацию.")));
        return false;
    }
    // Empty means that no organization counts yet, which a plain 0 could not tell apart from a
    // real order of 0.
    std::optional<qint64> highest;
    for (const Organization *organization : user->organizations()) {
        if (!organization->isDeleted() && (!highest || organization->sortOrder() > *highest))
            highest = organization->sortOrder();
    }
    Organization::Fields f;
    f.syncID = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    f.user = user;
    f.name = trimmed;
    f.iconName = QString::fromLatin1(Organization::kDefaultIconName);
    f.colorHue = Organization::kDefaultHue;
    // Orders 0 and 3 give 4, and a first organization gets 0. At the largest qint64 the value is
    // reused, since adding 1 would overflow; the new organization then shares its place with the
    // last one.
    f.sortOrder = !highest ? 0 : (*highest == std::numeric_limits<qint64>::max() ? *highest : *highest + 1);
    f.createdAt = m_clock->now();
    // The order matters: the record enters the context first, then the user becomes its member,
    // and only then is it made active, so whatever follows the active organization finds it
    // complete.
    Organization *created = m_context->insert(new Organization(f));
    TeamMember::ensureUserIsMember(created, user, *m_context);
    m_auth.selectOrganization(created);
    Q_EMIT dismissRequested();
    return true;
}
