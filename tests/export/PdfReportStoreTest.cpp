// SPDX-License-Identifier: MIT
// The PDF report of an interview kept in a real store, through its export record, as the
// export sheet makes it.
#include "ExportFixture.h"
#include "PdfProbe.h"

#include "export/ExportRecordBuilder.h"
#include "export/pdf/PdfReport.h"

#include <gtest/gtest.h>

namespace {

class PdfReportOfStoredInterview : public ExportTest::ExportFixture
{
};

TEST_F(PdfReportOfStoredInterview, DrawsTheStoredInterviewInTranscriptOrder)
{
    Interview *interview = richInterview();
    // Stored out of time order, and with the speaker ids the sides also go by.
    segment(interview, QStringLiteral("candidate"), 5000, QStringLiteral("Fifth second."));
    segment(interview, QStringLiteral("interviewer"), 3000, QStringLiteral("Third second."));
    context().save();

    const QString path = file(QStringLiteral("Ann Lee.pdf"));
    PdfReport::write(InterviewExport::makeExportableInterview(*interview), path, time);
    const QList<PdfProbe::Word> words = PdfProbe::words(path);
    QStringList transcript;
    bool inTranscript = false;
    for (const PdfProbe::Word &w : words) {
        if (PdfProbe::isFurniture(w))
            continue;
        if (w.text == QLatin1String("Transcript") && !inTranscript) {
            inTranscript = true;
            continue;
        }
        if (inTranscript && w.text == QLatin1String("Resume"))
            break;
        if (inTranscript && (w.text.startsWith(u'[') || w.text.endsWith(u':')))
            transcript.append(w.text);
    }
    EXPECT_EQ(transcript, (QStringList{QStringLiteral("[00:01]"), QStringLiteral("Interviewer:"), QStringLiteral("[00:03]"),
                                       QStringLiteral("Interviewer:"), QStringLiteral("[00:05]"), QStringLiteral("Candidate:"),
                                       QStringLiteral("[01:05]"), QStringLiteral("Candidate:")}));
    const QString text = PdfProbe::contentText(words);
    for (const QString &expected : {QStringLiteral("Ann Lee"), QStringLiteral("Good Fit"), QStringLiteral("Team size"),
                                    QStringLiteral("\u2717 Mismatch"), QStringLiteral("Resume: Acme"),
                                    QStringLiteral("Ten years of Go at Acme/Globex.")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " in: " << text.toStdString();
    EXPECT_NEAR(PdfProbe::find(words, QStringLiteral("Screen:")).baseline(), 756, 0.6) << "the title heads every page";
    PdfProbe::saveScreenshots(path, QStringLiteral("stored"));
}

} // namespace
