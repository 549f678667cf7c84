// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import VELQ.Kit
import VELQ.Communication

// "To": the resolved candidate as a chip, or the search field with its results and, for a
// typed address, the recipient's name.
Column {
    id: root

    required property EmailComposerViewModel viewModel

    spacing: 8

    ComposerSectionLabel {
        symbol: "person.fill"
        title: Texts.pick("To", "Кому")
    }

    // The resolved candidate.
    Rectangle {
        objectName: "selectedCandidateChip"
        width: parent.width
        height: chipRow.implicitHeight + 20
        radius: 8
        color: Theme.quaternaryFill
        visible: root.viewModel.hasCandidate
        Accessible.role: Accessible.StaticText
        Accessible.name: root.viewModel.candidateName

        Row {
            id: chipRow
            x: 10
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10
            Rectangle {
                width: 32
                height: 32
                radius: 16
                color: Theme.tertiaryFill
                Text {
                    anchors.centerIn: parent
                    text: root.viewModel.candidateInitial
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.subheadline.pixelSize
                    font.weight: Font.DemiBold
                    color: Theme.secondary
                }
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                Text {
                    text: root.viewModel.candidateName
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.subheadline.pixelSize
                    font.weight: Font.Medium
                    color: Theme.primary
                }
                Row {
                    spacing: 6
                    Text {
                        visible: text.length > 0
                        text: root.viewModel.candidateEmail
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.caption.pixelSize
                        color: Theme.secondary
                    }
                    Text {
                        visible: root.viewModel.candidateHasRole
                        text: root.viewModel.candidateRole
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.caption.pixelSize
                        color: Theme.secondary
                    }
                }
            }
        }
        Item {
            objectName: "clearCandidate"
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            width: 22
            height: 22
            visible: root.viewModel.canClearCandidate
            activeFocusOnTab: true
            Accessible.role: Accessible.Button
            Accessible.name: Texts.pick("Clear recipient", "Убрать получателя")
            Accessible.onPressAction: root.viewModel.clearSelectedCandidate()
            Keys.onSpacePressed: root.viewModel.clearSelectedCandidate()
            SymbolImage {
                anchors.centerIn: parent
                symbol: "xmark.circle.fill"
                pointSize: Theme.caption.pixelSize
                color: parent.activeFocus ? Theme.appTeal : Theme.secondary
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: root.viewModel.clearSelectedCandidate()
            }
        }
    }

    // The search field, its results and the typed recipient's name.
    Column {
        width: parent.width
        spacing: 6
        visible: !root.viewModel.hasCandidate

        Rectangle {
            width: parent.width
            height: 36
            radius: 8
            color: Theme.quaternaryFill
            border.width: search.activeFocus ? 1 : 0
            border.color: Theme.appTeal
            SymbolImage {
                id: searchSymbol
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                symbol: "magnifyingglass"
                pointSize: Theme.caption.pixelSize
                color: Theme.secondary
            }
            TextField {
                id: search
                objectName: "recipientSearch"
                anchors.left: searchSymbol.right
                anchors.leftMargin: 8
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                background: null
                padding: 0
                font.pixelSize: Theme.body.pixelSize
                color: Theme.primary
                placeholderText: Texts.pick("Name or email address…", "Имя или email…")
                placeholderTextColor: Theme.tertiary
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                text: root.viewModel.candidateSearch
                Accessible.name: Texts.pick("Recipient", "Получатель")
                onTextEdited: root.viewModel.candidateSearch = text
                onAccepted: root.viewModel.searchSubmitted()
                Keys.onDownPressed: if (results.count > 0) results.itemAt(0).forceActiveFocus()
            }
        }

        Rectangle {
            objectName: "candidateResults"
            width: parent.width
            height: resultColumn.implicitHeight
            radius: 8
            color: Qt.alpha(Theme.quaternaryFill, Theme.quaternaryFill.a * 0.5)
            visible: root.viewModel.showResultsList

            Column {
                id: resultColumn
                width: parent.width
                Repeater {
                    id: results
                    model: root.viewModel.candidateResults
                    delegate: Item {
                        id: row
                        required property int index
                        required property string name
                        required property string initial
                        required property string email
                        required property string roleText
                        objectName: "candidateResult_" + index
                        width: resultColumn.width
                        height: rowContent.implicitHeight + 14
                        activeFocusOnTab: true
                        Accessible.role: Accessible.Button
                        Accessible.name: row.name
                        Accessible.onPressAction: root.viewModel.pickCandidate(row.index)
                        Keys.onReturnPressed: root.viewModel.pickCandidate(row.index)
                        Keys.onSpacePressed: root.viewModel.pickCandidate(row.index)
                        Keys.onDownPressed: if (row.index + 1 < results.count) results.itemAt(row.index + 1).forceActiveFocus()
                        Keys.onUpPressed: row.index > 0 ? results.itemAt(row.index - 1).forceActiveFocus() : search.forceActiveFocus()

                        Rectangle {
                            anchors.fill: parent
                            radius: 8
                            color: Theme.appTeal
                            opacity: row.activeFocus || rowArea.containsMouse ? 0.12 : 0
                        }
                        Row {
                            id: rowContent
                            x: 10
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 10
                            Rectangle {
                                width: 26
                                height: 26
                                radius: 13
                                color: Theme.tertiaryFill
                                Text {
                                    anchors.centerIn: parent
                                    text: row.initial
                                    textFormat: Text.PlainText
                                    font.pixelSize: Theme.caption.pixelSize
                                    font.weight: Font.DemiBold
                                    color: Theme.secondary
                                }
                            }
                            Column {
                                spacing: 1
                                Text {
                                    text: row.name
                                    textFormat: Text.PlainText
                                    font.pixelSize: Theme.subheadline.pixelSize
                                    font.weight: Font.Medium
                                    color: Theme.primary
                                }
                                Row {
                                    spacing: 4
                                    Text {
                                        visible: text.length > 0
                                        text: row.email
                                        textFormat: Text.PlainText
                                        font.pixelSize: Theme.caption.pixelSize
                                        color: Theme.secondary
                                    }
                                    Text {
                                        visible: text.length > 0
                                        text: row.roleText
                                        textFormat: Text.PlainText
                                        font.pixelSize: Theme.caption.pixelSize
                                        color: Theme.secondary
                                    }
                                }
                            }
                        }
                        MouseArea {
                            id: rowArea
                            anchors.fill: parent
                            hoverEnabled: true
                            cursorShape: Qt.PointingHandCursor
                            onClicked: root.viewModel.pickCandidate(row.index)
                        }
                    }
                }
            }
        }

        Rectangle {
            width: parent.width
            height: 36
            radius: 8
            color: Theme.quaternaryFill
            visible: root.viewModel.showNameField
            border.width: nameField.activeFocus ? 1 : 0
            border.color: Theme.appTeal
            SymbolImage {
                id: nameSymbol
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                symbol: "person"
                pointSize: Theme.caption.pixelSize
                color: Theme.secondary
            }
            TextField {
                id: nameField
                objectName: "recipientName"
                anchors.left: nameSymbol.right
                anchors.leftMargin: 8
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                background: null
                padding: 0
                font.pixelSize: Theme.body.pixelSize
                color: Theme.primary
                placeholderText: Texts.pick("Recipient name (optional)", "Имя получателя (необязательно)")
                placeholderTextColor: Theme.tertiary
                text: root.viewModel.manualName
                Accessible.name: Texts.pick("Recipient name", "Имя получателя")
                onTextEdited: root.viewModel.manualName = text
            }
        }
    }
}
