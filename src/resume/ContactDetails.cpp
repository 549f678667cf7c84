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

// Digits, word characters and blanks are Unicode's: a handle written in Cyrillic or with
// accents, and a number grouped with narrow no-break spaces, are found whole. Combining marks
// count with the letter they follow, so a decomposed accent never ends a handle.
constexpr auto kUnicode = QRegularExpression::UseUnicodePropertiesOption;

const QRegularExpression &emailPattern()
{
    static const QRegularExpression p(QStringLiteral(R"([A-Za-z0-9._%+\-]+@[A-Za-z0-9.\-]+\.[A-Za-z]{2,})"), kUnicode);
    return p;
}

// The last group may be two pairs of digits ("555-01-02", "555 01 02"), each pair joined on
// the same line: the number is written that way, and cutting it after the first pair would
// store a number that rings someone else.
const QRegularExpression &phonePattern()
{
    static const QRegularExpression p(
        QStringLiteral(R"((?:\+\d{1,3}[\s\-]?)?\(?\d{2,4}\)?[\s\-]?\d{3,4}[\s\-]?(?:\d{2}[\h\-]\d{2}(?!\d)|\d{2,4}))"),
        kUnicode);
    return p;
}

const QRegularExpression &linkedInPattern()
{
    static const QRegularExpression p(QStringLiteral(R"((?:https?://)?(?:www\.)?linkedin\.com/in/[\w\p{M}\-]+)"),
                                      QRegularExpression::CaseInsensitiveOption | kUnicode);
    return p;
}

const QRegularExpression &gitHubPattern()
{
    static const QRegularExpression p(QStringLiteral(R"((?:https?://)?(?:www\.)?github\.com/[\w\p{M}\-]+)"),
                                      QRegularExpression::CaseInsensitiveOption | kUnicode);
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
