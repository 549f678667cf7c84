// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls.Basic
import VELQ.Kit

// A footer button of the import sheet: a symbol and a title on a capsule; while `busy`, a
// small spinner takes the symbol's place.
//
//   BusyButton { symbol: "wand.and.stars"; text: …; busy: model.isImporting; onClicked: … }
Button {
    id: root

    property string symbol
    property bool busy: false
    readonly property color labelColor: root.highlighted ? "white" : Theme.primary

    padding: 6
    leftPadding: 14
    rightPadding: 14
    font: Theme.body
    Accessible.name: root.text
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()

    contentItem: Row {
        spacing: 6
        Item {
            width: 16
            height: 16
            anchors.verticalCenter: parent.verticalCenter
            SymbolImage {
                anchors.centerIn: parent
                visible: !root.busy
                symbol: root.symbol
                pointSize: Theme.callout.pixelSize
                color: root.labelColor
            }
            Spinner {
                anchors.fill: parent
                anchors.margins: -4
                visible: root.busy
                running: root.busy
                color: root.labelColor
            }
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            textFormat: Text.PlainText
            font: root.font
            color: root.labelColor
        }
    }
    background: Rectangle {
        implicitWidth: 72
        implicitHeight: 30
        radius: height / 2
        color: root.highlighted ? Qt.darker(Theme.appTeal, root.down ? 1.15 : 1.0)
             : root.down ? Theme.tertiaryFill : root.hovered ? Theme.quaternaryFill : Theme.glassFill
        border.width: root.visualFocus ? 2 : 1
        border.color: root.visualFocus ? Theme.appTeal : Theme.glassBorder
    }
}
