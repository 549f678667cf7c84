// SPDX-License-Identifier: MIT
#include "LiveGuard.h"

#include "live/InterviewCoordinator.h"
#include "model/Interview.h"
#include "model/InterviewFolder.h"
#include "model/JobPosting.h"
#include "model/Organization.h"
#include "Utilities/Localization.h"

namespace LiveGuard {

Interview *liveInterview(const InterviewCoordinator &coordinator)
{
    Interview *live = coordinator.isActive() ? coordinator.currentInterview() : nullptr;
    return live && !live->isDeleted() ? live : nullptr;
}

QString reason(const InterviewCoordinator &coordinator, const Interview *interview)
{
    const Interview *live = liveInterview(coordinator);
    if (!live || live != interview)
        return {};
    return localizeText(QStringLiteral("This interview is live. Stop it first."),
                        QStringLiteral("Это собеседование идёт сейчас. Сначала остановите его."));
}

QString reason(const InterviewCoordinator &coordinator, const InterviewFolder *folder)
{
    const Interview *live = liveInterview(coordinator);
    if (!live || !folder || live->folder() != folder)
        return {};
    return localizeText(QStringLiteral("The live interview is in this folder. Stop it first."),
                        QStringLiteral("В этой папке идёт собеседование. Сначала остановите его."));
}

QString reason(const InterviewCoordinator &coordinator, const JobPosting *role)
{
    const Interview *live = liveInterview(coordinator);
    if (!live || !role || live->jobPosting() != role)
        return {};
    return localizeText(QStringLiteral("An interview for this role is live. Stop it first."),
                        QStringLiteral("По этой роли идёт собеседование. Сначала остановите его."));
}

QString reason(const InterviewCoordinator &coordinator, const Organization *organization)
{
    const Interview *live = liveInterview(coordinator);
    if (!live || !organization)
        return {};
    const bool holds = live->organization() == organization
        || (live->jobPosting() && live->jobPosting()->organization() == organization)
        || (live->folder() && live->folder()->organization() == organization);
    if (!holds)
        return {};
    return localizeText(QStringLiteral("An interview of this organization is live. Stop it first."),
                        QStringLiteral("В этой организации идёт собеседование. Сначала остановите его."));
}

QString reason(const InterviewCoordinator &coordinator, const PersistentModel *record)
{
    if (const auto *interview = qobject_cast<const Interview *>(record))
        return reason(coordinator, interview);
    if (const auto *folder = qobject_cast<const InterviewFolder *>(record))
        return reason(coordinator, folder);
    if (const auto *role = qobject_cast<const JobPosting *>(record))
        return reason(coordinator, role);
    if (const auto *organization = qobject_cast<const Organization *>(record))
        return reason(coordinator, organization);
    return {};
}

} // namespace LiveGuard
