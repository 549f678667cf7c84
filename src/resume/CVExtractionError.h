// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <stdexcept>

/// @brief The error of résumé reading and of the résumé summary (job-description parsing
/// reuses it). Its description is the text the interface shows, in the interface language.
class CVExtractionError : public std::runtime_error
{
public:
    enum class Kind {
        apiError,          ///< the summary cannot be asked for; carries its text
        unsupportedFormat, ///< the content is none of the accepted résumé types
        noText,            ///< the file holds no text (a scan, an empty file, a locked PDF)
        parseError,        ///< the model's summary is not a JSON object
        tooLarge,          ///< the file passes a safety limit; carries what was exceeded
        unreadable,        ///< the file is damaged or not what its content claims; carries why
    };

    static CVExtractionError apiError(const QString &text) { return CVExtractionError(Kind::apiError, text); }
    static CVExtractionError unsupportedFormat() { return CVExtractionError(Kind::unsupportedFormat); }
    static CVExtractionError noText() { return CVExtractionError(Kind::noText); }
    static CVExtractionError parseError() { return CVExtractionError(Kind::parseError); }
    /// @p what names the limit in the interface language ("the file is over 20 MB").
    static CVExtractionError tooLarge(const QString &what) { return CVExtractionError(Kind::tooLarge, what); }
    /// @p why says what is wrong, in the interface language.
    static CVExtractionError unreadable(const QString &why) { return CVExtractionError(Kind::unreadable, why); }

    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] QString detail() const { return m_detail; }
    /// The text shown to the user.
    [[nodiscard]] QString errorDescription() const;

private:
    explicit CVExtractionError(Kind kind, QString detail = {});
    Kind m_kind;
    QString m_detail;
};
