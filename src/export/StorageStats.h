// SPDX-License-Identifier: MIT
#pragma once

#include <QtGlobal>

/// @brief What one user has stored, counted for the data settings. Made fresh by each
/// count, never stored.
struct StorageStats
{
    /// Transcript segments are estimated at this many bytes each; nothing else is counted.
    static constexpr qint64 kBytesPerSegment = 200;

    qint64 interviewCount = 0;         ///< the user's interviews, archived ones included
    qint64 archivedInterviewCount = 0; ///< of those, the archived ones
    qint64 segmentCount = 0;           ///< transcript segments over all of the user's interviews
    qint64 candidateCount = 0;         ///< candidates over the user's job postings
    qint64 jobPostingCount = 0;        ///< the user's job postings
    qint64 folderCount = 0;            ///< the user's interview folders
    qint64 estimatedSizeBytes = 0;     ///< segmentCount × kBytesPerSegment

    friend bool operator==(const StorageStats &, const StorageStats &) = default;
};
