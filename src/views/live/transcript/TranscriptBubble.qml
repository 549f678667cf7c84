// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VELQ.Kit
import VELQ.Live

// One row of the transcript: the speaker's accent bar, the name and time at the head of a
// speaker group, the words with the search matches marked, the status badges, and the
// editor of a stored row. Rows of one speaker join into one card.
FocusScope {
    id: bubble

    required property int index
    required property string rowId
    required property string speakerName
    required property string speakerSide
    required property string timeText
    required property string displayText
    required property string confidenceText
    required property bool isStored
    required property bool isFinal
    required property bool isEdited
    required property bool lowConfidence
    required property bool hasStatusBadges
    required property bool showSpeakerLabel
    required property bool isLastInGroup
    required property bool isEditing
    required property var highlights
    // The list's TranscriptListModel: copy and the editor go through it.
    readonly property var rows: ListView.view ? ListView.view.model : null

    readonly property real topSpacing: index > 0 && showSpeakerLabel ? 12 : 0
    readonly property color speakerColor: speakerSide === "interviewer" ? Theme.teal
                                        : speakerSide === "candidate" ? Theme.purple : Theme.gray
    property real rise: Motion.reduceMotion ? 1 : 0

    objectName: "bubble:" + rowId
    width: ListView.view ? ListView.view.width - ListView.view.leftMargin - ListView.view.rightMargin : 0
    implicitHeight: card.height + topSpacing
    activeFocusOnTab: true
    Accessible.role: Accessible.ListItem
    Accessible.name: speakerName + ", " + timeText + ": " + displayText

    // A row rises into place only where it can be seen: one made while the panel is hidden
    // (the other tab) is simply there. The list itself may still be waiting to show its
    // first row: that row rises.
    Component.onCompleted: {
        if (bubble.rise >= 1)
            return
        const list = bubble.ListView.view
        if (!list || !list.parent || list.parent.visible)
            appear.start()
        else
            bubble.rise = 1
    }
    NumberAnimation {
        id: appear
        target: bubble
        property: "rise"
        to: 1
        duration: 250
        easing.type: Easing.OutQuad
    }

    Keys.onPressed: event => {
        if (event.key === Qt.Key_Menu || (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier))) {
            menu.popup(bubble, 24, bubble.topSpacing + 8)
            event.accepted = true
        } else if (event.matches(StandardKey.Copy) && !bubble.isEditing) {
            bubble.rows.copyText(bubble.index)
            event.accepted = true
        }
    }

    Item {
        id: card
        y: bubble.topSpacing + 4 * (1 - bubble.rise)
        opacity: bubble.rise
        width: parent.width
        height: content.implicitHeight + 16
        clip: true

        // Rounded only at the group's ends: the corners not to round lie outside the card.
        Rectangle {
            y: bubble.showSpeakerLabel ? 0 : -radius
            width: parent.width
            height: parent.height + (bubble.showSpeakerLabel ? 0 : radius) + (bubble.isLastInGroup ? 0 : radius)
            radius: 12
            color: Theme.quaternaryFill
            border.width: bubble.activeFocus ? 1 : 0
            border.color: Theme.appTeal
        }
        Rectangle {
            width: 3
            height: parent.height
            radius: 1.5
            gradient: Gradient {
                GradientStop {
                    position: 0
                    color: bubble.speakerSide === "interviewer" ? Theme.teal
                         : bubble.speakerSide === "candidate" ? Theme.purple : Qt.alpha(Theme.blue, 0.7)
                }
                GradientStop {
                    position: bubble.speakerSide === "other" ? 0.5 : 0.3
                    color: bubble.speakerSide === "interviewer" ? Theme.blue
                         : bubble.speakerSide === "candidate" ? Qt.alpha(Theme.purple, 0.85) : Qt.alpha(Theme.blue, 0.65)
                }
                GradientStop {
                    position: bubble.speakerSide === "candidate" ? 0.65 : bubble.speakerSide === "other" ? 0.75 : 0.6
                    color: bubble.speakerSide === "interviewer" ? Qt.alpha(Theme.teal, 0.85)
                         : bubble.speakerSide === "candidate" ? Qt.alpha(Theme.pink, 0.85) : Qt.alpha(Theme.blue, 0.62)
                }
                GradientStop {
                    position: 1
                    color: bubble.speakerSide === "interviewer" ? Theme.green
                         : bubble.speakerSide === "candidate" ? Theme.pink : Qt.alpha(Theme.blue, 0.6)
                }
            }
        }

        ColumnLayout {
            id: content
            x: 11
            y: 8
            width: parent.width - 21
            spacing: 4

            RowLayout {
                visible: bubble.showSpeakerLabel
                Layout.fillWidth: true
                spacing: 8
                Text {
                    Layout.fillWidth: true
                    text: bubble.speakerName
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: Theme.subheadline.pixelSize
                    font.weight: Font.DemiBold
                    color: bubble.speakerColor
                }
                Text {
                    text: bubble.timeText
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.subheadline.pixelSize
                    color: Theme.secondary
                }
            }
            Item {
                visible: !bubble.showSpeakerLabel
                Layout.fillWidth: true
                implicitHeight: 4.5
                Rectangle {
                    width: parent.width
                    height: 0.5
                    color: Theme.separator
                }
            }

            TextEdit {
                id: body
                objectName: "bubbleText"
                visible: !bubble.isEditing
                Layout.fillWidth: true
                text: bubble.displayText
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                font.pixelSize: Theme.body.pixelSize
                color: Theme.primary
                selectionColor: Qt.alpha(Theme.appTeal, 0.35)
                selectedTextColor: Theme.primary
                activeFocusOnPress: false
                Accessible.ignored: true

                SearchHighlighter {
                    document: body.textDocument
                    ranges: bubble.highlights
                    color: Theme.yellow
                }
            }

            // The editor, made while the row is being edited: it takes the keyboard when made.
            PartSlot {
                active: bubble.isEditing
                visible: active
                Layout.fillWidth: true
                fillWidth: true
                component: ColumnLayout {
                    spacing: 6
                    Component.onCompleted: {
                        editor.forceActiveFocus()
                        editor.cursorPosition = editor.length
                    }

                    TextArea {
                        id: editor
                        objectName: "bubbleEditor"
                        Layout.fillWidth: true
                        Layout.minimumHeight: 40
                        text: bubble.rows ? bubble.rows.editedText : ""
                        textFormat: TextEdit.PlainText
                        wrapMode: TextEdit.Wrap
                        font.pixelSize: Theme.body.pixelSize
                        color: Theme.primary
                        background: null
                        padding: 0
                        Accessible.name: Texts.pick("Edit transcript text", "Правка текста расшифровки")
                        onTextChanged: if (bubble.isEditing && bubble.rows) bubble.rows.editedText = text
                        Keys.onEscapePressed: bubble.rows.cancelEditing()
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 12
                        Button {
                            objectName: "cancelEditButton"
                            text: Texts.pick("Cancel", "Отмена")
                            flat: true
                            font.pixelSize: Theme.caption.pixelSize
                            Accessible.name: text
                            onClicked: bubble.rows.cancelEditing()
                        }
                        Item { Layout.fillWidth: true }
                        Button {
                            objectName: "saveEditButton"
                            text: Texts.pick("Save", "Сохранить")
                            flat: true
                            font.pixelSize: Theme.caption.pixelSize
                            font.weight: Font.DemiBold
                            palette.buttonText: Theme.appTeal
                            Accessible.name: text
                            onClicked: {
                                bubble.rows.saveEdit()
                                bubble.forceActiveFocus()
                            }
                        }
                    }
                }
            }

            RowLayout {
                visible: !bubble.showSpeakerLabel || bubble.hasStatusBadges
                Layout.fillWidth: true
                spacing: 5

                SymbolImage {
                    objectName: "lowConfidenceBadge"
                    visible: bubble.lowConfidence
                    symbol: "exclamationmark.triangle.fill"
                    pointSize: Theme.caption.pixelSize
                    color: Theme.orange
                    Accessible.ignored: false
                    Accessible.name: bubble.confidenceText
                    HoverHandler { id: confidenceHover }
                    ToolTip.visible: confidenceHover.hovered
                    ToolTip.text: bubble.confidenceText
                }
                BusyIndicator {
                    visible: !bubble.isFinal
                    running: visible
                    implicitWidth: 14
                    implicitHeight: 14
                    padding: 0
                    Accessible.name: Texts.pick("Still being transcribed", "Ещё расшифровывается")
                }
                Text {
                    objectName: "editedBadge"
                    visible: bubble.isStored && bubble.isEdited
                    text: Texts.catalogue("edited")
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.caption.pixelSize
                    font.italic: true
                    color: Theme.tertiary
                }
                Item { Layout.fillWidth: true }
                Text {
                    visible: !bubble.showSpeakerLabel
                    text: bubble.timeText
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.subheadline.pixelSize
                    color: Theme.secondary
                }
            }
        }
    }

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: eventPoint => menu.popup(bubble, eventPoint.position.x, eventPoint.position.y)
    }
    TapHandler {
        acceptedButtons: Qt.LeftButton
        onTapped: bubble.forceActiveFocus()
    }

    KitMenu {
        id: menu
        objectName: "bubbleMenu"
        KitMenuItem {
            objectName: "copyMenuItem"
            text: Texts.pick("Copy", "Копировать")
            onTriggered: bubble.rows.copyText(bubble.index)
        }
        KitMenuItem {
            objectName: "editMenuItem"
            text: Texts.pick("Edit", "Редактировать")
            visible: bubble.isStored
            height: visible ? implicitHeight : 0
            onTriggered: bubble.rows.startEditing(bubble.index)
        }
    }
}
