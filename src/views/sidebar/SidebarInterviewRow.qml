// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.Workspace
import VELQ.Sidebar

// An interview of the recent, archived or folder lists: its title and candidate, and the
// recorded duration of a completed interview or else how long ago it was created.
SidebarRow {
    id: root

    required property int index
    required property string persistentId
    required property string title
    required property string candidate
    required property real duration
    required property date createdAt
    required property WorkspaceNavigation navigation

    selected: root.navigation.selectionKind === WorkspaceNavigation.PastInterview
              && root.navigation.selectionId === root.persistentId
    accessibleName: root.title + ", " + root.candidate
    onActivated: root.navigation.pick(WorkspaceNavigation.PastInterview, root.persistentId)

    Column {
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width - trailing.width - 10
        spacing: 3

        Text {
            width: parent.width
            text: root.title
            textFormat: Text.PlainText
            font: Theme.body
            color: Theme.primary
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Text {
            width: parent.width
            text: root.candidate
            textFormat: Text.PlainText
            font: Theme.subheadline
            color: Theme.tertiary
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
    Text {
        id: trailing
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: root.duration > 0 ? Texts.hoursAndMinutes(root.duration) : Texts.shortRelativeDate(root.createdAt)
        textFormat: Text.PlainText
        font.pixelSize: Theme.caption.pixelSize
        color: Theme.tertiary
        opacity: 0.8
    }
}
