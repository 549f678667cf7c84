// SPDX-License-Identifier: MIT
#include "OrganizationSheetViewModel.h"

#include "KeyedRowsModel.h"
#include "TaskFailure.h"
#include "TextPicker.h"
#include "Utilities/Localization.h"
#include "Utilities/Logging.h"
#include "auth/AuthService.h"
#include "integrations/MailDraft.h"
#include "model/ModelContext.h"
#include "model/Organization.h"
#include "model/OrganizationInvitePayload.h"
#include "model/TeamMember.h"
#include "model/User.h"
#include "platform/core/MailApplication.h"

#include <QClipboard>
#include <QCollator>
#include <QGuiApplication>
#include <QTextBoundaryFinder>
#include <QUuid>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

VELQ_LOGGING_CATEGORY(lcOrganizationSheet, "organization.sheet")

namespace {

/// Shown in English in both interface languages, as the team's other fixed messages.
const QString kSaveFailed = QStringLiteral("Could not save changes. Please try again.");
const QString kLastMember = QStringLiteral("At least one team member is required.");

constexpr std::array kRoles{TeamMemberRole::Recruiter, TeamMemberRole::Interviewer, TeamMemberRole::HiringManager};

/// @p text without the spaces and tabs at its ends (line breaks stay).
QString trimmedOfSpacesAndTabs(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(text.at(start)))
        ++start;
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

/// The number of user-perceived characters of @p text.
qsizetype perceivedLength(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

/// A stored hue as the sheet uses it: within 0…1, the default for a value that is no number.
double usableHue(double hue)
{
    if (!std::isfinite(hue))
        return Organization::kDefaultHue;
    return std::clamp(hue, 0.0, 1.0);
}

QString keyOf(const TeamMember *member)
{
    return QString::number(quintptr(member), 16);
}

} // namespace

const QStringList &OrganizationSheetViewModel::iconNames()
{
    static const QStringList icons{QStringLiteral("building.2.fill"), QStringLiteral("briefcase.fill"),
                                   QStringLiteral("person.3.fill"),   QStringLiteral("star.fill"),
                                   QStringLiteral("heart.fill"),      QStringLiteral("flag.fill"),
                                   QStringLiteral("tag.fill"),        QStringLiteral("globe"),
                                   QStringLiteral("building.fill")};
    return icons;
}

const QList<double> &OrganizationSheetViewModel::hues()
{
    static const QList<double> values{0.0, 0.08, 0.12, 0.28, 0.4, 0.52, 0.64, 0.74, 0.88};
    return values;
}

QString OrganizationSheetViewModel::roleSymbol(TeamMemberRole role)
{
    switch (role) {
    case TeamMemberRole::Recruiter: return QStringLiteral("person.crop.rectangle.stack.fill");
    case TeamMemberRole::Interviewer: return QStringLiteral("person.wave.2.fill");
    case TeamMemberRole::HiringManager: return QStringLiteral("person.badge.shield.checkmark.fill");
    }
    return QStringLiteral("person.crop.rectangle.stack.fill");
}

OrganizationSheetViewModel::OrganizationSheetViewModel(AuthService &auth, ModelContext &context, Organization *existing,
                                                       MailApplication *mail, QObject *parent)
    : QObject(parent)
    , m_auth(auth)
    , m_context(&context)
    , m_existing(existing)
    , m_mail(mail)
    , m_isEditing(existing != nullptr)
    , m_selectedIcon(QString::fromLatin1(Organization::kDefaultIconName))
    , m_selectedHue(Organization::kDefaultHue)
    , m_members(new KeyedRowsModel(QStringLiteral("key"),
                                   {"key", "name", "email", "initials", "hue", "role", "canInvite"}, this))
{
    if (m_existing) {
        // The team follows the store: members added or removed elsewhere show at once.
        connect(m_existing, &PersistentModel::changed, this, &OrganizationSheetViewModel::refreshMembers);
    }
    connect(&TextPicker::instance(), &TextPicker::languageChanged, this, &OrganizationSheetViewModel::refreshMembers);
}

OrganizationSheetViewModel::~OrganizationSheetViewModel() = default;

void OrganizationSheetViewModel::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    Q_EMIT nameChanged();
}

bool OrganizationSheetViewModel::canSave() const
{
    return !trimmedOfSpacesAndTabs(m_name).isEmpty();
}

void OrganizationSheetViewModel::setSelectedIcon(const QString &icon)
{
    if (!iconNames().contains(icon) || icon == m_selectedIcon)
        return;
    m_selectedIcon = icon;
    Q_EMIT selectedIconChanged();
}

void OrganizationSheetViewModel::setSelectedHue(double hue)
{
    hue = usableHue(hue);
    if (hue == m_selectedHue)
        return;
    m_selectedHue = hue;
    Q_EMIT selectedHueChanged();
}

int OrganizationSheetViewModel::selectedHueIndex() const
{
    const QList<double> &options = hues();
    for (qsizetype i = 0; i < options.size(); ++i) {
        if (std::abs(options.at(i) - m_selectedHue) < 0.01)
            return int(i);
    }
    return -1;
}

QVariantList OrganizationSheetViewModel::hueOptions() const
{
    QVariantList list;
    for (double hue : hues())
        list.append(hue);
    return list;
}

void OrganizationSheetViewModel::setNewMemberName(const QString &text)
{
    if (text == m_newMemberName)
        return;
    m_newMemberName = text;
    Q_EMIT newMemberChanged();
}

void OrganizationSheetViewModel::setNewMemberEmail(const QString &text)
{
    if (text == m_newMemberEmail)
        return;
    m_newMemberEmail = text;
    Q_EMIT newMemberChanged();
}

void OrganizationSheetViewModel::setNewMemberRole(int role)
{
    if (role < 0 || role >= int(kRoles.size()) || kRoles.at(role) == m_newMemberRole)
        return;
    m_newMemberRole = kRoles.at(role);
    Q_EMIT newMemberChanged();
}

void OrganizationSheetViewModel::setSendInviteOnAdd(bool on)
{
    if (on == m_sendInviteOnAdd)
        return;
    m_sendInviteOnAdd = on;
    Q_EMIT newMemberChanged();
}

bool OrganizationSheetViewModel::canAddMember() const
{
    return !m_newMemberName.trimmed().isEmpty();
}

bool OrganizationSheetViewModel::canInviteOnAdd() const
{
    return !m_newMemberEmail.trimmed().isEmpty();
}

QStringList OrganizationSheetViewModel::roleNames() const
{
    QStringList names;
    for (TeamMemberRole role : kRoles)
        names << displayName(role);
    return names;
}

QString OrganizationSheetViewModel::roleSymbolAt(int role) const
{
    return role >= 0 && role < int(kRoles.size()) ? roleSymbol(kRoles.at(role)) : QString();
}

QList<TeamMember *> OrganizationSheetViewModel::sortedMembers() const
{
    if (!m_existing || m_existing->isDeleted())
        return {};
    QList<TeamMember *> members;
    for (TeamMember *member : m_existing->teamMembers()) {
        if (!member->isDeleted())
            members.append(member);
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(members.begin(), members.end(), [&collator](const TeamMember *a, const TeamMember *b) {
        if (a->createdAt() != b->createdAt())
            return a->createdAt() < b->createdAt();
        return collator.compare(a->name(), b->name()) < 0;
    });
    return members;
}

double OrganizationSheetViewModel::nextMemberHue() const
{
    const double palette[] = {m_selectedHue, 0.52, 0.64, 0.74, 0.12, 0.4};
    return palette[sortedMembers().size() % 6];
}

QString OrganizationSheetViewModel::inviteSubject(const QString &organizationName)
{
    return localizeText(QStringLiteral("Invitation to join %1 on %2"), QStringLiteral("Приглашение присоединиться к %1 в %2"))
        .arg(organizationName, QStringLiteral("VELQ AI"));
}

void OrganizationSheetViewModel::refreshMembers()
{
    const QList<TeamMember *> sorted = sortedMembers();
    const bool countChanged = sorted.size() != m_sorted.size();
    m_sorted.clear();
    QList<QVariantMap> rows;
    for (TeamMember *member : sorted) {
        m_sorted.append(member);
        const TeamMemberRole role = member->role();
        rows.append(QVariantMap{{QStringLiteral("key"), keyOf(member)},
                                {QStringLiteral("name"), member->name()},
                                {QStringLiteral("email"), member->email()},
                                {QStringLiteral("initials"), member->avatarInitials()},
                                {QStringLiteral("hue"), member->colorHue()},
                                {QStringLiteral("role"), int(std::find(kRoles.begin(), kRoles.end(), role) - kRoles.begin())},
                                {QStringLiteral("canInvite"), !member->email().trimmed().isEmpty()}});
    }
    m_members->setRows(rows);
    if (countChanged)
        Q_EMIT membersChanged();
}

TeamMember *OrganizationSheetViewModel::memberAt(int row) const
{
    if (row < 0 || row >= m_sorted.size())
        return nullptr;
    TeamMember *member = m_sorted.at(row);
    return member && !member->isDeleted() ? member : nullptr;
}

void OrganizationSheetViewModel::setMessages(std::optional<QString> error, std::optional<QString> info)
{
    if (error == m_memberError && info == m_memberInfo)
        return;
    m_memberError = std::move(error);
    m_memberInfo = std::move(info);
    Q_EMIT messagesChanged();
}

bool OrganizationSheetViewModel::saveTeam()
{
    if (!m_context)
        return false;
    try {
        // Never waiting for another connection's lock: the sheet stays responsive.
        m_context->saveWithoutWaiting();
        return true;
    } catch (const std::exception &e) {
        qCWarning(lcOrganizationSheet, "OrganizationSheet save failed: %s", e.what());
    }
    setMessages(kSaveFailed, m_memberInfo);
    return false;
}

void OrganizationSheetViewModel::appear()
{
    if (!m_existing || m_existing->isDeleted() || !m_context)
        return;
    setName(m_existing->name());
    // A stored icon the sheet does not offer shows as the default one.
    const QString icon = m_existing->iconName();
    const QString shown = iconNames().contains(icon) ? icon : QString::fromLatin1(Organization::kDefaultIconName);
    if (shown != m_selectedIcon) {
        m_selectedIcon = shown;
        Q_EMIT selectedIconChanged();
    }
    setSelectedHue(m_existing->colorHue());
    if (User *user = m_auth.currentUser()) {
        if (TeamMember::ensureUserIsMember(m_existing, user, *m_context))
            saveTeam();
    }
    refreshMembers();
}

bool OrganizationSheetViewModel::saveOrganization()
{
    if (!m_context)
        return false;
    const QString trimmed = m_name.trimmed();
    if (trimmed.isEmpty())
        return false;
    if (m_isEditing && (!m_existing || m_existing->isDeleted())) {
        Q_EMIT dismissRequested();
        return false;
    }
    User *user = m_auth.currentUser();
    if (!m_isEditing && !user)
        return false;
    setSaveError({});
    Organization *organization = m_existing;
    QString failure;
    try {
        // Saved on its own: a save that fails takes the edit or the new organization back at
        // once, so that nothing of it is written later, whether the sheet is saved again or
        // cancelled.
        m_context->saveSeparately([&] {
            if (m_isEditing) {
                organization->setName(trimmed);
                organization->setIconName(m_selectedIcon);
                organization->setColorHue(m_selectedHue);
                return;
            }
            std::optional<qint64> highest;
            for (const Organization *other : user->organizations()) {
                if (!other->isDeleted() && (!highest || other->sortOrder() > *highest))
                    highest = other->sortOrder();
            }
            Organization::Fields f;
            f.syncID = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
            f.user = user;
            f.name = trimmed;
            f.iconName = m_selectedIcon;
            f.colorHue = m_selectedHue;
            f.sortOrder = !highest ? 0 : (*highest == std::numeric_limits<qint64>::max() ? *highest : *highest + 1);
            f.createdAt = m_context->clock().now();
            organization = m_context->insert(new Organization(f));
            TeamMember::ensureUserIsMember(organization, user, *m_context);
        });
    } catch (...) {
        failure = TaskFailure::textOfCurrent();
    }
    if (!failure.isEmpty()) {
        qCInfo(lcOrganizationSheet, "OrganizationSheet.saveOrganization was not saved");
        if (failure.endsWith(QLatin1Char('.')))
            failure.chop(1);
        setSaveError(localizeText(QStringLiteral("Could not save the organization: %1. Nothing was changed; try again.")
                                      .arg(failure),
                                  QStringLiteral("Не удалось сохранить организацию: %1. Ничего не изменено; попробуйте ещё "
                                                 "раз.")
                                      .arg(failure)));
        return false;
    }
    // A new organization becomes the active one; an edited active one is remembered by its
    // new name, so that the next launch finds it again.
    if (!m_isEditing || m_auth.activeOrganization() == organization)
        m_auth.selectOrganization(organization);
    Q_EMIT dismissRequested();
    return true;
}

void OrganizationSheetViewModel::setSaveError(const QString &text)
{
    if (text == m_saveError)
        return;
    m_saveError = text;
    Q_EMIT saveErrorChanged();
}

void OrganizationSheetViewModel::addMember()
{
    if (!m_existing || m_existing->isDeleted() || !m_context)
        return;
    setMessages(std::nullopt, std::nullopt);
    const QString name = m_newMemberName.trimmed();
    const QString email = m_newMemberEmail.trimmed();
    if (name.isEmpty()) {
        setMessages(localizeText(QStringLiteral("Member name is required."), QStringLiteral("Требуется имя участника.")),
                    std::nullopt);
        return;
    }
    if (!email.isEmpty()
        && (!email.contains(QLatin1Char('@')) || !email.contains(QLatin1Char('.')) || perceivedLength(email) <= 4)) {
        setMessages(localizeText(QStringLiteral("Enter a valid email or leave it empty."),
                                 QStringLiteral("Введите корректный email или оставьте поле пустым.")),
                    std::nullopt);
        return;
    }
    if (TeamMember::isEmailTaken(email, m_existing)) {
        setMessages(localizeText(QStringLiteral("A team member with this email already exists."),
                                 QStringLiteral("Участник с таким email уже существует.")),
                    std::nullopt);
        return;
    }
    TeamMember::Fields f;
    f.syncID = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    f.organization = m_existing;
    f.name = name;
    f.email = email;
    f.role = m_newMemberRole;
    f.avatarInitials = TeamMember::makeInitials(name);
    f.colorHue = nextMemberHue();
    f.createdAt = m_context->clock().now();
    TeamMember *member = m_context->insert(new TeamMember(f));
    m_newMemberName.clear();
    m_newMemberEmail.clear();
    m_newMemberRole = TeamMemberRole::Recruiter;
    Q_EMIT newMemberChanged();
    saveTeam();
    refreshMembers();
    if (m_sendInviteOnAdd && !email.isEmpty())
        invite(this, member);
}

void OrganizationSheetViewModel::removeMember(int row)
{
    TeamMember *member = memberAt(row);
    if (!member || !m_context)
        return;
    if (m_sorted.size() < 2) {
        setMessages(kLastMember, m_memberInfo);
        return;
    }
    m_context->deleteRecord(member);
    saveTeam();
    refreshMembers();
}

void OrganizationSheetViewModel::setMemberRole(int row, int role)
{
    TeamMember *member = memberAt(row);
    if (!member || role < 0 || role >= int(kRoles.size()))
        return;
    member->setRole(kRoles.at(role));
    saveTeam();
    refreshMembers();
}

void OrganizationSheetViewModel::sendInvite(int row)
{
    if (TeamMember *member = memberAt(row))
        invite(this, member);
}

OrganizationInvitePayload OrganizationSheetViewModel::payloadFor(const TeamMember &member, const QString &inviteeEmail) const
{
    OrganizationInvitePayload payload;
    // The stored organization, not the sheet's unsaved name, icon and colour.
    payload.organizationName = m_existing->name();
    payload.organizationIconName = m_existing->iconName();
    payload.organizationHue = m_existing->colorHue();
    payload.role = member.role();
    payload.inviteeEmail = inviteeEmail;
    if (const User *user = m_auth.currentUser()) {
        payload.inviterName = user->name();
        payload.inviterEmail = user->email();
    }
    return payload;
}

QCoro::Task<void> OrganizationSheetViewModel::invite(QPointer<OrganizationSheetViewModel> self, QPointer<TeamMember> member)
{
    if (!self->m_existing || self->m_existing->isDeleted() || !member)
        co_return;
    self->setMessages(std::nullopt, std::nullopt);
    // Everything the invitation says is taken now: the member or the organization may go
    // while the desktop looks for the mail application.
    const QString stored = member->email();
    const QString address = stored.trimmed();
    const QString memberName = member->name();
    const QString subject = inviteSubject(self->m_existing->name());
    const QString clipboardBody = self->payloadFor(*member, stored).inviteBody();
    if (!address.isEmpty()) {
        const QString body = self->payloadFor(*member, address).inviteBody();
        // An address that could add recipients or headers never goes into a link.
        const std::optional<QUrl> url = MailDraft::mailtoUrl(address, subject, body);
        MailApplication *mail = self->m_mail;
        bool opened = false;
        if (url && mail)
            opened = co_await mail->open(*url);
        if (!self)
            co_return;
        if (opened) {
            self->setMessages(std::nullopt, QStringLiteral("Invite draft opened for ") + memberName + QStringLiteral("."));
            Q_EMIT self->inviteFinished();
            co_return;
        }
    }
    if (QClipboard *clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(QStringLiteral("To: ") + stored + QStringLiteral("\n")
                           + MailDraft::clipboardText(subject, clipboardBody));
    }
    self->setMessages(std::nullopt, QStringLiteral("No mail app found. Invite content copied to clipboard."));
    Q_EMIT self->inviteFinished();
}
