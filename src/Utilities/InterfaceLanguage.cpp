// SPDX-License-Identifier: MIT
#include "Utilities/InterfaceLanguage.h"

#include "Utilities/Localization.h"
#include "Utilities/UserDefaults.h"

InterfaceLanguage::InterfaceLanguage(QObject *parent)
    : QObject(parent)
{
}

InterfaceLanguage &InterfaceLanguage::instance()
{
    static InterfaceLanguage language;
    return language;
}

QString InterfaceLanguage::code() const
{
    return Constants::appLanguageCode();
}

QString InterfaceLanguage::name() const
{
    return Constants::appLanguageName();
}

void InterfaceLanguage::setCode(const QString &code)
{
    const QString chosen = code.trimmed();
    if (chosen.isEmpty() || chosen == Constants::appLanguageCode())
        return;
    {
        const auto defaults = UserDefaults::open();
        defaults->setValue(QLatin1String(Constants::kAppLanguageKey), chosen);
        defaults->setValue(QLatin1String(Constants::kCatalogueLanguagesKey), QStringList{chosen});
        defaults->sync();
    }
    Q_EMIT codeChanged();
}

QString InterfaceLanguage::localizeText(const QString &english, const QString &russian) const
{
    return ::localizeText(english, russian);
}

QString InterfaceLanguage::catalogueText(const QString &english) const
{
    return ::catalogueText(english);
}
