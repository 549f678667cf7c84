// SPDX-License-Identifier: MIT
#include "sync/CloudSyncError.h"

#include "Utilities/Json.h"
#include "Utilities/LoggingSecrets.h"

// Builds the errors of the sync and turns failures into text for the user. The header's factories
// go through this constructor, which filters known secrets out of the detail before storing it, so
// detail() and errorDescription() both give the filtered text. describeSyncFailure() accepts an
// exception of another type too and picks its wording by that type.
CloudSyncError::CloudSyncError(Kind kind, QString detail)
    : std::runtime_error("CloudSyncError")
    , m_kind(kind)
    , m_detail(Logging::withoutKnownSecrets(detail)) // often the backend's own words, which can echo a token
{
}

QString CloudSyncError::errorDescription() const
{
    switch (m_kind) {
    case Kind::transport: return QStringLiteral("Cloud sync request failed: ") + m_detail;
    case Kind::convexError: return QStringLiteral("Cloud sync backend error: ") + m_detail;
    case Kind::missingConvexURL: return QStringLiteral("Convex URL is not configured.");
    case Kind::missingAccessToken: return QStringLiteral("Missing access token for cloud sync.");
    case Kind::invalidURL: return QStringLiteral("Cloud sync URL is invalid.");
    case Kind::invalidResponse: return QStringLiteral("Cloud sync response was invalid.");
    case Kind::tokenMismatch: return QStringLiteral("Cloud snapshot belongs to a different account.");
    case Kind::newerSchema:
        return QStringLiteral("Cloud snapshot was saved by a newer version of VELQ (format ") + m_detail
            + QStringLiteral("). Update VELQ to sync this workspace.");
    }
    // Reached only by a value outside the enumerators, since each case above returns.
    return QStringLiteral("Cloud sync failed.");
}

QString describeSyncFailure(const std::exception_ptr &error)
{
    // Rethrowing lets the handlers tell the type apart, so the pointer must hold an exception.
    // CloudSyncError has to come before std::exception, its base: caught there, it would show only
    // the fixed what() text "CloudSyncError".
    try {
        std::rethrow_exception(error);
    } catch (const CloudSyncError &e) {
        return e.errorDescription();
    } catch (const Json::JsonError &e) {
        return QStringLiteral("The data couldn\u2019t be read because it isn\u2019t in the correct format. ") + e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}
