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
        // Comes and goes with a scale and a fade while the field's row makes room for it
        // (0.15 s, ease in and out); at once under reduced motion.
        RoundIconButton {
            id: addButton
            objectName: root.objectName + "Add"
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            visible: opacity > 0
            opacity: root.editor.canAdd ? 1 : 0
            scale: root.editor.canAdd ? 1 : 0
            width: root.editor.canAdd ? implicitWidth : 0
            Behavior on opacity { enabled: !Motion.reduceMotion; NumberAnimation { duration: 150; easing.type: Easing.InOutQuad } }
            Behavior on scale { enabled: !Motion.reduceMotion; NumberAnimation { duration: 150; easing.type: Easing.InOutQuad } }
            Behavior on width { enabled: !Motion.reduceMotion; NumberAnimation { duration: 150; easing.type: Easing.InOutQuad } }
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
    // A chip fades in as its skill is added and out as it is removed while the others move
    // to their new places (0.15 s, ease in and out); at once under reduced motion.
    Flow {
        width: root.width
        spacing: 4
        visible: root.editor.count > 0
        add: Transition {
            enabled: !Motion.reduceMotion
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150; easing.type: Easing.InOutQuad }
        }
        move: Transition {
            enabled: !Motion.reduceMotion
            NumberAnimation { properties: "x,y"; duration: 150; easing.type: Easing.InOutQuad }
        }

        Repeater {
            model: root.editor.skills
            delegate: Rectangle {
                id: chip

                required property string display
                required property int index

                objectName: root.objectName + "Chip" + chip.index
                // The chip fades out, then its skill leaves the list.
                NumberAnimation {
                    id: leaving
                    target: chip
                    property: "opacity"
                    to: 0
                    duration: 150
                    easing.type: Easing.InOutQuad
                    onFinished: root.editor.remove(chip.display)
                }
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
                            field.forceActiveFocus()
                            if (Motion.reduceMotion)
                                root.editor.remove(chip.display)
                            else
                                leaving.start()
                        }
                    }
                }
            }
        }
    }
}
