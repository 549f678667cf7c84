// SPDX-License-Identifier: MIT
#pragma once

#include "audio/LiveSegment.h"

#include <QAbstractListModel>
#include <QList>

/// @brief The live transcript of the running interview, one row per segment id, in
/// arrival order.
///
/// A segment whose id is already listed replaces that row in place (a draft becoming
/// final); any other segment is appended. Rows are removed only all at once, when a new
/// interview starts.
class LiveSegmentListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        IdRole = Qt::UserRole + 1, ///< the segment id (text)
        SpeakerIdRole,             ///< the resolved speaker id
        TextRole,                  ///< the transcribed text
        StartTimeRole,             ///< start, milliseconds of the speaker's audio
        EndTimeRole,               ///< end in milliseconds, or undefined
        ConfidenceRole,            ///< confidence 0 to 1, or undefined
        IsFinalRole,               ///< whether the text can still change
    };

    explicit LiveSegmentListModel(QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    /// Replaces the row with the segment's id, or appends the segment.
    void upsert(const LiveSegment &segment);
    /// Removes every row.
    void clear();

    [[nodiscard]] const QList<LiveSegment> &segments() const { return m_segments; }

private:
    QList<LiveSegment> m_segments;
};
