// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit

// A footer button of the import sheet: the kit's button with a symbol before its title;
// while `busy`, a small spinner takes the symbol's place.
//
//   BusyButton { symbol: "wand.and.stars"; text: …; busy: model.isImporting; onClicked: … }
KitButton {
    id: root

    property string symbol
    property bool busy: false
    readonly property color labelColor: root.highlighted ? "white" : Theme.primary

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
}
