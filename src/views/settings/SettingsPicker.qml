// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VELQ.Kit

// A labelled pop-up picker of a settings form. `shown` is what it reads (the chosen row's
// text, or the stored value when no row of `choices` is chosen); a choice reaches the owner
// through `chosen`.
RowLayout {
    id: root

    property string label
    property var choices: []
    property int selected: -1
    property string shown

    signal chosen(int index)

    Layout.fillWidth: true

    Text {
        Layout.fillWidth: true
        text: root.label
        textFormat: Text.PlainText
        font: Theme.body
        color: Theme.primary
        elide: Text.ElideRight
    }
    ComboBox {
        id: box
        objectName: root.objectName + "Box"
        Layout.preferredWidth: 200
        model: root.choices
        currentIndex: root.selected
        // The owner's text of its value, also while the rows are being replaced (a language change).
        displayText: root.shown
        onCountChanged: box.currentIndex = Qt.binding(() => root.selected)
        font: Theme.body
        Accessible.name: root.label
        onActivated: index => {
            root.chosen(index)
            // The owner's value decides the row shown, also after a choice it refused.
            box.currentIndex = Qt.binding(() => root.selected)
        }
    }
}
