// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import VELQ.Kit

// A choice between a few options as a row of capsules on a soft track, the chosen one
// filled, as the live view's tab switch looks. Each option is reached by Tab and chosen by
// the pointer, Space or Return.
//
//   SegmentedSwitch {
//       options: [{ name: "displayMode:Translated", title: "Translated" }, { name: …, title: … }]
//       selection: model.showsTranslation ? 0 : 1
//       onSelected: index => model.showsTranslation = index === 0
//   }
Rectangle {
    id: root

    property var options: []
    property int selection: 0
    property font font: Theme.caption
    signal selected(int index)

    implicitWidth: row.implicitWidth + 4
    implicitHeight: row.implicitHeight + 4
    radius: height / 2
    color: Theme.quaternaryFill

    Row {
        id: row
        x: 2
        y: 2
        spacing: 2

        Repeater {
            model: root.options

            delegate: Item {
                id: option

                required property var modelData
                required property int index
                readonly property bool isSelected: root.selection === option.index

                objectName: option.modelData.name
                implicitWidth: label.implicitWidth + 20
                implicitHeight: label.implicitHeight + 8
                activeFocusOnTab: true
                Accessible.role: Accessible.RadioButton
                Accessible.name: option.modelData.title
                Accessible.checkable: true
                Accessible.checked: option.isSelected
                Accessible.onPressAction: root.selected(option.index)
                Keys.onSpacePressed: root.selected(option.index)
                Keys.onReturnPressed: root.selected(option.index)

                Rectangle {
                    anchors.fill: parent
                    radius: height / 2
                    color: option.isSelected ? Theme.windowBackground : "transparent"
                    border.width: option.activeFocus ? 2 : (option.isSelected ? 1 : 0)
                    border.color: option.activeFocus ? Theme.appTeal : Theme.glassBorder
                }
                Text {
                    id: label
                    anchors.centerIn: parent
                    text: option.modelData.title
                    textFormat: Text.PlainText
                    font.family: root.font.family
                    font.pixelSize: root.font.pixelSize
                    font.weight: option.isSelected ? Font.DemiBold : Font.Normal
                    color: option.isSelected ? Theme.primary : Theme.secondary
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: root.selected(option.index)
                }
            }
        }
    }
}
