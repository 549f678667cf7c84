// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.Review

// The top of the review queue, above its cards: "Review" with the number of candidates
// waiting, the subtitle, and the import button. Made by the queue's list view from this file
// (a list view here cannot make a header declared inside a bound file).
Item {
    id: header

    readonly property ReviewQueueView queueView: header.ListView.view ? header.ListView.view.parent as ReviewQueueView : null
    readonly property ReviewQueueModel queue: header.queueView ? header.queueView.queue : null

    width: header.ListView.view ? header.ListView.view.width : 0
    height: content.height + 12 + 24

    Item {
        id: content
        objectName: "reviewHeader"
        x: header.queueView ? header.queueView.columnX : 0
        y: 12
        width: header.queueView ? header.queueView.columnWidth : 0
        height: Math.max(titleColumn.implicitHeight, importButton.implicitHeight)

        Column {
            id: titleColumn
            anchors.left: parent.left
            anchors.right: importButton.left
            anchors.rightMargin: 12
            spacing: 6

            Row {
                spacing: 8
                Text {
                    objectName: "detailTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    text: Texts.pick("Review", "Проверка")
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.largeTitle.pixelSize
                    font.bold: true
                    color: Theme.primary
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    implicitWidth: countText.implicitWidth + 18
                    implicitHeight: countText.implicitHeight + 6
                    radius: height / 2
                    color: Qt.rgba(Theme.teal.r, Theme.teal.g, Theme.teal.b, 0.25)
                    Text {
                        id: countText
                        objectName: "reviewCount"
                        anchors.centerIn: parent
                        text: String(header.queue ? header.queue.count : 0)
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.callout.pixelSize
                        font.bold: true
                        color: Theme.primary
                        Accessible.role: Accessible.StaticText
                        Accessible.name: Texts.pick("%1 waiting", "Ожидают: %1").arg(countText.text)
                    }
                }
            }
            Text {
                width: parent.width
                text: Texts.pick("Fresh candidates waiting for your eye.", "Свежие кандидаты ждут вашей оценки.")
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font: Theme.body
                color: Theme.secondary
            }
        }
        PillButton {
            id: importButton
            objectName: "headerImportButton"
            anchors.right: parent.right
            anchors.top: parent.top
            icon: "tray.and.arrow.down.fill"
            title: Texts.pick("Import Email", "Импорт письма")
            pointSize: Theme.subheadline.pixelSize
            weight: Font.DemiBold
            tint: Theme.primary
            horizontalPadding: 12
            verticalPadding: 8
            keepGlass: true
            onActivated: header.queue.importEmail()
        }
    }
}
