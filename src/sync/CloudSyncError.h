// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <exception>
#include <stdexcept>

/// @brief The error of the cloud workspace sync. Its description is the fixed English
/// text that the sync status messages show.
class CloudSyncError : public std::runtime_error
{
public:
    enum class Kind {
        transport,          ///< the request failed or the backend answered with an HTTP error
        convexError,        ///< the backend's function failed
        missingConvexURL,   ///< no backend address is configured
        missingAccessToken, ///< no access token to send
        invalidURL,         ///< the backend address does not make a usable URL
        invalidResponse,    ///< the reply does not carry what was asked for
        tokenMismatch,      ///< the snapshot belongs to another account
        newerSchema,        ///< the snapshot was written by a newer version of the app
    };

    static CloudSyncError transport(const QString &detail) { return CloudSyncError(Kind::transport, detail); }
    static CloudSyncError convexError(const QString &message) { return CloudSyncError(Kind::convexError, message); }
    static CloudSyncError missingConvexURL() { return CloudSyncError(Kind::missingConvexURL); }
    static CloudSyncError missingAccessToken() { return CloudSyncError(Kind::missingAccessToken); }
    static CloudSyncError invalidURL() { return CloudSyncError(Kind::invalidURL); }
    static CloudSyncError invalidResponse() { return CloudSyncError(Kind::invalidResponse); }
    static CloudSyncError tokenMismatch() { return CloudSyncError(Kind::tokenMismatch); }
    static CloudSyncError newerSchema(qint64 version) { return CloudSyncError(Kind::newerSchema, QString::number(version)); }

    [[nodiscard]] Kind kind() const { return m_kind; }
    /// The detail or backend message the error carries (empty for the other kinds).
    [[nodiscard]] QString detail() const { return m_detail; }
    /// The text shown to the user (English only).
    [[nodiscard]] QString errorDescription() const;

private:
    explicit CloudSyncError(Kind kind, QString detail = {});
    Kind m_kind;
    QString m_detail;
};

/// @return the text of any failure of a sync operation: a CloudSyncError's description, the
/// message of a JSON or snapshot format error, or a generic text.
[[nodiscard]] QString describeSyncFailure(const std::exception_ptr &error);
