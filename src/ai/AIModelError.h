// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <stdexcept>

/// @brief A failure of a model-provider call. Its description is what the interface shows,
/// in the interface language; what() keeps the English text for the log.
class AIModelError : public std::runtime_error
{
public:
    enum class Kind {
        apiError,           ///< the service answered with another status than 200
        noAPIKeyConfigured, ///< no usable key for any provider
        invalidURL,         ///< the request could not be formed
        parseError,         ///< the reply lacks the expected text
        replyTooLarge,      ///< the reply is larger than a reply may be
    };

    /// @p russian is the same failure told in Russian (empty: @p message in every language).
    static AIModelError apiError(const QString &message, const QString &russian = {})
    {
        return AIModelError(Kind::apiError, message, russian);
    }
    static AIModelError noAPIKeyConfigured() { return AIModelError(Kind::noAPIKeyConfigured); }
    static AIModelError invalidURL() { return AIModelError(Kind::invalidURL); }
    static AIModelError parseError() { return AIModelError(Kind::parseError); }
    static AIModelError replyTooLarge() { return AIModelError(Kind::replyTooLarge); }

    [[nodiscard]] Kind kind() const { return m_kind; }
    /// The text shown to the user.
    [[nodiscard]] QString errorDescription() const;

private:
    explicit AIModelError(Kind kind, QString message = {}, QString russian = {});
    Kind m_kind;
    QString m_message;
    QString m_russian;
};
