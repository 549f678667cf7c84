// SPDX-License-Identifier: MIT
#include "integrations/HtmlCharacterReferences.h"

#include <algorithm>
#include <cstring>

namespace HtmlCharacterReferences {

namespace {

/// The longest name of the table, without its ";", and the longest legacy name.
constexpr qsizetype kLongestName = 32;
constexpr qsizetype kLongestLegacyName = 6;

const NamedReference *find(const char *name)
{
    const NamedReference *end = kNamedReferences + kNamedReferenceCount;
    const NamedReference *at = std::lower_bound(kNamedReferences, end, name, [](const NamedReference &row, const char *n) {
        return std::strcmp(row.name, n) < 0;
    });
    return at != end && std::strcmp(at->name, name) == 0 ? at : nullptr;
}

bool isAsciiAlphanumeric(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

int digitValue(QChar c, bool hex)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (hex && u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (hex && u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

/// What the standard reads a number of 0x80 to 0x9F as: the windows-1252 character of that
/// byte, where it has one.
char32_t fromWindows1252(char32_t value)
{
    static constexpr char32_t kTable[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    return value >= 0x80 && value <= 0x9F ? kTable[value - 0x80] : value;
}

Reference number(QStringView text)
{
    qsizetype at = 1; // past "#"
    const bool hex = at < text.size() && (text[at] == u'x' || text[at] == u'X');
    if (hex)
        ++at;
    const qsizetype firstDigit = at;
    char32_t value = 0;
    for (int digit = 0; at < text.size() && (digit = digitValue(text[at], hex)) >= 0; ++at)
        value = std::min<char32_t>(value * (hex ? 16 : 10) + char32_t(digit), 0x110000); // no overflow, however long
    if (at == firstDigit)
        return {}; // "&#" or "&#x" with no digits is text
    if (at < text.size() && text[at] == u';')
        ++at;
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        value = 0xFFFD;
    return {at, fromWindows1252(value), 0};
}

} // namespace

Reference read(QStringView text)
{
    if (text.isEmpty())
        return {};
    if (text.front() == u'#')
        return number(text);
    // The name's letters, one more than the longest name can hold at most.
    char name[kLongestName + 3];
    qsizetype run = 0;
    while (run < text.size() && run <= kLongestName && isAsciiAlphanumeric(text[run])) {
        name[run] = char(text[run].unicode());
        ++run;
    }
    if (run == 0)
        return {};
    // A name with its ";" can only be the whole run: ";" is no letter.
    if (run <= kLongestName && run < text.size() && text[run] == u';') {
        name[run] = ';';
        name[run + 1] = '\0';
        if (const NamedReference *row = find(name))
            return {run + 1, row->first, row->second};
    }
    for (qsizetype length = std::min(run, kLongestLegacyName); length >= 2; --length) {
        name[length] = '\0';
        if (const NamedReference *row = find(name))
            return {length, row->first, row->second};
    }
    return {};
}

} // namespace HtmlCharacterReferences
