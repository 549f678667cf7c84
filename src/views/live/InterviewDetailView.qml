// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Layouts
import VELQ.Kit
import VELQ.Workspace
import VELQ.Live

// The live workspace of the running interview: the status strip, the coordinator's error
// while it has one, and below them the insights and the transcript, one at a time, behind
// which a soft glow follows the captured audio. Both panels stay alive while the other is
// shown, so each keeps its scroll position and typed text.
Item {
    id: root

    // Given by the workspace: its navigation, and the live session the view shows; a test
    // may give the session alone.
    property WorkspaceNavigation navigation: null
    property LiveSessionViewModel session: null
    readonly property InterviewCoordinator coordinator: root.session ? root.session.coordinator : null
    // The elapsed time runs while the view shows it.
    readonly property bool showsElapsed: root.visible && root.session !== null && root.session.isLive

    objectName: "interviewDetailView"
    Accessible.role: Accessible.Pane
    Accessible.name: Texts.pick("Live interview", "Собеседование в эфире")

    onShowsElapsedChanged: root.session.showElapsed(root, root.showsElapsed)
    Component.onCompleted: root.session.showElapsed(root, root.showsElapsed)

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        InterviewStatusStrip {
            Layout.fillWidth: true
            session: root.session
        }

        Rectangle {
            objectName: "errorBanner"
            visible: root.session.hasError
            Layout.fillWidth: true
            implicitHeight: bannerRow.implicitHeight + 20
            color: Qt.rgba(Theme.red.r, Theme.red.g, Theme.red.b, 0.1)
            Accessible.role: Accessible.AlertMessage
            Accessible.name: root.session.errorText

            Row {
                id: bannerRow
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                anchors.leftMargin: 24
                anchors.rightMargin: 24
                spacing: 10

                SymbolImage {
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "exclamationmark.triangle.fill"
                    color: Theme.red
                }
                Text {
                    objectName: "errorBannerText"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 30
                    text: root.session.errorText
                    textFormat: Text.PlainText
                    font: Theme.subheadline
                    color: Qt.rgba(Theme.red.r, Theme.red.g, Theme.red.b, 0.9)
                    wrapMode: Text.Wrap
                }
            }
        }

        Item {
            objectName: "liveWorkspace"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true

            // The glow: the aurora upside down, lifted by 40, faint, behind the header and
            // the top of the panels. Blurred this much it shows no detail finer than a few
            // points and drifts slowly, so it is drawn coarse and a few times a second.
            GeminiAurora {
                id: glow
                objectName: "liveGlow"
                visible: root.session.isActive && !Motion.reduceTransparency
                anchors.left: parent.left
                anchors.right: parent.right
                y: -40
                height: 260
                level: root.session.glowLevel
                extraBlur: 35
                renderScale: 1 / 6
                frameRate: 4
                opacity: 0.7
                // Upside down, its strongest edge would meet the status strip in a hard line:
                // the part above the workspace and the first 40 points under it fade in.
                bottomFade: 80
                enabled: false
                transform: Scale {
                    origin.y: glow.height / 2
                    yScale: -1
                }
                Accessible.ignored: true
            }

            ColumnLayout {
                anchors.fill: parent
                spacing: 0

                RowLayout {
                    objectName: "detailHeader"
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    Layout.topMargin: 10
                    Layout.bottomMargin: 6
                    spacing: 8

                    Text {
                        objectName: "detailTabTitle"
                        text: root.session.selectedTab === 1 ? Texts.catalogue("Transcript") : Texts.catalogue("Insights")
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.title3.pixelSize
                        font.weight: Font.DemiBold
                        color: Theme.primary
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    Rectangle {
                        objectName: "detailInsightBadge"
                        visible: root.session.selectedTab === 0 && root.session.insightCount > 0
                        implicitWidth: badgeText.implicitWidth + 12
                        implicitHeight: badgeText.implicitHeight + 4
                        radius: height / 2
                        color: Theme.quaternaryFill

                        Text {
                            id: badgeText
                            objectName: "detailInsightBadgeText"
                            anchors.centerIn: parent
                            text: root.session.insightCount.toString()
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.subheadline.pixelSize
                            font.weight: Font.Medium
                            color: Theme.secondary
                        }
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                    DetailTabBar {
                        objectName: "detailTabBar"
                        selection: root.session.selectedTab
                        onSelected: tab => root.session.selectedTab = tab
                    }
                }

                Item {
                    Layout.fillWidth: true
                    Layout.fillHeight: true

                    LiveInsightsSlot {
                        objectName: "detailInsightsLayer"
                        anchors.fill: parent
                        coordinator: root.coordinator
                        session: root.session
                        // The layers switch at once, without a cross-fade. The hidden one is
                        // left out of the window altogether: nothing in it draws or animates.
                        opacity: root.session.selectedTab === 0 ? 1 : 0
                        visible: root.session.selectedTab === 0
                        enabled: root.session.selectedTab === 0
                        Accessible.ignored: root.session.selectedTab !== 0
                    }
                    TranscriptPanel {
                        objectName: "detailTranscriptLayer"
                        anchors.fill: parent
                        visible: root.session.hasInterview && root.session.selectedTab === 1
                        interview: root.session.interview
                        coordinator: root.coordinator
                        liveSegments: root.session.liveSegments
                        view: root.session.transcriptView
                        opacity: root.session.selectedTab === 1 ? 1 : 0
                        enabled: root.session.selectedTab === 1
                        Accessible.ignored: root.session.selectedTab !== 1
                    }
                }
            }
        }
    }
}
