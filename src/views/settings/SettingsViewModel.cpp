// SPDX-License-Identifier: MIT
#include "SettingsViewModel.h"

#include "AudioSettingsTabModel.h"
#include "DataSettingsTabModel.h"
#include "PreferencesTabModel.h"
#include "Utilities/InterfaceLanguage.h"
#include "Utilities/Localization.h"
#include "Utilities/Logging.h"
#include "Utilities/UserDefaults.h"
#include "model/ModelContext.h"
#include "platform/core/Relauncher.h"

#include <QLocale>

VELQ_LOGGING_CATEGORY(lcSettings, "settings")

const QStringList &SettingsViewModel::languageCodes()
{
    static const QStringList codes{QStringLiteral("en"), QStringLiteral("ru")};
    return codes;
}

SettingsViewModel::SettingsViewModel(AuthService &auth, ModelContext &context, InterviewCoordinator *coordinator,
                                     CalendarAccess *calendar, Settings settings, QObject *parent)
    : QObject(parent)
    , m_settings(std::move(settings))
{
    if (!m_settings.systemLanguages)
        m_settings.systemLanguages = [] { return QLocale::system().uiLanguages(); };
    if (!m_settings.relaunch)
        m_settings.relaunch = [] { return Relauncher::relaunch(); };
    const Clock &clock = m_settings.clock ? *m_settings.clock : context.clock();
    m_preferences = new PreferencesTabModel(auth, clock, this);

    AccountSettingsTabModel::Settings account;
    account.sleeper = m_settings.sleeper;
    account.openUrl = m_settings.openUrl;
    m_account = new AccountSettingsTabModel(auth, context, coordinator, std::move(account), this);

    AudioSettingsTabModel::Settings audio;
    audio.sleeper = m_settings.sleeper;
    audio.searchPaths = m_settings.searchPaths;
    // The screen-recording row's "Relaunch VELQ to Apply" restarts as "Restart Now" does.
    audio.relaunch = [this] { restartNow(); };
    m_audio = new AudioSettingsTabModel(calendar, std::move(audio), this);

    DataSettingsTabModel::Settings data;
    data.clock = &clock;
    data.sleeper = m_settings.sleeper;
    data.saveFolder = m_settings.saveFolder;
    m_data = new DataSettingsTabModel(auth, context, coordinator, std::move(data), this);

    connect(&InterfaceLanguage::instance(), &InterfaceLanguage::codeChanged, this, &SettingsViewModel::languageChanged);
}

SettingsViewModel::~SettingsViewModel() = default;

void SettingsViewModel::setCurrentTab(Tab tab)
{
    if (tab == m_currentTab)
        return;
    m_currentTab = tab;
    Q_EMIT currentTabChanged();
}

QString SettingsViewModel::language() const
{
    return UserDefaults::open()->value(QLatin1String(Constants::kAppLanguageKey)).toString();
}

int SettingsViewModel::languageIndex() const
{
    return int(languageCodes().indexOf(language()));
}

QString SettingsViewModel::firstLanguage(const QStringList &systemLanguages)
{
    QStringList named = systemLanguages;
    // "C" and "POSIX" name no language: they stand for no preference.
    named.removeIf([](const QString &code) {
        return code.isEmpty() || code == QLatin1String("C") || code == QLatin1String("POSIX");
    });
    return Constants::languageCodeFromPreferred(named);
}

void SettingsViewModel::shown()
{
    if (!language().isEmpty())
        return;
    const QString code = firstLanguage(m_settings.systemLanguages());
    {
        const auto defaults = UserDefaults::open();
        defaults->setValue(QLatin1String(Constants::kAppLanguageKey), code);
        defaults->sync();
    }
    qCInfo(lcSettings, "SettingsView.ensureAppLanguage stored=%s", qUtf8Printable(code));
    Q_EMIT languageChanged();
    Q_EMIT InterfaceLanguage::instance().codeChanged();
}

void SettingsViewModel::chooseLanguage(const QString &code)
{
    if (!languageCodes().contains(code) || code == language())
        return;
    // Stores "AppLanguage" (the texts follow at once) and the catalogue's language for the
    // next start, and announces the change.
    InterfaceLanguage::instance().setCode(code);
    if (language() != code) {
        // The interface language was already this code without being stored (taken from the
        // system): store it all the same.
        const auto defaults = UserDefaults::open();
        defaults->setValue(QLatin1String(Constants::kAppLanguageKey), code);
        defaults->setValue(QLatin1String(Constants::kCatalogueLanguagesKey), QStringList{code});
        defaults->sync();
    }
    Q_EMIT languageChanged();
    setRestartError({});
    setShowRestartAlert(true);
}

void SettingsViewModel::restartNow()
{
    setShowRestartAlert(false);
    const QString failure = m_settings.relaunch();
    setRestartError(failure);
}

void SettingsViewModel::later()
{
    setShowRestartAlert(false);
}

void SettingsViewModel::setShowRestartAlert(bool on)
{
    if (on == m_showRestartAlert)
        return;
    m_showRestartAlert = on;
    Q_EMIT showRestartAlertChanged();
}

void SettingsViewModel::setRestartError(const QString &text)
{
    if (text == m_restartError)
        return;
    m_restartError = text;
    Q_EMIT restartErrorChanged();
}
