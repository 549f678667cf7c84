// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <stdexcept>

/// @brief A failure of résumé-to-role match scoring. Its description is what the interface
/// shows, in the interface language of the moment.
class MatchScoringError : public std::runtime_error
{
public:
    enum class Kind {
        apiError,          ///< carries its own text
        noResumeText,      ///< the résumé is blank
        noJobRequirements, ///< the role has no skills and no description
        parseError,        ///< the model's reply holds no usable match result
    };

    static MatchScoringError apiError(const QString &message) { return MatchScoringError(Kind::apiError, message); }
    static MatchScoringError noResumeText() { return MatchScoringError(Kind::noResumeText); }
    static MatchScoringError noJobRequirements() { return MatchScoringError(Kind::noJobRequirements); }
    static MatchScoringError parseError() { return MatchScoringError(Kind::parseError); }

    [[nodiscard]] Kind kind() const { return m_kind; }
    /// The text shown to the user.
    [[nodiscard]] QString errorDescription() const;

private:
    explicit MatchScoringError(Kind kind, QString message = {});
    Kind m_kind;
    QString m_message;
};

/// @brief A failure of job-description parsing that is not the model's or the JSON
/// reader's own: the reply is JSON but not an object.
class JobDescriptionParsingError : public std::runtime_error
{
public:
    JobDescriptionParsingError();
    /// The text shown to the user, in the interface language of the moment.
    [[nodiscard]] QString errorDescription() const;
};
