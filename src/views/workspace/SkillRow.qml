// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VELQ.Kit
import VELQ.Workspace

// One skill finding of a candidate: a dot and the skill, the evidence, the confidence as a
// percentage and a bar. Resting the pointer on it for 0.35 s, or Return or Space while it has
// the focus, opens the popover of its connections: the workspace's other candidates who hold
// the skill surely, and the roles that ask for it. The rules are SkillRowModel's.
//
//   SkillRow {
//       navigation: root.navigation; candidateId: root.candidateId
//       skill: "Go"; found: true; confidence: 0.85; evidence: "Five years of Go services"
//       onCandidateChosen: id => …; onComparisonRequested: ids => …
//   }
FocusScope {
    id: root

    property WorkspaceNavigation navigation
    property string candidateId
    property string skill
    property bool found
    property real confidence
    property string evidence
    readonly property SkillRowModel model: rowModel
    readonly property color tint: root.tintOf(rowModel.status)

    function tintOf(status: int): color {
        return status === SkillBadgeStatus.Matched ? Theme.green : status === SkillBadgeStatus.Partial ? Theme.orange : Theme.red
    }

    signal candidateChosen(string candidateId)
    signal comparisonRequested(var candidateIds)

    implicitWidth: rowLayout.implicitWidth + 28
    implicitHeight: rowLayout.implicitHeight + 20
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: rowModel.accessibleText
    Accessible.onPressAction: rowModel.openPopover()
    Keys.onReturnPressed: rowModel.openPopover()
    Keys.onEnterPressed: rowModel.openPopover()
    Keys.onSpacePressed: rowModel.openPopover()

    SkillRowModel {
        id: rowModel
        navigation: root.navigation
        candidateId: root.candidateId
        skill: root.skill
        found: root.found
        confidence: root.confidence
        evidence: root.evidence
        onCandidateChosen: candidate => root.candidateChosen(candidate)
        onComparisonRequested: ids => root.comparisonRequested(ids)
        onPopoverOpenChanged: {
            if (rowModel.popoverOpen)
                popover.open()
            else
                popover.close()
        }
    }

    Rectangle {
        anchors.fill: parent
        color: rowModel.hovered ? Theme.quaternaryFill : "transparent"
        border.width: root.activeFocus ? 1.5 : 0
        border.color: Theme.appTeal
        radius: 6
    }

    HoverHandler {
        id: rowHover
        onHoveredChanged: rowModel.setHovered(rowHover.hovered)
    }
    TapHandler {
        onTapped: root.forceActiveFocus()
    }

    RowLayout {
        id: rowLayout
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        anchors.topMargin: 10
        anchors.bottomMargin: 10
        spacing: 10

        Rectangle {
            width: 6
            height: 6
            radius: 3
            color: root.tint
        }
        Text {
            objectName: "skillRowSkill"
            Layout.minimumWidth: 100
            text: root.skill
            textFormat: Text.PlainText
            font.pixelSize: Theme.body.pixelSize
            font.weight: Font.Medium
            color: Theme.primary
        }
        Text {
            objectName: "skillRowEvidence"
            visible: root.evidence.length > 0
            Layout.fillWidth: true
            text: root.evidence
            textFormat: Text.PlainText
            font: Theme.subheadline
            color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.6)
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Item {
            visible: root.evidence.length === 0
            Layout.fillWidth: true
        }
        Text {
            objectName: "skillRowPercent"
            text: rowModel.percentText
            textFormat: Text.PlainText
            font.pixelSize: Theme.subheadline.pixelSize
            font.weight: Font.Medium
            color: root.tint
        }
        ConfidenceBar {
            barWidth: 40
            fraction: rowModel.barFraction
            tint: root.tint
        }
    }

    Popup {
        id: popover
        objectName: "skillConnectionsPopover"
        x: root.width + 6
        y: (root.height - popover.height) / 2
        margins: 8
        padding: 16
        width: 300
        focus: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        onClosed: {
            rowModel.dismissPopover()
            root.forceActiveFocus()
        }
        background: Rectangle {
            color: Theme.windowBackground
            radius: 12
            border.width: 0.5
            border.color: Theme.glassBorder
        }

        Column {
            width: popover.availableWidth
            spacing: 16

            Row {
                spacing: 8
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 8
                    height: 8
                    radius: 4
                    color: root.tint
                }
                Text {
                    text: root.skill
                    textFormat: Text.PlainText
                    font: Theme.headline
                    color: Theme.primary
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: rowModel.percentText
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.subheadline.pixelSize
                    font.weight: Font.Medium
                    color: root.tint
                }
            }

            Column {
                objectName: "strongCandidatesSection"
                visible: rowModel.strongCount > 0
                width: parent.width
                spacing: 6
                SectionTitle {
                    symbol: "person.2.fill"
                    text: Texts.pick("Strong Candidates", "Сильные кандидаты")
                }
                Repeater {
                    model: rowModel.strongEntries
                    ItemDelegate {
                        id: entry
                        required property var modelData
                        required property int index
                        objectName: "strongCandidate" + index
                        width: parent.width
                        padding: 0
                        topPadding: 4
                        bottomPadding: 4
                        leftPadding: 8
                        rightPadding: 8
                        Accessible.name: entry.modelData.name + ", " + entry.modelData.percentText
                        onClicked: rowModel.choose(entry.modelData.id)
                        background: Rectangle {
                            color: entry.hovered || entry.visualFocus ? Theme.quaternaryFill : Qt.rgba(1, 1, 1, 0.001)
                            border.width: entry.visualFocus ? 1 : 0
                            border.color: Theme.appTeal
                            radius: 4
                        }
                        contentItem: RowLayout {
                            spacing: 8
                            Column {
                                Layout.fillWidth: true
                                spacing: 1
                                Text {
                                    width: parent.width
                                    text: entry.modelData.name
                                    textFormat: Text.PlainText
                                    font: Theme.body
                                    color: Theme.primary
                                    elide: Text.ElideRight
                                }
                                Text {
                                    visible: entry.modelData.role.length > 0
                                    width: parent.width
                                    text: entry.modelData.role
                                    textFormat: Text.PlainText
                                    font: Theme.caption
                                    color: Theme.secondary
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                }
                            }
                            Text {
                                text: entry.modelData.percentText
                                textFormat: Text.PlainText
                                font.pixelSize: Theme.subheadline.pixelSize
                                font.weight: Font.Medium
                                color: root.tintOf(entry.modelData.status)
                            }
                            ConfidenceBar {
                                barWidth: 32
                                fraction: entry.modelData.barFraction
                                tint: root.tintOf(entry.modelData.status)
                            }
                            SymbolImage {
                                symbol: "chevron.right"
                                pointSize: Theme.caption.pixelSize
                                font.weight: Font.DemiBold
                                color: Theme.tertiary
                            }
                        }
                    }
                }
            }

            Button {
                id: compareButton
                objectName: "compareCandidatesButton"
                visible: rowModel.strongCount > 0
                width: parent.width
                topPadding: 7
                bottomPadding: 7
                text: rowModel.compareText
                Accessible.name: rowModel.compareText
                onClicked: rowModel.compare()
                background: Rectangle {
                    radius: height / 2
                    color: compareButton.down ? Theme.tertiaryFill : Theme.glassFill
                    border.width: compareButton.visualFocus ? 1.5 : 0.5
                    border.color: compareButton.visualFocus ? Theme.appTeal : Theme.glassBorder
                }
                contentItem: Row {
                    spacing: 6
                    anchors.centerIn: parent
                    SymbolImage {
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: "rectangle.split.2x1"
                        pointSize: Theme.caption.pixelSize
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: compareButton.text
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.subheadline.pixelSize
                        font.weight: Font.Medium
                        color: Theme.primary
                    }
                }
            }

            Rectangle {
                objectName: "connectionsDivider"
                visible: rowModel.strongCount > 0 && rowModel.requiringPostings.length > 0
                width: parent.width
                height: 1
                color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.08)
            }

            Column {
                objectName: "requiredBySection"
                visible: rowModel.requiringPostings.length > 0
                width: parent.width
                spacing: 8
                SectionTitle {
                    symbol: "briefcase.fill"
                    text: Texts.pick("Required By", "Требуется для")
                }
                Repeater {
                    model: rowModel.requiringPostings
                    RowLayout {
                        id: postingRow
                        required property var modelData
                        required property int index
                        objectName: "requiringPosting" + index
                        width: parent.width
                        spacing: 8
                        Text {
                            Layout.fillWidth: true
                            text: postingRow.modelData.title
                            textFormat: Text.PlainText
                            font: Theme.body
                            color: Theme.primary
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        Rectangle {
                            readonly property color badgeColor: postingRow.modelData.mustHave ? Theme.orange : Theme.appTeal
                            implicitWidth: badgeText.implicitWidth + 16
                            implicitHeight: badgeText.implicitHeight + 4
                            radius: height / 2
                            color: Qt.rgba(badgeColor.r, badgeColor.g, badgeColor.b, 0.12)
                            Text {
                                id: badgeText
                                objectName: "requirementBadge"
                                anchors.centerIn: parent
                                text: postingRow.modelData.mustHave ? Texts.pick("Must Have", "Обязательно")
                                                                    : Texts.pick("Nice to Have", "Желательно")
                                textFormat: Text.PlainText
                                font.pixelSize: Theme.subheadline.pixelSize
                                font.weight: Font.Medium
                                color: parent.badgeColor
                            }
                        }
                    }
                }
            }

            Text {
                objectName: "noConnectionsNote"
                visible: rowModel.strongCount === 0 && rowModel.requiringPostings.length === 0
                width: parent.width
                text: Texts.pick("No connections found across interviews", "Связей между собеседованиями не найдено")
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font: Theme.subheadline
                color: Theme.secondary
            }
        }
    }

    component ConfidenceBar: Rectangle {
        id: bar
        property real barWidth: 40
        property real fraction: 0
        property color tint
        implicitWidth: bar.barWidth
        implicitHeight: 3
        radius: 1.5
        color: Theme.quaternaryFill
        Rectangle {
            width: bar.width * bar.fraction
            height: bar.height
            radius: 1.5
            color: bar.tint
        }
    }

    component SectionTitle: Row {
        id: sectionTitle
        property string symbol
        property string text
        spacing: 6
        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            symbol: sectionTitle.symbol
            pointSize: Theme.caption.pixelSize
            color: Theme.secondary
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: sectionTitle.text
            textFormat: Text.PlainText
            font.pixelSize: Theme.subheadline.pixelSize
            font.weight: Font.DemiBold
            color: Theme.secondary
        }
    }
}
