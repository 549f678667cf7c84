// SPDX-License-Identifier: MIT
#include "Utilities/Localization.h"

#include "Utilities/Constants.h"
#include "Utilities/Logging.h"
#include "Utilities/UserDefaults.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

/// The catalogue's context: every catalogue entry lives under this one name.
constexpr auto kCatalogueContext = "VELQ";

bool equalsIgnoringCase(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

namespace Constants {

QStringList preferredLanguages()
{
    // The system's languages come from the environment the program started with, so they are
    // worked out once: with no language chosen in the app, every localized text asks for them.
    static const QStringList languages = [] {
        QStringList out;
        for (const QString &language : QLocale::system().uiLanguages()) {
            // "C" and "POSIX" name no language; they stand for no preference.
            if (language != QLatin1String("C") && language != QLatin1String("POSIX"))
                out.append(language);
        }
        return out;
    }();
    return languages;
}

QString languageCodeFromPreferred(const QStringList &preferred)
{
    if (preferred.isEmpty())
        return QStringLiteral("en");
    const QString &first = preferred.constFirst();
    const qsizetype dash = first.indexOf(QLatin1Char('-'));
    return dash < 0 ? first : first.left(dash);
}

QString appLanguageCode()
{
    // Read at every call, through one settings object per thread: opening one costs far more
    // than the read, and instances of one process share what is written at once.
    thread_local const std::unique_ptr<QSettings> defaults = UserDefaults::open();
    const QVariant stored = defaults->value(QLatin1String(kAppLanguageKey));
    if (stored.typeId() == QMetaType::QString)
        return stored.toString();
    return languageCodeFromPreferred(preferredLanguages());
}

QString languageName(const QString &code)
{
    static const QHash<QString, QString> table = {
        {QStringLiteral("ru"), QStringLiteral("Russian")},  {QStringLiteral("fr"), QStringLiteral("French")},
        {QStringLiteral("de"), QStringLiteral("German")},   {QStringLiteral("es"), QStringLiteral("Spanish")},
        {QStringLiteral("it"), QStringLiteral("Italian")},  {QStringLiteral("ja"), QStringLiteral("Japanese")},
        {QStringLiteral("ko"), QStringLiteral("Korean")},   {QStringLiteral("ar"), QStringLiteral("Arabic")},
        {QStringLiteral("pt"), QStringLiteral("Portuguese")}, {QStringLiteral("zh"), QStringLiteral("Chinese")},
        {QStringLiteral("en"), QStringLiteral("English")},
    };
    if (const auto it = table.constFind(code); it != table.constEnd())
        return *it;
    // Qt names languages in English only, which is what prompts need anyway.
    const QLocale locale(code);
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage)
        return QStringLiteral("English");
    QString name = QLocale::languageToString(locale.language());
    const bool namesRegion = code.contains(QLatin1Char('-')) || code.contains(QLatin1Char('_'));
    if (namesRegion && locale.territory() != QLocale::AnyTerritory)
        name += QStringLiteral(" (") + QLocale::territoryToString(locale.territory()) + QLatin1Char(')');
    return name;
}

QString appLanguageName()
{
    return languageName(appLanguageCode());
}

QString translationTargetLanguageName()
{
    return languageName(translationTargetLanguageCode());
}

QString languageInstruction()
{
    const QString name = appLanguageName();
    if (name == QLatin1String("English"))
        return {};
    return QStringLiteral("\n\nIMPORTANT: Respond entirely in ") + name
        + QStringLiteral(". All titles, body text, reasoning, labels, suggestions, strengths, concerns, and "
                         "recommendations must be written in ")
        + name + QLatin1Char('.');
}

} // namespace Constants

QString catalogueText(const QString &english)
{
    // The catalogue is keyed by C strings of UTF-8. A text holding U+0000 or a lone
    // surrogate has no entry, and handing it over would look up (and give back, when there
    // is no entry) something else: what comes before the U+0000, or U+FFFD in place of the
    // surrogate.
    if (english.contains(QChar(u'\0')) || !english.isValidUtf16())
        return english;
    const QByteArray key = english.toUtf8();
    return QCoreApplication::translate(kCatalogueContext, key.constData());
}

QString localizeText(const QString &english, const QString &russian)
{
    // The pair given here is the text meant for this place; the catalogue, keyed by the
    // English text alone, may hold the same words for another use ("Name" of a role, "Flag"
    // as a verb). It serves only a text given without its Russian form.
    if (russian.isEmpty())
        return catalogueText(english);
    if (Constants::appLanguageCode().toLower().startsWith(QLatin1String("ru")))
        return russian;
    return english;
}

bool containsNonLetterScalar(const QString &text)
{
    const QList<uint> scalars = text.toUcs4();
    return std::any_of(scalars.cbegin(), scalars.cend(),
                       [](uint scalar) { return !QChar::isLetter(scalar) && !QChar::isMark(scalar); });
}

bool isUnknownPlaceholder(const std::optional<QString> &name)
{
    if (!name)
        return true;
    const QString trimmed = name->trimmed();
    if (trimmed.isEmpty())
        return true;
    return equalsIgnoringCase(trimmed, QStringLiteral("Unknown"))
        || equalsIgnoringCase(trimmed, catalogueText(QStringLiteral("Unknown")));
}

QString displayNameOrUnknown(const std::optional<QString> &name)
{
    if (isUnknownPlaceholder(name))
        return catalogueText(QStringLiteral("Unknown"));
    return name->trimmed();
}

QString organizationDisplayName(const std::optional<QString> &name)
{
    const QString myTeam = catalogueText(QStringLiteral("My Team"));
    const QString trimmed = name ? name->trimmed() : QString();
    if (trimmed.isEmpty() || equalsIgnoringCase(trimmed, QStringLiteral("My Team")) || equalsIgnoringCase(trimmed, myTeam))
        return myTeam;
    return trimmed;
}

namespace Localization {

QString cataloguePath(const QString &languageCode)
{
    const QString code = languageCode.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0).toLower();
    if (code.isEmpty() || code.contains(QLatin1Char('/')) || code.contains(QLatin1Char('.')))
        return {};
    const QString path = QStringLiteral(":/i18n/velq_") + code + QStringLiteral(".qm");
    return QFile::exists(path) ? path : QString();
}

QTranslator *installCatalogue(QCoreApplication *app)
{
    const QVariant chosen = UserDefaults::open()->value(QLatin1String(Constants::kCatalogueLanguagesKey));
    QStringList languages = chosen.toStringList();
    if (languages.isEmpty())
        languages = Constants::preferredLanguages();
    // Only the first language counts: English, the source language, has no catalogue.
    const QString language = languages.value(0);
    const QString path = cataloguePath(language);
    if (path.isEmpty())
        return nullptr;
    auto *translator = new QTranslator(app);
    if (!translator->load(path) || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    qCInfo(lcApp, "Localization.installCatalogue language=%s", qPrintable(language));
    return translator;
}

QList<QTranslator *> installQtTranslations(QCoreApplication *app, const QString &languageCode)
{
    const QString code = languageCode.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0).toLower();
    if (code.isEmpty() || code.contains(QLatin1Char('/')) || code.contains(QLatin1Char('.')))
        return {};
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    QList<QTranslator *> installed;
    // Qt's own texts: the standard buttons (qtbase) and the Qt Quick controls' (qtdeclarative).
    for (const QString &module : {QStringLiteral("qtbase"), QStringLiteral("qtdeclarative")}) {
        auto *translator = new QTranslator(app);
        const QString file = module + QLatin1Char('_') + code;
        if (translator->load(file, folder) && QCoreApplication::installTranslator(translator)) {
            installed.append(translator);
            continue;
        }
        qCWarning(lcApp, "Localization.installQtTranslations missing=%s in %s", qPrintable(file), qPrintable(folder));
        delete translator;
    }
    return installed;
}

} // namespace Localization
