// SPDX-License-Identifier: MIT
#include "FakeConvexBackend.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace {

// Registers two POST handlers on the HTTP server and answers them from accounts and snapshots held
// in memory. Each request passes the header and body checks in handle() first, and a refusal there
// leaves the call log and the script queue untouched. A request that passes is logged, then
// answered by the next scripted reply if one is queued, otherwise by the function its path names.
// Snapshots are keyed by account, not token, so pull, upsert and account deletion through
// different tokens of one account share the same state.
FakeReply refused(int status, const QString &code, const QString &message)
{
    return FakeReply::json(QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("message"), message}}, status);
}

FakeReply success(const QJsonValue &value)
{
    return FakeReply::json(QJsonObject{{QStringLiteral("status"), QStringLiteral("success")},
                                       {QStringLiteral("value"), value},
                                       {QStringLiteral("logLines"), QJsonArray{}}});
}

FakeReply functionError(const QString &message)
{
    return FakeReply::json(QJsonObject{{QStringLiteral("status"), QStringLiteral("error")},
                                       {QStringLiteral("errorMessage"), message},
                                       {QStringLiteral("logLines"), QJsonArray{}}});
}

// JSON has a single number type, so isDouble() is true for 7 and 1.5 alike. The variant tells them
// apart: 7 is held as a 64-bit integer and passes, 1.5 as a double and fails. An absent field is
// Undefined and fails the first test.
bool isInteger(const QJsonValue &v)
{
    return v.isDouble() && v.toVariant().typeId() == QMetaType::LongLong;
}

} // namespace

FakeConvexBackend::UpsertRule FakeConvexBackend::alwaysStore()
{
    return [](const std::optional<QJsonObject> &, const QJsonObject &, QString &) { return true; };
}

// The comparison is strict: with 2000 stored, a push at 2001 is stored, while one at 2000 or 1999
// is turned down with a reason. A first push has nothing to compare against and is accepted
// whatever its time.
FakeConvexBackend::UpsertRule FakeConvexBackend::newerClientTimeWins()
{
    return [](const std::optional<QJsonObject> &stored, const QJsonObject &incoming, QString &reason) {
        if (!stored)
            return true;
        const qint64 storedTime = stored->value(QStringLiteral("clientUpdatedAtMs")).toInteger();
        if (incoming.value(QStringLiteral("clientUpdatedAtMs")).toInteger() > storedTime)
            return true;
        reason = QStringLiteral("stale_client_snapshot");
        return false;
    };
}

FakeConvexBackend::FakeConvexBackend(FakeHttpServer *server, QObject *parent)
    : QObject(parent)
    , m_server(server)
    , m_rule(newerClientTimeWins())
{
    // Both handlers capture this, so the backend must live for as long as the server can still
    // serve these routes. The flag records which endpoint was used, because handle() accepts a
    // function only on its own endpoint.
    m_server->routeHandler("POST", QStringLiteral("/api/query"),
                           [this](const RecordedRequest &r) { return handle(r, false); });
    m_server->routeHandler("POST", QStringLiteral("/api/mutation"),
                           [this](const RecordedRequest &r) { return handle(r, true); });
}

// Several tokens may name the same account and then see the same snapshot; adding a known token
// again moves it to the new account.
void FakeConvexBackend::addAccount(const QString &accessToken, const QString &account)
{
    m_accounts.insert(accessToken, account);
}

std::optional<QJsonObject> FakeConvexBackend::storedEnvelope(const QString &account) const
{
    const auto it = m_snapshots.constFind(account);
    if (it == m_snapshots.cend())
        return std::nullopt;
    return *it;
}

// Bypasses the upsert rule, the argument checks and the clock: the envelope is kept exactly as
// given, and a serverUpdatedAtMs has to be part of it if pull() is to return one.
void FakeConvexBackend::setStoredEnvelope(const QString &account, const QJsonObject &envelope)
{
    m_snapshots.insert(account, envelope);
}

FakeReply FakeConvexBackend::handle(const RecordedRequest &request, bool mutation)
{
    const QByteArray authorization = request.header("Authorization");
    if (!authorization.startsWith("Bearer "))
        return refused(401, QStringLiteral("Unauthenticated"), QStringLiteral("Missing bearer token"));
    // Seven is the length of "Bearer " with its space, so "Bearer abc" gives "abc".
    const QString token = QString::fromUtf8(authorization.mid(7));
    if (!m_accounts.contains(token))
        return refused(401, QStringLiteral("Unauthenticated"), QStringLiteral("Could not verify token"));
    if (!request.header("Convex-Client").endsWith("-velq-cloud-sync"))
        return refused(400, QStringLiteral("BadClient"), QStringLiteral("Unknown Convex-Client"));
    // Only the beginning is compared, so a charset parameter after the type is accepted.
    if (!request.header("Content-Type").startsWith("application/json"))
        return refused(400, QStringLiteral("BadContentType"), QStringLiteral("Expected application/json"));

    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(request.body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return refused(400, QStringLiteral("BadJsonBody"), QStringLiteral("Body is not a JSON object"));
    const QJsonObject body = document.object();
    // A missing format reads as Undefined, which differs from the string and is refused like a
    // wrong one.
    if (body.value(QStringLiteral("format")) != QJsonValue(QStringLiteral("convex_encoded_json")))
        return refused(400, QStringLiteral("BadFormat"), QStringLiteral("Unsupported format"));
    const QJsonValue path = body.value(QStringLiteral("path"));
    const QJsonValue args = body.value(QStringLiteral("args"));
    if (!path.isString() || !args.isArray() || args.toArray().size() != 1 || !args.toArray().at(0).isObject())
        return refused(400, QStringLiteral("BadArgs"), QStringLiteral("Expected a path and one argument object"));

    // Logged before the script is consulted, so calls() includes calls answered by a scripted
    // reply and calls to unknown functions.
    m_calls.append(path.toString());
    // Scripted replies go out first in, first out, whichever function is called. The function
    // itself does not run, so a scripted mutation changes no snapshot.
    if (!m_scripted.isEmpty())
        return m_scripted.takeFirst();

    const QString account = m_accounts.value(token);
    const QString function = path.toString();
    const QJsonObject arguments = args.toArray().at(0).toObject();
    // A known function sent to the wrong endpoint matches none of these branches and gets the same
    // error as an unknown one.
    if (!mutation && function == QLatin1String("workspaceSync:getLatestSnapshot")) {
        if (!arguments.isEmpty())
            return functionError(QStringLiteral("ArgumentValidationError: unexpected arguments"));
        return pull(account);
    }
    if (mutation && function == QLatin1String("workspaceSync:upsertSnapshot"))
        return upsert(account, arguments);
    if (mutation && function == QLatin1String("users:deleteAccount")) {
        // Removing an absent snapshot does nothing and still answers true. The token stays
        // registered, so a later pull with it answers null rather than 401.
        m_snapshots.remove(account);
        return success(true);
    }
    return functionError(QStringLiteral("Could not find public function for '%1'").arg(function));
}

FakeReply FakeConvexBackend::pull(const QString &account)
{
    const auto stored = storedEnvelope(account);
    return success(stored ? QJsonValue(*stored) : QJsonValue(QJsonValue::Null));
}

// The two checks together demand exactly the five expected fields: the loop rejects extra ones,
// and the type test also rejects missing ones, since an absent value is neither a string nor a
// number. Both come before the clock is read, so an invalid push uses up no counter value.
FakeReply FakeConvexBackend::upsert(const QString &account, const QJsonObject &args)
{
    const QStringList expected{QStringLiteral("payloadJson"), QStringLiteral("clientUpdatedAtMs"),
                               QStringLiteral("schemaVersion"), QStringLiteral("deviceId"),
                               QStringLiteral("appVersion")};
    for (auto it = args.begin(); it != args.end(); ++it) {
        if (!expected.contains(it.key()))
            return functionError(QStringLiteral("ArgumentValidationError: unexpected field %1").arg(it.key()));
    }
    if (!args.value(QStringLiteral("payloadJson")).isString() || !isInteger(args.value(QStringLiteral("clientUpdatedAtMs")))
        || !isInteger(args.value(QStringLiteral("schemaVersion"))) || !args.value(QStringLiteral("deviceId")).isString()
        || !args.value(QStringLiteral("appVersion")).isString())
        return functionError(QStringLiteral("ArgumentValidationError: wrong argument types"));

    // Without a clock set, the counter is raised before use: the first valid push gets 1000001,
    // the next 1000002. A push the rule turns down uses a value too.
    const qint64 now = m_now ? m_now() : ++m_counter;
    const auto stored = storedEnvelope(account);
    QString reason;
    const bool applied = m_rule(stored, args, reason);
    if (applied) {
        // The new envelope replaces the old one whole; nothing is merged.
        QJsonObject envelope = args;
        envelope.insert(QStringLiteral("serverUpdatedAtMs"), now);
        m_snapshots.insert(account, envelope);
    }
    // These times describe this push even when it was not applied: the server time is that of the
    // attempt, not that of the snapshot still stored.
    QJsonObject result{{QStringLiteral("applied"), applied},
                       {QStringLiteral("serverUpdatedAtMs"), now},
                       {QStringLiteral("clientUpdatedAtMs"), args.value(QStringLiteral("clientUpdatedAtMs"))}};
    if (!applied && !reason.isEmpty())
        result.insert(QStringLiteral("conflictReason"), reason);
    return success(result);
}
