// SPDX-License-Identifier: MIT
// Capitalised words by Unicode's title case, whatever the letters and the locale.
#include "Utilities/LetterCase.h"

#include <gtest/gtest.h>

namespace {

TEST(LetterCase, EachWordStartsInTitleCaseAndGoesOnInLowerCase)
{
    const struct
    {
        const char *text;
        const char *expected;
    } cases[] = {
        {"machine learning", "Machine Learning"},
        {"MACHINE LEARNING", "Machine Learning"},
        // Title case, not upper case, where the two differ.
        {"ßtraße", "Sstraße"},
        {"\uFB01", "Fi"},
        {"\uFB01nance", "Finance"},
        {"\u01C6emal", "\u01C5emal"},
        {"\u01C4EMAL", "\u01C5emal"},
        // Cyrillic, Greek; a letter with a combining accent is one character.
        {"иван ПЕТРОВ", "Иван Петров"},
        {"ΣΟΦΙΑ", "Σοφια"},
        {"e\u0301lan", "E\u0301lan"},
        // Blanks stay as written and every blank starts a word; other signs do not.
        {"  node.js\tc++/java  ", "  Node.js\tC++/java  "},
        {"(go)", "(go)"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LetterCase::capitalizedWords(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected)) << c.text;
}

} // namespace
