// SPDX-License-Identifier: MIT
#pragma once

#include "WorkspaceNavigation.h"
#include "PastInterviewDetailModel.h"
#include "TranscriptViewState.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

/// @brief Puts the finished interview the workspace has selected on screen: a fresh
/// PastInterviewDetailModel for each interview selected, none while no finished interview
/// is selected.
///
/// In QML: `PastInterviewHost { navigation: … }`, then bind to `detail`.
class PastInterviewHost : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(WorkspaceNavigation *navigation READ navigation WRITE setNavigation NOTIFY navigationChanged)
    /// What the live screens' transcript panels show (search, display mode), which a finished
    /// interview's transcript shows alike.
    Q_PROPERTY(TranscriptViewState *transcriptView READ transcriptView WRITE setTranscriptView NOTIFY transcriptViewChanged)
    /// The selected interview's screen model; null while none is selected.
    Q_PROPERTY(PastInterviewDetailModel *detail READ detail NOTIFY detailChanged)

public:
    explicit PastInterviewHost(QObject *parent = nullptr);
    ~PastInterviewHost() override;

    [[nodiscard]] WorkspaceNavigation *navigation() const { return m_navigation; }
    void setNavigation(WorkspaceNavigation *navigation);
    [[nodiscard]] TranscriptViewState *transcriptView() const { return m_transcriptView; }
    void setTranscriptView(TranscriptViewState *view);
    [[nodiscard]] PastInterviewDetailModel *detail() const { return m_detail; }

Q_SIGNALS:
    void navigationChanged();
    void transcriptViewChanged();
    void detailChanged();

private:
    void follow();

    QPointer<WorkspaceNavigation> m_navigation;
    QPointer<PastInterviewDetailModel> m_detail;
    QPointer<TranscriptViewState> m_transcriptView;
    QMetaObject::Connection m_selectionConnection;
};
