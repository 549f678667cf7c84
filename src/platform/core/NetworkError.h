// SPDX-License-Identifier: MIT
#pragma once

#include "platform/core/HttpClient.h"

#include <QString>

#include <stdexcept>

/// @brief A request that got no HTTP reply: no connection, a lost connection or its time
/// limit. Its description never carries the URL.
class NetworkError : public std::runtime_error
{
public:
    explicit NetworkError(const HttpResponse &response)
        : std::runtime_error(response.transportErrorLogText().toStdString())
        , m_error(response.transportError)
        , m_timedOut(response.timedOut)
    {
    }

    [[nodiscard]] QNetworkReply::NetworkError error() const { return m_error; }
    [[nodiscard]] bool timedOut() const { return m_timedOut; }
    /// The text shown to the user, in the interface language (what() is the English one, for the log).
    [[nodiscard]] QString errorDescription() const { return HttpClient::describeTransportError(m_error, m_timedOut); }

private:
    QNetworkReply::NetworkError m_error;
    bool m_timedOut;
};
