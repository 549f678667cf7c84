// SPDX-License-Identifier: MIT
import QtQuick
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
    MenuPicker {
        objectName: root.objectName + "Box"
        Layout.preferredWidth: 200
        choices: root.choices
        selected: root.selected
        shown: root.shown
        Accessible.name: root.label
        onChosen: index => root.chosen(index)
    }
}
