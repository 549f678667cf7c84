// SPDX-License-Identifier: MIT
#pragma once

#include "model/AIInsight.h"

#include "InsightCardContent.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QtQml/qqmlregistration.h>

/// @brief The cards of a live insight list, oldest first, for a list view.
///
/// The list follows the insights it is given by changing only what changed: a new insight
/// at the end inserts one row (and tells the former last row that it is no longer the
/// newest); a translated insight gets new content in its row, in place; a shorter list
/// removes rows from the end. Existing rows, and the delegates the view made for them, are
/// never rebuilt. A row that is unchanged costs a few pointer comparisons, so that an append
/// to a long list stays cheap.
///
/// Each card reads what it shows from one content object (InsightCardContent, the `card`
/// role), worked out once per insight.
///
/// Older cards show their moment in the interview ("45s ago", counted from
/// `interviewStartDate`); the newest card shows a live label of its own instead.
class InsightListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The insight panels make their lists")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    /// The start of the interview the older cards' age texts count from.
    Q_PROPERTY(QDateTime interviewStartDate READ interviewStartDate NOTIFY interviewStartDateChanged)

public:
    enum Role {
        /// What the card shows (InsightCardContent): one object per row, made when the row
        /// is first shown and made anew when the insight's shown content changes.
        CardRole = Qt::UserRole + 1,
        IsNewestRole,         ///< the last row: the card with the live age label and the step rule
        AgeTextRole,          ///< the fixed age text of an older card
    };
    Q_ENUM(Role)

    explicit InsightListModel(QObject *parent = nullptr);
    ~InsightListModel() override;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] int count() const { return static_cast<int>(m_items.size()); }
    [[nodiscard]] const QList<AIInsight> &insights() const { return m_items; }
    /// Brings the rows to @p insights, changing only what differs (see the class).
    void setInsights(const QList<AIInsight> &insights);
    /// What the card of @p row shows (made on first asking; owned by the list).
    [[nodiscard]] InsightCardContent *card(int row) const;

    [[nodiscard]] QDateTime interviewStartDate() const { return m_start; }
    /// Sets the start the age texts count from; the age texts change in place.
    void setInterviewStartDate(const QDateTime &start);

    /// The newest card revealed a reasoning step (the panel decides whether to follow).
    Q_INVOKABLE void noteNewestStepRevealed() { Q_EMIT newestStepRevealed(); }
    /// "Copy Insight": the title, a line feed and the body, on the system clipboard.
    Q_INVOKABLE void copyInsight(int row) const;
    /// "Copy Quote": the highlighted quote exactly as shown, on the system clipboard (nothing
    /// for a card that shows no quote).
    Q_INVOKABLE void copyQuote(int row) const;

    /// The text "Copy Insight" puts on the clipboard for @p insight.
    [[nodiscard]] static QString copyText(const AIInsight &insight);
    /// @brief The age text of an older card: whole seconds since @p start (none before it),
    /// as "45s ago" below a minute and "3m ago" from then on (no hours: "120m ago").
    [[nodiscard]] static QString ageText(const QDateTime &timestamp, const QDateTime &start);
    /// The same rule for a number of seconds.
    [[nodiscard]] static QString ageText(qint64 seconds);

Q_SIGNALS:
    void countChanged();
    void interviewStartDateChanged();
    void newestStepRevealed();

private:
    /// Whether a card would show @p a and @p b alike.
    [[nodiscard]] static bool showsAlike(const AIInsight &a, const AIInsight &b);
    /// Whether @p a and @p b are copies of one record (their texts share their data): an
    /// unchanged row costs a few pointer comparisons, not a comparison of its texts.
    [[nodiscard]] static bool sameRecord(const AIInsight &a, const AIInsight &b);
    /// Lets go of the content of a row that went or changed.
    static void retire(InsightCardContent *content);

    QList<AIInsight> m_items;
    /// The content objects of the rows shown so far (null for a row not shown yet).
    mutable QList<InsightCardContent *> m_cards;
    QDateTime m_start;
};
