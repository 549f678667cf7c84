// SPDX-License-Identifier: MIT
#pragma once

#include "model/MeetingInfo.h"

#include <QColor>
#include <QStringList>
#include <QVariantMap>

/// @brief What the meeting card shows of one detected call: the platform's name, logo
/// and accent, the participant count, the connection's text, symbol and tint, and at most
/// four participant names with a "+N" chip for the rest.
struct MeetingCardContent
{
    /// How many participant names the card lists before it sums up the rest.
    static constexpr int kVisibleParticipants = 4;

    QString platform;        ///< "zoom", "teams", "meet", "unknown"
    QString platformName;    ///< in the interface language for an unknown platform ("Unknown Platform", "Неизвестная платформа")
    QString logoName;        ///< "PlatformZoom", …
    QColor accent;
    QString participantCountText;
    QString qualityText;     ///< the connection's display name in the interface language ("Excellent", "Отлично", …)
    QString qualitySymbol;
    QColor qualityTint;
    QStringList visibleParticipants;
    QString overflowText;    ///< "+3", or empty when every name is listed

    [[nodiscard]] static MeetingCardContent of(const MeetingInfo &meeting);
    /// The name shown for @p platform: "Zoom", "Microsoft Teams", "Google Meet" (the same in
    /// every language), or "Unknown Platform" in the interface language.
    [[nodiscard]] static QString nameOf(MeetingPlatform platform);
    /// For QML: every field by its name.
    [[nodiscard]] QVariantMap toVariantMap() const;
};
