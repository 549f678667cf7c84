// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QUrl>

/// The cloud services the app talks to.
enum class CloudService {
    OpenAI,            ///< chat completions and audio transcription
    Gemini,            ///< generate-content
    WorkOS,            ///< identity provider for sign-in
    GoogleOAuth,       ///< Google's authorization page
    GoogleOAuthToken,  ///< Google's token endpoint (shares GoogleOAuth's test override)
    Gmail,             ///< Gmail API
    MicrosoftIdentity, ///< Microsoft identity platform (authorize, token)
    MicrosoftGraph,    ///< Microsoft Graph mail
};

/// @brief The one table of service base addresses.
///
/// Tests and end-to-end runs point a service at a loopback fake through the
/// environment variable VELQ_TEST_<SERVICE>_BASE_URL. The override is honoured only
/// when its host is 127.0.0.1 or [::1]; any other value is ignored with one log line,
/// so a stray variable can never send requests, keys or tokens elsewhere.
namespace ServiceEndpoints {

/// @return the base address of @p service, without a trailing slash.
[[nodiscard]] QUrl baseUrl(CloudService service);
/// @return @p path (beginning with "/", may carry a query) resolved against the base address.
[[nodiscard]] QUrl url(CloudService service, const QString &path);
/// @return the name used in the override variable ("OPENAI", "GOOGLE_OAUTH", ...).
[[nodiscard]] QString overrideName(CloudService service);
/// @return whether @p url's host is exactly 127.0.0.1 or [::1].
[[nodiscard]] bool isLoopback(const QUrl &url);
/// @return whether secrets may be sent to @p url: HTTPS, or plain HTTP to a loopback host.
[[nodiscard]] bool isSecureTransport(const QUrl &url);

/// @return the product web site's page at @p path ("/privacy", "/terms", "/support").
[[nodiscard]] QUrl productPage(const QString &path);
/// @return the identity provider's dashboard, where sign-in is configured.
[[nodiscard]] QUrl identityDashboard();

} // namespace ServiceEndpoints
