// SPDX-License-Identifier: MIT
#include "ProfileLinkEntry.h"

#include "ProfileLinks.h"
#include "Utilities/Blanks.h"

void ProfileLinkEntry::setInput(const QString &text)
{
    if (m_input == text)
        return;
    m_input = text;
    Q_EMIT inputChanged();
    setError(QString());
}

bool ProfileLinkEntry::canAdd() const
{
    return !Blanks::trimmed(m_input).isEmpty();
}

QVariantList ProfileLinkEntry::rows() const
{
    QVariantList out;
    for (const QString &link : m_links) {
        out << QVariantMap{{QStringLiteral("url"), link},
                           {QStringLiteral("label"), ProfileLinks::label(link)},
                           {QStringLiteral("icon"), ProfileLinks::icon(link)}};
    }
    return out;
}

void ProfileLinkEntry::add()
{
    if (!canAdd())
        return;
    const std::optional<QString> link = ProfileLinks::normalized(m_input);
    if (!link) {
        // Kept in the field, so that it can be corrected.
        setError(ProfileLinks::refusalText());
        return;
    }
    if (!m_links.contains(*link))
        setLinks(m_links + QStringList{*link});
    setInput(QString());
}

void ProfileLinkEntry::remove(const QString &link)
{
    QStringList kept = m_links;
    kept.removeAll(link);
    setLinks(kept);
}

void ProfileLinkEntry::setLinks(const QStringList &links)
{
    if (m_links == links)
        return;
    m_links = links;
    Q_EMIT linksChanged();
}

void ProfileLinkEntry::setError(const QString &text)
{
    if (m_error == text)
        return;
    m_error = text;
    Q_EMIT errorChanged();
}
