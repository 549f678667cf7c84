// SPDX-License-Identifier: MIT
#pragma once

#include "model/AIInsight.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QtQml/qqmlregistration.h>

/// @brief The cards of a live insight list, oldest first, for a list view.
///
/// The list follows the insights it is given by changing only what changed: a new insight
/// at the end inserts one row (and tells the former last row that it is no longer the
/// newest); a translated insight updates its row in place; a shorter list removes rows
/// from the end. Existing rows, and the delegates the view made for them, are never
/// rebuilt.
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
        InsightIdRole = Qt::UserRole + 1, ///< the insight's id, without braces
        TypeRole,             ///< "followUp", "contradiction", "resumeMatch" or "flag"
        TitleRole,
        BodyRole,
        VerdictRole,          ///< "confirmed", "mismatch", "uncertain" or ""
        VerdictPaletteRole,   ///< "confirmed", "mismatch" or "" (the default palettes)
        HasStepsRole,
        StepsRole,            ///< the reasoning steps as stored JSON objects
        QuoteRole,            ///< the highlighted quote, or ""
        HasQuoteRole,         ///< a quote with more than spaces in it (a blank one is not shown)
        ReasoningRole,
        HasReasoningRole,
        CitationRole,
        HasCitationRole,
        CitationPillRole,     ///< the citation as a pill ({id, source}), or an empty map
        ReferencePillsRole,   ///< the references that do not begin with "Transcript", as pills
        KeywordsRole,
        TimestampRole,
        IsNewestRole,
        AgeTextRole,          ///< the fixed age text of an older card
    };
    Q_ENUM(Role)

    explicit InsightListModel(QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] int count() const { return static_cast<int>(m_items.size()); }
    [[nodiscard]] const QList<AIInsight> &insights() const { return m_items; }
    /// Brings the rows to @p insights, changing only what differs (see the class).
    void setInsights(const QList<AIInsight> &insights);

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
    /// The references that get a pill: those that do not begin with "Transcript".
    [[nodiscard]] static QStringList pillReferences(const QStringList &references);

Q_SIGNALS:
    void countChanged();
    void interviewStartDateChanged();
    void newestStepRevealed();

private:
    /// Whether a card would show @p a and @p b alike.
    [[nodiscard]] static bool showsAlike(const AIInsight &a, const AIInsight &b);

    QList<AIInsight> m_items;
    QDateTime m_start;
};
