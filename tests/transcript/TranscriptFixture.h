// SPDX-License-Identifier: MIT
#pragma once

#include "../model/StoreFixture.h"
#include "TextPicker.h"
#include "TranscriptListModel.h"
#include "live/LiveSegmentListModel.h"

#include <QAbstractItemModelTester>

/// A transcript over a real store file and a live segment list, in virtual time.
class TranscriptFixture : public StoreFixture
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        TextPicker::instance().setLanguage(QStringLiteral("en"));
        interview = newInterview();
    }
    void TearDown() override
    {
        tester.reset();
        rows.reset();
        StoreFixture::TearDown();
    }

    /// The rows, checked by Qt's model tester on every change.
    TranscriptListModel &makeRows()
    {
        rows = std::make_unique<TranscriptListModel>(context(), interview, &live, &time);
        tester = std::make_unique<QAbstractItemModelTester>(rows.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        return *rows;
    }

    TranscriptSegment *stored(const QString &speaker, double start, const QString &text,
                              std::optional<QString> externalId = std::nullopt)
    {
        TranscriptSegment::Fields f;
        f.interview = interview;
        f.speakerId = speaker;
        f.text = text;
        f.startTime = start;
        f.externalId = std::move(externalId);
        return context().insert(new TranscriptSegment(f));
    }
    void deliver(const QString &id, const QString &speaker, double start, const QString &text, bool isFinal = true,
                 std::optional<double> confidence = std::nullopt)
    {
        live.upsert(LiveSegment{id, speaker, text, start, start + 900, confidence, isFinal});
    }
    /// Lets the store announce what changed (once per turn of the event loop).
    static void announce() { QCoreApplication::processEvents(); }

    [[nodiscard]] QVariant at(int row, int role) const { return rows->data(rows->index(row), role); }
    [[nodiscard]] QString textAt(int row) const { return at(row, TranscriptListModel::DisplayTextRole).toString(); }

    Interview *interview = nullptr;
    LiveSegmentListModel live;
    std::unique_ptr<TranscriptListModel> rows;
    std::unique_ptr<QAbstractItemModelTester> tester;
};
