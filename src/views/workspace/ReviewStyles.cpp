// SPDX-License-Identifier: MIT
#include "ReviewStyles.h"

#include "Utilities/Localization.h"

namespace ReviewStyles {

QString statusTint(PipelineStatus status)
{
    switch (status) {
    case PipelineStatus::New:
        return QStringLiteral("teal");
    case PipelineStatus::Screening:
        return QStringLiteral("orange");
    case PipelineStatus::Interviewed:
        return QStringLiteral("purple");
    case PipelineStatus::Offered:
        return QStringLiteral("green");
    case PipelineStatus::Rejected:
        break;
    }
    return QStringLiteral("red");
}

QString recommendationTint(MatchResult::Recommendation recommendation)
{
    using R = MatchResult::Recommendation;
    switch (recommendation) {
    case R::StrongMatch:
        return QStringLiteral("green");
    case R::GoodMatch:
        return QStringLiteral("teal");
    case R::PartialMatch:
        return QStringLiteral("orange");
    case R::WeakMatch:
        break;
    }
    return QStringLiteral("red");
}

QString recommendationLabel(MatchResult::Recommendation recommendation)
{
    using R = MatchResult::Recommendation;
    switch (recommendation) {
    case R::StrongMatch:
        return localizeText(QStringLiteral("Strong Match"), QStringLiteral("Сильное совпадение"));
    case R::GoodMatch:
        return localizeText(QStringLiteral("Good Match"), QStringLiteral("Хорошее совпадение"));
    case R::PartialMatch:
        return localizeText(QStringLiteral("Partial Match"), QStringLiteral("Частичное совпадение"));
    case R::WeakMatch:
        break;
    }
    return localizeText(QStringLiteral("Weak Match"), QStringLiteral("Слабое совпадение"));
}

} // namespace ReviewStyles
