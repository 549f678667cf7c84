// SPDX-License-Identifier: MIT
#include "audio/TranscriptCleanup.h"

#include "Utilities/Graphemes.h"

#include <QStringList>

#include <algorithm>

namespace TranscriptCleanup {

namespace {

// Cleans a transcribed chunk against the speaker's previous text and decides whether to withhold
// it. normalizeTranscript() reduces text to lower-case words, the form in which duplicates and
// echoes are compared, so the phrases here must be written that way too. trimOverlap() keeps the
// original spelling, since its result is meant for delivery. No state is kept between calls: the
// caller supplies the earlier text.
const QStringList &instructionPhrases()
{
    static const QStringList phrases = {
        QStringLiteral("transcribe verbatim in the original spoken language do not translate keep punctuation and "
                       "filler words"),
        QStringLiteral("do not translate keep punctuation and filler words"),
        QStringLiteral("previous transcript context"),
    };
    return phrases;
}

bool isWordScalar(char32_t c)
{
    // Marks belong to the word, so a letter followed by a combining accent is not split.
    return QChar::isLetterOrNumber(c) || QChar::isMark(c);
}

} // namespace

QString normalizeTranscript(const QString &text)
{
    // Code points keep surrogate pairs whole. "Don't stop!" becomes "don t stop".
    const QList<uint> scalars = text.toLower().toUcs4();
    QStringList words;
    QString word;
    for (const uint c : scalars) {
        if (isWordScalar(c)) {
            word += QString::fromUcs4(reinterpret_cast<const char32_t *>(&c), 1);
        } else if (!word.isEmpty()) {
            words.append(word);
            word.clear();
        }
    }
    if (!word.isEmpty())
        words.append(word);
    return words.join(QLatin1Char(' ')).trimmed();
}

QString trimOverlap(const QString &text, const QString &previous)
{
    const QString current = text.trimmed();
    if (current.isEmpty())
        return QString();
    const QString last = previous.trimmed();
    if (last.isEmpty())
        return current;
    if (current.compare(last, Qt::CaseInsensitive) == 0)
        return QString();
    const qsizetype m = std::min(Graphemes::count(current), Graphemes::count(last));
    if (m < 24)
        return current;
    // Longest first, so the whole repeat goes: with 30 shared characters, n = 30 matches before 29
    // is tried.
    for (qsizetype n = std::min<qsizetype>(m, 140); n >= 24; --n) {
        const QString head = Graphemes::prefix(current, n);
        if (Graphemes::suffix(last, n).toLower() == head.toLower())
            return current.mid(head.size()).trimmed();
    }
    return current;
}

bool isInstructionEcho(const QString &text)
{
    const QString normalized = normalizeTranscript(text);
    if (normalized.isEmpty())
        return false;
    return std::any_of(instructionPhrases().cbegin(), instructionPhrases().cend(),
                       [&](const QString &phrase) { return normalized.contains(phrase); });
}

bool isLikelyNoise(const QString &text)
{
    if (text.isEmpty())
        return true;
    qsizetype meaningful = 0;
    for (const uint c : text.toUcs4()) {
        if (QChar::isLetter(c) || QChar::category(c) == QChar::Number_DecimalDigit)
            ++meaningful;
    }
    const qsizetype characters = Graphemes::count(text);
    // Up to 24 characters need 4 letters or digits; 40 characters need 40 / 5 = 8.
    const qsizetype threshold = characters > 19 ? characters / 5 : 4;
    return meaningful < threshold;
}

std::optional<QString> suppressionReason(const QString &text, std::optional<double> confidence,
                                         const QString &lastNormalized)
{
    // Without the empty test, text of punctuation alone would equal a missing previous text and be
    // called a duplicate.
    if (!lastNormalized.isEmpty() && normalizeTranscript(text) == lastNormalized)
        return QStringLiteral("duplicate_chunk");
    if (isInstructionEcho(text)) {
        // A speaker may really say these words, so an echo passes at 0.95 or above; a missing
        // confidence counts as too low.
        if (!confidence || *confidence < 0.95)
            return QStringLiteral("instruction_echo");
        return std::nullopt;
    }
    if (!confidence)
        return std::nullopt;
    const QString trimmed = text.trimmed();
    if (*confidence < 0.2 && Graphemes::count(trimmed) <= 24)
        return QStringLiteral("low_conf_short");
    if (*confidence < 0.3 && isLikelyNoise(trimmed))
        return QStringLiteral("low_conf_noise");
    return std::nullopt;
}

} // namespace TranscriptCleanup
