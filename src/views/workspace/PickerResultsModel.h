// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>

class PersistentModel;

/// @brief The few records a picker's search offers, updated in place: a new search result
/// becomes row removals, moves and insertions, and a changed record a dataChanged.
///
/// One row may be highlighted, moved by the arrow keys of the search field, so that Return
/// there picks it. The highlight stays on its record while the record is offered.
class PickerResultsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the sheet that offers the records")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    /// The highlighted row; -1 for none.
    Q_PROPERTY(int highlightedRow READ highlightedRow NOTIFY highlightChanged)
public:
    enum Role {
        TitleRole = Qt::UserRole + 1, ///< the main line (name, role title)
        DetailRole,                   ///< the line below it; empty when there is none
        InitialRole,                  ///< the avatar's letter
        ScoreRole,                    ///< match score in percent, or -1
        TrailingRole,                 ///< a note at the row's end (a candidate's role); empty when none
    };

    /// What one row shows.
    struct Row
    {
        QString title;
        QString detail;
        QString initial;
        int score = -1;
        QString trailing;
    };
    using Describe = std::function<Row(const PersistentModel &)>;

    explicit PickerResultsModel(Describe describe, QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] int count() const { return static_cast<int>(m_records.size()); }
    [[nodiscard]] PersistentModel *recordAt(int row) const;
    /// Shows @p records, in their order, changing only the rows that differ.
    void setRecords(const QList<PersistentModel *> &records);

    [[nodiscard]] int highlightedRow() const;
    /// Moves the highlight @p steps rows down (up when negative), within the rows; from no
    /// highlight, down reaches the first row and up the last.
    Q_INVOKABLE void moveHighlight(int steps);

Q_SIGNALS:
    void countChanged();
    void highlightChanged();

private:
    Describe m_describe;
    QList<QPointer<PersistentModel>> m_records;
    QPointer<PersistentModel> m_highlighted;
};
