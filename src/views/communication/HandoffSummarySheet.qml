// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import VELQ.Kit
import VELQ.Communication

// The hand-off sheet: the candidate's brief (profile, assessment, interview results, timeline,
// notes), the teammate to hand to, the hand-off notes and Hand Off. Every rule is in
// HandoffSheetViewModel; Escape closes without a change, Return hands off once someone is picked.
FocusScope {
    id: root

    required property HandoffSheetViewModel viewModel
    readonly property color teal: Qt.hsva(0.5, 0.7, 0.85, 1)
    readonly property color lavender: Qt.hsva(0.74, 0.6, 0.8, 1)

    objectName: "handoffSheet"
    implicitWidth: 580
    implicitHeight: 700
    width: implicitWidth
    height: implicitHeight
    focus: true
    Accessible.role: Accessible.Dialog
    Accessible.name: title.text

    Keys.onEscapePressed: root.viewModel.close()
    Keys.onReturnPressed: root.viewModel.handOff()
    Keys.onEnterPressed: root.viewModel.handOff()
    Component.onCompleted: root.forceActiveFocus()

    Rectangle {
        anchors.fill: parent
        color: Theme.windowBackground
    }
    SheetBottomAurora {
        anchors.fill: parent
        visible: !Motion.reduceTransparency
    }

    Column {
        id: header
        width: parent.width
        topPadding: 28
        bottomPadding: 20
        spacing: 6

        Text {
            id: title
            objectName: "handoffTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            text: Texts.catalogue("Handoff Summary")
            textFormat: Text.PlainText
            font.pixelSize: Theme.title2.pixelSize
            font.bold: true
            color: Theme.primary
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 5
            Text {
                objectName: "handoffCandidateName"
                text: root.viewModel.candidateName
                textFormat: Text.PlainText
                font.pixelSize: Theme.body.pixelSize
                font.weight: Font.Medium
                color: Theme.secondary
            }
            Text {
                visible: root.viewModel.headerHasRole
                text: Texts.catalogue("·")
                textFormat: Text.PlainText
                font.pixelSize: Theme.body.pixelSize
                color: Theme.tertiary
            }
            Text {
                visible: root.viewModel.headerHasRole
                text: root.viewModel.candidateRole
                textFormat: Text.PlainText
                font.pixelSize: Theme.body.pixelSize
                color: Theme.secondary
            }
        }
    }
    Rectangle {
        id: divider
        anchors.top: header.bottom
        width: parent.width
        height: 1
        color: Theme.separator
        opacity: 0.15
    }

    // A control reached by Tab below or above the fold scrolls into view.
    FocusReveal {
        flickable: scroll
        content: sections
    }
    Flickable {
        id: scroll
        objectName: "handoffScroll"
        anchors.top: divider.bottom
        anchors.bottom: bottomBar.top
        anchors.left: parent.left
        anchors.right: parent.right
        clip: true
        contentWidth: width
        contentHeight: sections.implicitHeight + 36
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }

        Column {
            id: sections
            x: 24
            y: 16
            width: scroll.width - 48
            spacing: 24

            HandoffProfileCard {
                width: parent.width
                viewModel: root.viewModel
                accent: root.teal
            }

            // Assessment: the badge follows the recommendation, the chips list standouts then gaps.
            Column {
                objectName: "assessmentSection"
                width: parent.width
                spacing: 12
                visible: root.viewModel.showAssessment
                Row {
                    spacing: 8
                    SymbolImage {
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: "sparkles"
                        pointSize: Theme.body.pixelSize
                        color: Qt.hsva(0.74, 0.7, 0.8, 1)
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: Texts.catalogue("Assessment")
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.title3.pixelSize
                        font.weight: Font.DemiBold
                        color: Theme.primary
                    }
                }
                Rectangle {
                    width: badgeRow.implicitWidth + 24
                    height: badgeRow.implicitHeight + 12
                    radius: height / 2
                    color: Qt.alpha(root.viewModel.badgeColor, 0.1)
                    Row {
                        id: badgeRow
                        anchors.centerIn: parent
                        spacing: 6
                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 8
                            height: 8
                            radius: 4
                            color: root.viewModel.badgeColor
                        }
                        Text {
                            objectName: "assessmentBadge"
                            text: root.viewModel.badgeText
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.subheadline.pixelSize
                            font.weight: Font.DemiBold
                            color: root.viewModel.badgeColor
                        }
                    }
                }
                Flow {
                    width: parent.width
                    spacing: 6
                    visible: root.viewModel.assessmentChips.length > 0
                    Repeater {
                        model: root.viewModel.assessmentChips
                        delegate: Rectangle {
                            id: chip
                            required property var modelData
                            readonly property color tint: chip.modelData.gap ? Qt.hsva(0.95, 0.55, 0.8, 1)
                                                                             : Qt.hsva(0.12, 0.55, 0.85, 1)
                            width: chipRow.implicitWidth + 20
                            height: chipRow.implicitHeight + 10
                            radius: height / 2
                            color: Qt.alpha(chip.tint, 0.1)
                            Row {
                                id: chipRow
                                anchors.centerIn: parent
                                spacing: 4
                                SymbolImage {
                                    anchors.verticalCenter: parent.verticalCenter
                                    symbol: chip.modelData.gap ? "exclamationmark.triangle.fill" : "star.fill"
                                    pointSize: 9
                                    color: chip.tint
                                }
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: chip.modelData.text
                                    textFormat: Text.PlainText
                                    font.pixelSize: Theme.subheadline.pixelSize
                                    color: chip.tint
                                }
                            }
                        }
                    }
                }
            }

            HandoffBriefSection {
                objectName: "interviewResultsSection"
                width: parent.width
                visible: root.viewModel.hasInterviewSection
                symbol: "person.wave.2.fill"
                tint: Qt.hsva(0.46, 0.7, 0.8, 1)
                title: "Interview Results"
                body: root.viewModel.interviewSection
            }

            HandoffTimelineSection {
                width: parent.width
                viewModel: root.viewModel
            }

            HandoffBriefSection {
                objectName: "notesSection"
                width: parent.width
                visible: root.viewModel.hasNotesSection
                symbol: "note.text"
                tint: Qt.hsva(0.58, 0.7, 0.8, 1)
                title: "Notes"
                body: root.viewModel.notesSection
            }

            // "Hand off to": the teammates as chips.
            Column {
                width: parent.width
                spacing: 10
                HandoffSectionHeader {
                    symbol: "person.2.fill"
                    tint: root.lavender
                    title: Texts.catalogue("Hand off to")
                }
                Text {
                    objectName: "noTeammates"
                    visible: !root.viewModel.hasMembers
                    topPadding: 8
                    bottomPadding: 8
                    text: Texts.catalogue("No teammates added yet")
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.body.pixelSize
                    color: Theme.secondary
                }
                Flickable {
                    width: parent.width
                    height: memberRow.implicitHeight
                    visible: root.viewModel.hasMembers
                    contentWidth: memberRow.implicitWidth
                    flickableDirection: Flickable.HorizontalFlick
                    boundsBehavior: Flickable.StopAtBounds
                    clip: true
                    Row {
                        id: memberRow
                        spacing: 8
                        Repeater {
                            model: root.viewModel.members
                            delegate: HandoffMemberChip {
                                required property int index
                                objectName: "member_" + index
                                onActivated: root.viewModel.selectMember(index)
                            }
                        }
                    }
                }
            }

            // The hand-off notes.
            Column {
                width: parent.width
                spacing: 10
                HandoffSectionHeader {
                    symbol: "note.text"
                    tint: root.teal
                    title: Texts.catalogue("Handoff Notes (Optional)")
                }
                Rectangle {
                    width: parent.width
                    height: Math.min(100, Math.max(60, notesEditor.implicitHeight))
                    radius: 10
                    color: Qt.rgba(1, 1, 1, 0.03)
                    border.width: notesEditor.activeFocus ? 1 : 0.5
                    border.color: notesEditor.activeFocus ? Theme.appTeal : Qt.rgba(1, 1, 1, 0.06)
                    ScrollView {
                        anchors.fill: parent
                        TextArea {
                            id: notesEditor
                            objectName: "handoffNotes"
                            padding: 10
                            background: null
                            wrapMode: TextEdit.Wrap
                            textFormat: TextEdit.PlainText
                            font.pixelSize: Theme.body.pixelSize
                            color: Theme.primary
                            text: root.viewModel.handoffNotes
                            Accessible.name: Texts.catalogue("Handoff Notes (Optional)")
                            onTextChanged: if (text !== root.viewModel.handoffNotes) root.viewModel.handoffNotes = text
                            Keys.onTabPressed: nextItemInFocusChain().forceActiveFocus(Qt.TabFocusReason)
                        }
                    }
                }
            }
        }
    }

    Item {
        id: bottomBar
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        height: 10 + 18 + handOffButton.implicitHeight

        CommunicationButton {
            objectName: "handoffCancel"
            x: 24
            y: 10
            title: Texts.catalogue("Cancel")
            tint: Theme.primary
            horizontalPadding: 16
            verticalPadding: 9
            labelFont: Theme.body
            onActivated: root.viewModel.close()
        }
        CommunicationButton {
            id: handOffButton
            objectName: "handoffConfirm"
            anchors.right: parent.right
            anchors.rightMargin: 24
            y: 10
            enabled: root.viewModel.canHandOff
            title: root.viewModel.handOffText
            symbol: "arrow.uturn.right.circle.fill"
            tint: Theme.primary
            horizontalPadding: 16
            verticalPadding: 9
            labelFont: Theme.body
            onActivated: root.viewModel.handOff()
        }
    }

    CommunicationCloseButton {
        objectName: "handoffClose"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 12
        onActivated: root.viewModel.close()
    }
}
