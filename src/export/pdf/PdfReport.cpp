// SPDX-License-Identifier: MIT
#include "export/pdf/PdfReport.h"

#include "export/ExportRecords.h"
#include "export/InterviewMarkdownExport.h"
#include "export/pdf/PdfPageEngine.h"
#include "export/pdf/PdfReportError.h"
#include "export/pdf/PdfReportRenderer.h"
#include "export/pdf/PdfReportStyle.h"
#include "Utilities/Clock.h"
#include "Utilities/Localization.h"

#include <QSaveFile>

namespace PdfReport {

QString footerDate(const QDateTime &now, const QString &language)
{
    return InterviewExport::reportDate(now, language);
}

QByteArray render(const ExportableInterview &interview, const Clock &clock)
{
    const QString language = Constants::appLanguageCode();
    PdfPageEngine engine(PdfReportStyle::make(), interview.title.value_or(QStringLiteral("Interview")),
                         [&clock, language] { return footerDate(clock.now(), language); });
    engine.begin();
    PdfReportRenderer(engine, interview).draw();
    return engine.finish();
}

void write(const ExportableInterview &interview, const QString &path, const Clock &clock)
{
    const QByteArray bytes = render(interview, clock);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw PdfReportError::saving(file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw PdfReportError::saving(reason);
    }
    if (!file.commit())
        throw PdfReportError::saving(file.errorString());
}

} // namespace PdfReport
