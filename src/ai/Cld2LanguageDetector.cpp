// SPDX-License-Identifier: MIT
#include "ai/Cld2LanguageDetector.h"

// The CLD2 header uses these without including them.
#include <cstdio>
#include <vector>

#include <cld2/public/compact_lang_det.h>

std::optional<QString> Cld2LanguageDetector::dominantLanguage(const QString &text) const
{
    const QByteArray utf8 = text.toUtf8();
    if (utf8.isEmpty())
        return std::nullopt;
    // The summary form, unlike CLD2's simple form, says "unknown" when the text holds too
    // little evidence instead of guessing English (which would send short Russian lines
    // to translation into Russian).
    CLD2::Language top3[3];
    int percent3[3];
    double score3[3];
    int textBytes = 0;
    bool reliable = false;
    const CLD2::Language language =
        CLD2::ExtDetectLanguageSummary(utf8.constData(), static_cast<int>(utf8.size()), true, nullptr, 0, top3,
                                       percent3, score3, nullptr, &textBytes, &reliable);
    if (language == CLD2::UNKNOWN_LANGUAGE || language == CLD2::TG_UNKNOWN_LANGUAGE)
        return std::nullopt;
    const char *code = CLD2::LanguageCode(language);
    if (!code || !*code || qstrcmp(code, "un") == 0)
        return std::nullopt;
    // CLD2 keeps a few withdrawn codes; name them as current ISO 639-1 does.
    static const QHash<QString, QString> current = {
        {QStringLiteral("iw"), QStringLiteral("he")}, {QStringLiteral("in"), QStringLiteral("id")},
        {QStringLiteral("ji"), QStringLiteral("yi")}, {QStringLiteral("jw"), QStringLiteral("jv")},
    };
    const QString found = QString::fromLatin1(code);
    return current.value(found, found);
}

const LanguageDetector &LanguageDetector::shared()
{
    static const Cld2LanguageDetector detector;
    return detector;
}
