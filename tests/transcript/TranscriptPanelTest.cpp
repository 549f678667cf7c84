// SPDX-License-Identifier: MIT
#include "TranscriptFixture.h"
#include "TranscriptPanelModel.h"
#include "ScopedConfiguration.h"
#include "live/InterviewCoordinator.h"

#include <QSignalSpy>

using namespace std::chrono_literals;
using Placeholder = TranscriptPanelModel::Placeholder;

namespace {

/// The coordinator with the interview and the mode that a start sets, set by hand: the
/// tests hand it the segments that transcription would, and show transcription's message
/// when it cannot connect for want of a key. No start holds that state: a start whose
/// transcription cannot connect is undone and leaves no interview current.
class PanelCoordinator : public InterviewCoordinator
{
public:
    using InterviewCoordinator::InterviewCoordinator;
    using InterviewCoordinator::setCurrentAudioMode;
    using InterviewCoordinator::setCurrentInterview;
};

/// A panel over a real coordinator of a running interview, in English.
class TranscriptPanel : public TranscriptFixture
{
protected:
    void SetUp() override
    {
        TranscriptFixture::SetUp();
        context().save();
        coordinator = std::make_unique<PanelCoordinator>(InterviewCoordinator::Settings{.clock = &time, .sleeper = &time});
        coordinator->configure(&context());
        coordinator->setCurrentInterview(interview);
        coordinator->setCurrentAudioMode(AudioMode::System);
        panel = std::make_unique<TranscriptPanelModel>(interview, coordinator.get(), coordinator->liveSegmentModel(), &time);
    }
    void TearDown() override
    {
        panel.reset();
        coordinator.reset();
        TranscriptFixture::TearDown();
    }

    TestSupport::ScopedConfiguration config;
    std::unique_ptr<PanelCoordinator> coordinator;
    std::unique_ptr<TranscriptPanelModel> panel;
};

} // namespace

TEST_F(TranscriptPanel, ADeliveredSegmentStaysOneRowWhenTheCoordinatorStoresIt)
{
    EXPECT_EQ(panel->placeholder(), Placeholder::Listening);
    // Transcription cannot start without a key: its message stands in for the rows.
    QSignalSpy placeholderChanges(panel.get(), &TranscriptPanelModel::placeholderChanged);
    coordinator->transcriptionService().connect();
    EXPECT_EQ(panel->placeholder(), Placeholder::Unavailable);
    EXPECT_EQ(panel->transcriptionError(), coordinator->transcriptionService().errorText());
    EXPECT_FALSE(panel->transcriptionError().isEmpty());
    EXPECT_GE(placeholderChanges.size(), 1);
    TranscriptListModel &list = *panel->rows();
    QAbstractItemModelTester check(&list, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&list, &QAbstractItemModel::rowsRemoved);

    coordinator->handleSegment(LiveSegment{QStringLiteral("SEG-1"), QStringLiteral("system"),
                                           QStringLiteral("I shipped the billing system."), 1200, 3000, 0.9, true});
    EXPECT_EQ(panel->placeholder(), Placeholder::None);
    ASSERT_EQ(list.count(), 1);
    EXPECT_FALSE(list.data(list.index(0), TranscriptListModel::IsStoredRole).toBool());

    // The coordinator writes it 350 ms later; the stored row takes over that same row.
    time.advance(InterviewCoordinator::kTranscriptPersistenceDebounce);
    QCoreApplication::processEvents();
    ASSERT_EQ(interview->segments().size(), 1);
    ASSERT_EQ(list.count(), 1);
    EXPECT_TRUE(list.data(list.index(0), TranscriptListModel::IsStoredRole).toBool());
    EXPECT_EQ(list.data(list.index(0), TranscriptListModel::RowIdRole).toString(), QStringLiteral("SEG-1"));
    EXPECT_EQ(list.data(list.index(0), TranscriptListModel::SpeakerNameRole).toString(), QStringLiteral("Speaker 1"));
    EXPECT_EQ(inserted.size(), 1);
    EXPECT_EQ(removed.size(), 0);
}

TEST_F(TranscriptPanel, SearchingAndTheDisplayModeBelongToTheSharedViewState)
{
    stored(QStringLiteral("candidate"), 0, QStringLiteral("Go and Rust"));
    stored(QStringLiteral("interviewer"), 1000, QStringLiteral("Why Rust?"));
    QCoreApplication::processEvents();
    TranscriptViewState shared;
    panel->setView(&shared);
    shared.setSearching(true);
    EXPECT_TRUE(panel->isSearching());
    panel->setSearchText(QStringLiteral("go"));
    EXPECT_EQ(panel->rows()->count(), 1);

    // Switched off elsewhere (the menu command): the text goes, every row is back.
    shared.setSearching(false);
    EXPECT_EQ(panel->searchText(), QString());
    EXPECT_EQ(panel->rows()->count(), 2);

    // A second panel shows what the first chose.
    TranscriptPanelModel other(interview, coordinator.get(), nullptr, &time);
    other.setView(&shared);
    EXPECT_FALSE(other.showsTranslation());
    panel->setShowsTranslation(true);
    EXPECT_TRUE(other.showsTranslation());
    EXPECT_EQ(other.rows()->displayMode(), TranscriptListModel::DisplayMode::Translated);
    EXPECT_FALSE(other.offersDisplayMode()) << "English interface";

    shared.setSearching(true);
    panel->setSearchText(QStringLiteral("rust"));
    panel->closeSearch();
    EXPECT_EQ(panel->searchText(), QString());
    EXPECT_FALSE(shared.isSearching());

    // A panel given no shared state keeps its own, in the interface language's mode.
    TranscriptPanelModel alone(interview, coordinator.get(), nullptr, &time);
    EXPECT_FALSE(alone.showsTranslation());
    alone.setShowsTranslation(true);
    EXPECT_TRUE(alone.showsTranslation());
    EXPECT_EQ(shared.displayMode(), TranscriptListModel::DisplayMode::Translated);
    panel->setShowsTranslation(false);
    EXPECT_TRUE(alone.showsTranslation()) << "its own choice stays";
}
