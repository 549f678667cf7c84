// SPDX-License-Identifier: MIT
#include "InsightListModel.h"

#include "model/RawEnum.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QVariantMap>

namespace {

QString withoutBraces(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces);
}

/// A pill for a plain text: it names its source and opens nothing.
QVariantMap plainPill(const QString &text)
{
    return {{QStringLiteral("id"), withoutBraces(QUuid::createUuid())},
            {QStringLiteral("source"), text},
            {QStringLiteral("hasQuote"), false},
            {QStringLiteral("hasDetail"), false}};
}

/// Whether a card shows @p quote: present and with more than spaces in it.
bool quoteShown(const std::optional<QString> &quote)
{
    return quote && !quote->trimmed().isEmpty();
}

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

} // namespace

InsightListModel::InsightListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int InsightListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant InsightListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= count())
        return {};
    const AIInsight &insight = m_items.at(index.row());
    switch (role) {
    case InsightIdRole: return withoutBraces(insight.id);
    case TypeRole: return rawValue(insight.type);
    case TitleRole: return insight.title;
    case BodyRole: return insight.body;
    case VerdictRole: return insight.verdict ? rawValue(*insight.verdict) : QString();
    case VerdictPaletteRole:
        return insight.verdict && *insight.verdict != InsightVerdict::Uncertain ? rawValue(*insight.verdict) : QString();
    case HasStepsRole: return !insight.agentSteps.isEmpty();
    case StepsRole: {
        QVariantList steps;
        steps.reserve(insight.agentSteps.size());
        for (const AgentStep &s : insight.agentSteps)
            steps.append(s.toJson().toVariantMap());
        return steps;
    }
    case QuoteRole: return insight.highlightedQuote.value_or(QString());
    case HasQuoteRole: return quoteShown(insight.highlightedQuote);
    case ReasoningRole: return insight.reasoning.value_or(QString());
    case HasReasoningRole: return insight.reasoning.has_value();
    case CitationRole: return insight.citation.value_or(QString());
    case HasCitationRole: return insight.citation.has_value();
    case CitationPillRole: return insight.citation ? plainPill(*insight.citation) : QVariantMap();
    case ReferencePillsRole: {
        QVariantList pills;
        for (const QString &reference : pillReferences(insight.references))
            pills.append(plainPill(reference));
        return pills;
    }
    case KeywordsRole: return insight.keywords;
    case TimestampRole: return insight.timestamp;
    case IsNewestRole: return index.row() == count() - 1;
    case AgeTextRole: return ageText(insight.timestamp, m_start);
    default: return {};
    }
}

QHash<int, QByteArray> InsightListModel::roleNames() const
{
    return {
        {InsightIdRole, "insightId"},
        {TypeRole, "insightType"},
        {TitleRole, "title"},
        {BodyRole, "body"},
        {VerdictRole, "verdict"},
        {VerdictPaletteRole, "verdictPalette"},
        {HasStepsRole, "hasSteps"},
        {StepsRole, "steps"},
        {QuoteRole, "quote"},
        {HasQuoteRole, "hasQuote"},
        {ReasoningRole, "reasoning"},
        {HasReasoningRole, "hasReasoning"},
        {CitationRole, "citation"},
        {HasCitationRole, "hasCitation"},
        {CitationPillRole, "citationPill"},
        {ReferencePillsRole, "referencePills"},
        {KeywordsRole, "keywords"},
        {TimestampRole, "timestamp"},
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

    // Rows that stay: only those whose shown content changed (a translation) are touched.
    for (qsizetype i = 0; i < common; ++i) {
        if (showsAlike(m_items.at(i), insights.at(i)))
            continue;
        m_items[i] = insights.at(i);
        const QModelIndex at = index(int(i));
        Q_EMIT dataChanged(at, at);
    }
    if (m_items.size() > common) {
        beginRemoveRows({}, int(common), int(m_items.size() - 1));
        m_items.remove(common, m_items.size() - common);
        endRemoveRows();
    }
    if (insights.size() > common) {
        beginInsertRows({}, int(common), int(insights.size() - 1));
        m_items.append(insights.mid(common));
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
    if (row < 0 || row >= count() || !quoteShown(m_items.at(row).highlightedQuote))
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

QStringList InsightListModel::pillReferences(const QStringList &references)
{
    QStringList kept;
    for (const QString &reference : references) {
        if (!reference.startsWith(QLatin1String("Transcript"), Qt::CaseSensitive))
            kept.append(reference);
    }
    return kept;
}

bool InsightListModel::showsAlike(const AIInsight &a, const AIInsight &b)
{
    return a.type == b.type && a.title == b.title && a.body == b.body && a.verdict == b.verdict
        && a.highlightedQuote == b.highlightedQuote && a.reasoning == b.reasoning && a.citation == b.citation
        && a.timestamp == b.timestamp && a.references == b.references && a.keywords == b.keywords
        && stepsShowAlike(a.agentSteps, b.agentSteps);
}
