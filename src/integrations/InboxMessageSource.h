// SPDX-License-Identifier: MIT
#pragma once

#include "integrations/InboxProvider.h"
#include "Utilities/Sleeper.h"

#include <QCoroTask>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>

class Clock;

/// One received message, the same for every provider.
struct InboxProviderMessage
{
    QString externalID;
    QString fromHeader;
    QString subject;
    QString body;
    QDateTime receivedAt;
    InboxProvider provider = InboxProvider::gmail;

    bool operator==(const InboxProviderMessage &) const = default;
};

/// @brief A failure of reading a mailbox. Its description is what the interface shows, in
/// the interface language when the failure came; what() keeps the English text for the log.
class InboxSyncError : public std::runtime_error
{
public:
    enum class Kind { missingAccessToken, transport, invalidResponse };

    static InboxSyncError missingAccessToken(InboxProvider provider);
    /// @p message in English; @p shown the same in the interface language (empty: @p message).
    static InboxSyncError transport(const QString &message, const QString &shown = {});
    static InboxSyncError invalidResponse();

    [[nodiscard]] Kind kind() const { return m_kind; }
    /// The text shown to the user.
    [[nodiscard]] QString errorDescription() const { return m_shown; }

private:
    InboxSyncError(Kind kind, const QString &english, const QString &shown);
    Kind m_kind;
    QString m_shown;
};

/// @brief Gets a fresh access token when the provider refused the current one (HTTP 401).
class InboxTokenRenewal
{
public:
    virtual ~InboxTokenRenewal() = default;
    /// @return the new access token. @throws InboxOAuthError (reconnectRequired when the
    /// connection cannot be renewed), NetworkError
    virtual QCoro::Task<QString> renewAccessToken() = 0;
};

/// @brief Reads the newest messages of one mailbox, one message at a time. Nothing is written
/// to the mailbox.
///
/// A read lists the messages first (listRecentMessages()), then hands them out one by one
/// (nextMessage()), each fetched only when asked for and decoded off the main thread, so that
/// a reader holds one message at a time whatever the mailbox holds.
class InboxMessageSource
{
public:
    /// How long one request may take.
    static constexpr std::chrono::seconds kRequestTimeLimit{20};

    virtual ~InboxMessageSource() = default;
    [[nodiscard]] virtual InboxProvider provider() const = 0;
    /// @brief Lists at most @p limit of the newest messages, newest first, for nextMessage()
    /// to hand out. @return how many were listed. @throws InboxSyncError
    virtual QCoro::Task<int> listRecentMessages(int limit) = 0;
    /// @brief The next listed message; nullopt once every listed message has been handed out.
    /// A message that cannot be read is skipped. Never throws.
    virtual QCoro::Task<std::optional<InboxProviderMessage>> nextMessage() = 0;
    /// Both at once: at most @p limit messages, newest first, all held together. The source
    /// must outlive the call. @throws InboxSyncError
    QCoro::Task<QList<InboxProviderMessage>> fetchRecentMessages(int limit);
};

/// What a source needs besides its token.
struct InboxSourceOptions
{
    /// Asked once per call when the provider answers 401; none: a 401 ends the call.
    std::shared_ptr<InboxTokenRenewal> renewal;
    Sleeper *sleeper = nullptr;
    /// Stands in for a message without a usable date.
    const Clock *clock = nullptr;
};

/// @return the source for @p provider (Gmail or Outlook) with @p accessToken.
/// @throws InboxSyncError::missingAccessToken for another provider or a blank token
[[nodiscard]] std::unique_ptr<InboxMessageSource> makeInboxMessageSource(InboxProvider provider, QString accessToken,
                                                                         InboxSourceOptions options = {});

/// @brief The rules that turn the providers' replies into messages; pure functions.
namespace InboxMessages {

/// @p text without surrounding blanks and line breaks; nullopt when nothing is left.
[[nodiscard]] std::optional<QString> trimmedNonEmpty(const QString &text);
/// base64url text (padding optional) read as text in @p charset (UTF-8, else ASCII, when
/// empty); nullopt for absent or empty input, a character outside the alphabets, or bytes
/// that are not text.
[[nodiscard]] std::optional<QString> decodeBase64URLText(const std::optional<QString> &data, const QString &charset = {});
/// The first header named @p name in any letter case.
[[nodiscard]] std::optional<QString> gmailHeaderValue(const QString &name, const QJsonArray &headers);
/// The body of a message's MIME tree: the first text/plain part anywhere that holds more
/// than blanks, else the first HTML part as text, else the first other part that decodes;
/// each part read in its own charset. Slow for a large message: run it off the main thread.
[[nodiscard]] std::optional<QString> extractGmailBodyText(const QJsonObject &payload);
/// A Gmail message reply as a message (its body as extractGmailBodyText() reads it).
/// @throws Json::JsonError when it is not one
[[nodiscard]] InboxProviderMessage makeGmailMessage(const QJsonObject &reply, const QDateTime &now);
/// One entry of an Outlook list as a message. @throws Json::JsonError when it is not one
[[nodiscard]] InboxProviderMessage makeOutlookMessage(const QJsonObject &entry, const QDateTime &now);
/// "2024-05-01T10:20:30Z" (an offset instead of Z too, no fractions); @p now otherwise.
[[nodiscard]] QDateTime parseOutlookReceivedDate(const std::optional<QString> &text, const QDateTime &now);
/// Milliseconds since 1970 as a number with nothing around it; @p now otherwise.
[[nodiscard]] QDateTime parseGmailInternalDate(const std::optional<QString> &text, const QDateTime &now);

} // namespace InboxMessages
