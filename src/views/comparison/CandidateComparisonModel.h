// SPDX-License-Identifier: MIT
#pragma once

#include "ComparisonMatrix.h"
#include "model/Candidate.h"
#include "model/JobPosting.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include "KeyedRowsModel.h"
struct ChangeSet;

/// @brief Several candidates of one role side by side: a column per candidate with its
/// score, status, recommendation and leads, and the role's skills lined up across the
/// columns with each candidate's confidence in them.
///
/// The columns follow their records: a change of a compared candidate or of the role is
/// read once at the end of its turn of the event loop and the columns change in place; a
/// change of other records derives nothing. A candidate's match is read from its record, which
/// decodes it once each time its stored data changes. A deleted candidate leaves the
/// comparison. The view reads only; it writes nothing.
///
/// The sheet is as wide as its columns need, but never wider than the screen gives
/// (`availableWidth`): beyond that the column strip scrolls sideways.
class CandidateComparisonModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The presenting screen makes the comparison's model")
    Q_PROPERTY(int count READ count NOTIFY columnsChanged FINAL)
    Q_PROPERTY(int columnWidth READ columnWidth NOTIFY columnsChanged FINAL)
    /// The width the columns need, with the sheet's margins.
    Q_PROPERTY(int naturalWidth READ naturalWidth NOTIFY columnsChanged FINAL)
    /// The widest the sheet may be (the screen's width); 0: unbounded.
    Q_PROPERTY(int availableWidth READ availableWidth WRITE setAvailableWidth NOTIFY widthChanged FINAL)
    Q_PROPERTY(int sheetWidth READ sheetWidth NOTIFY widthChanged FINAL)
    /// The columns do not fit the sheet: the strip scrolls sideways.
    Q_PROPERTY(bool scrollsSideways READ scrollsSideways NOTIFY widthChanged FINAL)
    /// There is a role to compare against (false: the sheet is empty and says why).
    Q_PROPERTY(bool hasRole READ hasRole CONSTANT FINAL)
    /// The column of the top match, or -1.
    Q_PROPERTY(int topMatchColumn READ topMatchColumn NOTIFY columnsChanged FINAL)
    /// One row per compared candidate, keyed by its identifier: "key", "name", "role",
    /// "hasScore", "score", "statusText", "statusTint", "recommendationText",
    /// "recommendationTint" (empty without readable match details), "isTopMatch",
    /// "leadCount", "leadsText" and "sections" (maps of "kind", "title", "symbol", "tint",
    /// "countText" and "rows": maps of "skill", "hasEntry", "fraction", "percentText",
    /// "isBest").
    Q_PROPERTY(KeyedRowsModel *columns READ columns CONSTANT FINAL)

public:
    static constexpr int kNarrowColumn = 280;
    static constexpr int kWideColumn = 300;
    static constexpr int kColumnSpacing = 16;
    static constexpr int kSheetMargins = 40;
    static constexpr int kMinimumSheetWidth = 520;

    CandidateComparisonModel(QList<Candidate *> candidates, JobPosting *jobPosting, QObject *parent = nullptr);
    ~CandidateComparisonModel() override;

    [[nodiscard]] int count() const { return int(m_candidates.size()); }
    [[nodiscard]] int columnWidth() const { return columnWidthFor(count()); }
    [[nodiscard]] int naturalWidth() const { return sheetWidthFor(count()); }
    [[nodiscard]] int availableWidth() const { return m_availableWidth; }
    void setAvailableWidth(int width);
    [[nodiscard]] int sheetWidth() const;
    [[nodiscard]] bool scrollsSideways() const { return sheetWidth() < naturalWidth(); }
    [[nodiscard]] bool hasRole() const { return m_jobPosting != nullptr; }
    [[nodiscard]] int topMatchColumn() const { return m_topMatch; }
    [[nodiscard]] KeyedRowsModel *columns() const { return m_columns; }
    [[nodiscard]] const ComparisonMatrix &matrix() const { return m_matrix; }
    /// How often the columns were derived.
    [[nodiscard]] int buildCount() const { return m_buildCount; }

    /// Asks the presenter to close the sheet.
    Q_INVOKABLE void close();

    /// 280 for one or two columns, 300 from three on.
    [[nodiscard]] static int columnWidthFor(int count);
    /// The columns, their spacing and the margins, at least 520.
    [[nodiscard]] static int sheetWidthFor(int count);
    /// The column of the only highest score, with two columns or more; ties and no scores
    /// give -1. A column without a score never wins, yet counts towards the two.
    [[nodiscard]] static int topMatchOf(const QList<std::optional<qint64>> &scores);
    /// "1 lead", "3 leads" / "лидер в 1 навыке", "лидер в 3 навыках".
    [[nodiscard]] static QString leadsText(int count);

Q_SIGNALS:
    void columnsChanged();
    void widthChanged();
    void dismissRequested();

private:
    void rebuild();
    void onStoreChange(const ChangeSet &changes);
    [[nodiscard]] QVariantList sectionsOf(int candidate) const;

    QList<QPointer<Candidate>> m_candidates;
    QPointer<JobPosting> m_jobPosting;
    KeyedRowsModel *m_columns;
    ComparisonMatrix m_matrix;
    int m_topMatch = -1;
    int m_availableWidth = 0;
    int m_buildCount = 0;
};
