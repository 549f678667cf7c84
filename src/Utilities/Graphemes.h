// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QString>

/// User-perceived characters (extended grapheme clusters). Every length limit,
/// cut and "characters" count of the system goes through these, so that an
/// emoji, a flag or a letter with combining marks is never split.
namespace Graphemes {

/// @return the number of grapheme clusters in @p text.
[[nodiscard]] qsizetype count(const QString &text);
/// @return the first @p n grapheme clusters of @p text (all of it when shorter).
[[nodiscard]] QString prefix(const QString &text, qsizetype n);
/// @return the last @p n grapheme clusters of @p text (all of it when shorter).
[[nodiscard]] QString suffix(const QString &text, qsizetype n);
/// @return @p text cut to at most @p max clusters; when cut, @p ellipsis is appended
/// and counts toward @p max.
[[nodiscard]] QString truncated(const QString &text, qsizetype max, const QString &ellipsis = QString());
/// @return the offset at which each grapheme cluster of @p text ends, in order (the last
/// one is the text's size; none for an empty text).
[[nodiscard]] QList<qsizetype> clusterEnds(const QString &text);

} // namespace Graphemes
