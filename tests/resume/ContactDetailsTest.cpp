// SPDX-License-Identifier: MIT
#include "resume/ContactDetails.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using Finder = std::function<std::optional<QString>(const QString &)>;

struct Case
{
    const char *what;
    Finder find;
    const char *text;
    const char *found; // nullptr: nothing found
};

} // namespace

TEST(ContactDetails, EachPatternGivesItsLeftmostMatchAsWritten)
{
    const Case cases[] = {
        // E-mail
        {"the first of two addresses", ContactDetails::email, "a.b+cv@mail.example.org or c@d.io",
         "a.b+cv@mail.example.org"},
        {"a domain without a top level", ContactDetails::email, "me@localhost", nullptr},
        // Phone
        {"+7 (495) with its last two pairs whole", ContactDetails::phone, "Tel: +7 (495) 123-45-67",
         "+7 (495) 123-45-67"},
        {"+7 without parentheses, whole", ContactDetails::phone, "+7 921 555-01-02", "+7 921 555-01-02"},
        {"pairs joined by blanks", ContactDetails::phone, "+7 921 555 01 02", "+7 921 555 01 02"},
        {"a pair on the next line is not the number's", ContactDetails::phone, "+7 921 555-01\n02 Moscow",
         "+7 921 555-01"},
        {"a four-digit group takes no pair after it", ContactDetails::phone, "+1 (415) 555-0132 12 years",
         "+1 (415) 555-0132"},
        {"narrow no-break spaces", ContactDetails::phone, "+49\u202F30\u202F1234\u202F5678", "+49\u202F30\u202F1234\u202F5678"},
        {"thin spaces", ContactDetails::phone, "Tel. +49\u200930\u20091234\u20095678.", "+49\u200930\u20091234\u20095678"},
        {"Arabic-Indic digits", ContactDetails::phone, "هاتف ٠٥٠ ١٢٣ ٤٥٦٧", "٠٥٠ ١٢٣ ٤٥٦٧"},
        {"no-break spaces", ContactDetails::phone, "+49\u00A030\u00A01234\u00A05678", "+49\u00A030\u00A01234\u00A05678"},
        {"thirteen bare digits give twelve", ContactDetails::phone, "ID 1234567890123 end", "123456789012"},
        {"six digits are not a number", ContactDetails::phone, "Room 123456", nullptr},
        {"groups across a line break", ContactDetails::phone, "call 555\n123 4567", "555\n123 4567"},
        // LinkedIn
        {"capitals without a scheme", ContactDetails::linkedIn, "Profile: WWW.LINKEDIN.COM/IN/Ada-L/ (current)",
         "WWW.LINKEDIN.COM/IN/Ada-L"},
        {"with a scheme, query cut", ContactDetails::linkedIn, "https://linkedin.com/in/ada_l?trk=cv",
         "https://linkedin.com/in/ada_l"},
        {"a company page is not a profile", ContactDetails::linkedIn, "linkedin.com/company/acme", nullptr},
        {"accented letters", ContactDetails::linkedIn, "linkedin.com/in/josé-garcía-1a2b3c/", "linkedin.com/in/josé-garcía-1a2b3c"},
        {"accents written as combining marks", ContactDetails::linkedIn, "linkedin.com/in/jose\u0301-garci\u0301a?x=1",
         "linkedin.com/in/jose\u0301-garci\u0301a"},
        {"a Cyrillic handle", ContactDetails::linkedIn, "Профиль: linkedin.com/in/иван-петров, Москва",
         "linkedin.com/in/иван-петров"},
        // GitHub
        {"a repository gives the account", ContactDetails::gitHub, "code at https://github.com/ada/engine/tree/main",
         "https://github.com/ada"},
        {"capitals and www", ContactDetails::gitHub, "WWW.GitHub.com/Grace-H", "WWW.GitHub.com/Grace-H"},
        {"no GitHub", ContactDetails::gitHub, "gitlab.com/ada", nullptr},
        {"a Cyrillic account", ContactDetails::gitHub, "github.com/иван/repo", "github.com/иван"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<QString> found = c.find(QString::fromUtf8(c.text));
        if (c.found) {
            ASSERT_TRUE(found.has_value());
            EXPECT_EQ(*found, QString::fromUtf8(c.found));
        } else {
            EXPECT_FALSE(found.has_value()) << qPrintable(found.value_or(QString()));
        }
    }
}
