// SPDX-License-Identifier: MIT
#include "Utilities/Constants.h"

#include "Utilities/Blanks.h"
#include "Utilities/BuildPaths.h"
#include "Utilities/ConfigurationCache.h"
#include "Utilities/Graphemes.h"
#include "Utilities/Localization.h"
#include "Utilities/Logging.h"
#include "Utilities/LoggingSecrets.h"
#include "Utilities/ServiceEndpoints.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

VELQ_LOGGING_CATEGORY(lcConfig, "config")

namespace Constants {

namespace {

constexpr qsizetype kMaxDotEnvBytes = 1024 * 1024;
constexpr int kDotEnvFolders = 6;

enum class DotEnvRead { Missing, Unsafe, Unreadable, Ok };

/// Whether @p gid is the user private group of @p uid: the user's primary group, named as
/// the user, listing no other member, and the primary group of no other account. Debian
/// gives every user such a group (and a umask of 002), so that "group-writable" there means
/// "writable by this user only".
bool isPrivateGroupOf(gid_t gid, uid_t uid)
{
    std::vector<char> userBuffer(static_cast<size_t>(std::max(::sysconf(_SC_GETPW_R_SIZE_MAX), 16384L)));
    struct passwd user {};
    struct passwd *userFound = nullptr;
    if (::getpwuid_r(uid, &user, userBuffer.data(), userBuffer.size(), &userFound) != 0 || !userFound
        || user.pw_gid != gid)
        return false;
    const QByteArray userName(user.pw_name);

    std::vector<char> groupBuffer(static_cast<size_t>(std::max(::sysconf(_SC_GETGR_R_SIZE_MAX), 16384L)));
    struct group entry {};
    struct group *groupFound = nullptr;
    int rc = 0;
    // A group with many members needs a larger buffer.
    while ((rc = ::getgrgid_r(gid, &entry, groupBuffer.data(), groupBuffer.size(), &groupFound)) == ERANGE
           && groupBuffer.size() < (1u << 24))
        groupBuffer.resize(groupBuffer.size() * 2);
    if (rc != 0 || !groupFound || userName != QByteArray(entry.gr_name))
        return false;
    for (char **member = entry.gr_mem; member && *member; ++member) {
        if (userName != QByteArray(*member))
            return false;
    }

    // No other account may have the group as its primary one. The account database is read
    // under a lock: its enumeration state is shared by the whole process.
    static QMutex enumeration;
    const QMutexLocker lock(&enumeration);
    bool alone = true;
    ::setpwent();
    struct passwd other {};
    struct passwd *next = nullptr;
    for (;;) {
        const int status = ::getpwent_r(&other, userBuffer.data(), userBuffer.size(), &next);
        if (status == ENOENT || (status == 0 && !next))
            break;
        // An account that cannot be read might be the other member.
        if (status != 0 || (other.pw_gid == gid && other.pw_uid != uid)) {
            alone = false;
            break;
        }
    }
    ::endpwent();
    return alone;
}

/// Whether the access list of the folder @p path (POSIX ACL) lets only this user, and the
/// user's private group, write in it. The mode's group bits show the list's mask then, not
/// who else it names: "g:staff:rwx" on a folder of mode 775 lets a whole group replace files.
bool aclKeepsFolderPrivate(const QByteArray &path, uid_t me)
{
    // The list as the kernel keeps it: a version, then entries of tag, permissions and id.
    constexpr quint32 kVersion = 2;
    constexpr quint16 kNamedUser = 0x02;
    constexpr quint16 kNamedGroup = 0x08;
    constexpr quint16 kMask = 0x10;
    constexpr quint16 kWrite = 0x02;
    char buffer[4096];
    const ssize_t size = ::getxattr(path.constData(), "system.posix_acl_access", buffer, sizeof buffer);
    if (size < 0)
        return errno == ENODATA || errno == ENOTSUP; // no list: the mode says it all
    const auto read16 = [&](qsizetype at) { return quint16(quint8(buffer[at]) | quint8(buffer[at + 1]) << 8); };
    const auto read32 = [&](qsizetype at) { return quint32(read16(at)) | quint32(read16(at + 2)) << 16; };
    if (size < 4 || (size - 4) % 8 != 0 || read32(0) != kVersion)
        return false;
    quint16 mask = kWrite;
    for (qsizetype at = 4; at < size; at += 8) {
        if (read16(at) == kMask)
            mask = read16(at + 2);
    }
    for (qsizetype at = 4; at < size; at += 8) {
        const quint16 tag = read16(at);
        if ((read16(at + 2) & mask & kWrite) == 0)
            continue;
        const quint32 id = read32(at + 4);
        if ((tag == kNamedUser && id != me) || (tag == kNamedGroup && !isPrivateGroupOf(gid_t(id), me)))
            return false;
    }
    return true;
}

/// Whether a folder whose owner and mode are @p info lets nobody but this user replace the
/// files in it: owned by the user, not writable by others, and writable by its group only
/// when that group is the user's private group, and by no one else its access list names.
bool isPrivateFolder(const QByteArray &path, const struct stat &info, uid_t me)
{
    if (info.st_uid != me || (info.st_mode & S_IWOTH) != 0)
        return false;
    if ((info.st_mode & S_IWGRP) == 0)
        return true;
    return isPrivateGroupOf(info.st_gid, me) && aclKeepsFolderPrivate(path, me);
}

/// Reads ".env.local" in @p folder when the folder and the file belong to this user and
/// nobody else may write them (the file: only its owner; the folder: its owner, and its
/// group when that is the user's private group). Reads through the opened descriptor, so
/// the file that was checked is the file that is read.
DotEnvRead readDotEnvFile(const QString &folder, QString *contents)
{
    const QByteArray dir = QFile::encodeName(folder);
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(QStringLiteral(".env.local")));
    struct stat dirInfo {};
    if (::stat(dir.constData(), &dirInfo) != 0)
        return DotEnvRead::Missing;
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT ? DotEnvRead::Missing : DotEnvRead::Unsafe;
    struct stat info {};
    const uid_t me = ::geteuid();
    DotEnvRead result = DotEnvRead::Ok;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        result = DotEnvRead::Unreadable;
    else if (info.st_uid != me || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0 || !isPrivateFolder(dir, dirInfo, me))
        result = DotEnvRead::Unsafe;
    else if (info.st_size > kMaxDotEnvBytes)
        result = DotEnvRead::Unreadable;
    QByteArray bytes;
    if (result == DotEnvRead::Ok) {
        char buffer[8192];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                result = DotEnvRead::Unreadable;
                break;
            }
            if (n == 0)
                break;
            bytes.append(buffer, n);
            if (bytes.size() > kMaxDotEnvBytes) {
                result = DotEnvRead::Unreadable;
                break;
            }
        }
    }
    ::close(fd);
    if (result != DotEnvRead::Ok)
        return result;
    QStringDecoder decoder(QStringDecoder::Utf8);
    *contents = decoder.decode(bytes);
    return decoder.hasError() ? DotEnvRead::Unreadable : DotEnvRead::Ok;
}

std::shared_ptr<detail::Sources> &sourcesSlot()
{
    static std::shared_ptr<detail::Sources> slot;
    return slot;
}

QMutex &sourcesMutex()
{
    static QMutex mutex;
    return mutex;
}

std::optional<QString> environmentValue(const QString &key)
{
    const QByteArray name = key.toUtf8();
    if (!qEnvironmentVariableIsSet(name.constData()))
        return std::nullopt;
    return qEnvironmentVariable(name.constData());
}

std::optional<QString> mapValue(const ConfigMap &map, const QString &key)
{
    const auto it = map.constFind(key);
    if (it == map.constEnd())
        return std::nullopt;
    return *it;
}

/// Hands the secret values of the configuration files to the log scrubber.
void announceFileSecrets(const detail::Sources &sources)
{
    QStringList values;
    for (const QString &key : Logging::secretKeys()) {
        for (const ConfigMap *map : {&sources.dotEnv, &sources.propertyList}) {
            if (const auto value = normalizedValue(mapValue(*map, key)))
                values.append(*value);
        }
    }
    Logging::setConfiguredSecrets(values);
}

QString textOnce(const char *name, const QString &key, const QString &fallback)
{
    return detail::once<QString>(name, [&] { return valueForAnyOf(withTwin(key)).value_or(fallback); });
}

} // namespace

namespace detail {

std::shared_ptr<Sources> currentSources()
{
    const QMutexLocker lock(&sourcesMutex());
    std::shared_ptr<Sources> &slot = sourcesSlot();
    if (!slot) {
        slot = std::make_shared<Sources>();
        slot->dotEnv = loadDotEnv(QString::fromUtf8(BuildPaths::configSourceDir()));
        QFile plist(QStringLiteral(":/velq/Info.json"));
        if (plist.open(QIODevice::ReadOnly))
            slot->propertyList = parsePropertyList(plist.readAll());
        announceFileSecrets(*slot);
    }
    return slot;
}

} // namespace detail

std::optional<QString> normalizedValue(const std::optional<QString> &raw)
{
    if (!raw)
        return std::nullopt;
    const QString trimmed = raw->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    if (trimmed.startsWith(QLatin1String("$(")) && trimmed.endsWith(QLatin1Char(')')))
        return std::nullopt;
    const QString lower = trimmed.toLower();
    if (lower == QLatin1String("xxxx") || lower.endsWith(QLatin1String("_xxxx")) || lower.endsWith(QLatin1String("-xxxx")))
        return std::nullopt;
    return trimmed;
}

std::optional<QString> valueForKey(const QString &key)
{
    if (auto v = normalizedValue(environmentValue(key)))
        return v;
    const std::shared_ptr<detail::Sources> sources = detail::currentSources();
    if (auto v = normalizedValue(mapValue(sources->dotEnv, key)))
        return v;
    return normalizedValue(mapValue(sources->propertyList, key));
}

std::optional<QString> valueForAnyOf(const QStringList &keys)
{
    for (const QString &key : keys) {
        if (auto v = valueForKey(key))
            return v;
    }
    return std::nullopt;
}

QStringList withTwin(const QString &key)
{
    return {key, QStringLiteral("VITE_") + key};
}

ConfigMap parseDotEnv(const QString &contents)
{
    ConfigMap out;
    QString line;
    auto takeLine = [&out](const QString &raw) {
        QString rest = Blanks::trimmed(raw);
        if (rest.isEmpty() || rest.startsWith(QLatin1Char('#')))
            return;
        qsizetype start = 0;
        while (start < rest.size() && rest.at(start) == QLatin1Char('='))
            ++start;
        rest = rest.mid(start);
        const qsizetype eq = rest.indexOf(QLatin1Char('='));
        if (eq < 0 || eq + 1 >= rest.size())
            return;
        out.insert(Blanks::trimmed(rest.left(eq)), Blanks::trimmed(rest.mid(eq + 1)));
    };
    for (const QChar c : contents) {
        if (Blanks::isLineBreak(c)) {
            takeLine(line);
            line.clear();
        } else {
            line.append(c);
        }
    }
    takeLine(line);
    return out;
}

ConfigMap loadDotEnv(const QString &folder)
{
    QDir dir(folder);
    for (int i = 0; i < kDotEnvFolders; ++i) {
        QString contents;
        const QString path = dir.filePath(QStringLiteral(".env.local"));
        switch (readDotEnvFile(dir.absolutePath(), &contents)) {
        case DotEnvRead::Ok: return parseDotEnv(contents);
        case DotEnvRead::Unsafe:
            qCWarning(lcConfig, "Constants.dotEnv ignored path=%s reason=not-private", qPrintable(path));
            break;
        case DotEnvRead::Unreadable:
            qCWarning(lcConfig, "Constants.dotEnv ignored path=%s reason=unreadable", qPrintable(path));
            break;
        case DotEnvRead::Missing: break;
        }
        if (!dir.cdUp())
            break;
    }
    return {};
}

ConfigMap parsePropertyList(const QByteArray &json)
{
    ConfigMap out;
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    const QJsonObject object = doc.object();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (it.value().isString())
            out.insert(it.key(), it.value().toString());
    }
    return out;
}

ConfigMap dotEnvValues()
{
    return detail::currentSources()->dotEnv;
}

ConfigMap infoPlistValues()
{
    return detail::currentSources()->propertyList;
}

void overrideSourcesForTesting(const ConfigMap &dotEnv, const ConfigMap &propertyList)
{
    auto fresh = std::make_shared<detail::Sources>();
    fresh->dotEnv = dotEnv;
    fresh->propertyList = propertyList;
    announceFileSecrets(*fresh);
    const QMutexLocker lock(&sourcesMutex());
    sourcesSlot() = std::move(fresh);
}

// --- typed readers -------------------------------------------------------------------------

bool boolForAnyOf(const QStringList &keys, bool fallback)
{
    const std::optional<QString> value = valueForAnyOf(keys);
    if (!value)
        return fallback;
    const QString v = value->toLower();
    if (v == QLatin1String("1") || v == QLatin1String("true") || v == QLatin1String("yes") || v == QLatin1String("on"))
        return true;
    if (v == QLatin1String("0") || v == QLatin1String("false") || v == QLatin1String("no") || v == QLatin1String("off"))
        return false;
    return fallback;
}

std::optional<qint64> parseInteger(const QString &text)
{
    const QByteArray digits = text.toUtf8();
    if (text.size() != digits.size() || digits.isEmpty())
        return std::nullopt;
    const char *begin = digits.constData();
    const char *end = begin + digits.size();
    const bool plus = *begin == '+';
    if (plus)
        ++begin;
    if (begin == end || *begin == '+' || (plus && *begin == '-'))
        return std::nullopt;
    qint64 value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value, 10);
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

std::optional<double> parseDouble(const QString &text)
{
    // Decimal point ".", the whole text, no white space or group separators; an infinite or
    // undefined number is no interval at all.
    const QByteArray bytes = text.toUtf8();
    if (bytes.isEmpty() || bytes.size() != text.size())
        return std::nullopt;
    const char *begin = bytes.constData();
    const char *end = begin + bytes.size();
    const bool plus = *begin == '+';
    if (plus)
        ++begin;
    if (begin == end || *begin == '+' || (plus && *begin == '-'))
        return std::nullopt;
    double value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::general);
    if (ec != std::errc() || ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

bool isValidLanguageCode(const QString &text)
{
    const QString code = text.trimmed().toLower();
    const qsizetype length = Graphemes::count(code);
    return length >= 2 && length <= 3 && !containsNonLetterScalar(code);
}

// --- read at each use -----------------------------------------------------------------------

std::optional<QString> openAIAPIKey()
{
    return valueForAnyOf(withTwin(QStringLiteral("OPENAI_API_KEY")));
}

std::optional<QString> geminiAPIKey()
{
    return valueForAnyOf(withTwin(QStringLiteral("GEMINI_API_KEY")));
}

QString transcriptionModel()
{
    return valueForAnyOf(withTwin(QStringLiteral("OPENAI_TRANSCRIPTION_MODEL"))).value_or(QStringLiteral("gpt-4o-transcribe"));
}

std::optional<QString> transcriptionLanguage()
{
    const std::optional<QString> value = valueForAnyOf(withTwin(QStringLiteral("OPENAI_TRANSCRIPTION_LANGUAGE")));
    if (!value || !isValidLanguageCode(*value))
        return std::nullopt;
    return value->trimmed().toLower();
}

QString translationModel()
{
    return valueForAnyOf(withTwin(QStringLiteral("VELQ_TRANSLATION_MODEL"))).value_or(QStringLiteral("gpt-4o-mini"));
}

bool translationStreamEnabled()
{
    return boolForAnyOf(withTwin(QStringLiteral("VELQ_TRANSLATION_STREAM_ENABLED")), true);
}

int translationMaxBatchSegments()
{
    const std::optional<QString> value = valueForAnyOf(withTwin(QStringLiteral("VELQ_TRANSLATION_MAX_BATCH_SEGMENTS")));
    const std::optional<qint64> n = value ? parseInteger(*value) : std::nullopt;
    if (!n || *n <= 0)
        return 2;
    return static_cast<int>(std::min<qint64>(*n, 8));
}

double insightFallbackIntervalSec()
{
    const std::optional<QString> value = valueForAnyOf(withTwin(QStringLiteral("VELQ_INSIGHT_FALLBACK_INTERVAL_SEC")));
    const std::optional<double> seconds = value ? parseDouble(*value) : std::nullopt;
    if (!seconds || *seconds < 5.0)
        return 30.0;
    return *seconds;
}

QString translationTargetLanguageCode()
{
    const QString code =
        valueForAnyOf(withTwin(QStringLiteral("VELQ_TRANSLATION_TARGET_LANGUAGE"))).value_or(appLanguageCode());
    return code.trimmed().toLower();
}

// --- read once ------------------------------------------------------------------------------

QString workOSClientID()
{
    return textOnce("workOSClientID", QStringLiteral("WORKOS_CLIENT_ID"), QString());
}

QString resolveWorkOSAuthProvider(const std::optional<QString> &provider, const std::optional<QString> &fallbackProvider)
{
    if (provider)
        return *provider;
    if (fallbackProvider)
        return *fallbackProvider;
    return QStringLiteral("authkit");
}

QString workOSAuthProvider()
{
    return detail::once<QString>("workOSAuthProvider", [] {
        return resolveWorkOSAuthProvider(valueForAnyOf(withTwin(QStringLiteral("WORKOS_AUTH_PROVIDER"))),
                                         valueForAnyOf(withTwin(QStringLiteral("WORKOS_DIRECT_FALLBACK_PROVIDER"))));
    });
}

QString workOSDirectFallbackProvider()
{
    return textOnce("workOSDirectFallbackProvider", QStringLiteral("WORKOS_DIRECT_FALLBACK_PROVIDER"),
                    QStringLiteral("GoogleOAuth"));
}

QUrl resolveWorkOSAuthSettingsURL(const std::optional<QString> &configured)
{
    if (configured) {
        const QUrl url(configured->trimmed(), QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        if (url.isValid() && (scheme == QLatin1String("https") || scheme == QLatin1String("http")) && !url.host().isEmpty())
            return url;
    }
    return ServiceEndpoints::identityDashboard();
}

QUrl workOSAuthSettingsURL()
{
    return detail::once<QUrl>("workOSAuthSettingsURL", [] {
        return resolveWorkOSAuthSettingsURL(valueForAnyOf(withTwin(QStringLiteral("WORKOS_AUTH_SETTINGS_URL"))));
    });
}

QString convexURL()
{
    return textOnce("convexURL", QStringLiteral("CONVEX_URL"), QString());
}

QString gmailClientID()
{
    return textOnce("gmailClientID", QStringLiteral("GMAIL_OAUTH_CLIENT_ID"), QString());
}

QString gmailClientSecret()
{
    return textOnce("gmailClientSecret", QStringLiteral("GMAIL_OAUTH_CLIENT_SECRET"), QString());
}

QString outlookClientID()
{
    return textOnce("outlookClientID", QStringLiteral("OUTLOOK_OAUTH_CLIENT_ID"), QString());
}

QString outlookClientSecret()
{
    return textOnce("outlookClientSecret", QStringLiteral("OUTLOOK_OAUTH_CLIENT_SECRET"), QString());
}

QString outlookTenant()
{
    return detail::once<QString>("outlookTenant", [] {
        const QString tenant = valueForAnyOf(withTwin(QStringLiteral("OUTLOOK_OAUTH_TENANT"))).value_or(QStringLiteral("common"));
        // The tenant becomes a path segment of the identity endpoints: a value that could
        // change the path ("..", "/", "?", "#") is refused.
        static const QRegularExpression segment(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9.\\-]*$"));
        if (!segment.match(tenant).hasMatch() || tenant.contains(QLatin1String(".."))) {
            qCWarning(lcConfig, "Constants.outlookTenant ignored reason=not-a-tenant-name");
            return QStringLiteral("common");
        }
        return tenant;
    });
}

QUrl outlookAuthorizeURL()
{
    return ServiceEndpoints::url(CloudService::MicrosoftIdentity, QLatin1Char('/') + outlookTenant() + QStringLiteral("/oauth2/v2.0/authorize"));
}

QUrl outlookTokenURL()
{
    return ServiceEndpoints::url(CloudService::MicrosoftIdentity, QLatin1Char('/') + outlookTenant() + QStringLiteral("/oauth2/v2.0/token"));
}

// --- fixed endpoints ---------------------------------------------------------------------

QUrl openAIChatURL()
{
    return ServiceEndpoints::url(CloudService::OpenAI, QStringLiteral("/v1/chat/completions"));
}

QUrl openAITranscriptionURL()
{
    return ServiceEndpoints::url(CloudService::OpenAI, QStringLiteral("/v1/audio/transcriptions"));
}

QUrl privacyURL()
{
    return ServiceEndpoints::productPage(QStringLiteral("/privacy"));
}

QUrl termsURL()
{
    return ServiceEndpoints::productPage(QStringLiteral("/terms"));
}

QUrl supportURL()
{
    return ServiceEndpoints::productPage(QStringLiteral("/support"));
}

} // namespace Constants
