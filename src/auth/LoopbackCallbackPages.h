// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

/// @brief The pages the loopback listener answers the browser with. Every text taken
/// from the request is HTML-escaped; each reply is a complete HTTP/1.1 response that the
/// browser must not cache.
namespace LoopbackCallbackPages {

/// What the browser is shown when the provider sent it to the backend's callback path.
[[nodiscard]] QString backendCallbackMessage();
/// What the browser is shown for a callback that belongs to another sign-in attempt.
[[nodiscard]] QString foreignCallbackMessage();

/// The success page when @p success, else the failure page carrying @p message when
/// there is one, else the probe page (whose script relays values found in the fragment).
[[nodiscard]] QByteArray response(bool success, const std::optional<QString> &message);

/// The whole HTTP response around @p html.
[[nodiscard]] QByteArray httpResponse(const QString &html);

} // namespace LoopbackCallbackPages
