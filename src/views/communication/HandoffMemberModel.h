// SPDX-License-Identifier: MIT
#pragma once

#include "RecordRows.h"
#include "model/TeamMember.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class Candidate;
class Organization;

/// @brief The teammates a candidate can be handed to: the organization's members without the
/// candidate's current assignee, by name (code point order, equal names in the store's order).
class HandoffMemberModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The hand-off sheet makes its member list")
public:
    enum Role {
        NameRole = Qt::UserRole + 1, ///< the member's name
        InitialsRole,                ///< the initials stored with the member
        HueRole,                     ///< the member's colour hue (0…1)
        RoleNameRole,                ///< the display name of the member's role (a recruiter's when unknown)
        SelectedRole,                ///< the member picked for the hand-off
    };

    explicit HandoffMemberModel(QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    /// @return the members of @p organization that can take @p candidate, in the order shown.
    [[nodiscard]] static QList<TeamMember *> availableMembers(const Candidate &candidate, const Organization &organization);

    [[nodiscard]] TeamMember *memberAt(int row) const;
    [[nodiscard]] QList<TeamMember *> members() const;
    void show(const QList<TeamMember *> &members);
    /// Marks @p member as the picked one (none: no row).
    void setSelected(const TeamMember *member);
    void refreshRows();

private:
    RecordRows<TeamMember> m_rows;
    QPointer<const TeamMember> m_selected;
};
