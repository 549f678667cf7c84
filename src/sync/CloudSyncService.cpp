// SPDX-License-Identifier: MIT
#include "sync/CloudSyncService.h"

#include "Utilities/Constants.h"
#include "Utilities/Json.h"
#include "Utilities/UserDefaults.h"
#include "sync/SnapshotCodec.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QStringDecoder>
#include <QUuid>

namespace CloudSyncService {

namespace {

// Talks to the backend for the sync: it fetches the stored snapshot, uploads a new one, and
// supplies the device identifier and version text sent along. Pull and push both check the
// configuration first, so a missing address or token fails before a request is made. A push then
// encodes the snapshot, fetches the stored envelope to compare layout versions, and only then
// sends the mutation.
void checkConfiguration(const QString &accessToken)
{
    if (Constants::convexURL().isEmpty())
        throw CloudSyncError::missingConvexURL();
    // Only an empty token counts as missing; white space is sent as it is.
    if (accessToken.isEmpty())
        throw CloudSyncError::missingAccessToken();
}

// Shared by the pull and by the push's version check. It does not check the configuration itself;
// both callers have done so.
QCoro::Task<std::optional<CloudSyncPullEnvelope>> fetchEnvelope(QString accessToken, Sleeper *sleeper)
{
    co_return co_await callConvex<CloudSyncPullEnvelope>(QString::fromLatin1(kPullFunction), QJsonObject{},
                                                         QStringLiteral("query"), accessToken,
                                                         &CloudSyncPullEnvelope::fromJson, true, sleeper);
}

} // namespace

QCoro::Task<std::optional<CloudSyncPullEnvelope>> pullLatestSnapshot(QString accessToken, Sleeper *sleeper)
{
    checkConfiguration(accessToken);
    co_return co_await fetchEnvelope(accessToken, sleeper);
}

QCoro::Task<CloudSyncPushResult> pushSnapshot(WorkspaceSyncSnapshot snapshot, QString accessToken,
                                              qint64 clientUpdatedAtMs, Sleeper *sleeper)
{
    checkConfiguration(accessToken);

    CloudSyncPushArgs args;
    args.clientUpdatedAtMs = clientUpdatedAtMs;
    args.schemaVersion = snapshot.schemaVersion;
    args.deviceId = snapshot.sourceDeviceID;
    args.appVersion = appVersion();
    // Encoding runs in the background, and the coroutine resumes here with the bytes or with the
    // exception the encoding threw.
    const QFuture<QByteArray> encoding = SnapshotCodec::encodeInBackground(snapshot);
    const QByteArray json = co_await encoding;
    // Stateless makes a sequence cut off at the end an error instead of being held back for a
    // further call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    args.payloadJson = utf8.decode(json);
    // Must follow the assignment: decode() converts lazily, when its result becomes a QString, so
    // the error flag is not set earlier.
    if (utf8.hasError())
        throw CloudSyncError::invalidResponse();

    // A workspace saved by a newer version of the app may hold what this one cannot write
    // back; replacing it would lose that.
    if (const auto stored = co_await fetchEnvelope(accessToken, sleeper)) {
        // Only a strictly higher version blocks the push. If this build writes version 3, a stored
        // 4 throws, while a stored 3 or 2 goes on to the upload. With nothing stored there is
        // nothing to compare.
        if (stored->schemaVersion > WorkspaceSyncSnapshot::kSchemaVersion)
            throw CloudSyncError::newerSchema(stored->schemaVersion);
    }

    const auto result = co_await callConvex<CloudSyncPushResult>(QString::fromLatin1(kPushFunction), args.toJson(),
                                                                 QStringLiteral("mutation"), accessToken,
                                                                 &CloudSyncPushResult::fromJson, false, sleeper);
    co_return *result;
}

QString deviceID()
{
    const auto defaults = UserDefaults::open();
    const QString stored = defaults->value(QString::fromLatin1(kDeviceIDKey)).toString();
    if (!stored.isEmpty())
        return stored;
    // Reached when the key is missing or holds an empty text. The new identifier is stored before
    // it is returned, so later calls find the same one.
    const QString made = Json::uuidString(QUuid::createUuid());
    defaults->setValue(QString::fromLatin1(kDeviceIDKey), made);
    defaults->sync();
    return made;
}

QString formatAppVersion(const std::optional<QString> &shortVersion, const std::optional<QString> &build)
{
    // For example, "1.2" and "34" give "1.2 (34)", "1.2" alone stays "1.2", and a lone build gives
    // "34".
    if (shortVersion && build)
        return *shortVersion + QStringLiteral(" (") + *build + QLatin1Char(')');
    if (shortVersion)
        return *shortVersion;
    if (build)
        return *build;
    return QStringLiteral("dev");
}

QString appVersion()
{
    std::optional<QString> shortVersion;
    // The version set on the application object wins; the compiled-in one is only the fallback.
    // The else below belongs to this if, so no statement may come between them.
    if (!QCoreApplication::applicationVersion().isEmpty())
        shortVersion = QCoreApplication::applicationVersion();
#ifdef VELQ_APP_VERSION
    else
        shortVersion = QStringLiteral(VELQ_APP_VERSION);
#endif
    // Stays empty when no build number is compiled in, which leaves the version without
    // parentheses.
    std::optional<QString> build;
#ifdef VELQ_BUILD_NUMBER
    build = QStringLiteral(VELQ_BUILD_NUMBER);
#endif
    return formatAppVersion(shortVersion, build);
}

} // namespace CloudSyncService
