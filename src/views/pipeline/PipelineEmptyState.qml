// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit

// A role without candidates: the symbol on a glass circle (plain with reduced transparency)
// and two lines inviting the first candidate.
Column {
    id: root

    objectName: "pipelineEmptyState"
    topPadding: 32
    bottomPadding: 32
    spacing: 12
    Accessible.role: Accessible.StaticText
    Accessible.name: first.text + " " + second.text

    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        width: symbol.implicitWidth + 36
        height: width
        radius: width / 2
        color: Motion.reduceTransparency ? "transparent" : Theme.glassFill
        border.width: Motion.reduceTransparency ? 0 : 1
        border.color: Theme.glassBorder

        SymbolImage {
            id: symbol
            anchors.centerIn: parent
            symbol: "person.3"
            pointSize: Theme.largeTitle.pixelSize
            color: Theme.secondary
        }
    }
    Column {
        width: root.width
        spacing: 8

        Text {
            id: first
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: Texts.pick("No one here yet", "Пока никого нет")
            textFormat: Text.PlainText
            font.pixelSize: Theme.body.pixelSize
            font.weight: Font.Medium
            color: Theme.primary
            wrapMode: Text.Wrap
        }
        Text {
            id: second
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: Texts.pick("Add your first candidate to get things moving.",
                             "Добавьте первого кандидата, чтобы начать движение.")
            textFormat: Text.PlainText
            font.pixelSize: Theme.subheadline.pixelSize
            color: Theme.secondary
            wrapMode: Text.Wrap
        }
    }
}
