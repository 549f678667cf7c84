// SPDX-License-Identifier: MIT
#include "DebriefTabModel.h"

#include "TaskFailure.h"
#include "Utilities/Localization.h"
#include "model/Interview.h"
#include "model/TranscriptSegment.h"

#include <QVariantMap>

#include <cmath>
#include <limits>

namespace {

bool isHorizontalSpace(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

struct Suggestion
{
    const char *english;
    const char *russian;
};

constexpr Suggestion kSuggestions[] = {
    {"What technical skills did the candidate demonstrate?", "Какие технические навыки показал кандидат?"},
    {"Were there any red flags or concerns?", "Были ли тревожные сигналы или сомнения?"},
    {"How did the candidate respond to behavioral questions?", "Как кандидат отвечал на поведенческие вопросы?"},
    {"What were the candidate's strengths?", "Какие сильные стороны у кандидата?"},
};

} // namespace

DebriefTabModel::DebriefTabModel(Interview *interview, const QList<TranscriptSegment *> &segments,
                                 const AITranslationService &translator, Sleeper &sleeper, QObject *parent)
    : QObject(parent)
    , m_interview(interview)
    , m_translator(translator)
    , m_sleeper(sleeper)
{
    setSegments(segments);
}

void DebriefTabModel::setSegments(const QList<TranscriptSegment *> &segments)
{
    // The answering reads copies: a segment changed or deleted later does not reach a running question.
    m_segments.clear();
    m_segments.reserve(segments.size());
    for (const TranscriptSegment *segment : segments)
        m_segments.append(InterviewDebrief::Segment::of(*segment));
}

void DebriefTabModel::setQuery(const QString &query)
{
    if (m_query == query)
        return;
    m_query = query;
    Q_EMIT queryChanged();
}

QString DebriefTabModel::trimmedQuestion(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isHorizontalSpace(text.at(begin)))
        ++begin;
    while (end > begin && isHorizontalSpace(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

QString DebriefTabModel::formatTimestamp(double milliseconds)
{
    const double seconds = std::trunc(milliseconds / 1000.0);
    if (!std::isfinite(seconds) || std::fabs(seconds) >= double(std::numeric_limits<qint64>::max()))
        return QStringLiteral("0:00");
    const auto whole = qint64(seconds);
    const qint64 minutes = whole / 60;
    const qint64 rest = whole % 60;
    return QStringLiteral("%1:%2").arg(minutes).arg(rest < 0 ? -rest : rest, 2, 10, QLatin1Char('0'));
}

QString DebriefTabModel::confidenceLevel() const
{
    const QString c = m_response ? m_response->confidence : QString();
    if (c == QLatin1String("high") || c == QLatin1String("medium") || c == QLatin1String("low"))
        return c;
    return QStringLiteral("none");
}

QString DebriefTabModel::confidenceLabel() const
{
    const QString level = confidenceLevel();
    if (level == QLatin1String("high"))
        return localizeText(QStringLiteral("High confidence"), QStringLiteral("Высокая уверенность"));
    if (level == QLatin1String("medium"))
        return localizeText(QStringLiteral("Moderate confidence"), QStringLiteral("Средняя уверенность"));
    if (level == QLatin1String("low"))
        return localizeText(QStringLiteral("Low confidence"), QStringLiteral("Низкая уверенность"));
    return localizeText(QStringLiteral("Not discussed"), QStringLiteral("Не обсуждалось"));
}

QVariantList DebriefTabModel::citations() const
{
    QVariantList out;
    if (!m_response)
        return out;
    for (const DebriefCitation &c : m_response->citations) {
        out.append(QVariantMap{
            {QStringLiteral("speaker"), m_interview ? m_interview->speakerDisplayName(c.speakerId) : c.speakerId},
            {QStringLiteral("fromMicrophone"), c.speakerId == QLatin1String("microphone")},
            {QStringLiteral("time"), formatTimestamp(c.startTimeMs)},
            {QStringLiteral("quote"), QString(QStringLiteral("\u201C") + c.quote + QStringLiteral("\u201D"))},
            {QStringLiteral("relevance"), c.relevance}});
    }
    return out;
}

QVariantList DebriefTabModel::suggestions() const
{
    QVariantList out;
    for (const Suggestion &s : kSuggestions)
        out.append(QVariantMap{{QStringLiteral("text"), QString::fromUtf8(s.english)},
                               {QStringLiteral("label"), localizeText(QString::fromUtf8(s.english), QString::fromUtf8(s.russian))}});
    return out;
}

void DebriefTabModel::askSuggestion(int index)
{
    if (index < 0 || index >= int(std::size(kSuggestions)))
        return;
    setQuery(QString::fromUtf8(kSuggestions[index].english));
    submit();
}

void DebriefTabModel::submit()
{
    const QString question = trimmedQuestion(m_query);
    if (question.isEmpty() || m_isQuerying || !m_interview)
        return;
    setQuerying(true);
    if (!m_errorText.isEmpty()) {
        m_errorText.clear();
        Q_EMIT errorTextChanged();
    }
    if (m_response) {
        m_response.reset();
        Q_EMIT answerChanged();
    }
    run(this, m_interview, m_segments, question, &m_translator, &m_sleeper);
}

QCoro::Task<void> DebriefTabModel::run(QPointer<DebriefTabModel> self, QPointer<Interview> interview,
                                       QList<InterviewDebrief::Segment> segments, QString question,
                                       const AITranslationService *translator, Sleeper *sleeper)
{
    std::optional<DebriefResponse> response;
    QString failure;
    try {
        response = co_await InterviewDebrief::ask(*translator, *interview, std::move(segments), question, sleeper);
    } catch (const CancellationError &) {
        failure = localizeText(QStringLiteral("The question was cancelled."), QStringLiteral("Вопрос отменён."));
    } catch (...) {
        // Whatever failed (the model, the network, an unreadable reply), the tab says why.
        failure = TaskFailure::textOfCurrent();
    }
    if (!self)
        co_return;
    if (response) {
        self->m_response = std::move(response);
        Q_EMIT self->answerChanged();
    } else {
        self->m_errorText = failure;
        Q_EMIT self->errorTextChanged();
    }
    self->setQuerying(false);
}

void DebriefTabModel::setQuerying(bool on)
{
    if (m_isQuerying == on)
        return;
    m_isQuerying = on;
    Q_EMIT isQueryingChanged();
}
