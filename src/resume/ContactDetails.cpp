// SPDX-License-Identifier: MIT
#include "ContactDetails.h"

#include <QRegularExpression>

namespace {

std::optional<QString> firstMatch(const QRegularExpression &pattern, const QString &text)
{
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(0);
}

// Digits, word characters and blanks are the ASCII ones here: a résumé's contact lines are
// written in them, and a run of Arabic-Indic digits is not a number anyone dials from here.
const QRegularExpression &emailPattern()
{
    static const QRegularExpression p(QStringLiteral(R"([A-Za-z0-9._%+\-]+@[A-Za-z0-9.\-]+\.[A-Za-z]{2,})"));
    return p;
}

const QRegularExpression &phonePattern()
{
    static const QRegularExpression p(
        QStringLiteral(R"((?:\+[0-9]{1,3}[\s\-]?)?\(?[0-9]{2,4}\)?[\s\-]?[0-9]{3,4}[\s\-]?[0-9]{2,4})"));
    return p;
}

const QRegularExpression &linkedInPattern()
{
    static const QRegularExpression p(QStringLiteral(R"((?:https?://)?(?:www\.)?linkedin\.com/in/[A-Za-z0-9_\-]+)"),
                                      QRegularExpression::CaseInsensitiveOption);
    return p;
}

const QRegularExpression &gitHubPattern()
{
    static const QRegularExpression p(QStringLiteral(R"((?:https?://)?(?:www\.)?github\.com/[A-Za-z0-9_\-]+)"),
                                      QRegularExpression::CaseInsensitiveOption);
    return p;
}

} // namespace

namespace ContactDetails {

std::optional<QString> email(const QString &text)
{
    return firstMatch(emailPattern(), text);
}

std::optional<QString> phone(const QString &text)
{
    return firstMatch(phonePattern(), text);
}

std::optional<QString> linkedIn(const QString &text)
{
    return firstMatch(linkedInPattern(), text);
}

std::optional<QString> gitHub(const QString &text)
{
    return firstMatch(gitHubPattern(), text);
}

} // namespace ContactDetails
