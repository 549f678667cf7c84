// SPDX-License-Identifier: MIT
#include "CandidateComparisonModel.h"

#include "KeyedRowsModel.h"
#include "ReviewStyles.h"
#include "TextPicker.h"
#include "Utilities/Formatters.h"
#include "Utilities/Localization.h"
#include "model/ChangeSet.h"
#include "model/ModelContext.h"

namespace {

const QList<QByteArray> kColumnRoles = {
    "key", "name", "role", "hasScore", "score", "statusText", "statusTint", "recommendationText", "recommendationTint",
    "isTopMatch", "leadCount", "leadsText", "sections",
};

QString trimmedOrEmpty(const std::optional<QString> &text)
{
    return text ? text->trimmed() : QString();
}

} // namespace

CandidateComparisonModel::CandidateComparisonModel(QList<Candidate *> candidates, JobPosting *jobPosting, QObject *parent)
    : QObject(parent)
    , m_jobPosting(jobPosting)
    , m_columns(new KeyedRowsModel(QStringLiteral("key"), kColumnRoles, this))
{
    ModelContext *context = jobPosting ? jobPosting->modelContext() : nullptr;
    for (Candidate *c : candidates) {
        if (!c || m_candidates.contains(c))
            continue;
        m_candidates.append(c);
        if (!context)
            context = c->modelContext();
    }
    if (context)
        connect(context, &ModelContext::didChange, this, &CandidateComparisonModel::onStoreChange);
    connect(&TextPicker::instance(), &TextPicker::languageChanged, this, &CandidateComparisonModel::rebuild);
    rebuild();
}

CandidateComparisonModel::~CandidateComparisonModel() = default;

void CandidateComparisonModel::setAvailableWidth(int width)
{
    width = std::max(0, width);
    if (m_availableWidth == width)
        return;
    m_availableWidth = width;
    Q_EMIT widthChanged();
}

int CandidateComparisonModel::sheetWidth() const
{
    const int natural = naturalWidth();
    if (m_availableWidth <= 0)
        return natural;
    return std::min(natural, std::max(m_availableWidth, kMinimumSheetWidth));
}

void CandidateComparisonModel::close()
{
    Q_EMIT dismissRequested();
}

int CandidateComparisonModel::columnWidthFor(int count)
{
    return count > 2 ? kWideColumn : kNarrowColumn;
}

int CandidateComparisonModel::sheetWidthFor(int count)
{
    if (count <= 0)
        return kMinimumSheetWidth;
    return std::max(count * columnWidthFor(count) + (count - 1) * kColumnSpacing + kSheetMargins, kMinimumSheetWidth);
}

int CandidateComparisonModel::topMatchOf(const QList<std::optional<qint64>> &scores)
{
    if (scores.size() < 2)
        return -1;
    int best = -1;
    for (int i = 0; i < int(scores.size()); ++i) {
        if (scores.at(i) && (best < 0 || *scores.at(i) > *scores.at(best)))
            best = i;
    }
    if (best < 0)
        return -1;
    int atTop = 0;
    for (const std::optional<qint64> &s : scores) {
        if (s && *s == *scores.at(best))
            ++atTop;
    }
    return atTop == 1 ? best : -1;
}

QString CandidateComparisonModel::leadsText(int count)
{
    const QString n = QString::number(count);
    if (TextPicker::instance().language().startsWith(QLatin1String("ru"), Qt::CaseInsensitive))
        return QStringLiteral("лидер в %1 %2")
            .arg(n, Formatters::russianPlural(count) == Formatters::Plural::One ? QStringLiteral("навыке")
                                                                                 : QStringLiteral("навыках"));
    return count == 1 ? QStringLiteral("1 lead") : QStringLiteral("%1 leads").arg(n);
}

void CandidateComparisonModel::onStoreChange(const ChangeSet &changes)
{
    // Only a change of the role or of a compared candidate shows here.
    bool concerned = false;
    if (changes.touches(&JobPosting::entity()) && m_jobPosting) {
        const qint64 id = m_jobPosting->persistentModelID().rowId;
        concerned = m_jobPosting->isDeleted() || changes.updatedIds(&JobPosting::entity()).contains(id)
                    || changes.deletedIds(&JobPosting::entity()).contains(id);
    }
    if (!concerned && changes.touches(&Candidate::entity())) {
        const QSet<qint64> updated = changes.updatedIds(&Candidate::entity());
        const QSet<qint64> deleted = changes.deletedIds(&Candidate::entity());
        for (const QPointer<Candidate> &c : std::as_const(m_candidates)) {
            if (!c || c->isDeleted() || updated.contains(c->persistentModelID().rowId)
                || deleted.contains(c->persistentModelID().rowId)) {
                concerned = true;
                break;
            }
        }
    }
    if (concerned)
        rebuild();
}

void CandidateComparisonModel::rebuild()
{
    ++m_buildCount;
    const int before = count();
    m_candidates.removeIf([](const QPointer<Candidate> &c) { return !c || c->isDeleted(); });

    // Each candidate's match as its record decoded it when its data last changed.
    QList<std::optional<MatchResult>> matches;
    QList<QList<ComparisonMatrix::Entry>> entries;
    QList<std::optional<qint64>> scores;
    for (const QPointer<Candidate> &c : std::as_const(m_candidates)) {
        const std::optional<MatchResult> match = c->matchDetails();
        QList<ComparisonMatrix::Entry> found;
        for (const SkillMatch &m : match ? match->skillMatches : QList<SkillMatch>())
            found.append({m.skill, m.confidence});
        matches.append(match);
        entries.append(std::move(found));
        scores.append(c->matchScore());
    }
    const bool hasPosting = m_jobPosting && !m_jobPosting->isDeleted();
    m_matrix = ComparisonMatrix(hasPosting ? m_jobPosting->mustHaveSkills() : QStringList(),
                                hasPosting ? m_jobPosting->niceToHaveSkills() : QStringList(), entries);
    m_topMatch = topMatchOf(scores);

    QList<QVariantMap> rows;
    rows.reserve(m_candidates.size());
    for (int i = 0; i < int(m_candidates.size()); ++i) {
        const Candidate &c = *m_candidates.at(i);
        const std::optional<MatchResult> &match = matches.at(i);
        const std::optional<PipelineStatus> status = c.status();
        const int leads = m_matrix.leadCount(i);
        rows.append(QVariantMap{
            {QStringLiteral("key"), c.persistentModelID().toString()},
            {QStringLiteral("name"), c.name()},
            {QStringLiteral("role"), trimmedOrEmpty(c.extractedRole())},
            {QStringLiteral("hasScore"), scores.at(i).has_value()},
            {QStringLiteral("score"), scores.at(i).value_or(0)},
            {QStringLiteral("statusText"), status ? displayName(*status) : c.statusRaw()},
            {QStringLiteral("statusTint"), ReviewStyles::statusTint(status.value_or(PipelineStatus::New))},
            {QStringLiteral("recommendationText"), match ? ReviewStyles::recommendationLabel(match->recommendation) : QString()},
            {QStringLiteral("recommendationTint"), match ? ReviewStyles::recommendationTint(match->recommendation) : QString()},
            {QStringLiteral("isTopMatch"), i == m_topMatch},
            {QStringLiteral("leadCount"), leads},
            {QStringLiteral("leadsText"), leadsText(leads)},
            {QStringLiteral("sections"), sectionsOf(i)},
        });
    }
    m_columns->setRows(rows);
    Q_EMIT columnsChanged();
    if (before != count())
        Q_EMIT widthChanged();
}

QVariantList CandidateComparisonModel::sectionsOf(int candidate) const
{
    using Section = ComparisonMatrix::Section;
    struct Kind
    {
        Section section;
        const char *kind;
        const char *english;
        const char *russian;
        const char *symbol;
        const char *tint;
    };
    static constexpr Kind kKinds[] = {
        {Section::MustHave, "mustHave", "Must-Have", "Обязательные", "checkmark.seal.fill", "orange"},
        {Section::NiceToHave, "niceToHave", "Nice-to-Have", "Желательные", "sparkle", "teal"},
        {Section::Other, "other", "Other", "Другие", "plus.circle", "purple"},
    };
    QVariantList sections;
    for (const Kind &k : kKinds) {
        const QList<int> matched = m_matrix.matchedSkills(k.section, candidate);
        const QList<int> &all = m_matrix.skills(k.section);
        const QList<int> &shown = k.section == Section::Other ? matched : all;
        if (shown.isEmpty())
            continue;
        QVariantList rows;
        for (int skill : shown) {
            const std::optional<ComparisonMatrix::Entry> e = m_matrix.entry(skill, candidate);
            rows.append(QVariantMap{
                {QStringLiteral("skill"), m_matrix.allSkills().at(skill)},
                {QStringLiteral("hasEntry"), e.has_value()},
                {QStringLiteral("fraction"), e ? e->confidence : 0.0},
                {QStringLiteral("percentText"), e ? QString(QString::number(ComparisonMatrix::percent(e->confidence)) + QLatin1Char('%')) : QString()},
                {QStringLiteral("isBest"), m_matrix.isBest(candidate, skill)},
            });
        }
        sections.append(QVariantMap{
            {QStringLiteral("kind"), QString::fromLatin1(k.kind)},
            {QStringLiteral("title"), localizeText(QString::fromUtf8(k.english), QString::fromUtf8(k.russian))},
            {QStringLiteral("symbol"), QString::fromLatin1(k.symbol)},
            {QStringLiteral("tint"), QString::fromLatin1(k.tint)},
            {QStringLiteral("countText"), k.section == Section::Other
                                              ? QString()
                                              : QString(QString::number(matched.size()) + QLatin1Char('/') + QString::number(all.size()))},
            {QStringLiteral("rows"), rows},
        });
    }
    return sections;
}
