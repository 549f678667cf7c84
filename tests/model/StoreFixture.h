// SPDX-License-Identifier: MIT
#pragma once

#include "VirtualTime.h"
#include "model/Interview.h"
#include "model/ModelContainer.h"
#include "model/TranscriptSegment.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

/// A store in a temporary folder, opened in virtual time; never the user's data.
class StoreFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        open();
    }
    void TearDown() override { close(); }

    [[nodiscard]] QString folder() const { return m_dir.filePath(QStringLiteral("com.velq.ai")); }
    [[nodiscard]] QString storePath() const { return folder() + QStringLiteral("/VELQ.store"); }

    [[nodiscard]] ModelContainerOptions options()
    {
        ModelContainerOptions o;
        o.clock = &time;
        o.sleeper = &time;
        o.busyTimeout = std::chrono::milliseconds(200);
        return o;
    }

    void open() { container = ModelContainer::open(storePath(), options()); }
    void close()
    {
        container.reset();
        // Let cancelled autosave waits end.
        QCoreApplication::processEvents();
    }
    /// Saves, closes and opens the file again: what a reader sees after a restart.
    void reopen()
    {
        if (container)
            context().save();
        close();
        open();
    }
    [[nodiscard]] ModelContext &context() const { return container->mainContext(); }

    Interview *newInterview(const QString &name = QStringLiteral("Ada"))
    {
        Interview::Fields f;
        f.syncID = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        f.title = QStringLiteral("Interview with ") + name;
        f.candidateName = name;
        f.status = InterviewStatus::InProgress;
        f.speakerNameSystem = QStringLiteral("Speaker 1");
        f.speakerNameMicrophone = QStringLiteral("Speaker 2");
        f.speakerNameUnknown = QStringLiteral("Unknown");
        f.createdAt = f.updatedAt = time.now();
        return context().insert(new Interview(f));
    }
    TranscriptSegment *newSegment(Interview *interview, double start, std::optional<double> end = std::nullopt,
                                  const QString &text = QStringLiteral("I led a team of twelve engineers."))
    {
        TranscriptSegment::Fields f;
        f.interview = interview;
        f.speakerId = QStringLiteral("system");
        f.text = text;
        f.startTime = start;
        f.endTime = end;
        return context().insert(new TranscriptSegment(f));
    }

    TestSupport::VirtualTime time;
    QTemporaryDir m_dir;
    std::unique_ptr<ModelContainer> container;
};
