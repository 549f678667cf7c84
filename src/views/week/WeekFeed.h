// SPDX-License-Identifier: MIT
#pragma once

#include "KeyedRowsModel.h"
#include "WeekActivity.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

/// @brief The Your Week feed of the home screen: the week's events in day groups, each group
/// cut to three rows until the user asks for the rest, one detail card open at a time, and
/// each row's menu (open the candidate or the role, copy the sentence).
///
/// The rows are one flat list: a group's label, its visible events, then its "Show N more"
/// button while it is cut. Each new derivation of the week (setActivity) reaches the list in
/// place: a row that stays keeps its delegate, and only its changed values are announced.
/// A group once expanded stays so for the life of the feed. The feed changes no records:
/// opening a candidate or a role goes back to its maker through the callbacks.
class WeekFeed : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The home screen makes its week feed")
    /// The rows shown, keyed by `key`; `kind` is "label", "item" or "more".
    Q_PROPERTY(KeyedRowsModel *rows READ rows CONSTANT FINAL)
    /// How many events the week holds (the section header's count); 0 shows the empty card.
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)
    /// The row whose detail card is open; empty when none is.
    Q_PROPERTY(QString activeKey READ activeKey NOTIFY activeChanged FINAL)
    /// The values of that row (the card's content); empty when none is open.
    Q_PROPERTY(QVariantMap activeRow READ activeRow NOTIFY activeChanged FINAL)

public:
    /// Rows shown in a group until it is expanded.
    static constexpr int kCollapsedRows = 3;

    struct Callbacks
    {
        /// Opens the candidate's detail sheet when the candidate is still in the workspace.
        std::function<void(const PersistentIdentifier &candidateID)> openCandidate;
        /// Shows the role.
        std::function<void(const PersistentIdentifier &postingID)> openRole;
    };

    explicit WeekFeed(Callbacks callbacks, QObject *parent = nullptr);

    [[nodiscard]] KeyedRowsModel *rows() const { return m_rows; }
    [[nodiscard]] int count() const { return m_count; }
    [[nodiscard]] QString activeKey() const { return m_activeKey; }
    [[nodiscard]] QVariantMap activeRow() const;
    [[nodiscard]] const QList<ActivityGroup> &groups() const { return m_groups; }
    [[nodiscard]] bool isExpanded(const QString &groupId) const { return m_expanded.contains(groupId); }

    /// @brief Shows @p items (the week's events, latest first) grouped by the days of @p zone
    /// around @p now; relative times are read from @p now, texts in @p language. A row whose
    /// event is gone takes its open card with it.
    void setActivity(const QList<ActivityItem> &items, const QDateTime &now, const QTimeZone &zone,
                     const QString &language);

    /// The show-more button's text for @p hidden rows: "Show 3 more" / "Показать ещё 3".
    [[nodiscard]] static QString showMoreText(int hidden);
    /// The event's text as the copy action puts it on the clipboard: the sentence alone.
    [[nodiscard]] static QString copyText(const ActivityItem &item) { return item.description; }

    /// Shows every row of group @p groupId from now on.
    Q_INVOKABLE void expand(const QString &groupId);
    /// A click on row @p key: opens its card, or closes it when it is the open one.
    Q_INVOKABLE void toggle(const QString &key);
    /// The card of row @p key was closed (Escape, a click elsewhere); another row's card stays.
    Q_INVOKABLE void dismiss(const QString &key);
    /// The card's candidate or role link: closes the card, then opens the candidate.
    Q_INVOKABLE void openCandidateFromCard(const QString &key);
    /// The menu's "View Candidate": opens the candidate; an open card stays.
    Q_INVOKABLE void viewCandidate(const QString &key);
    /// The menu's "View Role".
    Q_INVOKABLE void viewRole(const QString &key);
    /// The menu's "Copy": the clipboard holds the row's sentence and nothing else.
    Q_INVOKABLE void copy(const QString &key);

Q_SIGNALS:
    void countChanged();
    void activeChanged();

private:
    void publish();
    [[nodiscard]] static QString rowKey(const QString &groupId, const ActivityItem &item);
    [[nodiscard]] QVariantMap itemRow(const ActivityItem &item, const QString &groupId, bool divider) const;
    [[nodiscard]] const ActivityItem *itemOf(const QString &key) const;
    void setActiveKey(const QString &key);

    Callbacks m_callbacks;
    KeyedRowsModel *m_rows;
    QList<ActivityGroup> m_groups;
    QHash<QString, ActivityItem> m_itemsByKey;
    QSet<QString> m_expanded;
    QString m_activeKey;
    QDateTime m_now;
    QString m_language;
    int m_count = 0;
};
