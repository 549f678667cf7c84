// SPDX-License-Identifier: MIT
#include "resume/CVExtractionError.h"

#include "Utilities/Localization.h"

namespace {

QString describeCVError(CVExtractionError::Kind kind, const QString &detail)
{
    switch (kind) {
    case CVExtractionError::Kind::apiError:
        return detail;
    case CVExtractionError::Kind::unsupportedFormat:
        return localizeText(
            QStringLiteral("That file type isn't supported yet. Upload PDF, DOCX, DOC, ODT, RTF, or plain text."),
            QStringLiteral("Этот тип файла пока не поддерживается. Загрузите PDF, DOCX, DOC, ODT, RTF или обычный текст."));
    case CVExtractionError::Kind::noText:
        return localizeText(QStringLiteral("Could not extract text from the file."),
                            QStringLiteral("Не удалось извлечь текст из файла."));
    case CVExtractionError::Kind::parseError:
        return localizeText(QStringLiteral("Something went wrong reading the AI response. Try again?"),
                            QStringLiteral("Не удалось разобрать ответ ИИ. Попробовать ещё раз?"));
    case CVExtractionError::Kind::tooLarge:
        return localizeText(QStringLiteral("This file is too large or too complex to read safely: "),
                            QStringLiteral("Этот файл слишком большой или сложный для безопасного чтения: "))
            + detail + QLatin1Char('.');
    case CVExtractionError::Kind::unreadable:
        return localizeText(QStringLiteral("This file could not be read: "),
                            QStringLiteral("Не удалось прочитать этот файл: "))
            + detail + QLatin1Char('.');
    }
    return detail;
}

} // namespace

CVExtractionError::CVExtractionError(Kind kind, QString detail)
    : std::runtime_error(describeCVError(kind, detail).toStdString())
    , m_kind(kind)
    , m_detail(std::move(detail))
{
}

QString CVExtractionError::errorDescription() const
{
    return describeCVError(m_kind, m_detail);
}
