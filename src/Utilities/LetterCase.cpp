// SPDX-License-Identifier: MIT
#include "Utilities/LetterCase.h"

#include "Utilities/Graphemes.h"

#include <unicode/ucasemap.h>

#include <memory>

namespace LetterCase {

namespace {

struct CaseMapCloser
{
    void operator()(UCaseMap *map) const { ucasemap_close(map); }
};
using CaseMap = std::unique_ptr<UCaseMap, CaseMapCloser>;

/// The thread's title-case mapper: the text given is one word and its very first character
/// is the one put in title case, so no word breaking is needed.
UCaseMap *titleMapper()
{
    thread_local const CaseMap map = [] {
        UErrorCode status = U_ZERO_ERROR;
        CaseMap opened(ucasemap_open("", U_TITLECASE_WHOLE_STRING | U_TITLECASE_NO_BREAK_ADJUSTMENT, &status));
        return U_SUCCESS(status) ? std::move(opened) : CaseMap();
    }();
    return map.get();
}

/// @p character in title case; upper case when ICU cannot map it.
QString titleCased(const QString &character)
{
    UCaseMap *map = titleMapper();
    if (map) {
        // A full mapping makes at most three characters of one.
        QString out(character.size() * 3 + 4, Qt::Uninitialized);
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length =
            ucasemap_toTitle(map, reinterpret_cast<UChar *>(out.data()), int32_t(out.size()),
                             reinterpret_cast<const UChar *>(character.utf16()), int32_t(character.size()), &status);
        if (U_SUCCESS(status)) {
            out.truncate(length);
            return out;
        }
    }
    return character.toUpper();
}

} // namespace

QString capitalizedWords(const QString &text)
{
    QString out;
    out.reserve(text.size());
    bool wordStart = true;
    qsizetype start = 0;
    for (const qsizetype end : Graphemes::clusterEnds(text)) {
        const QString character = text.mid(start, end - start);
        const bool blank = character.trimmed().isEmpty();
        out += blank ? character : (wordStart ? titleCased(character) : character.toLower());
        wordStart = blank;
        start = end;
    }
    return out;
}

} // namespace LetterCase
