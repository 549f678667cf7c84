// SPDX-License-Identifier: MIT
#include "ai/ModelReplyJson.h"

// Gets model reply text ready for a JSON parser, either by cutting out the first brace-balanced
// object or by stripping Markdown fences. The scan is one pass that tracks string state and
// nesting depth, so it finds where an object ends without checking that its content is valid JSON.
std::optional<QString> extractFirstJSONObject(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    bool inString = false;
    bool escaped = false;
    int depth = 0;
    qsizetype start = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == QLatin1Char('\\'))
                escaped = true;
            else if (c == QLatin1Char('"'))
                inString = false;
            continue;
        }
        if (c == QLatin1Char('"')) {
            inString = true;
        } else if (c == QLatin1Char('{')) {
            if (depth == 0)
                start = i;
            ++depth;
        } else if (c == QLatin1Char('}') && depth > 0) {
            if (--depth == 0)
                return text.mid(start, i - start + 1);
        }
    }
    return std::nullopt;
}

QString withoutCodeFences(const QString &text)
{
    QString cleaned = text.trimmed();
    // The longer marker has to go first: removing the bare backticks first would leave the word
    // "json" in front of the object.
    cleaned.remove(QStringLiteral("```json"));
    cleaned.remove(QStringLiteral("```"));
    return cleaned.trimmed();
}

QString withoutLeadingCodeFence(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.startsWith(QStringLiteral("```")) ? withoutCodeFences(trimmed) : trimmed;
}
