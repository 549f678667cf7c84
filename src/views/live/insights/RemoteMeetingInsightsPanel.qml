// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls
import VELQ.Kit
import VELQ.Live

// The live insights of a remote interview (call audio and microphone): the detected
// meeting's card, an "Insights" header with the count, then the cards; before anything is
// known, a detection state naming the supported platforms. Every change of the number of
// insights brings the newest card into view at once. Flagging as in InsightsPanel.
//
//   RemoteMeetingInsightsPanel { coordinator: theCoordinator }
FocusScope {
    id: root

    property InterviewCoordinator coordinator: null
    readonly property InsightsPanelModel panel: panelModel

    objectName: "remoteInsightsPanel"
    implicitWidth: 420
    implicitHeight: 560

    InsightsPanelModel {
        id: panelModel
        objectName: "remoteInsightsPanelModel"
        remote: true
        coordinator: root.coordinator
    }

    Shortcut {
        sequence: "Ctrl+Shift+F"
        onActivated: panelModel.openFlagSheet()
    }

    Item {
        id: toolbar
        width: parent.width
        height: flagButton.implicitHeight + 16

        FlagMomentButton {
            id: flagButton
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            onClicked: panelModel.openFlagSheet()
        }
    }

    Item {
        anchors.top: toolbar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        // Nothing detected and no insight yet.
        Column {
            objectName: "detectionState"
            visible: panelModel.showsDetection
            anchors.centerIn: parent
            width: Math.min(parent.width - 32, 400)
            spacing: 20

            SymbolImage {
                objectName: "detectionAntenna"
                anchors.horizontalCenter: parent.horizontalCenter
                symbol: "antenna.radiowaves.left.and.right"
                pointSize: 32
                color: Theme.secondary
                // The waves pulse while the panel waits for a call.
                SequentialAnimation on opacity {
                    running: !Motion.reduceMotion && panelModel.showsDetection && root.visible
                    loops: Animation.Infinite
                    NumberAnimation { from: 1; to: 0.35; duration: 700; easing.type: Easing.InOutSine }
                    NumberAnimation { from: 0.35; to: 1; duration: 700; easing.type: Easing.InOutSine }
                }
            }
            Column {
                width: parent.width
                spacing: 6
                Text {
                    objectName: "detectionTitle"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: Texts.pick("Detecting meeting…", "Определяем встречу…")
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.headline.pixelSize
                    font.weight: Font.DemiBold
                    color: Theme.primary
                }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: Texts.pick("Open a supported app to get started.", "Откройте поддерживаемое приложение.")
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.subheadline.pixelSize
                    color: Theme.secondary
                }
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 12
                Repeater {
                    model: [{ platform: "zoom", name: "Zoom" }, { platform: "teams", name: "Microsoft Teams" },
                            { platform: "meet", name: "Google Meet" }]
                    delegate: Column {
                        id: cell
                        required property var modelData
                        objectName: "platformCell:" + cell.modelData.platform
                        spacing: 6
                        Accessible.role: Accessible.StaticText
                        Accessible.name: cell.modelData.name
                        PlatformLogo {
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 36
                            height: 36
                            cornerRadius: 8
                            platform: cell.modelData.platform
                        }
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: cell.modelData.name
                            textFormat: Text.PlainText
                            maximumLineCount: 1
                            font.pixelSize: Theme.caption.pixelSize
                            color: Theme.secondary
                        }
                    }
                }
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: Texts.pick("Insights will appear as the interview progresses.",
                                 "Инсайты появятся по мере хода интервью.")
                textFormat: Text.PlainText
                font.pixelSize: Theme.caption.pixelSize
                color: Theme.tertiary
            }
        }

        ListView {
            id: list
            objectName: "remoteInsightList"
            anchors.fill: parent
            visible: !panelModel.showsDetection
            model: panelModel.insights
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            // No current card: the list would keep the current one made and in its scene
            // however far it is scrolled away; keys scroll through the follow below.
            currentIndex: -1
            activeFocusOnTab: true
            Accessible.role: Accessible.List
            Accessible.name: Texts.pick("Insights", "Инсайты")
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }
            Keys.onPressed: event => { event.accepted = follow.handleKey(event) }

            header: RemoteInsightsHeader {}
            reuseItems: true
            delegate: InsightCard {}

            // The header is made by the list; it gets its panel and width from here.
            Binding {
                target: list.headerItem
                property: "panel"
                value: panelModel
                when: list.headerItem !== null
            }
            Binding {
                target: list.headerItem
                property: "width"
                value: list.width
                when: list.headerItem !== null
            }

            ListEndFollow {
                id: follow
                list: list
                onUserScrolled: atEnd => { panelModel.isAtBottom = atEnd }
            }
            Connections {
                target: panelModel
                function onScrollToRowRequested(row: int, durationMs: int): void {
                    follow.toRow(row, durationMs)
                }
            }
        }
    }

    FlagSheet {
        panel: panelModel
    }
}
