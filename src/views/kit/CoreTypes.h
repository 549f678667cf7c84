// SPDX-License-Identifier: MIT
#pragma once

#include "live/InterviewCoordinator.h"
#include "live/LiveSegmentListModel.h"
#include "model/Interview.h"
#include "model/TranscriptSegment.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

/// @file
/// The core's types that the screens read, known to QML by their own names, so that a
/// screen declares `property InterviewCoordinator coordinator` instead of a bare object and
/// its bindings are checked and compiled ahead of time against the type. QML never makes
/// one: C++ owns them all and hands them in.

namespace CoreTypes {

struct InterviewCoordinatorType
{
    Q_GADGET
    QML_FOREIGN(InterviewCoordinator)
    QML_NAMED_ELEMENT(InterviewCoordinator)
    QML_UNCREATABLE("The application makes the one interview coordinator.")
};

struct InterviewType
{
    Q_GADGET
    QML_FOREIGN(Interview)
    QML_NAMED_ELEMENT(Interview)
    QML_UNCREATABLE("Interviews are records of the store.")
};

struct TranscriptSegmentType
{
    Q_GADGET
    QML_FOREIGN(TranscriptSegment)
    QML_NAMED_ELEMENT(TranscriptSegment)
    QML_UNCREATABLE("Transcript segments are records of the store.")
};

struct LiveSegmentListModelType
{
    Q_GADGET
    QML_FOREIGN(LiveSegmentListModel)
    QML_NAMED_ELEMENT(LiveSegmentListModel)
    QML_UNCREATABLE("The interview coordinator holds the live transcript.")
};

} // namespace CoreTypes
