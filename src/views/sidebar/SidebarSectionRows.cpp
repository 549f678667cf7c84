// SPDX-License-Identifier: MIT
#include "SidebarSectionRows.h"

#include "model/Interview.h"
#include "model/InterviewFolder.h"
#include "model/Organization.h"
#include "Utilities/Localization.h"

QVariant FolderEntryRows::data(const QModelIndex &index, int role) const
{
    const PersistentModel *record = recordAt(index.row());
    if (!index.isValid() || !record)
        return {};
    if (role == IdRole)
        return record->persistentModelID().toString();
    if (const auto *folder = qobject_cast<const InterviewFolder *>(record)) {
        switch (role) {
        case IsFolderRole: return true;
        case TitleRole: return folder->name();
        case IconRole: return folder->iconName().isEmpty() ? QStringLiteral("folder.fill") : folder->iconName();
        case HueRole: return folder->colorHue();
        case ExpandedRole: return m_expanded.contains(folder->persistentModelID());
        case CandidateRole: return QString();
        case DurationRole: return 0.0;
        case CreatedAtRole: return folder->createdAt();
        default: return {};
        }
    }
    const auto *interview = static_cast<const Interview *>(record);
    switch (role) {
    case IsFolderRole: return false;
    case TitleRole: return interviewRowTitle(interview->title());
    case CandidateRole: return displayNameOrUnknown(interview->candidateName());
    case DurationRole: {
        const std::optional<double> duration = interview->recordedDuration();
        return duration && *duration > 0 ? *duration : 0.0;
    }
    case CreatedAtRole: return interview->createdAt();
    case IconRole: return QString();
    case HueRole: return 0.0;
    case ExpandedRole: return false;
    default: return {};
    }
}

QHash<int, QByteArray> FolderEntryRows::roleNames() const
{
    return {{IdRole, "persistentId"},   {IsFolderRole, "isFolder"}, {TitleRole, "title"},
            {CandidateRole, "candidate"}, {DurationRole, "duration"}, {CreatedAtRole, "createdAt"},
            {IconRole, "iconName"},     {HueRole, "hue"},          {ExpandedRole, "expanded"}};
}

QVariant OrganizationRows::data(const QModelIndex &index, int role) const
{
    const auto *organization = static_cast<const Organization *>(recordAt(index.row()));
    if (!index.isValid() || !organization)
        return {};
    switch (role) {
    case IdRole: return organization->persistentModelID().toString();
    case NameRole: return organizationDisplayName(organization->name());
    case IconRole: return organization->iconName();
    default: return {};
    }
}

QHash<int, QByteArray> OrganizationRows::roleNames() const
{
    return {{IdRole, "persistentId"}, {NameRole, "name"}, {IconRole, "iconName"}};
}
