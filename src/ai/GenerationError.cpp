// SPDX-License-Identifier: MIT
#include "ai/GenerationError.h"

#include "Utilities/Localization.h"

namespace {

// Renders a failure kind as text for two uses. The constructor stores one rendering as the what()
// text of std::runtime_error, while errorDescription() renders again from the kept kind and
// message on each call, so it follows the interface language even when that changes after the
// error was created. Only apiError shows the message; the other kinds ignore it.
QString describe(GenerationError::Kind kind, const QString &message)
{
    using K = GenerationError::Kind;
    switch (kind) {
    case K::apiError: return message;
    case K::noApiKey:
        return localizeText(
            QStringLiteral("AI service is currently unavailable. Please contact your workspace administrator."),
            QStringLiteral("Сервис ИИ сейчас недоступен. Обратитесь к администратору рабочего пространства."));
    case K::parseError:
        return localizeText(QStringLiteral("Something went wrong reading the AI response. Try again?"),
                            QStringLiteral("Не удалось прочитать ответ ИИ. Попробовать ещё раз?"));
    case K::noTranscript:
        return localizeText(QStringLiteral("No transcript yet — run an interview first."),
                            QStringLiteral("Расшифровки пока нет — сначала проведите интервью."));
    case K::noPrepData:
        return localizeText(QStringLiteral("We need candidate info to build a prep guide."),
                            QStringLiteral("Чтобы составить план подготовки, нужны данные о кандидате."));
    case K::noReportData:
        return localizeText(QStringLiteral("We need candidate info to write a report."),
                            QStringLiteral("Чтобы написать отчёт, нужны данные о кандидате."));
    }
    // Every listed kind returns above, so this is reached only by a value outside the enumerators.
    return message;
}

} // namespace

// The base class is initialised before the members, so describe() reads the message before it is
// moved into m_message.
GenerationError::GenerationError(Kind kind, QString message)
    : std::runtime_error(describe(kind, message).toStdString())
    , m_kind(kind)
    , m_message(std::move(message))
{
}

QString GenerationError::errorDescription() const
{
    return describe(m_kind, m_message);
}
