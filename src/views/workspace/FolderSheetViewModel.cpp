// SPDX-License-Identifier: MIT
#include "FolderSheetViewModel.h"

#include "auth/AuthService.h"
#include "model/InterviewFolder.h"
#include "model/ModelContext.h"
#include "model/User.h"
#include "Utilities/Clock.h"
#include "Utilities/Localization.h"

#include <QHash>
#include <QUuid>

#include <cmath>
#include <limits>

namespace {

/// White space other than line breaks: blanks, tabs and the other space separators.
bool isSpaceNotBreak(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

} // namespace

FolderSheetViewModel::FolderSheetViewModel(AuthService &auth, ModelContext &context, InterviewFolder *existingFolder,
                                           const Clock *clock, QObject *parent)
    : QObject(parent)
    , m_auth(&auth)
    , m_context(&context)
    , m_folder(existingFolder)
    , m_clock(clock ? clock : &Clock::system())
    , m_isRename(existingFolder != nullptr)
{
    if (existingFolder) {
        // Values outside the tables are kept as they are.
        m_name = existingFolder->name();
        m_selectedIcon = existingFolder->iconName();
        m_selectedHue = existingFolder->colorHue();
    }
}

void FolderSheetViewModel::setName(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    Q_EMIT nameChanged();
}

QString FolderSheetViewModel::trimmedName() const
{
    qsizetype start = 0;
    qsizetype end = m_name.size();
    while (start < end && isSpaceNotBreak(m_name.at(start)))
        ++start;
    while (end > start && isSpaceNotBreak(m_name.at(end - 1)))
        --end;
    return m_name.mid(start, end - start);
}

QString FolderSheetViewModel::nameMessage() const
{
    if (canSave())
        return {};
    if (m_isRename)
        return localizeText(QStringLiteral("A name can't be empty. The old name is kept."),
                            QStringLiteral("Название не может быть пустым. Прежнее название сохранено."));
    if (m_triedBlankSave)
        return localizeText(QStringLiteral("Enter a name for the folder."), QStringLiteral("Введите название папки."));
    return {};
}

void FolderSheetViewModel::setSelectedIcon(const QString &icon)
{
    if (m_selectedIcon == icon)
        return;
    m_selectedIcon = icon;
    Q_EMIT selectedIconChanged();
}

void FolderSheetViewModel::setSelectedHue(double hue)
{
    if (m_selectedHue == hue)
        return;
    m_selectedHue = hue;
    Q_EMIT selectedHueChanged();
}

QStringList FolderSheetViewModel::iconOptions()
{
    return {QStringLiteral("folder.fill"), QStringLiteral("tray.full.fill"), QStringLiteral("archivebox.fill"),
            QStringLiteral("star.fill"),   QStringLiteral("heart.fill"),     QStringLiteral("flag.fill"),
            QStringLiteral("tag.fill"),    QStringLiteral("bookmark.fill"),  QStringLiteral("person.2.fill")};
}

QString FolderSheetViewModel::iconLabel(const QString &symbol) const
{
    static const QHash<QString, std::pair<const char16_t *, const char16_t *>> labels = {
        {QStringLiteral("folder.fill"), {u"Folder", u"Папка"}},
        {QStringLiteral("tray.full.fill"), {u"Tray", u"Лоток"}},
        {QStringLiteral("archivebox.fill"), {u"Archive box", u"Архивная коробка"}},
        {QStringLiteral("star.fill"), {u"Star", u"Звезда"}},
        {QStringLiteral("heart.fill"), {u"Heart", u"Сердце"}},
        {QStringLiteral("flag.fill"), {u"Flag", u"Флажок"}},
        {QStringLiteral("tag.fill"), {u"Tag", u"Ярлык"}},
        {QStringLiteral("bookmark.fill"), {u"Bookmark", u"Закладка"}},
        {QStringLiteral("person.2.fill"), {u"People", u"Люди"}},
    };
    const auto it = labels.constFind(symbol);
    if (it == labels.constEnd())
        return localizeText(QStringLiteral("Icon"), QStringLiteral("Значок"));
    return localizeText(QString::fromUtf16(it->first), QString::fromUtf16(it->second));
}

QVariantList FolderSheetViewModel::hueOptions()
{
    return {0.0, 0.08, 0.12, 0.28, 0.4, 0.56, 0.64, 0.74, 0.88};
}

bool FolderSheetViewModel::isHueSelected(double hue) const
{
    return std::abs(hue - m_selectedHue) < 0.01;
}

bool FolderSheetViewModel::save()
{
    const QString name = trimmedName();
    if (name.isEmpty()) {
        if (!m_triedBlankSave) {
            m_triedBlankSave = true;
            Q_EMIT nameChanged();
        }
        return false;
    }
    const QDateTime now = m_clock->now();
    if (m_isRename) {
        if (!m_folder || m_folder->isDeleted())
            return false;
        m_folder->setName(name);
        m_folder->setIconName(m_selectedIcon);
        m_folder->setColorHue(m_selectedHue);
        m_folder->setUpdatedAt(now);
        Q_EMIT dismissRequested();
        return true;
    }
    User *user = m_auth ? m_auth->currentUser() : nullptr;
    if (!user || !m_context)
        return false;
    std::optional<qint64> highest;
    for (const InterviewFolder *folder : user->interviewFolders()) {
        if (!highest || folder->sortOrder() > *highest)
            highest = folder->sortOrder();
    }
    InterviewFolder::Fields f;
    f.syncID = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    f.user = user;
    f.name = name;
    f.iconName = m_selectedIcon;
    f.colorHue = m_selectedHue;
    // One past the highest; a highest that cannot grow any more is shared.
    f.sortOrder = !highest ? 0 : (*highest == std::numeric_limits<qint64>::max() ? *highest : *highest + 1);
    f.createdAt = now;
    f.updatedAt = now;
    InterviewFolder *folder = m_context->insert(new InterviewFolder(f));
    folder->setOrganization(m_auth->activeOrganization());
    Q_EMIT dismissRequested();
    return true;
}
