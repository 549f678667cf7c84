// SPDX-License-Identifier: MIT
#include "CommandPalette.h"

#include "RowUpdates.h"

#include <QTimer>

#include <algorithm>

CommandPalette::CommandPalette(QObject *parent)
    : QAbstractListModel(parent)
{
}

void CommandPalette::open(QList<DashboardCommand> commands)
{
    m_commands = std::move(commands);
    m_query.clear();
    show(m_commands);
    Q_EMIT queryChanged();
    Q_EMIT countChanged();
    Q_EMIT highlightedRowChanged();
}

QList<DashboardCommand> CommandPalette::filtered(const QList<DashboardCommand> &commands, const QString &query)
{
    const QString needle = query.trimmed().toLower();
    if (needle.isEmpty())
        return commands;
    QList<DashboardCommand> kept;
    for (const DashboardCommand &command : commands) {
        const auto has = [&](const QString &text) { return text.toLower().contains(needle); };
        if (has(command.title) || has(command.subtitle) || std::any_of(command.keywords.begin(), command.keywords.end(), has))
            kept.append(command);
    }
    return kept;
}

void CommandPalette::setQuery(const QString &query)
{
    if (m_query == query)
        return;
    m_query = query;
    Q_EMIT queryChanged();
    refilter();
}

void CommandPalette::refilter()
{
    const int before = m_shown.size();
    show(filtered(m_commands, m_query));
    if (before != m_shown.size())
        Q_EMIT countChanged();
    Q_EMIT highlightedRowChanged();
}

void CommandPalette::show(const QList<DashboardCommand> &rows)
{
    // The highlighted command, by identifier: its row is drawn plain again below.
    const QString highlightedId = m_highlighted >= 0 && m_highlighted < m_shown.size() ? m_shown.at(m_highlighted).id
                                                                                      : QString();
    m_highlighted = -1;
    RowUpdates::apply(*this, m_shown, rows, [](const DashboardCommand &c) { return c.id; });
    // Rows that stayed take the commands as given now (their texts and actions may be new).
    for (int row = 0; row < m_shown.size(); ++row) {
        const DashboardCommand &now = rows.at(row);
        DashboardCommand &shown = m_shown[row];
        const bool changed = shown.title != now.title || shown.subtitle != now.subtitle || shown.icon != now.icon;
        shown = now;
        if (changed)
            Q_EMIT dataChanged(index(row), index(row), {Qt::DisplayRole, TitleRole, SubtitleRole, IconRole});
    }
    m_highlighted = m_shown.isEmpty() ? -1 : 0;
    for (int row = 0; row < m_shown.size(); ++row) {
        if (row == m_highlighted || m_shown.at(row).id == highlightedId)
            Q_EMIT dataChanged(index(row), index(row), {HighlightedRole});
    }
}

void CommandPalette::setHighlightedRow(int row)
{
    if (row < 0 || row >= m_shown.size() || row == m_highlighted)
        return;
    const int old = m_highlighted;
    m_highlighted = row;
    if (old >= 0)
        Q_EMIT dataChanged(index(old), index(old), {HighlightedRole});
    Q_EMIT dataChanged(index(row), index(row), {HighlightedRole});
    Q_EMIT highlightedRowChanged();
}

void CommandPalette::moveHighlight(int delta)
{
    if (m_shown.isEmpty())
        return;
    setHighlightedRow(std::clamp(m_highlighted + delta, 0, int(m_shown.size()) - 1));
}

QStringList CommandPalette::shownIds() const
{
    QStringList ids;
    for (const DashboardCommand &command : m_shown)
        ids.append(command.id);
    return ids;
}

void CommandPalette::runRow(int row)
{
    if (row < 0 || row >= m_shown.size())
        return;
    const std::function<void()> action = m_shown.at(row).action;
    Q_EMIT dismissRequested();
    // After the current event: a command that opens another sheet finds the palette closing.
    if (action)
        QTimer::singleShot(0, this, action);
}

void CommandPalette::runHighlighted()
{
    runRow(m_highlighted >= 0 ? m_highlighted : 0);
}

int CommandPalette::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant CommandPalette::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown.size())
        return {};
    const DashboardCommand &command = m_shown.at(index.row());
    switch (role) {
    case IdRole: return command.id;
    case Qt::DisplayRole:
    case TitleRole: return command.title;
    case SubtitleRole: return command.subtitle;
    case IconRole: return command.icon;
    case HighlightedRole: return index.row() == m_highlighted;
    default: return {};
    }
}

QHash<int, QByteArray> CommandPalette::roleNames() const
{
    return {{IdRole, "commandId"},
            {TitleRole, "title"},
            {SubtitleRole, "subtitle"},
            {IconRole, "icon"},
            {HighlightedRole, "highlighted"}};
}
