// SPDX-License-Identifier: MIT
#include "HandoffMemberModel.h"

#include "model/Candidate.h"
#include "model/Organization.h"
#include "model/TeamMemberRole.h"

#include <algorithm>

HandoffMemberModel::HandoffMemberModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int HandoffMemberModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.count();
}

QVariant HandoffMemberModel::data(const QModelIndex &index, int role) const
{
    Q_ASSERT(checkIndex(index, QAbstractItemModel::CheckIndexOption::IndexIsValid));
    const TeamMember *m = m_rows.at(index.row());
    if (!m)
        return {};
    switch (role) {
    case NameRole: return m->name();
    case InitialsRole: return m->avatarInitials();
    case HueRole: return m->colorHue();
    case RoleNameRole:
        return displayName(fromRawValue<TeamMemberRole>(m->roleRaw()).value_or(TeamMemberRole::Recruiter));
    case SelectedRole: return m_selected && m_selected == m;
    default: return {};
    }
}

QHash<int, QByteArray> HandoffMemberModel::roleNames() const
{
    return {{NameRole, "name"}, {InitialsRole, "initials"}, {HueRole, "hue"}, {RoleNameRole, "roleName"},
            {SelectedRole, "selected"}};
}

QList<TeamMember *> HandoffMemberModel::availableMembers(const Candidate &candidate, const Organization &organization)
{
    const TeamMember *assignee = candidate.assignedTo();
    QList<TeamMember *> members;
    for (TeamMember *m : organization.teamMembers()) {
        if (m->isDeleted() || (assignee && m->persistentModelID() == assignee->persistentModelID()))
            continue;
        members.append(m);
    }
    // By code point, case-sensitive, not by the locale; equal names keep the store's order.
    std::stable_sort(members.begin(), members.end(),
                     [](const TeamMember *a, const TeamMember *b) { return QString::compare(a->name(), b->name()) < 0; });
    return members;
}

TeamMember *HandoffMemberModel::memberAt(int row) const { return m_rows.at(row); }

QList<TeamMember *> HandoffMemberModel::members() const { return m_rows.all(); }

void HandoffMemberModel::show(const QList<TeamMember *> &members) { m_rows.show(*this, members); }

void HandoffMemberModel::setSelected(const TeamMember *member)
{
    if (m_selected == member)
        return;
    m_selected = member;
    refreshRows();
}

void HandoffMemberModel::refreshRows() { m_rows.refresh(*this); }
