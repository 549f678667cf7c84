// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import VELQ.Kit
import VELQ.Interviews

// The list's statistics: top talent, flagged, needs review and average length, and the
// completed interviews per fit level. The counting tiles and fit chips set the insight filter.
Rectangle {
    id: root

    required property InterviewListModel list
    readonly property var fits: [
        { filter: InterviewListModel.StrongFitOnly, en: "Strong Fit", ru: "Сильное совпадение", symbol: "star.fill", tint: Theme.green },
        { filter: InterviewListModel.GoodFitOnly, en: "Good Fit", ru: "Хорошее совпадение", symbol: "hand.thumbsup.fill", tint: Theme.teal },
        { filter: InterviewListModel.PartialFitOnly, en: "Partial", ru: "Частично", symbol: "minus.circle.fill", tint: Theme.orange },
        { filter: InterviewListModel.NotAFitOnly, en: "Not a Fit", ru: "Не подходит", symbol: "xmark.circle.fill", tint: Theme.red }
    ]
    readonly property int fitTotal: root.list.fitCounts[0] + root.list.fitCounts[1] + root.list.fitCounts[2] + root.list.fitCounts[3]

    implicitHeight: boxColumn.implicitHeight
    radius: 16
    color: Theme.quaternaryFill
    border.color: Theme.separator
    border.width: 0.5

    Column {
        id: boxColumn
        width: parent.width

        Item {
            width: parent.width
            height: tiles.implicitHeight + 40
        RowLayout {
            id: tiles
            y: 20
            width: parent.width
            spacing: 0
            InterviewStatTile {
                objectName: "tileTopTalent"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                count: root.list.topTalentCount
                label: Texts.pick("Top Talent", "Топ-кандидаты")
                symbol: "star.fill"
                tint: Theme.green
                active: root.list.insightFilter === InterviewListModel.TopTalent
                onClicked: root.list.toggleInsightFilter(InterviewListModel.TopTalent)
            }
            InterviewStatTile {
                objectName: "tileFlagged"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                count: root.list.flaggedCount
                label: Texts.pick("Flagged", "С флагами")
                symbol: "flag.fill"
                tint: Theme.orange
                active: root.list.insightFilter === InterviewListModel.FlaggedAny
                onClicked: root.list.toggleInsightFilter(InterviewListModel.FlaggedAny)
            }
            InterviewStatTile {
                objectName: "tileNeedsReview"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                count: root.list.needsReviewCount
                label: Texts.pick("Needs Review", "Требуют проверки")
                symbol: "doc.text.magnifyingglass"
                tint: Theme.teal
                active: root.list.insightFilter === InterviewListModel.NeedsReview
                onClicked: root.list.toggleInsightFilter(InterviewListModel.NeedsReview)
            }
            Column {
                id: averageTile
                objectName: "averageTile"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                spacing: 6
                Accessible.role: Accessible.StaticText
                Accessible.name: averageText.text
                Text {
                    id: averageText
                    objectName: "averageDuration"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: root.list.averageDuration > 0 ? Texts.duration(root.list.averageDuration) : "—"
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.largeTitle.pixelSize
                    font.bold: true
                    color: Theme.primary
                }
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 4
                    SymbolImage {
                        id: clockSymbol
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: "clock"
                        pointSize: Theme.caption2.pixelSize
                        color: Theme.tertiary
                    }
                    Text {
                        objectName: "averageLabel"
                        // The tiles share the row equally.
                        width: Math.min(implicitWidth, tiles.width / 4 - 8 - clockSymbol.width - 4)
                        text: Texts.pick("Avg Duration", "Средняя длительность")
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignHCenter
                        font: Theme.subheadline
                        color: Theme.secondary
                    }
                }
            }
        }
        }

        Rectangle {
            visible: root.fitTotal > 0
            x: 16
            width: parent.width - 32
            height: 1
            color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.08)
        }
        Item {
            visible: root.fitTotal > 0
            width: parent.width
            height: visible ? fitRow.implicitHeight + 24 : 0
            Flow {
                id: fitRow
                x: 16
                y: 12
                width: parent.width - 32
                spacing: 12
                Repeater {
                    model: root.fits
                    InterviewFitChip {
                        required property var modelData
                        required property int index
                        objectName: "fitChip" + index
                        count: root.list.fitCounts[index] ?? 0
                        label: Texts.pick(modelData.en, modelData.ru)
                        symbol: modelData.symbol
                        tint: modelData.tint
                        active: root.list.insightFilter === modelData.filter
                        onClicked: root.list.toggleInsightFilter(modelData.filter)
                    }
                }
            }
        }
    }
}
