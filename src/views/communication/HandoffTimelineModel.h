// SPDX-License-Identifier: MIT
#pragma once

#include "RecordRows.h"
#include "model/CandidateTimelineEvent.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

/// @brief The hand-off sheet's timeline: the last five of a candidate's events, oldest first,
/// changed row by row when the history changes.
class HandoffTimelineModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The hand-off sheet makes its timeline")
public:
    enum Role {
        TitleRole = Qt::UserRole + 1, ///< the event's title, as stored
        SummaryRole,                  ///< its summary; empty when none
        SymbolRole,                   ///< the kind's symbol name
        HueRole,                      ///< the kind's hue (0…1)
        OccurredAtRole,               ///< when it happened
        IsLastRole,                   ///< the bottom row: no connector under its dot
    };

    /// The most events listed.
    static constexpr int kListed = 5;

    explicit HandoffTimelineModel(QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    /// @brief @p events sorted by time, oldest first, equal times in their stored order.
    [[nodiscard]] static QList<CandidateTimelineEvent *> sorted(QList<CandidateTimelineEvent *> events);
    /// Shows the last kListed of @p sortedEvents.
    void show(const QList<CandidateTimelineEvent *> &sortedEvents);

private:
    RecordRows<CandidateTimelineEvent> m_rows;
};
