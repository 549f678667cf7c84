// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import VELQ.Kit
import VELQ.Communication

// "What AI knows about …": a card that opens to show the candidate's match, skills, interview
// fit and summary, only the rows that apply.
Rectangle {
    id: root

    required property EmailComposerViewModel viewModel
    property color accent: Theme.appTeal

    objectName: "contextCard"
    height: content.implicitHeight + 24
    radius: 10
    color: Qt.alpha(Theme.quaternaryFill, Theme.quaternaryFill.a * 0.3 + 0.02)

    Column {
        id: content
        x: 12
        y: 12
        width: parent.width - 24

        Item {
            id: disclosure
            objectName: "contextToggle"
            width: parent.width
            height: labelRow.implicitHeight
            activeFocusOnTab: true
            Accessible.role: Accessible.Button
            Accessible.name: cardLabel.text
            Accessible.checkable: true
            Accessible.checked: root.viewModel.contextExpanded
            Accessible.onPressAction: root.viewModel.contextExpanded = !root.viewModel.contextExpanded
            Keys.onSpacePressed: root.viewModel.contextExpanded = !root.viewModel.contextExpanded

            Row {
                id: labelRow
                spacing: 5
                SymbolImage {
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "brain"
                    pointSize: Theme.caption.pixelSize
                    color: root.accent
                }
                Text {
                    id: cardLabel
                    objectName: "contextLabel"
                    anchors.verticalCenter: parent.verticalCenter
                    text: Texts.pick("What AI knows about", "Что AI знает о") + " " + root.viewModel.candidateFirstName
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.subheadline.pixelSize
                    font.weight: Font.Medium
                    color: disclosure.activeFocus ? Theme.appTeal : Theme.secondary
                }
            }
            SymbolImage {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                symbol: root.viewModel.contextExpanded ? "chevron.down" : "chevron.right"
                pointSize: Theme.caption.pixelSize
                color: Theme.secondary
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: root.viewModel.contextExpanded = !root.viewModel.contextExpanded
            }
        }

        Column {
            objectName: "contextRows"
            width: parent.width
            topPadding: 6
            spacing: 8
            visible: root.viewModel.contextExpanded

            Repeater {
                model: root.viewModel.contextRows
                delegate: Row {
                    id: contextRow
                    required property var modelData
                    width: parent.width
                    spacing: 8
                    SymbolImage {
                        width: 14
                        symbol: contextRow.modelData.symbol
                        pointSize: Theme.caption.pixelSize
                        color: Theme.secondary
                    }
                    Text {
                        width: 90
                        text: contextRow.modelData.label
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: Theme.caption.pixelSize
                        font.weight: Font.Medium
                        color: Theme.secondary
                    }
                    Text {
                        width: contextRow.width - 14 - 90 - 16
                        text: contextRow.modelData.value
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        font.pixelSize: Theme.caption.pixelSize
                        color: Theme.secondary
                    }
                }
            }
        }
    }
}
