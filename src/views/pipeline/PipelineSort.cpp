// SPDX-License-Identifier: MIT
#include "PipelineSort.h"

#include "model/Candidate.h"
#include "Utilities/Localization.h"

#include <QCollatorSortKey>
#include <QLocale>

#include <algorithm>
#include <numeric>
#include <vector>

namespace PipelineSort {

Key Key::of(const Candidate &candidate)
{
    return {candidate.matchScore(), candidate.name(), candidate.addedAt()};
}

QString title(Order order)
{
    switch (order) {
    case Order::ScoreDesc:
        return localizeText(QStringLiteral("Score (High → Low)"), QStringLiteral("Оценка (от высокой к низкой)"));
    case Order::ScoreAsc:
        return localizeText(QStringLiteral("Score (Low → High)"), QStringLiteral("Оценка (от низкой к высокой)"));
    case Order::NameAsc: return localizeText(QStringLiteral("Name (A → Z)"), QStringLiteral("Имя (А → Я)"));
    case Order::Newest: return localizeText(QStringLiteral("Newest First"), QStringLiteral("Сначала новые"));
    }
    return {};
}

QCollator nameCollator()
{
    const bool russian = Constants::appLanguageCode().startsWith(QLatin1String("ru"), Qt::CaseInsensitive);
    QCollator collator(russian ? QLocale(QLocale::Russian, QLocale::Russia) : QLocale(QLocale::English, QLocale::UnitedStates));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

QList<int> sorted(const QList<Key> &keys, Order order, const QCollator &collator)
{
    QList<int> positions(keys.size());
    std::iota(positions.begin(), positions.end(), 0);
    switch (order) {
    case Order::ScoreDesc:
        std::stable_sort(positions.begin(), positions.end(), [&](int a, int b) {
            return keys.at(a).matchScore.value_or(-1) > keys.at(b).matchScore.value_or(-1);
        });
        break;
    case Order::ScoreAsc:
        std::stable_sort(positions.begin(), positions.end(), [&](int a, int b) {
            return keys.at(a).matchScore.value_or(999) < keys.at(b).matchScore.value_or(999);
        });
        break;
    case Order::NameAsc: {
        // One collation key per name, so the sort compares bytes, not names.
        std::vector<QCollatorSortKey> names;
        names.reserve(keys.size());
        for (const Key &k : keys)
            names.push_back(collator.sortKey(k.name));
        std::stable_sort(positions.begin(), positions.end(),
                         [&](int a, int b) { return names[size_t(a)].compare(names[size_t(b)]) < 0; });
        break;
    }
    case Order::Newest:
        std::stable_sort(positions.begin(), positions.end(),
                         [&](int a, int b) { return keys.at(a).addedAt > keys.at(b).addedAt; });
        break;
    }
    return positions;
}

} // namespace PipelineSort
