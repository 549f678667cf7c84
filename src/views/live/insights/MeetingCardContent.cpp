// SPDX-License-Identifier: MIT
#include "MeetingCardContent.h"

#include "Utilities/Localization.h"
#include "model/RawEnum.h"

namespace {

QColor fromHsb(double h, double s, double b)
{
    return QColor::fromHsvF(float(h), float(s), float(b));
}

} // namespace

QString MeetingCardContent::nameOf(MeetingPlatform platform)
{
    switch (platform) {
    case MeetingPlatform::Zoom: return QStringLiteral("Zoom");
    case MeetingPlatform::Teams: return QStringLiteral("Microsoft Teams");
    case MeetingPlatform::Meet: return QStringLiteral("Google Meet");
    case MeetingPlatform::Unknown: break;
    }
    return localizeText(QStringLiteral("Unknown Platform"), QStringLiteral("Неизвестная платформа"));
}

MeetingCardContent MeetingCardContent::of(const MeetingInfo &meeting)
{
    MeetingCardContent c;
    c.platform = rawValue(meeting.platform);
    c.platformName = nameOf(meeting.platform);
    switch (meeting.platform) {
    case MeetingPlatform::Zoom:
        c.logoName = QStringLiteral("PlatformZoom");
        c.accent = fromHsb(0.58, 0.75, 0.85);
        break;
    case MeetingPlatform::Teams:
        c.logoName = QStringLiteral("PlatformTeams");
        c.accent = fromHsb(0.68, 0.70, 0.82);
        break;
    case MeetingPlatform::Meet:
        c.logoName = QStringLiteral("PlatformMeet");
        c.accent = fromHsb(0.46, 0.75, 0.85);
        break;
    case MeetingPlatform::Unknown:
        c.logoName = QStringLiteral("PlatformUnknown");
        c.accent = fromHsb(0.74, 0.50, 0.75);
        break;
    }
    c.participantCountText = QString::number(meeting.participantCount);
    c.qualityText = displayName(meeting.connectionQuality);
    switch (meeting.connectionQuality) {
    case ConnectionQuality::Excellent:
        c.qualitySymbol = QStringLiteral("wifi");
        c.qualityTint = fromHsb(0.44, 0.65, 0.80);
        break;
    case ConnectionQuality::Good:
        c.qualitySymbol = QStringLiteral("wifi");
        c.qualityTint = fromHsb(0.50, 0.70, 0.85);
        break;
    case ConnectionQuality::Fair:
        c.qualitySymbol = QStringLiteral("wifi.exclamationmark");
        c.qualityTint = fromHsb(0.10, 0.75, 0.90);
        break;
    case ConnectionQuality::Poor:
        c.qualitySymbol = QStringLiteral("wifi.slash");
        c.qualityTint = fromHsb(0.95, 0.70, 0.85);
        break;
    }
    c.visibleParticipants = meeting.participants.mid(0, kVisibleParticipants);
    const qsizetype overflow = meeting.participants.size() - c.visibleParticipants.size();
    if (overflow > 0)
        c.overflowText = QLatin1Char('+') + QString::number(overflow);
    return c;
}

QVariantMap MeetingCardContent::toVariantMap() const
{
    return {
        {QStringLiteral("platform"), platform},
        {QStringLiteral("platformName"), platformName},
        {QStringLiteral("logoName"), logoName},
        {QStringLiteral("accent"), accent},
        {QStringLiteral("participantCountText"), participantCountText},
        {QStringLiteral("qualityText"), qualityText},
        {QStringLiteral("qualitySymbol"), qualitySymbol},
        {QStringLiteral("qualityTint"), qualityTint},
        {QStringLiteral("visibleParticipants"), visibleParticipants},
        {QStringLiteral("overflowText"), overflowText},
    };
}
