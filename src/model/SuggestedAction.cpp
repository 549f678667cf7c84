// SPDX-License-Identifier: MIT
#include "model/SuggestedAction.h"

#include "Utilities/Localization.h"

// Builds a button's text from the action's kind: the translated pattern is looked up first, then
// its %1 is filled with the status name or the e-mail's title.
QString SuggestedAction::label() const
{
    switch (kind) {
    case Kind::MoveToStatus: return catalogueText(QStringLiteral("Move to %1")).arg(displayName(status));
    case Kind::SendEmail: return catalogueText(QStringLiteral("Send %1")).arg(title(intent));
    case Kind::ScheduleInterview: return catalogueText(QStringLiteral("Schedule Interview"));
    case Kind::OpenCandidate: return catalogueText(QStringLiteral("View Candidate"));
    }
    // Reached only when kind holds a value outside the enumerators; the text is then a null
    // string.
    return {};
}
