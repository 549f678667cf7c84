// SPDX-License-Identifier: MIT
#include "ResumeIntake.h"

#include "TaskFailure.h"
#include "resume/CVExtraction.h"
#include "Utilities/InterfaceLanguage.h"
#include "Utilities/Localization.h"
#include "Utilities/TimeLimit.h"

#include <functional>

namespace {

QCoro::Task<CVSummary> summarizeText(QString text, const AITranslationService *translation, Sleeper *sleeper,
                                     CancelToken token)
{
    CVSummary summary = co_await CVExtraction::summarize(std::move(text), translation, sleeper, std::move(token));
    co_return summary;
}

} // namespace

ResumeIntake::ResumeIntake(const AITranslationService *translation, Sleeper *sleeper, QObject *parent)
    : QObject(parent)
    , m_translation(translation)
    , m_sleeper(sleeper)
{
    // The hint follows the interface language, as every other text of a sheet does.
    connect(&InterfaceLanguage::instance(), &InterfaceLanguage::codeChanged, this, &ResumeIntake::dropHintChanged);
}

ResumeIntake::~ResumeIntake()
{
    m_token.cancel();
}

void ResumeIntake::setIsExtracting(bool on)
{
    if (m_isExtracting == on)
        return;
    m_isExtracting = on;
    Q_EMIT isExtractingChanged();
}

void ResumeIntake::setIsDropTargeted(bool targeted)
{
    if (m_isDropTargeted == targeted)
        return;
    m_isDropTargeted = targeted;
    Q_EMIT isDropTargetedChanged();
}

void ResumeIntake::setSummary(const std::optional<CVSummary> &summary)
{
    if (m_summary == summary)
        return;
    m_summary = summary;
    Q_EMIT summaryChanged();
}

QString ResumeIntake::summaryLine() const
{
    if (!m_summary)
        return {};
    QStringList parts;
    for (const QString &part : {m_summary->currentRole, m_summary->yearsOfExperience}) {
        if (!part.isEmpty())
            parts << part;
    }
    return parts.join(QStringLiteral(" · "));
}

QStringList ResumeIntake::summarySkills() const
{
    return m_summary ? m_summary->keySkills.mid(0, kMaxSummarySkills) : QStringList();
}

QStringList ResumeIntake::fileNameFilters()
{
    return {localizeText(QStringLiteral("Résumés"), QStringLiteral("Резюме")) + QStringLiteral(" (")
            + CVExtraction::supportedFilePatterns().join(QLatin1Char(' ')) + QLatin1Char(')')};
}

QString ResumeIntake::dropHint()
{
    return CVExtraction::dropHint();
}

bool ResumeIntake::handleDrop(const QList<QUrl> &urls)
{
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return false;
    process(urls.first());
    return true;
}

void ResumeIntake::process(const QUrl &file)
{
    if (!file.isLocalFile())
        return;
    Q_EMIT starting();
    m_token.cancel();
    m_token = CancelToken();
    ++m_run;
    setIsExtracting(true);
    run(QPointer<ResumeIntake>(this), file.toLocalFile(), m_run, m_translation, m_sleeper, m_token);
}

void ResumeIntake::cancel()
{
    m_token.cancel();
}

void ResumeIntake::fail(const QString &text)
{
    Q_EMIT failed(text);
    setIsExtracting(false);
    Q_EMIT finished();
}

QCoro::Task<void> ResumeIntake::run(QPointer<ResumeIntake> self, QString path, quint64 run,
                                    const AITranslationService *translation, Sleeper *sleeper, CancelToken token)
{
    // Only the newest run of a living intake may write; a cancelled one only ends the busy state.
    auto newest = [&] { return self && self->m_run == run; };
    auto stopped = [&] {
        if (newest() && !token.isCancelled())
            return false;
        if (newest())
            self->setIsExtracting(false);
        return true;
    };

    QString text;
    QString failure;
    try {
        // Read off the main thread, under the reader's limits: a large or damaged file must
        // not freeze the window.
        text = co_await CVExtraction::extractTextInBackground(path);
    } catch (...) {
        failure = TaskFailure::textOfCurrent();
    }
    if (stopped())
        co_return;
    if (!failure.isEmpty()) {
        self->fail(failure);
        co_return;
    }
    Q_EMIT self->textRead(text);

    const QString label = localizeText(QStringLiteral("CV analysis"), QStringLiteral("Анализ резюме"));
    std::optional<CVSummary> summary;
    try {
        std::function<QCoro::Task<CVSummary>(CancelToken)> operation = [text, translation, sleeper](CancelToken t) {
            return summarizeText(text, translation, sleeper, std::move(t));
        };
        summary = co_await TimeLimit::withTimeout<CVSummary>(kAnalysisLimit, label, sleeper, std::move(operation));
    } catch (...) {
        failure = TaskFailure::textOfCurrent();
    }
    if (stopped())
        co_return;
    if (!summary) {
        self->fail(failure);
        co_return;
    }
    self->setSummary(*summary);
    self->setIsExtracting(false);
    Q_EMIT self->analysed(text, *summary);
    Q_EMIT self->finished();
}
