// SPDX-License-Identifier: MIT
#include "CandidateReportSheetModel.h"

#include "Utilities/Constants.h"
#include "Utilities/Clock.h"
#include "Utilities/Localization.h"
#include "Utilities/Sleeper.h"
#include "TaskFailure.h"
#include "ai/AITranslationService.h"
#include "ai/CandidateReport.h"
#include "ai/ModelReplyLimits.h"
#include "model/Candidate.h"
#include "model/CandidateTimelineDetails.h"
#include "model/CandidateTimelineEvent.h"
#include "model/ModelContext.h"
#include "model/StoreError.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

// Runs a report sheet around one coroutine: opening shows the stored text or starts a run, which
// streams text into the sheet, has it translated and stores it on the candidate. Two guards steer
// a run. Its cancel token ends it while it streams, and its generation number, compared with the
// sheet's counter, decides whether it may still touch the sheet. Sheet and candidate are held
// through QPointer because either may be gone when an await returns. A candidate counts for
// starting or storing only while it exists, is not deleted and belongs to a context.
bool usable(const Candidate *candidate)
{
    return candidate && !candidate->isDeleted() && candidate->modelContext();
}

} // namespace

CandidateReportSheetModel::CandidateReportSheetModel(Candidate *candidate, const AITranslationService &translator,
                                                     QString companyName, Sleeper &sleeper, QObject *parent)
    : QObject(parent)
    , m_candidate(candidate)
    , m_translator(translator)
    , m_companyName(companyName.isEmpty() ? QStringLiteral("our company") : std::move(companyName))
    , m_sleeper(sleeper)
{
}

CandidateReportSheetModel::~CandidateReportSheetModel()
{
    // The sheet going away stops a report that is still streaming.
    m_token.cancel();
    m_copyToken.cancel();
}

QString CandidateReportSheetModel::candidateName() const
{
    return m_candidate ? m_candidate->name() : QString();
}

QString CandidateReportSheetModel::candidateRole() const
{
    return m_candidate ? m_candidate->extractedRole().value_or(QString()) : QString();
}

bool CandidateReportSheetModel::hasRole() const
{
    // A role that is present but empty still counts here, although candidateRole() then returns
    // the same empty string as for no role.
    return m_candidate && m_candidate->extractedRole().has_value();
}

void CandidateReportSheetModel::setCandidate(Candidate *candidate)
{
    if (candidate == m_candidate)
        return;
    // This must come before open(): if the new candidate has a stored report, no new run starts,
    // and only the counter raised here keeps the old run's text off the sheet.
    discardRunning();
    m_candidate = candidate;
    setErrorText({});
    setReportText({});
    Q_EMIT candidateChanged();
    open();
}

void CandidateReportSheetModel::open()
{
    if (!m_candidate)
        return;
    const QString stored = m_candidate->smartReportText().value_or(QString());
    // An empty stored report is treated like a missing one and leads to a new run.
    if (!stored.isEmpty()) {
        setReportText(stored);
        return;
    }
    regenerate();
}

void CandidateReportSheetModel::regenerate()
{
    if (!usable(m_candidate))
        return;
    m_token.cancel();
    // The running coroutine holds its own copy of the old token, so a fresh one is needed here;
    // reusing the cancelled token would end the new run too.
    m_token = CancelToken();
    // Raising the counter also detaches a run that is already translating, which no longer looks
    // at its token. With the counter going from 3 to 4, run 3 fails isCurrent() but can still
    // store its text.
    const quint64 generation = ++m_generation;
    setErrorText({});
    setReportText({});
    setGenerating(true);
    // A QCoro task starts at once and continues after its returned object is dropped, so the
    // counter, texts and flags have to be set before this call.
    generate(this, m_candidate, generation, m_token, &m_translator, m_companyName, &m_sleeper);
}

void CandidateReportSheetModel::discardRunning()
{
    if (m_isTranslating) {
        // The text is complete: it is stored on its own candidate when translated, but this
        // sheet no longer follows it.
        ++m_generation;
    } else if (m_isGenerating) {
        m_token.cancel();
        ++m_generation;
    }
    setGenerating(false);
}

void CandidateReportSheetModel::stop()
{
    // The generating flag stays set during translation, so the second test is what lets a fully
    // arrived report go on to be stored.
    if (!m_isGenerating || m_isTranslating)
        return;
    discardRunning();
    showStored();
}

void CandidateReportSheetModel::close()
{
    if (!m_isTranslating)
        m_token.cancel();
    discardRunning();
    Q_EMIT closeRequested();
}

void CandidateReportSheetModel::showStored()
{
    setReportText(m_candidate ? m_candidate->smartReportText().value_or(QString()) : QString());
}

void CandidateReportSheetModel::copyReport()
{
    // Generating includes translating, so nothing can be copied until the final text is in place.
    if (m_reportText.isEmpty() || m_isGenerating)
        return;
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(m_reportText);
    m_copied = true;
    Q_EMIT copiedChanged();
    // A second press starts the feedback over.
    endCopied(this, ++m_copyPress, &m_sleeper, m_copyToken);
}

QCoro::Task<void> CandidateReportSheetModel::endCopied(QPointer<CandidateReportSheetModel> self, quint64 press,
                                                       Sleeper *sleeper, CancelToken token)
{
    try {
        co_await sleeper->sleep(std::chrono::seconds(2), token);
    } catch (const CancellationError &) {
        co_return;
    }
    // Only the latest press may clear the flag. With presses at 0 s and 1.5 s, the first wakes at
    // 2 s, finds the counter at 2 instead of 1 and leaves; the second clears it at 3.5 s.
    if (!self || self->m_copyPress != press || !self->m_copied)
        co_return;
    self->m_copied = false;
    Q_EMIT self->copiedChanged();
}

QCoro::Task<void> CandidateReportSheetModel::generate(QPointer<CandidateReportSheetModel> self,
                                                      QPointer<Candidate> target, quint64 generation,
                                                      CancelToken token, const AITranslationService *translator,
                                                      QString companyName, Sleeper *sleeper)
{
    QString text;
    std::optional<QString> failure;
    try {
        auto progress = [self, generation](const QString &soFar) {
            if (self && self->isCurrent(generation))
                self->setReportText(soFar);
        };
        text = co_await CandidateReport::generate(*target, companyName, progress, sleeper, token);
    } catch (const CancellationError &) {
        // The sheet is left alone here because whoever cancelled has already reset it or begun
        // another run.
        co_return;
    } catch (...) {
        // Whatever failed (the model, the network, an unreadable reply), the sheet says why.
        failure = TaskFailure::textOfCurrent();
    }
    // This is the last look at the token. A cancel that arrives during translation therefore has
    // no effect on storing.
    if (token.isCancelled())
        co_return;
    if (failure) {
        if (self && self->isCurrent(generation)) {
            self->setGenerating(false);
            // regenerate() emptied the shown text and streaming may have partly refilled it, so
            // the stored report is put back beside the error.
            self->showStored();
            self->setErrorText(*failure);
        }
        co_return;
    }

    // The whole text is here: from now on it belongs to its candidate, whatever the sheet does.
    if (self && self->isCurrent(generation)) {
        self->setReportText(text);
        self->setGenerating(true, true);
    }
    try {
        // No token is passed, and a reply that is untranslated or over the limit leaves the
        // original text to be stored.
        const TextTranslation translation = co_await translator->translateText(
            text, Constants::translationTargetLanguageCode());
        // A translation is never stored larger than a report may be.
        if (translation.translated && translation.text.size() <= ModelReplyLimits::kTextCharacters)
            text = translation.text;
    } catch (...) {
        // The translation never fails visibly: the report stays as written.
    }

    QString storeFailure;
    try {
        // The candidate may have been deleted during the await. Nothing is stored then, and the
        // empty result is not a failure.
        storeFailure = usable(target) ? store(*target, text) : QString();
    } catch (...) {
        storeFailure = TaskFailure::textOfCurrent();
    }
    // Storing comes before this test so that a report is kept even when the sheet is gone or shows
    // another candidate.
    if (!self || !self->isCurrent(generation))
        co_return;
    self->setGenerating(false);
    if (!storeFailure.isEmpty()) {
        self->showStored();
        self->setErrorText(storeFailure);
        co_return;
    }
    self->setReportText(text);
    // An empty failure text can also mean that storing was skipped, so the candidate is tested
    // again before the signal announces a stored report.
    if (usable(target))
        Q_EMIT self->reportStored(target.data());
}

QString CandidateReportSheetModel::store(Candidate &candidate, const QString &text)
{
    ModelContext &context = *candidate.modelContext();
    // One clock reading serves the report time, the update time and the timeline entry, so the
    // three agree exactly.
    const QDateTime now = context.clock().now();
    // The old values are taken before any setter runs, since the rollback below depends on them.
    const std::optional<QString> textBefore = candidate.smartReportText();
    const std::optional<QDateTime> timeBefore = candidate.smartReportGeneratedAt();
    const QDateTime updatedBefore = candidate.updatedAt();
    candidate.setSmartReportText(text);
    candidate.setSmartReportGeneratedAt(now);
    candidate.setUpdatedAt(now);
    // The entry is built after the setters, so its detail is made from a candidate that already
    // carries the new report.
    auto *event = context.insert(new CandidateTimelineEvent({.candidate = &candidate,
                                               .kind = CandidateTimelineEvent::Kind::ReportGenerated,
                                               .title = catalogueText(QStringLiteral("Report generated")),
                                               .aiSummary = CandidateTimelineDetails::makeReportTimelineDetail(candidate),
                                               .occurredAt = now}));
    try {
        context.save();
    } catch (const StoreError &e) {
        // The store refused it: the candidate keeps what it had, and nothing saves this
        // report later behind the user's back.
        context.deleteRecord(event);
        candidate.setSmartReportText(textBefore);
        candidate.setSmartReportGeneratedAt(timeBefore);
        candidate.setUpdatedAt(updatedBefore);
        return localizeText(QStringLiteral("The report could not be saved: ") + e.description(),
                            QStringLiteral("Не удалось сохранить отчёт: ") + e.reason());
    }
    return {};
}

void CandidateReportSheetModel::setReportText(const QString &text)
{
    if (m_reportText == text)
        return;
    m_reportText = text;
    Q_EMIT reportTextChanged();
}

void CandidateReportSheetModel::setGenerating(bool generating, bool translating)
{
    if (m_isGenerating == generating && m_isTranslating == translating)
        return;
    m_isGenerating = generating;
    // Translating can hold only together with generating, so setGenerating(false) clears both
    // flags, and one signal covers both properties.
    m_isTranslating = generating && translating;
    Q_EMIT isGeneratingChanged();
}

void CandidateReportSheetModel::setErrorText(const QString &text)
{
    if (m_errorText == text)
        return;
    m_errorText = text;
    Q_EMIT errorTextChanged();
}
