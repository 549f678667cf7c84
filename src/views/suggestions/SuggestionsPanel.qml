// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import VELQ.Kit
import VELQ.Suggestions

// The pipeline suggestions panel of the home screen: a header with the number of steps
// shown, the steps as a vertical timeline (at most five; a dismissed one makes room for the
// next), and a last node that asks the model for a briefing of the steps shown. A failed
// request says why under the button, which stays. Its rules live in SuggestionsPanelModel.
Column {
    id: root

    required property SuggestionsPanelModel panel

    objectName: "suggestionsPanel"
    spacing: 0
    Accessible.role: Accessible.Grouping
    Accessible.name: Texts.pick("Suggestions", "Рекомендации")

    // --- header ---
    Row {
        objectName: "suggestionsHeader"
        spacing: 8
        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            symbol: "wand.and.stars"
            pointSize: Theme.title3.pixelSize
            font.weight: Font.Medium
            // The middle of the header's teal-to-violet accent.
            color: Qt.hsva(0.62, 0.5, 0.73, 1)
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: Texts.pick("Suggestions", "Рекомендации")
            textFormat: Text.PlainText
            font.family: Theme.title3.family
            font.pixelSize: Theme.title3.pixelSize
            font.weight: Font.DemiBold
            color: Theme.primary
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: countText.implicitWidth + 14
            height: countText.implicitHeight + 4
            radius: height / 2
            color: Theme.quaternaryFill
            Text {
                id: countText
                objectName: "suggestionsCount"
                anchors.centerIn: parent
                text: String(root.panel.count)
                textFormat: Text.PlainText
                font.family: Theme.caption.family
                font.pixelSize: Theme.caption.pixelSize
                font.weight: Font.Medium
                color: Theme.primary
            }
        }
    }
    Item { width: 1; height: 24 }

    // --- the steps ---
    ListView {
        id: steps
        objectName: "suggestionSteps"
        width: root.width
        height: contentHeight
        interactive: false
        model: root.panel.steps
        // A step comes and goes with a fade and a short drop; the others close up.
        add: Transition {
            id: entering
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Motion.reduceMotion ? 0 : 250; easing.type: Easing.OutQuad }
            NumberAnimation { property: "y"; from: entering.ViewTransition.destination.y + 6; duration: Motion.reduceMotion ? 0 : 250; easing.type: Easing.OutQuad }
        }
        remove: Transition {
            id: leaving
            NumberAnimation { property: "opacity"; to: 0; duration: Motion.reduceMotion ? 0 : 250; easing.type: Easing.OutQuad }
            NumberAnimation {
                property: "y"
                to: leaving.ViewTransition.item ? leaving.ViewTransition.item.y + 6 : 0
                duration: Motion.reduceMotion ? 0 : 250
                easing.type: Easing.OutQuad
            }
        }
        displaced: Transition {
            NumberAnimation { properties: "x,y"; duration: Motion.reduceMotion ? 0 : 250; easing.type: Easing.OutQuad }
            NumberAnimation { property: "opacity"; to: 1; duration: Motion.reduceMotion ? 0 : 250 }
        }

        delegate: RecommendationStepRow {
            id: step
            width: steps.width
            onPrimary: root.panel.runPrimary(step.key)
            onSecondary: root.panel.runSecondary(step.key)
            onOpenCandidate: root.panel.openCandidate(step.key)
            onDismissed: root.panel.dismiss(step.key)
        }
    }

    // --- the briefing ---
    Item {
        id: summary
        objectName: "suggestionsSummaryRow"
        visible: root.panel.summaryRowShown
        width: root.width
        height: visible ? 16 + textColumn.implicitHeight + 4 : 0

        Rectangle {
            objectName: "summaryLine"
            x: 6 + 12 - 0.5
            width: 1
            height: Math.max(0, brainNode.y)
            color: Qt.rgba(Theme.secondary.r, Theme.secondary.g, Theme.secondary.b, 0.2)
        }
        Rectangle {
            id: brainNode
            objectName: "summaryNode"
            x: 6
            y: textColumn.y + textColumn.implicitHeight / 2 - height / 2
            width: 24
            height: 24
            radius: 12
            color: Qt.rgba(1, 1, 1, 0.06)
            SymbolImage {
                id: brain
                objectName: "summaryBrain"
                anchors.centerIn: parent
                symbol: "brain"
                pointSize: 10
                font.weight: Font.DemiBold
                color: Qt.hsva(0.62, 0.43, 0.68, 1)
            }
            // Once at the end of every request, as the briefing or its failure appears.
            SequentialAnimation {
                id: bounce
                NumberAnimation { target: brain; property: "scale"; to: 1.35; duration: 140; easing.type: Easing.OutQuad }
                NumberAnimation { target: brain; property: "scale"; to: 1; duration: 220; easing.type: Easing.OutBack }
            }
            Connections {
                target: root.panel
                function onRevealCountChanged() {
                    if (!Motion.reduceMotion)
                        bounce.restart()
                }
            }
        }

        Column {
            id: textColumn
            x: 6 + 24 + 12
            y: 16
            width: summary.width - x - 6
            spacing: 6

            Text {
                id: summaryText
                objectName: "summaryText"
                visible: root.panel.summaryState === SuggestionsPanelModel.Shown
                width: parent.width
                text: root.panel.summaryText
                textFormat: Text.PlainText
                font: Theme.body
                color: Theme.primary
                wrapMode: Text.Wrap
                // In from the top as it appears.
                opacity: visible ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: Motion.reduceMotion ? 0 : 300; easing.type: Easing.OutQuad } }
                transform: Translate {
                    y: summaryText.visible ? 0 : -8
                    Behavior on y { NumberAnimation { duration: Motion.reduceMotion ? 0 : 300; easing.type: Easing.OutQuad } }
                }
            }
            ShimmerText {
                objectName: "summaryLoading"
                visible: root.panel.summaryState === SuggestionsPanelModel.Loading
                text: Texts.pick("Summarizing…", "Суммируем…")
                duration: 2.0
                font.family: Theme.subheadline.family
                font.pixelSize: Theme.subheadline.pixelSize
                font.weight: Font.Medium
                color: Theme.secondary
            }
            Row {
                objectName: "summaryError"
                visible: root.panel.summaryState === SuggestionsPanelModel.Idle && root.panel.summaryError.length > 0
                width: parent.width
                spacing: 4
                SymbolImage {
                    id: errorSymbol
                    y: 1
                    symbol: "exclamationmark.triangle.fill"
                    pointSize: Theme.caption.pixelSize
                    color: Theme.red
                }
                Text {
                    objectName: "summaryErrorText"
                    width: parent.width - errorSymbol.width - 4
                    text: root.panel.summaryError
                    textFormat: Text.PlainText
                    font: Theme.caption
                    color: Theme.red
                    wrapMode: Text.Wrap
                    Accessible.role: Accessible.AlertMessage
                    Accessible.name: text
                }
            }
            StepPlainButton {
                objectName: "summaryButton"
                visible: root.panel.summaryState === SuggestionsPanelModel.Idle
                label: Texts.pick("Summarize suggestions", "Суммировать рекомендации")
                font.family: Theme.subheadline.family
                font.pixelSize: Theme.subheadline.pixelSize
                font.weight: Font.Medium
                tint: Theme.primary
                onActivated: root.panel.requestSummary()
            }
        }
    }
}
