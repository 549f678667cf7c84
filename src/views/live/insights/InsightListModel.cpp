// SPDX-License-Identifier: MIT
#include "InsightListModel.h"

#include "model/RawEnum.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJSEngine>
#include <QVariantMap>

#include <utility>

namespace {

bool stepsShowAlike(const QList<AgentStep> &a, const QList<AgentStep> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const AgentStep &x = a.at(i);
        const AgentStep &y = b.at(i);
        if (x.id != y.id || x.kind != y.kind || x.label != y.label || x.detail != y.detail
            || x.reasoning != y.reasoning || x.keywords != y.keywords || x.citations.size() != y.citations.size())
            return false;
    }
    return true;
}

/// The same characters in the same place: one text, however many copies hold it.
bool shared(const QString &a, const QString &b)
{
    return a.constData() == b.constData() && a.size() == b.size();
}

bool shared(const std::optional<QString> &a, const std::optional<QString> &b)
{
    return a.has_value() == b.has_value() && (!a || shared(*a, *b));
}

} // namespace

InsightListModel::InsightListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

InsightListModel::~InsightListModel() = default;

int InsightListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant InsightListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= count())
        return {};
    switch (role) {
    case CardRole: return QVariant::fromValue(card(index.row()));
    case IsNewestRole: return index.row() == count() - 1;
    case AgeTextRole: return ageText(m_items.at(index.row()).timestamp, m_start);
    default: return {};
    }
}

InsightCardContent *InsightListModel::card(int row) const
{
    if (row < 0 || row >= count())
        return nullptr;
    InsightCardContent *&made = m_cards[row];
    if (!made)
        made = new InsightCardContent(m_items.at(row), const_cast<InsightListModel *>(this));
    return made;
}

QHash<int, QByteArray> InsightListModel::roleNames() const
{
    return {
        {CardRole, "card"},
        {IsNewestRole, "isNewest"},
        {AgeTextRole, "ageText"},
    };
}

void InsightListModel::setInsights(const QList<AIInsight> &insights)
{
    const int before = count();
    qsizetype common = 0;
    while (common < m_items.size() && common < insights.size() && m_items.at(common).id == insights.at(common).id)
        ++common;

    // Rows that stay: only those whose shown content changed (a translation) are touched,
    // and their cards get content of their own.
    for (qsizetype i = 0; i < common; ++i) {
        if (sameRecord(m_items.at(i), insights.at(i)))
            continue;
        // Kept as the caller holds it even when it shows alike, so that the next comparison
        // is a quick one.
        const bool alike = showsAlike(m_items.at(i), insights.at(i));
        m_items[i] = insights.at(i);
        if (alike)
            continue;
        retire(std::exchange(m_cards[i], nullptr));
        const QModelIndex at = index(int(i));
        Q_EMIT dataChanged(at, at, {CardRole, AgeTextRole});
    }
    if (m_items.size() > common) {
        beginRemoveRows({}, int(common), int(m_items.size() - 1));
        m_items.remove(common, m_items.size() - common);
        for (qsizetype i = common; i < m_cards.size(); ++i)
            retire(m_cards.at(i));
        m_cards.remove(common, m_cards.size() - common);
        endRemoveRows();
    }
    if (insights.size() > common) {
        beginInsertRows({}, int(common), int(insights.size() - 1));
        m_items.append(insights.mid(common));
        m_cards.resize(m_items.size(), nullptr);
        endInsertRows();
    }
    // The former newest card becomes an older one: its live label gives way to a fixed age.
    const int formerLast = before - 1;
    if (formerLast >= 0 && formerLast < count() - 1 && formerLast < common) {
        const QModelIndex at = index(formerLast);
        Q_EMIT dataChanged(at, at, {IsNewestRole});
    }
    // A shorter list makes a kept row the newest again.
    if (count() < before && count() > 0 && count() - 1 < common) {
        const QModelIndex at = index(count() - 1);
        Q_EMIT dataChanged(at, at, {IsNewestRole});
    }
    if (count() != before)
        Q_EMIT countChanged();
}

void InsightListModel::retire(InsightCardContent *content)
{
    if (!content)
        return;
    // A card the list let go of may still be on screen until its view lays out again: its
    // content goes with the last reference to it, to the script engine's collector. Content
    // no card ever showed goes now.
    content->setParent(nullptr);
    if (qjsEngine(content))
        QJSEngine::setObjectOwnership(content, QJSEngine::JavaScriptOwnership);
    else
        delete content;
}

void InsightListModel::setInterviewStartDate(const QDateTime &start)
{
    if (start == m_start)
        return;
    m_start = start;
    if (!m_items.isEmpty())
        Q_EMIT dataChanged(index(0), index(count() - 1), {AgeTextRole});
    Q_EMIT interviewStartDateChanged();
}

void InsightListModel::copyInsight(int row) const
{
    if (row < 0 || row >= count())
        return;
    if (QClipboard *clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(copyText(m_items.at(row)));
    }
}

void InsightListModel::copyQuote(int row) const
{
    if (row < 0 || row >= count() || !InsightCardContent::quoteShown(m_items.at(row).highlightedQuote))
        return;
    if (QClipboard *clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(*m_items.at(row).highlightedQuote);
    }
}

QString InsightListModel::copyText(const AIInsight &insight)
{
    return insight.title + QLatin1Char('\n') + insight.body;
}

QString InsightListModel::ageText(const QDateTime &timestamp, const QDateTime &start)
{
    if (!timestamp.isValid() || !start.isValid())
        return ageText(0);
    // Whole seconds, cut toward zero.
    return ageText(start.msecsTo(timestamp) / 1000);
}

QString InsightListModel::ageText(qint64 seconds)
{
    if (seconds < 0)
        seconds = 0;
    // The same short suffixes in every interface language.
    if (seconds < 60)
        return QString::number(seconds) + QStringLiteral("s ago");
    return QString::number(seconds / 60) + QStringLiteral("m ago");
}

bool InsightListModel::showsAlike(const AIInsight &a, const AIInsight &b)
{
    return a.type == b.type && a.title == b.title && a.body == b.body && a.verdict == b.verdict
        && a.highlightedQuote == b.highlightedQuote && a.reasoning == b.reasoning && a.citation == b.citation
        && a.timestamp == b.timestamp && a.references == b.references && a.keywords == b.keywords
        && stepsShowAlike(a.agentSteps, b.agentSteps);
}

bool InsightListModel::sameRecord(const AIInsight &a, const AIInsight &b)
{
    return a.type == b.type && a.verdict == b.verdict && a.timestamp == b.timestamp && shared(a.title, b.title)
        && shared(a.body, b.body) && shared(a.highlightedQuote, b.highlightedQuote) && shared(a.reasoning, b.reasoning)
        && shared(a.citation, b.citation) && a.references.isSharedWith(b.references)
        && a.keywords.isSharedWith(b.keywords) && a.agentSteps.isSharedWith(b.agentSteps);
}
