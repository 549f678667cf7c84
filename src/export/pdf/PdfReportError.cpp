// SPDX-License-Identifier: MIT
#include "export/pdf/PdfReportError.h"

#include "Utilities/Localization.h"

PdfReportError::PdfReportError(Kind kind, const QString &message)
    : std::runtime_error(message.toStdString())
    , m_kind(kind)
    , m_message(message)
{
}

PdfReportError PdfReportError::fontMissing()
{
    return {Kind::fontMissing,
            localizeText(QStringLiteral("The PDF could not be made: its font, DejaVu Sans, is not installed."),
                         QStringLiteral("Не удалось создать PDF: не установлен его шрифт DejaVu Sans."))};
}

PdfReportError PdfReportError::drawing()
{
    return {Kind::drawing, localizeText(QStringLiteral("The PDF could not be made."),
                                        QStringLiteral("Не удалось создать PDF."))};
}

PdfReportError PdfReportError::saving(const QString &reason)
{
    return {Kind::saving, localizeText(QStringLiteral("The PDF could not be saved: %1"),
                                       QStringLiteral("Не удалось сохранить PDF: %1"))
                              .arg(reason)};
}
