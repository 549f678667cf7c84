// SPDX-License-Identifier: MIT
// Saves batches of transcript segments into the store at argv[1] until it is killed,
// printing "saved <n>" after each committed batch. The crash test kills it mid-save.
#include "model/Interview.h"
#include "model/ModelContainer.h"
#include "model/TranscriptSegment.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    auto container = ModelContainer::open(QString::fromLocal8Bit(argv[1]));
    ModelContext &context = container->mainContext();
    context.setAutosaveEnabled(false);
    Interview::Fields fields;
    fields.status = InterviewStatus::InProgress;
    fields.speakerNameSystem = fields.speakerNameMicrophone = fields.speakerNameUnknown = QStringLiteral("S");
    fields.createdAt = fields.updatedAt = QDateTime::currentDateTimeUtc();
    auto *interview = context.insert(new Interview(fields));
    const QString text(4000, QLatin1Char('w'));
    for (int batch = 1;; ++batch) {
        for (int i = 0; i < 100; ++i) {
            TranscriptSegment::Fields f;
            f.interview = interview;
            f.speakerId = QStringLiteral("system");
            f.text = text;
            f.startTime = batch * 1000.0 + i;
            context.insert(new TranscriptSegment(f));
        }
        interview->setTitle(QStringLiteral("batch %1").arg(batch));
        context.save();
        std::printf("saved %d\n", batch);
        std::fflush(stdout);
    }
}
