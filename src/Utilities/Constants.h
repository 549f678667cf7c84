// SPDX-License-Identifier: MIT
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

/// A configuration map: name to raw value.
using ConfigMap = QHash<QString, QString>;

/// @brief Configuration of the app: keys, model names, switches, tuning values and
/// addresses.
///
/// Every setting is read through an ordered key list, usually the key and the same key
/// with the prefix "VITE_". For each key the process environment is read (afresh at every
/// lookup), then the `.env.local` map, then the property list compiled into the app; the
/// first value that survives normalizedValue() wins. Values marked "once" are computed on
/// first use and kept for the life of the process. Nothing here fails: a missing or
/// malformed value falls back to its default.
namespace Constants {

// --- lookup ------------------------------------------------------------------------------

/// @return the trimmed value, or nullopt when it is absent, blank, an unexpanded build
/// setting reference ("$(NAME)") or a placeholder ("xxxx", "…_xxxx", "…-xxxx", any case).
[[nodiscard]] std::optional<QString> normalizedValue(const std::optional<QString> &raw);

/// @return the first usable value over @p keys (each key: environment, `.env.local`,
/// property list), or nullopt.
[[nodiscard]] std::optional<QString> valueForAnyOf(const QStringList &keys);
/// @return the normalised value of one key from the three sources, or nullopt.
[[nodiscard]] std::optional<QString> valueForKey(const QString &key);
/// @return {key, "VITE_" + key}.
[[nodiscard]] QStringList withTwin(const QString &key);

/// @brief Parses `.env.local` text: NAME=value lines; "#" comments; no quoting, escapes,
/// "export" or expansion; a later line replaces an earlier one.
[[nodiscard]] ConfigMap parseDotEnv(const QString &contents);
/// @brief Looks for ".env.local" in @p folder and its five nearest ancestors and parses the
/// first one that is safe to read (owned by the user, not writable by group or others,
/// in a folder of the same kind) and valid UTF-8. @return an empty map when none is.
[[nodiscard]] ConfigMap loadDotEnv(const QString &folder);
/// @brief Reads the property list: the text values of a JSON object; other values are
/// ignored. Anything that is not a JSON object gives an empty map.
[[nodiscard]] ConfigMap parsePropertyList(const QByteArray &json);

/// The `.env.local` map, found from the folder this unit was built from (once).
[[nodiscard]] ConfigMap dotEnvValues();
/// The property list compiled into the app (once).
[[nodiscard]] ConfigMap infoPlistValues();

/// @brief Replaces the `.env.local` map and the property list of this process and
/// forgets every value computed once, so that a test runs against known sources
/// (never a developer's own `.env.local`).
void overrideSourcesForTesting(const ConfigMap &dotEnv, const ConfigMap &propertyList);

// --- typed readers -----------------------------------------------------------------------

/// @return true for "1", "true", "yes", "on"; false for "0", "false", "no", "off" (any
/// case); @p fallback for anything else or no value.
[[nodiscard]] bool boolForAnyOf(const QStringList &keys, bool fallback);
/// @return a decimal integer with an optional sign in the 64-bit range, or nullopt.
[[nodiscard]] std::optional<qint64> parseInteger(const QString &text);
/// @return a floating-point number in the C locale consuming the whole text, or nullopt.
[[nodiscard]] std::optional<double> parseDouble(const QString &text);
/// @return whether @p text, trimmed and lower-cased, is 2 or 3 letters.
[[nodiscard]] bool isValidLanguageCode(const QString &text);

// --- key table: read at each use ---------------------------------------------------------

[[nodiscard]] std::optional<QString> openAIAPIKey();
[[nodiscard]] std::optional<QString> geminiAPIKey();
/// "gpt-4o-transcribe" unless configured.
[[nodiscard]] QString transcriptionModel();
/// A valid language code, lower-cased, or nullopt (then no language is sent).
[[nodiscard]] std::optional<QString> transcriptionLanguage();
/// "gpt-4o-mini" unless configured.
[[nodiscard]] QString translationModel();
/// True unless switched off.
[[nodiscard]] bool translationStreamEnabled();
/// 1 to 8; 2 when unset, not an integer or not positive.
[[nodiscard]] int translationMaxBatchSegments();
/// At least 5 seconds; 30 when unset, unreadable or smaller.
[[nodiscard]] double insightFallbackIntervalSec();
/// The configured translation target, else the interface language code; trimmed and
/// lower-cased. Empty or "en" means that nothing is translated.
[[nodiscard]] QString translationTargetLanguageCode();

// --- key table: read once ----------------------------------------------------------------

[[nodiscard]] QString workOSClientID();
/// WORKOS_AUTH_PROVIDER, else a configured WORKOS_DIRECT_FALLBACK_PROVIDER, else "authkit".
[[nodiscard]] QString workOSAuthProvider();
/// "GoogleOAuth" unless configured.
[[nodiscard]] QString workOSDirectFallbackProvider();
/// The configured settings page, else the identity provider's dashboard.
[[nodiscard]] QUrl workOSAuthSettingsURL();
/// The backend address; empty when there is none (sync is off).
[[nodiscard]] QString convexURL();
[[nodiscard]] QString gmailClientID();
[[nodiscard]] QString gmailClientSecret();
[[nodiscard]] QString outlookClientID();
[[nodiscard]] QString outlookClientSecret();
/// "common" unless configured.
[[nodiscard]] QString outlookTenant();
[[nodiscard]] QUrl outlookAuthorizeURL();
[[nodiscard]] QUrl outlookTokenURL();

// --- pure forms of the values read once (for their rules) --------------------------------

/// @return @p provider, else @p fallbackProvider, else "authkit".
[[nodiscard]] QString resolveWorkOSAuthProvider(const std::optional<QString> &provider,
                                                const std::optional<QString> &fallbackProvider);
/// @return @p configured, trimmed, when it is a URL with a scheme and a host; else the dashboard.
[[nodiscard]] QUrl resolveWorkOSAuthSettingsURL(const std::optional<QString> &configured);

// --- fixed endpoints ---------------------------------------------------------------------

[[nodiscard]] QUrl openAIChatURL();
[[nodiscard]] QUrl openAITranscriptionURL();
[[nodiscard]] QUrl privacyURL();
[[nodiscard]] QUrl termsURL();
[[nodiscard]] QUrl supportURL();

} // namespace Constants
