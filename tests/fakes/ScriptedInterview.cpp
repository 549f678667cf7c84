// SPDX-License-Identifier: MIT
#include "ScriptedInterview.h"

#include "FakeOpenAI.h"
#include "FakeTranscription.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtEndian>

#include <cmath>
#include <memory>

namespace ScriptedInterview {

namespace {

QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

/// "English" or "Russian" text, after what the instructions ask for.
struct Language
{
    bool russian = false;
    [[nodiscard]] QString pick(const char *english, const char *russianText) const
    {
        return russian ? QString::fromUtf8(russianText) : QString::fromUtf8(english);
    }
};

QJsonArray steps(const Language &l, const QString &quote)
{
    return QJsonArray{
        QJsonObject{{QStringLiteral("kind"), QStringLiteral("listening")},
                    {QStringLiteral("label"), l.pick("Listening to the answer", "Слушаем ответ")},
                    {QStringLiteral("keywords"), QJsonArray{}}, {QStringLiteral("citations"), QJsonArray{}}},
        QJsonObject{{QStringLiteral("kind"), QStringLiteral("detected")},
                    {QStringLiteral("label"), l.pick("Claim detected", "Обнаружено утверждение")},
                    {QStringLiteral("detail"), quote},
                    {QStringLiteral("keywords"), QJsonArray{l.pick("team", "команда")}},
                    {QStringLiteral("citations"),
                     QJsonArray{QJsonObject{{QStringLiteral("source"), QStringLiteral("Transcript")},
                                            {QStringLiteral("detail"), l.pick("just now", "только что")}}}}},
        QJsonObject{{QStringLiteral("kind"), QStringLiteral("crossRef")},
                    {QStringLiteral("label"), l.pick("Checking the résumé", "Сверяем с резюме")},
                    {QStringLiteral("reasoning"), l.pick("The résumé names the team size.", "В резюме указан размер команды.")},
                    {QStringLiteral("keywords"), QJsonArray{}},
                    {QStringLiteral("citations"),
                     QJsonArray{QJsonObject{{QStringLiteral("source"), QStringLiteral("Resume")},
                                            {QStringLiteral("quote"), l.pick("Led a team of five engineers", "Руководил командой из шести человек")},
                                            {QStringLiteral("detail"), l.pick("Experience", "Опыт")}}}}},
        QJsonObject{{QStringLiteral("kind"), QStringLiteral("verdict")},
                    {QStringLiteral("label"), l.pick("Verdict", "Вывод")},
                    {QStringLiteral("reasoning"), l.pick("The numbers do not match.", "Цифры не совпадают.")}},
    };
}

/// The text of the first message with role @p role.
QString message(const QJsonObject &body, const QString &role)
{
    for (const QJsonValue &m : body.value(QStringLiteral("messages")).toArray()) {
        if (m.toObject().value(QStringLiteral("role")).toString() == role)
            return m.toObject().value(QStringLiteral("content")).toString();
    }
    return {};
}

QString content(const QString &system, const QString &user, const Language &l)
{
    if (system.contains(QLatin1String("Translate each item"))) {
        QJsonArray translations;
        const QJsonArray items = QJsonDocument::fromJson(user.toUtf8()).object().value(QStringLiteral("items")).toArray();
        for (qsizetype i = 0; i < items.size(); ++i)
            translations.append(QJsonObject{{QStringLiteral("index"), i},
                                            {QStringLiteral("text"), items.at(i).toObject().value(QStringLiteral("text"))}});
        return compact({{QStringLiteral("translations"), translations}});
    }
    if (system.contains(QLatin1String("Extract key information from this resume")))
        return compact({{QStringLiteral("candidateName"), l.pick("Jane Doe", "Иван Петров")},
                        {QStringLiteral("currentRole"), QStringLiteral("Senior Backend Engineer")},
                        {QStringLiteral("yearsOfExperience"), l.pick("7 years", "8 лет")},
                        {QStringLiteral("keySkills"), QJsonArray{QStringLiteral("Go"), QStringLiteral("PostgreSQL"), QStringLiteral("Kafka")}},
                        {QStringLiteral("summary"), l.pick("Backend engineer who led a team of five.",
                                                           "Инженер платёжных систем, руководил командой из шести человек.")}});
    if (system.contains(QLatin1String("evaluating a candidate's resume against job requirements")))
        return compact({{QStringLiteral("overallScore"), 72},
                        {QStringLiteral("skillMatches"), QJsonArray{}},
                        {QStringLiteral("skillGaps"), QJsonArray{}},
                        {QStringLiteral("standoutFactors"), QJsonArray{l.pick("Payments experience", "Опыт в платежах")}},
                        {QStringLiteral("summary"), l.pick("A good match.", "Хорошее совпадение.")},
                        {QStringLiteral("recommendation"), QStringLiteral("good_match")}});
    if (system.contains(QLatin1String("claim classifier"))) {
        const bool claim = user.contains(QRegularExpression(QStringLiteral("\\d|twelve|ten|двенадцат|пятнадцат")));
        return compact({{QStringLiteral("isVerifiable"), claim},
                        {QStringLiteral("claimType"), QStringLiteral("experience")},
                        {QStringLiteral("normalizedClaim"), l.pick("led a team of twelve", "руководил командой из двенадцати")}});
    }
    if (system.contains(QLatin1String("verification agent"))) {
        const QString quote = l.pick("I led a team of twelve engineers", "Я руководил командой из двенадцати инженеров");
        return compact({{QStringLiteral("type"), QStringLiteral("contradiction")},
                        {QStringLiteral("title"), l.pick("Team size mismatch", "Размер команды не совпадает")},
                        {QStringLiteral("body"), l.pick("The candidate says twelve engineers; the résumé says five.",
                                                        "Кандидат говорит о двенадцати инженерах, в резюме — шесть человек.")},
                        {QStringLiteral("urgency"), QStringLiteral("high")},
                        {QStringLiteral("verdict"), QStringLiteral("mismatch")},
                        {QStringLiteral("highlightedQuote"), quote},
                        {QStringLiteral("reasoning"), l.pick("The résumé states a team of five.", "В резюме указана команда из шести человек.")},
                        {QStringLiteral("references"), QJsonArray{QStringLiteral("Resume")}},
                        {QStringLiteral("keywords"), QJsonArray{l.pick("team", "команда")}},
                        {QStringLiteral("agentSteps"), steps(l, quote)}});
    }
    if (system.contains(QLatin1String("coaching agent")))
        return compact({{QStringLiteral("title"), l.pick("Ask about the team", "Спросите о команде")},
                        {QStringLiteral("body"), l.pick("How did the team grow from five to twelve engineers?",
                                                        "Как команда выросла с шести до двенадцати инженеров?")},
                        {QStringLiteral("urgency"), QStringLiteral("low")},
                        {QStringLiteral("highlightedQuote"), QString()},
                        {QStringLiteral("reasoning"), l.pick("The numbers differ.", "Цифры расходятся.")},
                        {QStringLiteral("references"), QJsonArray{QStringLiteral("Resume")}},
                        {QStringLiteral("keywords"), QJsonArray{l.pick("team", "команда")}},
                        {QStringLiteral("agentSteps"), steps(l, QString())}});
    if (system.contains(QLatin1String("senior hiring analyst")))
        return compact({{QStringLiteral("overallFit"), QStringLiteral("partialFit")},
                        {QStringLiteral("summary"), l.pick("Strong payments background; the team size claim needs checking.",
                                                           "Сильный опыт в платежах; утверждение о размере команды нужно проверить.")},
                        {QStringLiteral("strengths"), QJsonArray{l.pick("Payments systems", "Платёжные системы")}},
                        {QStringLiteral("concerns"), QJsonArray{l.pick("Team size does not match the résumé", "Размер команды не совпадает с резюме")}},
                        {QStringLiteral("recommendation"), l.pick("Check references before an offer.", "Проверьте рекомендации до оффера.")}});
    if (system.contains(QLatin1String("interview coaching expert")))
        return compact({{QStringLiteral("rating"), QStringLiteral("good")},
                        {QStringLiteral("summary"), l.pick("Clear questions.", "Понятные вопросы.")},
                        {QStringLiteral("strengths"), QJsonArray{l.pick("Asked follow-ups", "Задавали уточняющие вопросы")}},
                        {QStringLiteral("improvements"), QJsonArray{l.pick("Probe numbers", "Уточняйте цифры")}},
                        {QStringLiteral("tips"), QJsonArray{l.pick("Ask for examples", "Просите примеры")}}});
    if (system.contains(QLatin1String("expert interview analyst")))
        return compact({{QStringLiteral("answer"), l.pick("The candidate claimed a team of twelve, while the résumé says five.",
                                                          "Кандидат заявил о команде из двенадцати, а в резюме — шесть.")},
                        {QStringLiteral("citations"), QJsonArray{}},
                        {QStringLiteral("confidence"), QStringLiteral("medium")}});
    if (system.contains(QLatin1String("expert HR search engine"))) {
        // The candidates whose profile names PostgreSQL, each a strong match.
        QJsonArray ranked;
        static const QRegularExpression block(QStringLiteral("--- Candidate (\\d+) ---\n"));
        QRegularExpressionMatchIterator it = block.globalMatch(user);
        QList<std::pair<int, qsizetype>> starts;
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            starts.append({m.captured(1).toInt(), m.capturedEnd()});
        }
        for (qsizetype i = 0; i < starts.size(); ++i) {
            const qsizetype end = i + 1 < starts.size() ? starts.at(i + 1).second : user.size();
            if (user.mid(starts.at(i).second, end - starts.at(i).second).contains(QLatin1String("PostgreSQL")))
                ranked.append(QJsonObject{{QStringLiteral("index"), starts.at(i).first},
                                          {QStringLiteral("relevanceScore"), 88},
                                          {QStringLiteral("reason"), l.pick("Built payment systems on PostgreSQL.",
                                                                            "Строил платёжные системы на PostgreSQL.")},
                                          {QStringLiteral("sources"), QJsonArray{QStringLiteral("Skills")}}});
        }
        return QString::fromUtf8(QJsonDocument(ranked).toJson(QJsonDocument::Compact));
    }
    if (system.contains(QLatin1String("expert HR communication assistant")))
        return l.pick("Next steps for your application\n---\nThank you for your time with us. We would like to "
                      "invite you to the next round.",
                      "Следующие шаги по вашей заявке\n---\nСпасибо за ваше время. Приглашаем вас на следующий этап.");
    // Anything else (reports, guides): plain prose.
    return l.pick("We recommend a second round focused on leadership.",
                  "Мы рекомендуем второй раунд с упором на опыт руководства.");
}

} // namespace

bool holdsSpeech(const QByteArray &pcm)
{
    const qsizetype count = pcm.size() / 2;
    if (count == 0)
        return false;
    double sum = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const double s = qFromLittleEndian<qint16>(pcm.constData() + 2 * i);
        sum += s * s;
    }
    // Silence of a null sink is all zeros; speech is far louder than this.
    return std::sqrt(sum / static_cast<double>(count)) > 200.0;
}

void scriptTranscription(FakeTranscription &transcription, const QStringList &lines)
{
    auto next = std::make_shared<qsizetype>(0);
    transcription.answerWith([lines, next](const ReceivedTranscription &upload) {
        if (!holdsSpeech(upload.samples) || *next >= lines.size())
            return FakeTranscription::textReply(QString());
        return FakeTranscription::textReply(lines.at((*next)++));
    });
}

FakeReply chatReply(const RecordedRequest &request)
{
    const QJsonObject body = request.json();
    const QString system = message(body, QStringLiteral("system"));
    const QString user = message(body, QStringLiteral("user"));
    const Language language{system.contains(QLatin1String("in Russian"))};
    const QString text = content(system, user, language);
    if (body.value(QStringLiteral("stream")).toBool()) {
        // Streamed a few words at a time, as the service does.
        QStringList deltas;
        for (const QString &word : text.split(QLatin1Char(' ')))
            deltas.append(word + QLatin1Char(' '));
        FakeReply reply = FakeReply::text(FakeOpenAI::streamEvents(deltas), 200, "text/event-stream");
        return reply;
    }
    return FakeOpenAI::chatReply(text);
}

} // namespace ScriptedInterview
