// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>

/// @brief One command of the palette. The title and subtitle are already in the interface
/// language; the keywords are extra search terms, never shown; the identifier is never
/// shown nor searched.
struct DashboardCommand
{
    QString id;
    QString title;
    QString subtitle; ///< empty: the row has one line
    QString icon;     ///< symbol name
    QStringList keywords;
    std::function<void()> action;
};

/// @brief The command palette: the commands it was opened with, narrowed by what the user
/// types, with one highlighted row.
///
/// The rows are the commands whose title, subtitle or a keyword contains the query (trimmed,
/// compared without case), in their given order. The highlight starts on the first row,
/// returns there whenever the query changes, and moves with the arrow keys and the pointer.
/// Running a command asks the palette to close first and performs the command's action on
/// the next turn of the event loop, once the palette is on its way out.
class CommandPalette : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The dashboard makes its palette")
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
    /// The highlighted row; -1 when no row is highlighted.
    Q_PROPERTY(int highlightedRow READ highlightedRow WRITE setHighlightedRow NOTIFY highlightedRowChanged)

public:
    enum Role { IdRole = Qt::UserRole + 1, TitleRole, SubtitleRole, IconRole, HighlightedRole };

    explicit CommandPalette(QObject *parent = nullptr);

    /// A fresh palette over @p commands: empty query, the first row highlighted.
    void open(QList<DashboardCommand> commands);
    [[nodiscard]] const QList<DashboardCommand> &commands() const { return m_commands; }
    /// The commands that @p query keeps, in their order.
    [[nodiscard]] static QList<DashboardCommand> filtered(const QList<DashboardCommand> &commands, const QString &query);

    [[nodiscard]] QString query() const { return m_query; }
    void setQuery(const QString &query);
    [[nodiscard]] int highlightedRow() const { return m_highlighted; }
    void setHighlightedRow(int row);
    /// The arrow keys: moves the highlight by @p delta rows, stopping at either end.
    Q_INVOKABLE void moveHighlight(int delta);
    /// The identifiers of the rows shown, in order.
    [[nodiscard]] QStringList shownIds() const;

    /// Runs the command of @p row (a click).
    Q_INVOKABLE void runRow(int row);
    /// Return: runs the highlighted row, or the first one; nothing when no row is shown.
    Q_INVOKABLE void runHighlighted();

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void queryChanged();
    void countChanged();
    void highlightedRowChanged();
    /// The palette should close: a command runs.
    void dismissRequested();

private:
    void refilter();
    /// Shows @p rows in place of the rows shown, row by row, with the highlight on the first.
    void show(const QList<DashboardCommand> &rows);

    QList<DashboardCommand> m_commands;
    QList<DashboardCommand> m_shown;
    QString m_query;
    int m_highlighted = -1;
};
