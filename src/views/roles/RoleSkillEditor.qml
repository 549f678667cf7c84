// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import VELQ.Kit
import VELQ.Roles

// One skill list of the new-role sheet: a field where Return (or the add button) adds the
// typed skill, then the skills as chips, each with its remove button.
Column {
    id: root

    required property SkillListEditor editor
    required property string name
    property alias input: field
    readonly property int count: root.editor.count

    spacing: 6

    Rectangle {
        width: root.width
        height: field.implicitHeight + 16
        radius: 8
        color: Theme.quaternaryFill
        border.width: field.activeFocus ? 1 : 0
        border.color: Qt.rgba(Theme.appTeal.r, Theme.appTeal.g, Theme.appTeal.b, 0.6)

        TextField {
            id: field
            objectName: root.objectName + "Field"
            anchors.left: parent.left
            anchors.right: addButton.left
            anchors.verticalCenter: parent.verticalCenter
            leftPadding: 12
            rightPadding: 8
            topPadding: 0
            bottomPadding: 0
            placeholderText: Texts.pick("Type skill and press Enter", "Введите навык и нажмите Enter")
            placeholderTextColor: Theme.tertiary
            color: Theme.primary
            font: Theme.body
            selectByMouse: true
            background: null
            Accessible.name: root.name
            Accessible.description: field.placeholderText
            text: root.editor.input
            onTextEdited: root.editor.input = field.text
            Keys.onReturnPressed: root.editor.add()
            Keys.onEnterPressed: root.editor.add()
        }
        RoundIconButton {
            id: addButton
            objectName: root.objectName + "Add"
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            visible: root.editor.canAdd
            width: visible ? implicitWidth : 0
            symbol: "plus.circle.fill"
            tint: Theme.appTeal
            pointSize: Theme.body.pixelSize
            accessibleName: Texts.pick("Add skill", "Добавить навык") + " " + root.name
            onActivated: {
                root.editor.add()
                field.forceActiveFocus()
            }
        }
    }
    Text {
        objectName: root.objectName + "Message"
        visible: text.length > 0
        width: root.width
        wrapMode: Text.Wrap
        text: root.editor.message
        textFormat: Text.PlainText
        font: Theme.caption
        color: Theme.red
        Accessible.role: Accessible.AlertMessage
        Accessible.name: text
    }
    Flow {
        width: root.width
        spacing: 4
        visible: root.editor.count > 0

        Repeater {
            model: root.editor.skills
            delegate: Rectangle {
                id: chip

                required property string display
                required property int index

                objectName: root.objectName + "Chip" + chip.index
                width: chipRow.implicitWidth + 16
                height: chipRow.implicitHeight + 8
                radius: height / 2
                color: Theme.quaternaryFill
                Accessible.role: Accessible.StaticText
                Accessible.name: chip.display

                Row {
                    id: chipRow
                    anchors.centerIn: parent
                    spacing: 4
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: chip.display
                        textFormat: Text.PlainText
                        font: Theme.caption
                        color: Theme.primary
                    }
                    RoundIconButton {
                        objectName: root.objectName + "Remove" + chip.index
                        anchors.verticalCenter: parent.verticalCenter
                        implicitWidth: 16
                        implicitHeight: 16
                        symbol: "xmark"
                        pointSize: 8
                        accessibleName: Texts.pick("Remove", "Удалить") + " " + chip.display
                        // Focus goes back to the field before the chip goes away.
                        onActivated: {
                            const skill = chip.display
                            field.forceActiveFocus()
                            root.editor.remove(skill)
                        }
                    }
                }
            }
        }
    }
}
