// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <stdexcept>

/// @brief A failure of one of the generated results (a debrief answer, a prep guide, a
/// candidate report) that is not the model client's own. Its description is what the
/// interface shows, in the interface language of the moment.
class GenerationError : public std::runtime_error
{
public:
    enum class Kind {
        apiError,     ///< carries its own text, shown unchanged
        noApiKey,     ///< no model service is configured
        parseError,   ///< the model's reply holds no readable result
        noTranscript, ///< a debrief was asked of an interview without transcript
        noPrepData,   ///< a prep guide was asked with nothing to build it from
        noReportData, ///< a report was asked with nothing to write it from
    };

    static GenerationError apiError(const QString &message) { return GenerationError(Kind::apiError, message); }
    static GenerationError noApiKey() { return GenerationError(Kind::noApiKey); }
    static GenerationError parseError() { return GenerationError(Kind::parseError); }
    static GenerationError noTranscript() { return GenerationError(Kind::noTranscript); }
    static GenerationError noPrepData() { return GenerationError(Kind::noPrepData); }
    static GenerationError noReportData() { return GenerationError(Kind::noReportData); }

    [[nodiscard]] Kind kind() const { return m_kind; }
    /// The text shown to the user.
    [[nodiscard]] QString errorDescription() const;

private:
    explicit GenerationError(Kind kind, QString message = {});
    Kind m_kind;
    QString m_message;
};
