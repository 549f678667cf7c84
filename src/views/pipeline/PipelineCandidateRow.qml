// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.Workspace
import VELQ.Pipeline

// One candidate of the role: the candidate's card with a teal check mark over its top trailing
// corner while it is picked for the comparison. A click or Return opens the candidate; a right
// click, the menu key or Shift+F10 opens its menu.
FocusScope {
    id: root

    required property int index
    required property QtObject record
    required property string recordId
    required property string name
    required property int matchScore
    required property bool hasScore
    required property string status
    required property string statusName
    required property bool selected
    required property var card

    signal openRequested(string recordId)
    signal menuRequested(string recordId, bool picked, Item item)

    objectName: "candidateRow:" + root.name
    implicitHeight: card.implicitHeight
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: root.name + ", " + root.statusName + (root.hasScore ? ", " + root.matchScore + "%" : "")
                     + (root.selected ? ", " + Texts.pick("in comparison", "в сравнении") : "")
    Accessible.onPressAction: root.openRequested(root.recordId)

    Keys.onReturnPressed: root.openRequested(root.recordId)
    Keys.onEnterPressed: root.openRequested(root.recordId)
    Keys.onMenuPressed: root.menuRequested(root.recordId, root.selected, root)
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier)) {
            root.menuRequested(root.recordId, root.selected, root)
            event.accepted = true
        }
    }

    CandidateCardView {
        id: card
        width: root.width
        content: root.card
    }
    // The keyboard's place.
    Rectangle {
        objectName: "candidateRowFocus"
        visible: root.activeFocus
        anchors.fill: card
        radius: card.radius
        color: "transparent"
        border.width: 2
        border.color: Theme.appTeal
    }

    Rectangle {
        id: mark
        objectName: "comparisonMark"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: -6
        width: check.implicitWidth + 16
        height: width
        radius: width / 2
        color: Theme.appTeal
        visible: opacity > 0
        opacity: root.selected ? 1 : 0
        scale: root.selected ? 1 : 0.01

        SymbolImage {
            id: check
            anchors.centerIn: parent
            symbol: "checkmark.circle.fill"
            pointSize: Theme.body.pixelSize
            color: "white"
        }
        Behavior on opacity { enabled: !Motion.reduceMotion; NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
        Behavior on scale { enabled: !Motion.reduceMotion; NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
    }

    TapHandler {
        acceptedButtons: Qt.LeftButton
        onTapped: {
            root.forceActiveFocus()
            root.openRequested(root.recordId)
        }
    }
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: root.menuRequested(root.recordId, root.selected, root)
    }
    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
}
