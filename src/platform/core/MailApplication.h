// SPDX-License-Identifier: MIT
#pragma once

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <chrono>

class Sleeper;

/// @brief The user's mail application, as the desktop names it: the program registered as the
/// default handler of "mailto" links (`xdg-mime query default x-scheme-handler/mailto`).
///
/// The desktop's own opener says yes to a "mailto" link even when nothing handles it, so a
/// draft is handed over (through `xdg-open`, with a fixed argument list and no shell) only when
/// a handler is named. The query runs as a child process that the caller awaits; it never
/// blocks the caller's thread.
class MailApplication
{
public:
    /// How long the desktop may take to name the handler.
    static constexpr std::chrono::seconds kQueryLimit{5};

    /// @p sleeper lives longer than this object.
    explicit MailApplication(Sleeper &sleeper);

    /// @return the desktop file of the default "mailto" handler ("thunderbird.desktop"); empty
    /// when none is set, when xdg-mime is missing, fails or takes too long. Never throws.
    [[nodiscard]] QCoro::Task<QString> defaultHandler() const;

    /// @brief Hands @p url to the desktop when a handler is named. @return whether it was
    /// handed over. Never throws.
    [[nodiscard]] QCoro::Task<bool> open(QUrl url) const;

private:
    Sleeper &m_sleeper;
};
