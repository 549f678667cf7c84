// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.Workspace
import VELQ.Sidebar

// A role: its title, and below it the department, the number of candidates and a "Closed"
// badge, each only when there is something to say.
SidebarRow {
    id: root

    required property int index
    required property string persistentId
    required property string title
    required property string department
    required property int candidateCount
    required property bool closed
    required property WorkspaceNavigation navigation

    selected: root.navigation.selectionKind === WorkspaceNavigation.JobPosting
              && root.navigation.selectionId === root.persistentId
    accessibleName: root.title
    onActivated: root.navigation.pick(WorkspaceNavigation.JobPosting, root.persistentId)

    Column {
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        spacing: 2

        Text {
            width: parent.width
            text: root.title
            textFormat: Text.PlainText
            font.pixelSize: Theme.body.pixelSize
            font.weight: Font.Medium
            color: Theme.primary
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Row {
            spacing: 7
            height: Math.max(department.implicitHeight, closedBadge.height)

            Text {
                id: department
                anchors.verticalCenter: parent.verticalCenter
                visible: root.department.length > 0
                text: root.department
                textFormat: Text.PlainText
                font: Theme.subheadline
                color: Theme.tertiary
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Row {
                anchors.verticalCenter: parent.verticalCenter
                visible: root.candidateCount >= 1
                spacing: 3
                opacity: 0.8

                SymbolImage {
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "person.fill"
                    pointSize: Theme.caption.pixelSize
                    color: Qt.hsva(0.56, 0.5, 0.65, 1)
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: Number(root.candidateCount).toLocaleString(Qt.locale(Texts.language), "f", 0)
                    textFormat: Text.PlainText
                    font: Theme.subheadline
                    color: Qt.hsva(0.56, 0.5, 0.65, 1)
                }
            }
            Rectangle {
                id: closedBadge
                anchors.verticalCenter: parent.verticalCenter
                visible: root.closed
                width: closedText.implicitWidth + 12
                height: closedText.implicitHeight + 4
                radius: height / 2
                color: Qt.rgba(1, 1, 1, 0.06)

                Text {
                    id: closedText
                    anchors.centerIn: parent
                    text: Texts.pick("Closed", "Закрыта")
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.subheadline.pixelSize
                    font.weight: Font.Medium
                    color: Theme.tertiary
                }
            }
        }
    }
}
