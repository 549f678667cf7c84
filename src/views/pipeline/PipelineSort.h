// SPDX-License-Identifier: MIT
#pragma once

#include <QCollator>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class Candidate;

/// @brief The four orders of a role's candidate list, and the sort itself.
///
/// Every order is stable: candidates that compare equal keep their order in the role's
/// list as stored.
namespace PipelineSort {

enum class Order { ScoreDesc, ScoreAsc, NameAsc, Newest };
inline constexpr int kOrderCount = 4;

/// What the orders read of one candidate.
struct Key
{
    std::optional<qint64> matchScore;
    QString name;
    QDateTime addedAt;

    [[nodiscard]] static Key of(const Candidate &candidate);
};

/// @return the order's title in the interface language ("Score (High → Low)", …).
[[nodiscard]] QString title(Order order);
/// @return a collator for names in the interface language, ignoring case.
[[nodiscard]] QCollator nameCollator();
/// @return the positions of @p keys in the order @p order: a missing score counts as -1
/// from high to low (after every score, 0 included) and as 999 from low to high; names
/// compare by @p collator; later additions come first under Newest.
[[nodiscard]] QList<int> sorted(const QList<Key> &keys, Order order, const QCollator &collator);

} // namespace PipelineSort
