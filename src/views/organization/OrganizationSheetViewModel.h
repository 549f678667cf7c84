// SPDX-License-Identifier: MIT
#pragma once

#include "KeyedRowsModel.h"
#include "model/TeamMemberRole.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AuthService;
class MailApplication;
class ModelContext;
class Organization;
class TeamMember;
struct OrganizationInvitePayload;

/// @brief The organization sheet: a new organization of the signed-in user, or an existing
/// one with its team.
///
/// The name, icon and colour live here until "Create" or "Save" writes them; team changes
/// (the signed-in user's membership on opening, additions, roles, removals) are saved at once
/// and stay whether the sheet is saved or cancelled. A new organization gets the user as its
/// first member and becomes the active one. "Create" and "Save" are saved on their own, at
/// once: one that fails is taken back at once (the file, the records and the active
/// organization stay as they were, whether the sheet is then cancelled or saved again) and
/// keeps the sheet open with its message beside the buttons.
///
/// Invitations go to the user's mail application as a draft, or to the clipboard when no
/// mail application takes them or the address could add recipients or headers to a link.
class OrganizationSheetViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The dashboard makes its sheets")
    /// An existing organization is edited (the Team Members section is shown).
    Q_PROPERTY(bool isEditing READ isEditing CONSTANT FINAL)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged FINAL)
    /// "Create" / "Save" can be pressed: the name holds more than spaces and tabs.
    Q_PROPERTY(bool canSave READ canSave NOTIFY nameChanged FINAL)
    Q_PROPERTY(QString selectedIcon READ selectedIcon WRITE setSelectedIcon NOTIFY selectedIconChanged FINAL)
    Q_PROPERTY(double selectedHue READ selectedHue WRITE setSelectedHue NOTIFY selectedHueChanged FINAL)
    /// The colour circle shown as chosen: the first whose hue is within 0.01; -1 for none.
    Q_PROPERTY(int selectedHueIndex READ selectedHueIndex NOTIFY selectedHueChanged FINAL)
    Q_PROPERTY(QStringList iconOptions READ iconOptions CONSTANT FINAL)
    Q_PROPERTY(QVariantList hueOptions READ hueOptions CONSTANT FINAL)
    /// The team, oldest first (equal times by name, ignoring case). Each row: key, name,
    /// email, initials, hue, role (its index), canInvite.
    Q_PROPERTY(KeyedRowsModel *members READ members CONSTANT FINAL)
    /// A member may be removed: the organization has two or more.
    Q_PROPERTY(bool canRemoveMembers READ canRemoveMembers NOTIFY membersChanged FINAL)
    Q_PROPERTY(QString newMemberName READ newMemberName WRITE setNewMemberName NOTIFY newMemberChanged FINAL)
    Q_PROPERTY(QString newMemberEmail READ newMemberEmail WRITE setNewMemberEmail NOTIFY newMemberChanged FINAL)
    /// The add form's role, an index of the roles in their order.
    Q_PROPERTY(int newMemberRole READ newMemberRole WRITE setNewMemberRole NOTIFY newMemberChanged FINAL)
    Q_PROPERTY(bool sendInviteOnAdd READ sendInviteOnAdd WRITE setSendInviteOnAdd NOTIFY newMemberChanged FINAL)
    Q_PROPERTY(bool canAddMember READ canAddMember NOTIFY newMemberChanged FINAL)
    /// "Send invite" can be ticked: an e-mail is typed.
    Q_PROPERTY(bool canInviteOnAdd READ canInviteOnAdd NOTIFY newMemberChanged FINAL)
    Q_PROPERTY(QString memberError READ memberError NOTIFY messagesChanged FINAL)
    Q_PROPERTY(QString memberInfo READ memberInfo NOTIFY messagesChanged FINAL)
    /// Why the last "Create" or "Save" was not saved, in the interface language; empty otherwise.
    Q_PROPERTY(QString saveError READ saveError NOTIFY saveErrorChanged FINAL)

public:
    /// The nine icons and nine hues offered, in their order.
    static const QStringList &iconNames();
    static const QList<double> &hues();
    /// The symbol of each role, in the roles' order.
    static QString roleSymbol(TeamMemberRole role);

    /// @param existing the organization to edit; null makes a new one.
    /// @param mail the user's mail application for invitations; none: the clipboard takes them.
    OrganizationSheetViewModel(AuthService &auth, ModelContext &context, Organization *existing = nullptr,
                               MailApplication *mail = nullptr, QObject *parent = nullptr);
    ~OrganizationSheetViewModel() override;

    [[nodiscard]] bool isEditing() const { return m_isEditing; }
    [[nodiscard]] QString name() const { return m_name; }
    void setName(const QString &name);
    [[nodiscard]] bool canSave() const;
    [[nodiscard]] QString selectedIcon() const { return m_selectedIcon; }
    void setSelectedIcon(const QString &icon);
    [[nodiscard]] double selectedHue() const { return m_selectedHue; }
    void setSelectedHue(double hue);
    [[nodiscard]] int selectedHueIndex() const;
    [[nodiscard]] QStringList iconOptions() const { return iconNames(); }
    [[nodiscard]] QVariantList hueOptions() const;
    [[nodiscard]] KeyedRowsModel *members() const { return m_members; }
    [[nodiscard]] bool canRemoveMembers() const { return m_sorted.size() >= 2; }
    [[nodiscard]] QString newMemberName() const { return m_newMemberName; }
    void setNewMemberName(const QString &text);
    [[nodiscard]] QString newMemberEmail() const { return m_newMemberEmail; }
    void setNewMemberEmail(const QString &text);
    [[nodiscard]] int newMemberRole() const { return int(m_newMemberRole); }
    void setNewMemberRole(int role);
    [[nodiscard]] bool sendInviteOnAdd() const { return m_sendInviteOnAdd; }
    void setSendInviteOnAdd(bool on);
    [[nodiscard]] bool canAddMember() const;
    [[nodiscard]] bool canInviteOnAdd() const;
    [[nodiscard]] QString memberError() const { return m_memberError.value_or(QString()); }
    [[nodiscard]] QString memberInfo() const { return m_memberInfo.value_or(QString()); }
    [[nodiscard]] QString saveError() const { return m_saveError; }

    /// The organization's members in the list's order.
    [[nodiscard]] QList<TeamMember *> sortedMembers() const;
    /// The hue the next new member gets: [selectedHue, 0.52, 0.64, 0.74, 0.12, 0.4] at
    /// (member count) modulo 6.
    [[nodiscard]] double nextMemberHue() const;
    /// The invitation's subject for @p organizationName.
    [[nodiscard]] static QString inviteSubject(const QString &organizationName);

    /// The sheet came on screen: an edited organization's values are loaded and the user
    /// is made one of its members (saved at once).
    Q_INVOKABLE void appear();
    /// "Create" / "Save" / Return in the name field. @return whether it was written (then
    /// dismissRequested follows).
    Q_INVOKABLE bool saveOrganization();
    Q_INVOKABLE void addMember();
    /// The member at @p row of members().
    Q_INVOKABLE void removeMember(int row);
    Q_INVOKABLE void setMemberRole(int row, int role);
    Q_INVOKABLE void sendInvite(int row);
    /// Display names of the roles, in their order.
    Q_INVOKABLE QStringList roleNames() const;
    Q_INVOKABLE QString roleSymbolAt(int role) const;

Q_SIGNALS:
    void nameChanged();
    void selectedIconChanged();
    void selectedHueChanged();
    void membersChanged();
    void newMemberChanged();
    void messagesChanged();
    void saveErrorChanged();
    void dismissRequested();
    /// An invitation ended, by draft or clipboard (for tests).
    void inviteFinished();

private:
    static QCoro::Task<void> invite(QPointer<OrganizationSheetViewModel> self, QPointer<TeamMember> member);
    [[nodiscard]] OrganizationInvitePayload payloadFor(const TeamMember &member, const QString &inviteeEmail) const;
    void refreshMembers();
    /// Saves the context now; a failure puts the fixed message in the error line.
    bool saveTeam();
    void setMessages(std::optional<QString> error, std::optional<QString> info);
    void setSaveError(const QString &text);
    [[nodiscard]] TeamMember *memberAt(int row) const;

    AuthService &m_auth;
    QPointer<ModelContext> m_context;
    QPointer<Organization> m_existing;
    MailApplication *m_mail;
    bool m_isEditing;
    QString m_name;
    QString m_selectedIcon;
    double m_selectedHue;
    QString m_newMemberName;
    QString m_newMemberEmail;
    TeamMemberRole m_newMemberRole = TeamMemberRole::Recruiter;
    bool m_sendInviteOnAdd = true;
    std::optional<QString> m_memberError;
    std::optional<QString> m_memberInfo;
    QString m_saveError;
    KeyedRowsModel *m_members;
    QList<QPointer<TeamMember>> m_sorted;
};
