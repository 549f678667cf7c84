// SPDX-License-Identifier: MIT
// The new-interview sheet's résumé: reading a dropped or chosen file and its summary.
#include "NewInterviewViewModel.h"

#include "ProfileLinks.h"

#include "TaskFailure.h"
#include "resume/CVExtraction.h"
#include "Utilities/Blanks.h"
#include "Utilities/Localization.h"
#include "Utilities/TimeLimit.h"

namespace {


QCoro::Task<CVSummary> summarizeText(QString text, Sleeper *sleeper, CancelToken token)
{
    CVSummary summary = co_await CVExtraction::summarize(std::move(text), nullptr, sleeper, std::move(token));
    co_return summary;
}

} // namespace

void NewInterviewViewModel::setIsExtracting(bool extracting)
{
    if (m_isExtracting == extracting)
        return;
    m_isExtracting = extracting;
    Q_EMIT isExtractingChanged();
}

void NewInterviewViewModel::setIsDropTargeted(bool targeted)
{
    if (m_isDropTargeted == targeted)
        return;
    m_isDropTargeted = targeted;
    Q_EMIT isDropTargetedChanged();
}

void NewInterviewViewModel::setCVSummary(const std::optional<CVSummary> &summary)
{
    if (m_cvSummary == summary)
        return;
    m_cvSummary = summary;
    Q_EMIT summaryChanged();
}

QString NewInterviewViewModel::summaryLine() const
{
    if (!m_cvSummary)
        return {};
    QStringList parts;
    for (const QString &part : {m_cvSummary->currentRole, m_cvSummary->yearsOfExperience}) {
        if (!part.isEmpty())
            parts << part;
    }
    return parts.join(QStringLiteral(" · "));
}

QStringList NewInterviewViewModel::summarySkills() const
{
    return m_cvSummary ? m_cvSummary->keySkills.mid(0, kMaxSummarySkills) : QStringList();
}

QStringList NewInterviewViewModel::fileNameFilters()
{
    return {localizeText(QStringLiteral("Résumés"), QStringLiteral("Резюме")) + QStringLiteral(" (")
            + CVExtraction::supportedFilePatterns().join(QLatin1Char(' ')) + QLatin1Char(')')};
}

QString NewInterviewViewModel::dropHint()
{
    return CVExtraction::dropHint();
}

bool NewInterviewViewModel::handleCVDrop(const QList<QUrl> &urls)
{
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return false;
    processCV(urls.first());
    return true;
}

void NewInterviewViewModel::handleImportError(const QString &description)
{
    setStartError(description);
}

void NewInterviewViewModel::processCV(const QUrl &file)
{
    if (!file.isLocalFile())
        return;
    m_extractionToken.cancel();
    m_extractionToken = CancelToken();
    ++m_extractionGeneration;
    setIsExtracting(true);
    setStartError(QString());
    runExtraction(QPointer<NewInterviewViewModel>(this), file.toLocalFile(), m_settings.sleeper, m_extractionToken);
}

void NewInterviewViewModel::cancelExtraction()
{
    m_extractionToken.cancel();
}

void NewInterviewViewModel::clearCV()
{
    setCVSummary(std::nullopt);
    m_extractedResumeText.reset();
}

void NewInterviewViewModel::applyCVSummary(const CVSummary &summary)
{
    setCVSummary(summary);
    setIsExtracting(false);
    if (Blanks::trimmed(m_candidateName).isEmpty())
        setCandidateName(summary.candidateName);
}

void NewInterviewViewModel::failExtraction(const QString &text)
{
    setStartError(text);
    setIsExtracting(false);
}

QCoro::Task<void> NewInterviewViewModel::runExtraction(QPointer<NewInterviewViewModel> self, QString path,
                                                      Sleeper *sleeper, CancelToken token)
{
    const quint64 generation = self ? self->m_extractionGeneration : 0;
    // Only the newest analysis of a living sheet may write.
    auto current = [&] { return self && !token.isCancelled() && self->m_extractionGeneration == generation; };

    QString text;
    QString failure;
    try {
        // Read off the main thread: a large or damaged file must not freeze the window.
        text = co_await CVExtraction::extractTextInBackground(path);
    } catch (...) {
        failure = TaskFailure::textOfCurrent();
    }
    if (!current()) {
        if (self && self->m_extractionGeneration == generation)
            self->setIsExtracting(false);
        co_return;
    }
    if (!failure.isEmpty()) {
        self->failExtraction(failure);
        Q_EMIT self->extractionFinished();
        co_return;
    }
    self->m_extractedResumeText = text;

    const QString label = localizeText(QStringLiteral("CV analysis"), QStringLiteral("Анализ резюме"));
    std::optional<CVSummary> summary;
    try {
        std::function<QCoro::Task<CVSummary>(CancelToken)> operation = [text, sleeper](CancelToken t) {
            return summarizeText(text, sleeper, std::move(t));
        };
        summary = co_await TimeLimit::withTimeout<CVSummary>(kResumeAnalysisLimit, label, sleeper, std::move(operation));
    } catch (...) {
        failure = TaskFailure::textOfCurrent();
    }
    if (!current()) {
        if (self && self->m_extractionGeneration == generation)
            self->setIsExtracting(false);
        co_return;
    }
    if (summary)
        self->applyCVSummary(*summary);
    else
        self->failExtraction(failure);
    Q_EMIT self->extractionFinished();
}
