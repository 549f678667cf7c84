// SPDX-License-Identifier: MIT
#pragma once

#include "model/TeamMemberRole.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

/// @brief An invitation into an organization, carried by a "velqai://invite" link.
///
/// Links are outside input: parsing checks every value (icon name, hue, lengths) and
/// never uses one to build a path or a query of any kind.
struct OrganizationInvitePayload
{
    /// Longest organization or inviter name kept from a link, in user-perceived characters.
    static constexpr qsizetype kMaxNameLength = 120;
    /// Longest e-mail address kept from a link.
    static constexpr qsizetype kMaxEmailLength = 254;

    QString organizationName;
    QString organizationIconName;
    double organizationHue = 0.52;
    TeamMemberRole role = TeamMemberRole::Recruiter;
    std::optional<QString> inviteeEmail;
    std::optional<QString> inviterName;
    std::optional<QString> inviterEmail;

    friend bool operator==(const OrganizationInvitePayload &, const OrganizationInvitePayload &) = default;

    /// @return the "velqai://invite?org=…&icon=…&hue=…&role=…" link, with optional
    /// "invitee", "inviter_name" and "inviter_email" when they are not blank.
    [[nodiscard]] QUrl inviteURL() const;
    /// @return the invitation text with the link, in the interface's language.
    [[nodiscard]] QString inviteBody() const;

    /// Tells whether an icon name is one of the app's symbols.
    using SymbolCheck = std::function<bool(const QString &)>;
    /// @return the invitation in @p url, or nullopt when it is not a usable invite link.
    /// An icon that @p isKnownSymbol rejects (by default: anything not shaped like a symbol
    /// name) becomes the default icon; the hue is clamped to 0…1; names are capped.
    [[nodiscard]] static std::optional<OrganizationInvitePayload> fromUrl(const QUrl &url,
                                                                          const SymbolCheck &isKnownSymbol = {});
};
