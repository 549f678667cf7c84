// SPDX-License-Identifier: MIT
#include "PrepGuideSheetModel.h"

#include "TaskFailure.h"
#include "Utilities/CancelToken.h"
#include "Utilities/Clock.h"
#include "Utilities/Localization.h"
#include "Utilities/Sleeper.h"
#include "ai/PrepGuideGenerator.h"
#include "model/Candidate.h"
#include "model/CandidateTimelineDetails.h"
#include "model/CandidateTimelineEvent.h"
#include "model/JobPosting.h"
#include "model/ModelContext.h"
#include "model/RawEnum.h"
#include "model/StoreError.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QVariantMap>

namespace {

bool usable(const QObject *record)
{
    const auto *model = qobject_cast<const PersistentModel *>(record);
    return model && !model->isDeleted() && model->modelContext();
}

struct CategoryLook
{
    QuestionCategory category;
    const char *symbol;
    const char *tint;
};

constexpr CategoryLook kCategories[] = {
    {QuestionCategory::Technical, "wrench.and.screwdriver.fill", "teal"},
    {QuestionCategory::Behavioral, "person.fill.questionmark", "purple"},
    {QuestionCategory::Probing, "magnifyingglass", "orange"},
    {QuestionCategory::CulturalFit, "person.3.fill", "green"},
};

const CategoryLook &lookOf(QuestionCategory category)
{
    for (const CategoryLook &look : kCategories) {
        if (look.category == category)
            return look;
    }
    return kCategories[0];
}

/// The position of the first question worded @p wording (a question is known by its wording).
int questionIndex(const InterviewPrepGuide &guide, const QString &wording)
{
    for (qsizetype i = 0; i < guide.questions.size(); ++i) {
        if (guide.questions.at(i).question == wording)
            return int(i);
    }
    return -1;
}

} // namespace

PrepGuideSheetModel::PrepGuideSheetModel(Candidate *candidate, JobPosting *jobPosting,
                                         const AITranslationService &translator, std::optional<QString> companyName,
                                         Sleeper &sleeper, QObject *parent)
    : QObject(parent)
    , m_candidate(candidate)
    , m_jobPosting(jobPosting)
    , m_translator(translator)
    , m_companyName(companyName.value_or(QStringLiteral("our company")))
    , m_sleeper(sleeper)
{
}

PrepGuideSheetModel::~PrepGuideSheetModel()
{
    m_copyToken.cancel();
}

QString PrepGuideSheetModel::candidateName() const
{
    return m_candidate ? m_candidate->name() : QString();
}

QString PrepGuideSheetModel::candidateRole() const
{
    return m_candidate ? m_candidate->extractedRole().value_or(QString()) : QString();
}

bool PrepGuideSheetModel::hasRole() const
{
    return m_candidate && m_candidate->extractedRole().has_value();
}

void PrepGuideSheetModel::setCandidate(Candidate *candidate, JobPosting *jobPosting)
{
    if (candidate == m_candidate && jobPosting == m_jobPosting)
        return;
    // A running generation goes on for its own candidate; this sheet no longer shows it.
    ++m_generation;
    setGenerating(false);
    m_candidate = candidate;
    m_jobPosting = jobPosting;
    setErrorText({});
    setGuide(std::nullopt);
    Q_EMIT candidateChanged();
    open();
}

void PrepGuideSheetModel::open()
{
    if (!m_candidate)
        return;
    if (std::optional<InterviewPrepGuide> stored = m_candidate->prepGuide()) {
        setGuide(stored);
        return;
    }
    regenerate();
}

void PrepGuideSheetModel::regenerate()
{
    if (m_isGenerating || !usable(m_candidate) || !usable(m_jobPosting))
        return;
    const quint64 generation = ++m_generation;
    setErrorText({});
    setGenerating(true);
    generate(this, m_candidate, m_jobPosting, generation, &m_translator, m_companyName, &m_sleeper);
}

QCoro::Task<void> PrepGuideSheetModel::generate(QPointer<PrepGuideSheetModel> self, QPointer<Candidate> target,
                                                QPointer<JobPosting> jobPosting, quint64 generation,
                                                const AITranslationService *translator, QString companyName,
                                                Sleeper *sleeper)
{
    std::optional<InterviewPrepGuide> guide;
    QString failure;
    try {
        const QList<Candidate *> candidates = jobPosting->candidates();
        guide = co_await PrepGuideGenerator::generate(*translator, *target, *jobPosting, candidates, companyName,
                                                      sleeper);
    } catch (const CancellationError &) {
        failure = localizeText(QStringLiteral("The prep guide was cancelled."),
                               QStringLiteral("Подготовка плана отменена."));
    } catch (...) {
        // Whatever failed (the model, the network, an unreadable reply), the sheet says why.
        failure = TaskFailure::textOfCurrent();
    }
    const bool current = self && self->m_generation == generation;
    if (guide && usable(target)) {
        try {
            failure = store(*target, *guide);
        } catch (...) {
            failure = TaskFailure::textOfCurrent();
        }
    }
    if (!current)
        co_return;
    if (!failure.isEmpty()) {
        self->setErrorText(failure);
    } else if (guide) {
        self->setGuide(guide);
        Q_EMIT self->guideStored(target.data());
    }
    self->setGenerating(false);
}

QString PrepGuideSheetModel::store(Candidate &candidate, const InterviewPrepGuide &guide)
{
    ModelContext &context = *candidate.modelContext();
    const std::optional<QByteArray> dataBefore = candidate.prepGuideData();
    const std::optional<QDateTime> timeBefore = candidate.prepGuideGeneratedAt();
    const QDateTime updatedBefore = candidate.updatedAt();
    candidate.setPrepGuide(guide);
    const QDateTime now = context.clock().now();
    candidate.setPrepGuideGeneratedAt(now);
    candidate.setUpdatedAt(now);
    auto *event = context.insert(new CandidateTimelineEvent(
        {.candidate = &candidate,
         .kind = CandidateTimelineEvent::Kind::PrepGenerated,
         .title = catalogueText(QStringLiteral("Prep guide generated")),
         .aiSummary = CandidateTimelineDetails::makePrepGuideTimelineDetail(candidate, guide.questions.size()),
         .occurredAt = now}));
    try {
        context.save();
    } catch (const StoreError &e) {
        // The store refused it: the candidate keeps its guide, and nothing saves this one
        // later behind the user's back.
        context.deleteRecord(event);
        candidate.setPrepGuideData(dataBefore);
        candidate.setPrepGuideGeneratedAt(timeBefore);
        candidate.setUpdatedAt(updatedBefore);
        return localizeText(QStringLiteral("The prep guide could not be saved: ") + e.description(),
                            QStringLiteral("Не удалось сохранить план подготовки: ") + e.reason());
    }
    return {};
}

QList<std::pair<QuestionCategory, QList<PrepQuestion>>> PrepGuideSheetModel::groupedQuestions(
    const InterviewPrepGuide &guide)
{
    QList<std::pair<QuestionCategory, QList<PrepQuestion>>> groups;
    for (const CategoryLook &look : kCategories) {
        QList<PrepQuestion> questions;
        for (const PrepQuestion &q : guide.questions) {
            if (q.category == look.category)
                questions.append(q);
        }
        if (!questions.isEmpty())
            groups.append({look.category, questions});
    }
    return groups;
}

QString PrepGuideSheetModel::questionsText(const InterviewPrepGuide &guide)
{
    QStringList lines;
    for (qsizetype i = 0; i < guide.questions.size(); ++i) {
        const PrepQuestion &q = guide.questions.at(i);
        lines.append(QStringLiteral("%1. [%2] %3").arg(i + 1).arg(displayName(q.category), q.question));
        if (q.followUp && !q.followUp->isEmpty())
            lines.append(QStringLiteral("   Follow-up: ") + *q.followUp);
    }
    return lines.join(QLatin1Char('\n'));
}

QVariantList PrepGuideSheetModel::sections() const
{
    QVariantList out;
    if (!m_guide)
        return out;
    for (const auto &[category, questions] : groupedQuestions(*m_guide)) {
        const CategoryLook &look = lookOf(category);
        QVariantList items;
        for (const PrepQuestion &q : questions) {
            items.append(QVariantMap{{QStringLiteral("question"), q.question},
                                     {QStringLiteral("rationale"), q.rationale},
                                     {QStringLiteral("followUp"), q.followUp.value_or(QString())},
                                     {QStringLiteral("index"), questionIndex(*m_guide, q.question)}});
        }
        out.append(QVariantMap{{QStringLiteral("kind"), QStringLiteral("questions")},
                               {QStringLiteral("title"), displayName(category)},
                               {QStringLiteral("symbol"), QString::fromLatin1(look.symbol)},
                               {QStringLiteral("tint"), QString::fromLatin1(look.tint)},
                               {QStringLiteral("items"), items}});
    }
    if (!m_guide->focusAreas.isEmpty()) {
        QVariantList items;
        for (const FocusArea &f : m_guide->focusAreas)
            items.append(QVariantMap{{QStringLiteral("skill"), f.skill},
                                     {QStringLiteral("reason"), f.reason},
                                     {QStringLiteral("approach"), f.suggestedApproach}});
        out.append(QVariantMap{{QStringLiteral("kind"), QStringLiteral("focus")},
                               {QStringLiteral("title"), localizeText(QStringLiteral("Focus Areas"), QStringLiteral("Фокус интервью"))},
                               {QStringLiteral("symbol"), QStringLiteral("target")},
                               {QStringLiteral("tint"), QStringLiteral("orange")},
                               {QStringLiteral("items"), items}});
    }
    if (!m_guide->redFlags.isEmpty()) {
        QVariantList items;
        for (const RedFlag &r : m_guide->redFlags)
            items.append(QVariantMap{{QStringLiteral("description"), r.description},
                                     {QStringLiteral("source"), r.source},
                                     {QStringLiteral("probe"), r.suggestedProbe}});
        out.append(QVariantMap{{QStringLiteral("kind"), QStringLiteral("redFlags")},
                               {QStringLiteral("title"), localizeText(QStringLiteral("Watch For"), QStringLiteral("Обратите внимание"))},
                               {QStringLiteral("symbol"), QStringLiteral("exclamationmark.triangle.fill")},
                               {QStringLiteral("tint"), QStringLiteral("pink")},
                               {QStringLiteral("items"), items}});
    }
    if (!m_guide->predictedWeakAreas.isEmpty()) {
        QVariantList items;
        for (const QString &w : m_guide->predictedWeakAreas)
            items.append(QVariantMap{{QStringLiteral("text"), w}});
        out.append(QVariantMap{{QStringLiteral("kind"), QStringLiteral("weakAreas")},
                               {QStringLiteral("title"), localizeText(QStringLiteral("Predicted Weak Areas"), QStringLiteral("Вероятные слабые места"))},
                               {QStringLiteral("symbol"), QStringLiteral("chart.line.downtrend.xyaxis")},
                               {QStringLiteral("tint"), QStringLiteral("purple")},
                               {QStringLiteral("items"), items}});
    }
    return out;
}

void PrepGuideSheetModel::copyQuestions()
{
    if (!m_guide)
        return;
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(questionsText(*m_guide));
    m_copied = true;
    Q_EMIT copiedChanged();
    // Each press schedules its own reset; the first to fire ends the feedback.
    endCopied(this, &m_sleeper, m_copyToken);
}

QCoro::Task<void> PrepGuideSheetModel::endCopied(QPointer<PrepGuideSheetModel> self, Sleeper *sleeper, CancelToken token)
{
    try {
        co_await sleeper->sleep(std::chrono::seconds(2), token);
    } catch (const CancellationError &) {
        co_return;
    }
    if (!self || !self->m_copied)
        co_return;
    self->m_copied = false;
    Q_EMIT self->copiedChanged();
}

void PrepGuideSheetModel::copyQuestion(int index)
{
    if (!m_guide || index < 0 || index >= m_guide->questions.size())
        return;
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(m_guide->questions.at(index).question);
}

void PrepGuideSheetModel::close()
{
    Q_EMIT closeRequested();
}

void PrepGuideSheetModel::setGuide(const std::optional<InterviewPrepGuide> &guide)
{
    m_guide = guide;
    Q_EMIT guideChanged();
}

void PrepGuideSheetModel::setGenerating(bool on)
{
    if (m_isGenerating == on)
        return;
    m_isGenerating = on;
    Q_EMIT isGeneratingChanged();
}

void PrepGuideSheetModel::setErrorText(const QString &text)
{
    if (m_errorText == text)
        return;
    m_errorText = text;
    Q_EMIT errorTextChanged();
}
