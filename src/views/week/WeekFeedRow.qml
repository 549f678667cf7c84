// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit

// One row of the Your Week feed, by its kind: a day's label; an event (its symbol in its
// accent, its sentence on one line, how long ago; a line below unless it is the last shown
// of its day), which a click, Return or Space opens or closes the detail card of, and whose
// menu a right click, the menu key or Shift+F10 opens; or the day's "Show N more" button.
Item {
    id: row

    required property int index
    required property string key
    required property string kind
    required property string groupId
    required property bool candidateLink
    required property bool viewRole
    required property string text
    required property string icon
    required property string accent
    required property string relativeText
    required property bool divider
    required property bool active
    required property string spoken

    // Another popup lies over the row: clicks are not the row's.
    property bool covered: false
    readonly property bool isItem: row.kind === "item"
    readonly property bool isMore: row.kind === "more"
    readonly property bool isLabel: row.kind === "label"
    // A day after the first stands 12 below the one before it.
    readonly property real labelTop: row.index > 0 ? 22 : 10

    signal activated()
    // A click at @p scenePoint (the view lets a click meant for a popup above it pass).
    signal clicked(point scenePoint)
    signal menuRequested(Item at, real x, real y)

    objectName: row.isItem ? "weekRow" : row.isMore ? "weekShowMore" : "weekGroupLabel"
    implicitHeight: row.isLabel ? label.implicitHeight + row.labelTop + 4
                  : row.isMore ? more.implicitHeight + 16
                  : Math.max(symbol.implicitHeight, description.implicitHeight) + 20
    activeFocusOnTab: !row.isLabel
    Accessible.role: row.isLabel ? Accessible.Heading : Accessible.Button
    Accessible.name: row.spoken
    Accessible.onPressAction: row.activated()
    Keys.onSpacePressed: row.activated()
    Keys.onReturnPressed: row.activated()
    Keys.onEnterPressed: row.activated()
    Keys.onMenuPressed: if (row.isItem) row.menuRequested(row, row.width - 40, row.height / 2)
    Keys.onPressed: function (event) {
        if (row.isItem && event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier)) {
            row.menuRequested(row, row.width - 40, row.height / 2)
            event.accepted = true
        }
    }

    // The keyboard's place.
    Rectangle {
        anchors.fill: parent
        anchors.margins: 2
        visible: row.activeFocus
        radius: 8
        color: "transparent"
        border.width: 2
        border.color: Theme.appTeal
    }

    Text {
        id: label
        visible: row.isLabel
        x: 14
        y: row.labelTop
        text: row.text
        textFormat: Text.PlainText
        font.family: Theme.subheadline.family
        font.pixelSize: Theme.subheadline.pixelSize
        font.weight: Font.Medium
        color: Theme.secondary
    }

    Text {
        id: more
        visible: row.isMore
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        text: row.text
        textFormat: Text.PlainText
        font.family: Theme.subheadline.family
        font.pixelSize: Theme.subheadline.pixelSize
        font.weight: Font.Medium
        color: Theme.secondary
    }

    Item {
        visible: row.isItem
        anchors.fill: parent

        SymbolImage {
            id: symbol
            x: 16
            width: 26
            anchors.verticalCenter: parent.verticalCenter
            symbol: row.icon
            pointSize: Theme.body.pixelSize
            color: Theme[row.accent] ?? Theme.secondary
        }
        Text {
            id: description
            anchors.left: symbol.right
            anchors.leftMargin: 10
            anchors.right: when.left
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            text: row.text
            textFormat: Text.PlainText
            font: Theme.body
            color: Theme.primary
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Text {
            id: when
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            text: row.relativeText
            textFormat: Text.PlainText
            font: Theme.subheadline
            color: Theme.secondary
        }
        Rectangle {
            visible: row.divider
            x: 40
            width: parent.width - 40
            height: 1
            anchors.bottom: parent.bottom
            color: Theme.primary
            opacity: 0.06
        }
    }

    TapHandler {
        enabled: !row.isLabel && !row.covered
        onTapped: function (point) { row.clicked(point.scenePosition) }
    }
    TapHandler {
        enabled: row.isItem && !row.covered
        acceptedButtons: Qt.RightButton
        onTapped: function (point) { row.menuRequested(row, point.position.x, point.position.y) }
    }
}
