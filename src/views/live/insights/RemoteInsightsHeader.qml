// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.Live

// The top of the remote meeting panel's list: the detected meeting's card, and the
// "Insights" title with the number of cards once there is a meeting and an insight.
Column {
    id: root

    property InsightsPanelModel panel: null

    objectName: "remoteInsightsHeader"

    Item {
        visible: root.panel !== null && root.panel.hasMeeting
        width: root.width
        height: visible ? meetingCard.implicitHeight + 12 : 0
        MeetingCard {
            id: meetingCard
            x: 8
            y: 8
            width: parent.width - 16
            meeting: root.panel ? root.panel.meeting : ({})
        }
    }
    Item {
        objectName: "insightsHeader"
        visible: root.panel !== null && root.panel.showsInsightsHeader
        width: root.width
        height: visible ? headerRow.implicitHeight + 10 : 0
        Row {
            id: headerRow
            x: 12
            y: 8
            spacing: 6
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: Texts.catalogue("Insights")
                textFormat: Text.PlainText
                font.pixelSize: Theme.subheadline.pixelSize
                font.weight: Font.Medium
                color: Theme.secondary
                Accessible.role: Accessible.Heading
                Accessible.name: text + " " + countText.text
            }
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: countText.implicitWidth + 10
                height: countText.implicitHeight + 2
                radius: height / 2
                color: Theme.quaternaryFill
                Text {
                    id: countText
                    objectName: "insightsCount"
                    anchors.centerIn: parent
                    text: root.panel ? String(root.panel.count) : "0"
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.caption.pixelSize
                    font.weight: Font.Medium
                    color: Theme.tertiary
                }
            }
        }
    }
}
