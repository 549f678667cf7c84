// SPDX-License-Identifier: MIT
#include "integrations/InboxProvider.h"

namespace InboxProviders {

QString rawValue(InboxProvider provider)
{
    switch (provider) {
    case InboxProvider::gmail: return QStringLiteral("gmail");
    case InboxProvider::outlook: return QStringLiteral("outlook");
    case InboxProvider::yahoo: return QStringLiteral("yahoo");
    case InboxProvider::icloud: return QStringLiteral("icloud");
    case InboxProvider::imap: return QStringLiteral("imap");
    }
    return {};
}

std::optional<InboxProvider> fromRawValue(const QString &raw)
{
    for (InboxProvider p : kAll) {
        if (rawValue(p) == raw)
            return p;
    }
    return std::nullopt;
}

QString displayName(InboxProvider provider)
{
    switch (provider) {
    case InboxProvider::gmail: return QStringLiteral("Gmail");
    case InboxProvider::outlook: return QStringLiteral("Outlook");
    case InboxProvider::yahoo: return QStringLiteral("Yahoo Mail");
    case InboxProvider::icloud: return QStringLiteral("iCloud Mail");
    case InboxProvider::imap: return QStringLiteral("IMAP / Other");
    }
    return {};
}

bool canConnect(InboxProvider provider)
{
    return provider == InboxProvider::gmail || provider == InboxProvider::outlook;
}

} // namespace InboxProviders
