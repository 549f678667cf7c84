// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QCoreApplication;
class QTranslator;

/// The interface language, the language names used in prompts, and the texts the user sees.
///
/// Every text exists in English and Russian: most are picked by localizeText() from an
/// English and a Russian literal; display names of enumerations and a few fixed words come
/// from the translation catalogue (Qt's .ts/.qm files, keyed by the English text).
namespace Constants {

/// User-defaults key holding the chosen interface language code.
inline constexpr auto kAppLanguageKey = "AppLanguage";
/// User-defaults key holding the languages the catalogue is loaded in at start (a
/// one-element list written together with "AppLanguage").
inline constexpr auto kCatalogueLanguagesKey = "CatalogueLanguages";

/// @return the interface language code: "AppLanguage" exactly as stored when it holds a
/// text; else the first preferred system language cut at its first "-"; else "en".
[[nodiscard]] QString appLanguageCode();
/// @return the code from an ordered list of preferred languages ("de-DE" gives "de"),
/// or "en" for an empty list.
[[nodiscard]] QString languageCodeFromPreferred(const QStringList &preferred);
/// @return the user's preferred languages as the system gave them at start ("de-DE", …).
[[nodiscard]] QStringList preferredLanguages();

/// @return the English name of a language code: the fixed table for "ru", "fr", "de",
/// "es", "it", "ja", "ko", "ar", "pt", "zh", "en" (compared exactly); else the system's
/// name of that code; "English" when it has none.
[[nodiscard]] QString languageName(const QString &code);
/// @return the English name of the interface language.
[[nodiscard]] QString appLanguageName();
/// @return the English name of the translation target language.
[[nodiscard]] QString translationTargetLanguageName();
/// @return the sentence appended to model prompts asking for the interface language;
/// empty for English.
[[nodiscard]] QString languageInstruction();

} // namespace Constants

/// @return the catalogue's text for the English text @p english in the loaded language,
/// or @p english itself when the catalogue has none.
[[nodiscard]] QString catalogueText(const QString &english);

/// @brief The text picker: @p russian when the interface language code begins with "ru"
/// (any case), else @p english. A text given without its Russian form (@p russian empty)
/// is the catalogue's translation of @p english, or @p english when it has none.
[[nodiscard]] QString localizeText(const QString &english, const QString &russian);

/// @return whether any Unicode scalar of @p text is not a letter or a mark.
[[nodiscard]] bool containsNonLetterScalar(const QString &text);

/// @return true when @p name is absent, blank, or (trimmed) "Unknown" or the catalogue's
/// "Unknown", ignoring case.
[[nodiscard]] bool isUnknownPlaceholder(const std::optional<QString> &name);
/// @return @p name trimmed, or the catalogue's "Unknown" for a placeholder.
[[nodiscard]] QString displayNameOrUnknown(const std::optional<QString> &name);
/// @return @p name trimmed, or the catalogue's "My Team" when it is absent, blank or the
/// default organization's name.
[[nodiscard]] QString organizationDisplayName(const std::optional<QString> &name);

namespace Localization {

/// @brief Loads the catalogue of the language chosen for this launch ("CatalogueLanguages",
/// else the system's) into @p app. @return the installed translator, owned by @p app, or
/// nullptr when no catalogue exists for that language (English).
QTranslator *installCatalogue(QCoreApplication *app);
/// @brief Loads Qt's own translations of @p languageCode (its standard buttons and the Qt Quick
/// dialogs' texts) from Qt's translations folder into @p app, for the catalogue's language.
/// @return the installed translators, owned by @p app (none when Qt has no such files).
QList<QTranslator *> installQtTranslations(QCoreApplication *app, const QString &languageCode);
/// @return the path of the compiled catalogue for @p languageCode, or an empty text.
[[nodiscard]] QString cataloguePath(const QString &languageCode);

} // namespace Localization
