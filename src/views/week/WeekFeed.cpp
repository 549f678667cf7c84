// SPDX-License-Identifier: MIT
#include "WeekFeed.h"

#include "Formatters.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>

#include <algorithm>

namespace {

// This list serves twice: as the roles handed to the rows model and as the keys each blank row is
// filled with. A new role added here starts as an empty string; a true/false role must also be
// named in weekBlankRow to start as false.
const QByteArrayList kWeekRowRoles{
    "key",
    "kind",          // "label", "item" or "more"
    "groupId",       // "today", "yesterday" or "earlier"
    "text",          // the label, the event's sentence or the button's text
    "icon",          // the event's symbol name
    "accent",        // the event's colour name of the theme
    "relativeText",  // "2 hours ago"
    "dateText",      // the card's date and time
    "candidateName", // empty when the event names no candidate
    "candidateRole",
    "postingTitle",
    "statusText",    // the candidate's status, empty when unknown
    "statusColor",   // the status's colour name of the theme
    "matchText",     // "87%", empty without a score
    "summary",       // shown when not empty
    "candidateLink", // the card's links and the menu's "View Candidate"
    "roleLink",      // the card's role link
    "viewRole",      // the menu's "View Role"
    "divider",       // a line below the row (every visible event of its group but the last)
    "active",        // its card is open
    "spoken",        // what a screen reader says of the row
};

/// A row of @p kind with every role present, so that each delegate reads a value of its type.
QVariantMap weekBlankRow(const QString &kind)
{
    QVariantMap row;
    for (const QByteArray &name : kWeekRowRoles) {
        // The names are compared as bytes here, while the row map is keyed by the QString form.
        const QString role = QString::fromLatin1(name);
        const bool flag = name == "candidateLink" || name == "roleLink" || name == "viewRole" || name == "divider"
                          || name == "active";
        row.insert(role, flag ? QVariant(false) : QVariant(QString()));
    }
    row.insert(QStringLiteral("kind"), kind);
    return row;
}

// Colours for the candidate's status text on the card, separate from the event accents set in
// WeekActivity: an offer is green here, but its event's accent is yellow. Rejected leaves the
// switch and takes the final red, as would a value outside the enumeration.
QString weekStatusColor(PipelineStatus status)
{
    switch (status) {
    case PipelineStatus::New: return QStringLiteral("teal");
    case PipelineStatus::Screening: return QStringLiteral("cyan");
    case PipelineStatus::Interviewed: return QStringLiteral("orange");
    case PipelineStatus::Offered: return QStringLiteral("green");
    case PipelineStatus::Rejected: break;
    }
    return QStringLiteral("red");
}

} // namespace

// The rows model is a child of the feed, so it is destroyed with it and the plain pointer needs no
// deletion.
WeekFeed::WeekFeed(Callbacks callbacks, QObject *parent)
    : QObject(parent)
    , m_callbacks(std::move(callbacks))
    , m_rows(new KeyedRowsModel(QStringLiteral("key"), kWeekRowRoles, this))
{
}

// Gives keys such as "item:today:Ada added to Backend-787000000.0". The "item:" prefix keeps them
// apart from the label and button rows, and since the group is part of the key, an event that
// passes from today to yesterday gets a new one.
QString WeekFeed::rowKey(const QString &groupId, const ActivityItem &item)
{
    return QStringLiteral("item:") + groupId + QLatin1Char(':') + item.id();
}

QString WeekFeed::showMoreText(int hidden)
{
    // The catalogue holds the forms of each language's plural ("Показать ещё %n").
    return QCoreApplication::translate("WeekFeed", "Show %n more", nullptr, hidden);
}

// The groups, the time and the language are stored first because publish() and itemRow() read them
// from the members. The open card is settled next, then the rows are rebuilt, and the count is
// announced last, when the new rows are in place.
void WeekFeed::setActivity(const QList<ActivityItem> &items, const QDateTime &now, const QTimeZone &zone,
                           const QString &language)
{
    m_groups = WeekActivity::groups(items, now, zone);
    m_now = now;
    m_language = language;
    // Counts the events as passed in, before repeats are merged: three equal sentences on one day
    // count as 3 but make a single row.
    const int count = int(items.size());
    // An open card whose event is gone closes while its row is still there.
    if (!m_activeKey.isEmpty()) {
        bool stays = false;
        for (const ActivityGroup &group : std::as_const(m_groups)) {
            // The same cut as in publish(), so an event pushed out of sight counts as gone: if new
            // events move the open row from third to fourth place in a collapsed group, its card
            // closes. The two calculations must stay in step.
            const qsizetype shown = m_expanded.contains(group.id) ? group.items.size()
                                                                  : std::min<qsizetype>(group.items.size(), kCollapsedRows);
            for (qsizetype i = 0; i < shown && !stays; ++i)
                stays = rowKey(group.id, group.items.at(i)) == m_activeKey;
        }
        if (!stays) {
            // The key is cleared before the signal, so a handler reading activeRow() gets an empty
            // map although the model still holds the old row.
            m_activeKey.clear();
            Q_EMIT activeChanged();
        }
    }
    publish();
    if (count != m_count) {
        m_count = count;
        Q_EMIT countChanged();
    }
}

// Reads m_now, m_language and m_activeKey, so these must be up to date before publish() calls it.
QVariantMap WeekFeed::itemRow(const ActivityItem &item, const QString &groupId, bool divider) const
{
    const QString key = rowKey(groupId, item);
    const QString relative = Formatters::relativeDate(item.date, m_now, m_language);
    QVariantMap row = weekBlankRow(QStringLiteral("item"));
    // The card's role link needs a candidate as well as a role text, because it opens the
    // candidate; the menu's role entry depends on the posting's identifier alone. A score of 87
    // becomes "87%", and an unset score leaves the text empty.
    const QVariantMap values{
        {QStringLiteral("key"), key},
        {QStringLiteral("groupId"), groupId},
        {QStringLiteral("text"), item.description},
        {QStringLiteral("icon"), item.icon},
        {QStringLiteral("accent"), item.accent},
        {QStringLiteral("relativeText"), relative},
        {QStringLiteral("dateText"), Formatters::mediumDateAndTime(item.date, m_language)},
        {QStringLiteral("candidateName"), item.candidateName.value_or(QString())},
        {QStringLiteral("candidateRole"), item.candidateRole.value_or(QString())},
        {QStringLiteral("postingTitle"), item.postingTitle.value_or(QString())},
        {QStringLiteral("statusText"), item.candidateStatus ? displayName(*item.candidateStatus) : QString()},
        {QStringLiteral("statusColor"), item.candidateStatus ? weekStatusColor(*item.candidateStatus) : QString()},
        {QStringLiteral("matchText"), item.matchScore ? QString(QString::number(*item.matchScore) + QLatin1Char('%')) : QString()},
        {QStringLiteral("summary"), item.candidateSummary.value_or(QString())},
        {QStringLiteral("candidateLink"), item.candidateID.has_value()},
        {QStringLiteral("roleLink"), item.candidateID.has_value() && item.candidateRole.has_value()},
        {QStringLiteral("viewRole"), item.postingID.has_value()},
        {QStringLiteral("divider"), divider},
        {QStringLiteral("active"), key == m_activeKey},
        {QStringLiteral("spoken"), relative.isEmpty() ? item.description : QString(item.description + QStringLiteral(", ") + relative)},
    };
    // Inserting a whole map overwrites the keys both maps hold, so these values replace the blank
    // ones while "kind" stays "item".
    row.insert(values);
    return row;
}

// Rebuilds every row and the key lookup from the members, and must run after a change to the
// groups, the expanded set, the open key, the time or the language. It emits none of the feed's
// own signals; callers do that themselves.
void WeekFeed::publish()
{
    QList<QVariantMap> rows;
    // Pointers obtained earlier from itemOf() dangle from here on.
    m_itemsByKey.clear();
    for (const ActivityGroup &group : m_groups) {
        QVariantMap label = weekBlankRow(QStringLiteral("label"));
        label.insert(QVariantMap{{QStringLiteral("key"), QString(QStringLiteral("label:") + group.id)},
                      {QStringLiteral("groupId"), group.id},
                      {QStringLiteral("text"), group.label},
                      {QStringLiteral("spoken"), group.label}});
        rows.append(label);
        const int total = int(group.items.size());
        // A group of exactly three is shown whole, without a button. A group of five shows three
        // rows and "Show 2 more".
        const bool cut = !m_expanded.contains(group.id) && total > kCollapsedRows;
        const int shown = cut ? kCollapsedRows : total;
        for (int i = 0; i < shown; ++i) {
            // The last visible row gets no divider, even when the button follows it.
            QVariantMap row = itemRow(group.items.at(i), group.id, i + 1 < shown);
            // Only visible events enter the lookup, so the key of a label, a button or a hidden
            // event finds nothing. The key must be read here, before the row is moved into the
            // list.
            m_itemsByKey.insert(row.value(QStringLiteral("key")).toString(), group.items.at(i));
            rows.append(std::move(row));
        }
        if (cut) {
            const QString text = showMoreText(total - kCollapsedRows);
            QVariantMap more = weekBlankRow(QStringLiteral("more"));
            more.insert(QVariantMap{{QStringLiteral("key"), QString(QStringLiteral("more:") + group.id)},
                         {QStringLiteral("groupId"), group.id},
                         {QStringLiteral("text"), text},
                         {QStringLiteral("spoken"), text}});
            rows.append(more);
        }
    }
    m_rows->setRows(rows);
}

// Looks the row up in the model rather than building it again, so the card shows the values last
// published. The check for an empty key makes the result an empty map when no card is open.
QVariantMap WeekFeed::activeRow() const
{
    for (const QVariantMap &row : m_rows->rows()) {
        if (!m_activeKey.isEmpty() && row.value(QStringLiteral("key")).toString() == m_activeKey)
            return row;
    }
    return {};
}

// The pointer leads into m_itemsByKey and holds only until the next publish(). Copy what is needed
// before calling anything that rebuilds the rows.
const ActivityItem *WeekFeed::itemOf(const QString &key) const
{
    const auto it = m_itemsByKey.constFind(key);
    return it == m_itemsByKey.constEnd() ? nullptr : &*it;
}

// The rows are published before the signal, so a handler that reads activeRow() finds the new row
// already marked active. Setting the same key again does nothing and emits nothing.
void WeekFeed::setActiveKey(const QString &key)
{
    if (m_activeKey == key)
        return;
    m_activeKey = key;
    publish();
    Q_EMIT activeChanged();
}

// Expanding only adds rows, so an open card keeps its row and activeChanged is not needed. Setting
// the same group again skips the rebuild.
void WeekFeed::expand(const QString &groupId)
{
    if (m_expanded.contains(groupId))
        return;
    m_expanded.insert(groupId);
    publish();
}

// Keys without a visible event, such as those of labels and buttons, are ignored. Opening a second
// row replaces the first in one step, as there is a single open key.
void WeekFeed::toggle(const QString &key)
{
    if (!itemOf(key))
        return;
    setActiveKey(m_activeKey == key ? QString() : key);
}

// The comparison matters when a close arrives late: if row B was opened before row A reports its
// closing, B's card stays open.
void WeekFeed::dismiss(const QString &key)
{
    if (m_activeKey == key)
        setActiveKey({});
}

void WeekFeed::openCandidateFromCard(const QString &key)
{
    const ActivityItem *item = itemOf(key);
    // The identifier is copied out because closing the card republishes the rows and clears the
    // map that item points into.
    const std::optional<PersistentIdentifier> id = item ? item->candidateID : std::nullopt;
    setActiveKey({});
    // Calling an empty std::function would throw, so a callback that was not supplied is skipped.
    if (id && m_callbacks.openCandidate)
        m_callbacks.openCandidate(*id);
}

void WeekFeed::viewCandidate(const QString &key)
{
    const ActivityItem *item = itemOf(key);
    const std::optional<PersistentIdentifier> id = item ? item->candidateID : std::nullopt;
    if (id && m_callbacks.openCandidate)
        m_callbacks.openCandidate(*id);
}

// Goes by the posting's identifier, so a row whose event carries none does nothing.
void WeekFeed::viewRole(const QString &key)
{
    const ActivityItem *item = itemOf(key);
    const std::optional<PersistentIdentifier> id = item ? item->postingID : std::nullopt;
    if (id && m_callbacks.openRole)
        m_callbacks.openRole(*id);
}

void WeekFeed::copy(const QString &key)
{
    const ActivityItem *item = itemOf(key);
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!item || !clipboard)
        return;
    clipboard->clear();
    // For merged repeats the sentence includes its count, such as " × 2", just as the row shows
    // it.
    clipboard->setText(copyText(*item));
}
