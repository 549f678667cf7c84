// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls
import VELQ.Kit
import VELQ.Live

// The live insights of an interview heard through the microphone: one card per insight,
// newest at the bottom, following new insights and the newest card's reasoning while the
// end is in view, a jump-to-latest button otherwise, a waiting placeholder before the first
// insight, and the flag sheet ("Flag moment" button or Ctrl+Shift+F).
//
//   InsightsPanel { coordinator: theCoordinator }
//
// Without a coordinator, fill `panel` (InsightsPanelModel) from C++ and handle its flagged().
FocusScope {
    id: root

    property InterviewCoordinator coordinator: null
    readonly property InsightsPanelModel panel: panelModel

    objectName: "insightsPanel"
    implicitWidth: 420
    implicitHeight: 560

    InsightsPanelModel {
        id: panelModel
        objectName: "insightsPanelModel"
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

        // Before the first insight.
        Column {
            objectName: "insightsPlaceholder"
            visible: panelModel.count === 0
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 380)
            spacing: 8

            SymbolImage {
                anchors.horizontalCenter: parent.horizontalCenter
                symbol: "waveform"
                pointSize: 30
                color: Theme.secondary
            }
            ShimmerText {
                objectName: "placeholderTitle"
                anchors.horizontalCenter: parent.horizontalCenter
                text: Texts.pick("Analyzing conversation…", "Анализируем разговор…")
                duration: 2.5
                font: Qt.font({ family: Theme.title3.family, pixelSize: Theme.title3.pixelSize, weight: Font.DemiBold })
                color: Theme.secondary
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Text {
                objectName: "placeholderDescription"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: Texts.pick("Insights will appear as the interview progresses.",
                                 "Инсайты появятся по мере хода интервью.")
                textFormat: Text.PlainText
                font.pixelSize: Theme.subheadline.pixelSize
                color: Theme.secondary
            }
        }

        ListView {
            id: list
            objectName: "insightList"
            anchors.fill: parent
            visible: panelModel.count > 0
            model: panelModel.insights
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            // No current card: the list would keep the current one made and in its scene
            // however far it is scrolled away, and nothing here moves by the current card
            // (keys scroll through the follow below).
            currentIndex: -1
            // A card leaving the list's reach is put aside and taken up for the next one in:
            // a new insight costs its card's content, not a whole card.
            reuseItems: true
            activeFocusOnTab: true
            Accessible.role: Accessible.List
            Accessible.name: Texts.pick("Insights", "Инсайты")
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }
            Keys.onPressed: event => { event.accepted = follow.handleKey(event) }

            delegate: InsightCard {}

            ListEndFollow {
                id: follow
                list: list
                onUserScrolled: atEnd => { panelModel.isAtBottom = atEnd }
            }
            Connections {
                target: panelModel
                function onScrollToEndRequested(durationMs: int): void {
                    follow.toEnd(durationMs)
                    panelModel.isAtBottom = true
                }
            }
        }

        JumpToLatestButton {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 12
            shown: panelModel.count > 0 && !panelModel.isAtBottom
            onClicked: panelModel.jumpToLatest()
        }
    }

    FlagSheet {
        panel: panelModel
    }
}
