// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls
import VELQ.Kit
import VELQ.PastInterview

// One card of the prep guide: a question (with its copy button), a focus area, a red flag
// or a predicted weak area, as @c kind says.
Item {
    id: root

    property string kind
    property color accent
    property var item

    signal copyQuestion(int index)

    implicitHeight: root.kind === "weakAreas" ? weak.implicitHeight : card.implicitHeight + 20
    height: implicitHeight

    Rectangle {
        anchors.fill: parent
        visible: root.kind !== "weakAreas"
        radius: 10
        color: root.kind === "redFlags" ? Qt.alpha(Theme.pink, 0.05) : Theme.quaternaryFill
        border.width: 0.5
        border.color: root.kind === "redFlags" ? Qt.alpha(Theme.pink, 0.12) : Theme.separator
    }

    Column {
        id: card
        visible: root.kind !== "weakAreas"
        x: root.kind === "questions" ? 26 : 10
        y: 10
        width: root.width - x - (root.kind === "questions" ? 36 : 10)
        spacing: 4

        Text {
            width: parent.width
            visible: root.kind === "questions"
            text: root.item.question ?? ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Theme.body.pixelSize
            font.weight: Font.Medium
            color: Theme.primary
        }
        Text {
            width: parent.width
            visible: root.kind === "focus"
            text: root.item.skill ?? ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Theme.subheadline.pixelSize
            font.weight: Font.DemiBold
            color: Theme.primary
        }
        Row {
            width: parent.width
            visible: root.kind === "redFlags"
            spacing: 6
            Text {
                width: parent.width - chip.width - 6
                text: root.item.description ?? ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: Theme.subheadline.pixelSize
                font.weight: Font.Medium
                color: Theme.pink
            }
            Rectangle {
                id: chip
                width: source.implicitWidth + 16
                height: source.implicitHeight + 4
                radius: height / 2
                color: Theme.quaternaryFill
                Text {
                    id: source
                    anchors.centerIn: parent
                    text: root.item.source ?? ""
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.caption.pixelSize
                    color: Theme.tertiary
                }
            }
        }
        Text {
            width: parent.width
            visible: text.length > 0 && root.kind !== "redFlags"
            text: root.kind === "questions" ? (root.item.rationale ?? "") : root.kind === "focus" ? (root.item.reason ?? "") : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Theme.caption.pixelSize
            color: Theme.secondary
        }
        Text {
            width: parent.width
            readonly property string hint: root.kind === "questions" ? (root.item.followUp ?? "")
                                          : root.kind === "focus" ? (root.item.approach ?? "")
                                          : root.kind === "redFlags" ? (root.item.probe ?? "") : ""
            visible: hint.length > 0
            text: (root.kind === "questions" ? "" : "↳ ") + hint
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Theme.caption.pixelSize
            font.italic: true
            color: root.kind === "redFlags" ? Theme.secondary : Theme.tertiary
        }
    }

    Rectangle {
        visible: root.kind === "questions"
        x: 10
        y: 17
        width: 6
        height: 6
        radius: 3
        color: root.accent
    }
    Item {
        objectName: "copyQuestionButton"
        visible: root.kind === "questions"
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 6
        width: 24
        height: 24
        activeFocusOnTab: visible
        Accessible.role: Accessible.Button
        Accessible.name: Texts.pick("Copy question", "Копировать вопрос")
        Accessible.onPressAction: root.copyQuestion(root.item.index)
        ToolTip.visible: copyHover.hovered && root.Window.window !== null
        ToolTip.text: Texts.pick("Copy question", "Копировать вопрос")
        ToolTip.delay: 600
        HoverHandler { id: copyHover }
        SymbolImage {
            anchors.centerIn: parent
            symbol: "doc.on.doc"
            pointSize: Theme.caption.pixelSize
            color: parent.activeFocus ? Theme.appTeal : Theme.tertiary
        }
        TapHandler { onTapped: root.copyQuestion(root.item.index) }
        Keys.onSpacePressed: root.copyQuestion(root.item.index)
        Keys.onReturnPressed: root.copyQuestion(root.item.index)
    }

    Row {
        id: weak
        visible: root.kind === "weakAreas"
        width: root.width
        spacing: 8
        Rectangle {
            y: 6
            width: 5
            height: 5
            radius: 2.5
            color: Qt.alpha(Theme.secondary, 0.4)
        }
        Text {
            width: parent.width - 13
            text: root.item.text ?? ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Theme.subheadline.pixelSize
            color: Theme.primary
            opacity: 0.8
        }
    }
}
