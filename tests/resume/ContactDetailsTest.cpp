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
        {"+7 (495) cut after its first two-digit group", ContactDetails::phone, "Tel: +7 (495) 123-45-67",
         "+7 (495) 123-45"},
        {"thirteen bare digits give twelve", ContactDetails::phone, "ID 1234567890123 end", "123456789012"},
        {"six digits are not a number", ContactDetails::phone, "Room 123456", nullptr},
        {"groups across a line break", ContactDetails::phone, "call 555\n123 4567", "555\n123 4567"},
        // LinkedIn
        {"capitals without a scheme", ContactDetails::linkedIn, "Profile: WWW.LINKEDIN.COM/IN/Ada-L/ (current)",
         "WWW.LINKEDIN.COM/IN/Ada-L"},
        {"with a scheme, query cut", ContactDetails::linkedIn, "https://linkedin.com/in/ada_l?trk=cv",
         "https://linkedin.com/in/ada_l"},
        {"a company page is not a profile", ContactDetails::linkedIn, "linkedin.com/company/acme", nullptr},
        // GitHub
        {"a repository gives the account", ContactDetails::gitHub, "code at https://github.com/ada/engine/tree/main",
         "https://github.com/ada"},
        {"capitals and www", ContactDetails::gitHub, "WWW.GitHub.com/Grace-H", "WWW.GitHub.com/Grace-H"},
        {"no GitHub", ContactDetails::gitHub, "gitlab.com/ada", nullptr},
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
