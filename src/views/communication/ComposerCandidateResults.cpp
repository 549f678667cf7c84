// SPDX-License-Identifier: MIT
#include "ComposerCandidateResults.h"

#include "Utilities/Localization.h"

namespace {

/// Spaces and tabs off both ends; line breaks stay.
QString queryTrimmed(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (begin < end && blank(text.at(begin)))
        ++begin;
    while (end > begin && blank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

ComposerCandidateResults::ComposerCandidateResults(QObject *parent)
    : QAbstractListModel(parent)
{
}

int ComposerCandidateResults::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.count();
}

QVariant ComposerCandidateResults::data(const QModelIndex &index, int role) const
{
    Q_ASSERT(checkIndex(index, QAbstractItemModel::CheckIndexOption::IndexIsValid));
    const Candidate *c = m_rows.at(index.row());
    if (!c)
        return {};
    switch (role) {
    case NameRole: return c->name();
    case InitialRole: return c->name().left(1).toUpper();
    case EmailRole: return c->email().value_or(QString());
    case RoleTextRole: {
        const auto role = c->extractedRole();
        return role ? catalogueText(QStringLiteral("· ")) + *role : QString();
    }
    default: return {};
    }
}

QHash<int, QByteArray> ComposerCandidateResults::roleNames() const
{
    return {{NameRole, "name"}, {InitialRole, "initial"}, {EmailRole, "email"}, {RoleTextRole, "roleText"}};
}

Candidate *ComposerCandidateResults::candidateAt(int row) const { return m_rows.at(row); }

QList<Candidate *> ComposerCandidateResults::candidates() const { return m_rows.all(); }

QList<Candidate *> ComposerCandidateResults::matching(const QList<Candidate *> &all, const QString &query)
{
    const QString q = queryTrimmed(query).toLower();
    QList<Candidate *> out;
    if (q.isEmpty())
        return out;
    for (Candidate *c : all) {
        if (c->isDeleted())
            continue;
        const auto role = c->extractedRole();
        const auto email = c->email();
        if (c->name().toLower().contains(q) || (role && role->toLower().contains(q))
            || (email && email->toLower().contains(q)))
            out.append(c);
        if (out.size() == kLimit)
            break;
    }
    return out;
}

void ComposerCandidateResults::show(const QList<Candidate *> &candidates) { m_rows.show(*this, candidates); }

void ComposerCandidateResults::refreshRows() { m_rows.refresh(*this); }
