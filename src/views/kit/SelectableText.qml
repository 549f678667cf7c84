// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick

// Plain text that the user can select with the mouse, at the cost of a Text until it is
// wanted: when `selectable` turns true (its owner's pointer has come over it), a read-only
// TextEdit is laid over the text for the selection. The TextEdit draws its text clear and
// only its selection visible, so the text looks the same before and after. The pointer
// comes after the text is made, so `selectable` is only watched for changes.
//
//   SelectableText {
//       width: …; text: …; font.pixelSize: …; color: …
//       selectable: cardHover.hovered
//   }
Text {
    id: root

    // Make the selection layer (once; it stays, so a selection outlives the pointer).
    property bool selectable: false
    property TextEdit selectionLayer: null

    textFormat: Text.PlainText
    wrapMode: Text.Wrap

    onSelectableChanged: if (root.selectable && !root.selectionLayer) root.selectionLayer = selectionComponent.createObject(root) as TextEdit

    Component {
        id: selectionComponent
        TextEdit {
            width: root.width
            text: root.text
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            activeFocusOnPress: false
            wrapMode: TextEdit.Wrap
            font: root.font
            color: "transparent"
            Accessible.ignored: true
        }
    }
}
