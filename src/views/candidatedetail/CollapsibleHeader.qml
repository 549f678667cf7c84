// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.Workspace
import VELQ.CandidateDetail

// The header of a section that opens and closes: the whole row is one button (mouse, Space,
// Return) with a symbol, the title, an optional count capsule or dot, and a chevron that
// turns down while the section is open.
Item {
    id: root

    property string symbol
    property string title
    property int count: -1
    property bool dot: false
    property bool expanded: false

    signal toggled()

    implicitHeight: title.implicitHeight + 4
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: root.title
    Accessible.checkable: true
    Accessible.checked: root.expanded
    Accessible.onPressAction: root.toggled()
    Keys.onSpacePressed: root.toggled()
    Keys.onReturnPressed: root.toggled()

    Rectangle {
        anchors.fill: parent
        anchors.margins: -3
        radius: 6
        color: "transparent"
        border.width: root.activeFocus ? 2 : 0
        border.color: Theme.appTeal
    }
    Row {
        anchors.verticalCenter: parent.verticalCenter
        spacing: 7
        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            symbol: root.symbol
            pointSize: Theme.body.pixelSize
            color: Theme.appTeal
        }
        Text {
            id: title
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            textFormat: Text.PlainText
            font.pixelSize: Theme.title3.pixelSize
            font.weight: Font.DemiBold
            color: Theme.primary
        }
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.count > 0
            implicitWidth: countText.implicitWidth + 14
            implicitHeight: countText.implicitHeight + 4
            width: implicitWidth
            height: implicitHeight
            radius: height / 2
            color: Theme.quaternaryFill
            Text {
                id: countText
                objectName: "headerCount"
                anchors.centerIn: parent
                text: root.count
                textFormat: Text.PlainText
                font.pixelSize: Theme.subheadline.pixelSize
                font.weight: Font.Medium
                color: Theme.primary
            }
        }
        Rectangle {
            objectName: "headerDot"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.dot
            width: 5
            height: 5
            radius: 2.5
            color: Theme.appTeal
        }
    }
    SymbolImage {
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        symbol: "chevron.right"
        pointSize: Theme.caption.pixelSize
        font.bold: true
        color: Theme.secondary
        rotation: root.expanded ? 90 : 0
        Behavior on rotation {
            enabled: !Motion.reduceMotion
            NumberAnimation { duration: 200; easing.type: Easing.OutQuad }
        }
    }
    TapHandler {
        onTapped: root.toggled()
    }
    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
}
