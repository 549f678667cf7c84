// SPDX-License-Identifier: MIT
#pragma once

#include "SidebarRowModels.h"
#include "model/PersistentIdentifier.h"

#include <QSet>

/// @brief The folders section as one flat list: each folder, followed while it is open by
/// its unarchived interviews. A row is either a folder (name, symbol, hue, open or not) or
/// an interview (the roles of an interview row).
class FolderEntryRows : public SidebarRecordRows
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The sidebar makes its rows")
public:
    enum Role {
        IsFolderRole = FirstRecordRole,
        TitleRole,
        CandidateRole,
        DurationRole,
        CreatedAtRole,
        IconRole,
        HueRole,
        ExpandedRole,
    };
    using SidebarRecordRows::SidebarRecordRows;

    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    /// The folders that are open (a folder row reads it for its chevron).
    void setExpanded(const QSet<PersistentIdentifier> &expanded) { m_expanded = expanded; }

private:
    QSet<PersistentIdentifier> m_expanded;
};

/// @brief The signed-in user's organizations for the organization menu, by sort order:
/// the display name and the symbol of each.
class OrganizationRows : public SidebarRecordRows
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The sidebar makes its rows")
public:
    enum Role { NameRole = FirstRecordRole, IconRole };
    using SidebarRecordRows::SidebarRecordRows;

    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;
};
