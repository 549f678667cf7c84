// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import VELQ.Kit
import VELQ.Live

// The detected call of a remote interview: platform and live marker, participant count,
// connection quality and up to four participant names (then "+N"). A pure rendering of
// MeetingCardContent (InsightsPanelModel.meeting).
Rectangle {
    id: root

    property var meeting: ({})
    readonly property color accent: root.meeting.accent !== undefined ? root.meeting.accent : Theme.purple
    readonly property color qualityTint: root.meeting.qualityTint !== undefined ? root.meeting.qualityTint : Theme.secondary
    readonly property var names: root.meeting.visibleParticipants !== undefined ? root.meeting.visibleParticipants : []
    readonly property string overflowText: root.meeting.overflowText !== undefined ? root.meeting.overflowText : ""

    objectName: "meetingCard"
    implicitHeight: column.implicitHeight + 24
    radius: 14
    color: Theme.quaternaryFill
    border.width: 0.75
    border.color: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, Motion.reduceTransparency ? 0.10 : 0.18)
    Accessible.role: Accessible.Grouping
    Accessible.name: platformTitle.text + ", " + Texts.pick("Live meeting signal", "Сигнал живой встречи")

    Column {
        id: column
        x: 13
        y: 12
        width: root.width - 26
        spacing: 11

        // Header: logo, titles, live pill.
        Item {
            width: parent.width
            height: Math.max(logo.height, titles.implicitHeight, livePill.height)

            PlatformLogo {
                id: logo
                anchors.verticalCenter: parent.verticalCenter
                platform: root.meeting.platform !== undefined ? root.meeting.platform : "unknown"
            }
            Column {
                id: titles
                anchors.left: logo.right
                anchors.leftMargin: 8
                anchors.right: livePill.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                spacing: 1
                Text {
                    id: platformTitle
                    objectName: "meetingPlatformName"
                    width: parent.width
                    elide: Text.ElideRight
                    text: root.meeting.platformName !== undefined ? root.meeting.platformName
                                                                : Texts.pick("Unknown Platform", "Неизвестная платформа")
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.subheadline.pixelSize
                    font.weight: Font.DemiBold
                    color: Theme.primary
                }
                Text {
                    width: parent.width
                    elide: Text.ElideRight
                    text: Texts.pick("Live meeting signal", "Сигнал живой встречи")
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.caption.pixelSize
                    color: Theme.secondary
                }
            }
            Rectangle {
                id: livePill
                objectName: "livePill"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: liveRow.implicitWidth + 16
                height: liveRow.implicitHeight + 8
                radius: height / 2
                color: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.08)
                border.width: 0.5
                border.color: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.16)
                Row {
                    id: liveRow
                    anchors.centerIn: parent
                    spacing: 5
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 6
                        height: 6
                        radius: 3
                        color: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.9)
                    }
                    Text {
                        text: Texts.pick("Live", "В эфире")
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.caption.pixelSize
                        font.weight: Font.DemiBold
                        color: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.95)
                    }
                }
            }
        }

        // Signal row: participants and connection.
        Row {
            spacing: 8
            Repeater {
                model: [
                    { name: "participantsChip", symbol: "person.2.fill", title: Texts.pick("Participants", "Участники"),
                      value: root.meeting.participantCountText !== undefined ? root.meeting.participantCountText : "0",
                      tint: root.accent },
                    { name: "connectionChip", symbol: root.meeting.qualitySymbol !== undefined ? root.meeting.qualitySymbol : "wifi",
                      title: Texts.pick("Connection", "Связь"),
                      value: root.meeting.qualityText !== undefined ? root.meeting.qualityText : Texts.catalogue("Good"),
                      tint: root.qualityTint }
                ]
                delegate: Rectangle {
                    id: chip
                    required property var modelData
                    objectName: chip.modelData.name
                    width: chipRow.implicitWidth + 18
                    height: chipRow.implicitHeight + 8
                    radius: height / 2
                    color: Qt.rgba(chip.modelData.tint.r, chip.modelData.tint.g, chip.modelData.tint.b, 0.08)
                    border.width: 0.5
                    border.color: Qt.rgba(chip.modelData.tint.r, chip.modelData.tint.g, chip.modelData.tint.b, 0.14)
                    Accessible.role: Accessible.StaticText
                    Accessible.name: chip.modelData.title + " " + chip.modelData.value
                    Row {
                        id: chipRow
                        anchors.centerIn: parent
                        spacing: 5
                        SymbolImage {
                            anchors.verticalCenter: parent.verticalCenter
                            symbol: chip.modelData.symbol
                            pointSize: 11
                            color: Qt.rgba(chip.modelData.tint.r, chip.modelData.tint.g, chip.modelData.tint.b, 0.93)
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: chip.modelData.title
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.subheadline.pixelSize
                            font.weight: Font.Medium
                            color: Qt.rgba(chip.modelData.tint.r, chip.modelData.tint.g, chip.modelData.tint.b, 0.93)
                        }
                        Text {
                            objectName: chip.modelData.name + "Value"
                            anchors.verticalCenter: parent.verticalCenter
                            text: chip.modelData.value
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.subheadline.pixelSize
                            font.weight: Font.DemiBold
                            color: Qt.rgba(chip.modelData.tint.r, chip.modelData.tint.g, chip.modelData.tint.b, 0.93)
                        }
                    }
                }
            }
        }

        // Who is in the call: at most four names, then "+N".
        Column {
            objectName: "participantsSection"
            visible: root.names.length > 0
            width: parent.width
            spacing: 6

            Text {
                text: Texts.pick("In this call", "В этом звонке")
                textFormat: Text.PlainText
                font.pixelSize: Theme.caption.pixelSize
                font.weight: Font.DemiBold
                color: Theme.secondary
            }
            FlowLayout {
                objectName: "participantChips"
                width: parent.width
                spacing: 6
                Repeater {
                    model: root.overflowText.length > 0 ? root.names.concat([root.overflowText]) : root.names
                    delegate: Rectangle {
                        id: nameChip
                        required property string modelData
                        objectName: "participantChip"
                        width: nameText.implicitWidth + 16
                        height: nameText.implicitHeight + 8
                        radius: height / 2
                        color: Theme.quaternaryFill
                        border.width: 0.5
                        border.color: Theme.separator
                        Text {
                            id: nameText
                            anchors.centerIn: parent
                            text: nameChip.modelData
                            textFormat: Text.PlainText
                            maximumLineCount: 1
                            font.pixelSize: Theme.caption.pixelSize
                            font.weight: Font.Medium
                            color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.88)
                        }
                    }
                }
            }
        }
    }
}
