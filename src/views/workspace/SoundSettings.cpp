// SPDX-License-Identifier: MIT
#include "SoundSettings.h"

#include "Utilities/Localization.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace SoundSettings {

std::optional<Program> find(const QStringList &searchPaths)
{
    const QString gnome = QStandardPaths::findExecutable(QStringLiteral("gnome-control-center"), searchPaths);
    if (!gnome.isEmpty())
        return Program{gnome, {QStringLiteral("sound")}};
    const QString mixer = QStandardPaths::findExecutable(QStringLiteral("pavucontrol"), searchPaths);
    if (!mixer.isEmpty())
        return Program{mixer, {}};
    return std::nullopt;
}

QString unavailableHint(const std::optional<Program> &found)
{
    if (found) {
        const QString name = QFileInfo(found->path).fileName();
        return localizeText(QStringLiteral("The sound settings (%1) could not be started.").arg(name),
                            QStringLiteral("Не удалось запустить настройки звука (%1).").arg(name));
    }
    return localizeText(
        QStringLiteral("No sound settings program was found. Install pavucontrol (the package \"pavucontrol\") or "
                       "GNOME Settings (\"gnome-control-center\") to choose the microphone and the output."),
        QStringLiteral("Программа настроек звука не найдена. Установите pavucontrol (пакет «pavucontrol») или "
                       "«Параметры» GNOME («gnome-control-center»), чтобы выбрать микрофон и устройство вывода."));
}

} // namespace SoundSettings
