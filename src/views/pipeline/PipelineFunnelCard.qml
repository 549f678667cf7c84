// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import VELQ.Kit
import VELQ.Pipeline

// How the role's candidates spread over the five statuses: a row per status with its name,
// a bar relative to the largest status (never under 8 points; a faint placeholder for an
// empty one) and the count. Read only. The names' column is 90 points wide, or wider when
// a name needs more ("Прошёл собеседование"), so that each reads whole.
PipelineCard {
    id: root

    required property PipelineFunnelModel funnel

    function statusColor(status: string): color {
        switch (status) {
        case "screening": return Theme.orange
        case "interviewed": return Theme.purple
        case "offered": return Theme.green
        case "rejected": return Theme.red
        default: return Theme.appTeal
        }
    }

    // The widest name and the widest word of a name, in the names' font.
    readonly property var nameNeeds: {
        let name = 90
        let word = 90
        for (let i = 0; i < statusRows.count; ++i) {
            const row = statusRows.itemAt(i)
            if (!row)
                continue
            name = Math.max(name, Math.ceil(nameFont.advanceWidth(row.name)) + 1)
            const words = row.name.split(" ")
            for (let w = 0; w < words.length; ++w)
                word = Math.max(word, Math.ceil(nameFont.advanceWidth(words[w])) + 1)
        }
        return [name, word]
    }
    // The longest name on one line while the bars keep 60 points; else what room there is,
    // the names wrapping at their spaces, but never narrower than their longest word.
    readonly property real nameWidth: {
        const room = rows.width - 24 - 24 - 2 * 10 - 60
        return root.nameNeeds[0] <= room ? root.nameNeeds[0] : Math.max(root.nameNeeds[1], room)
    }

    FontMetrics {
        id: nameFont
        font: Theme.body
    }

    objectName: "pipelineFunnel"
    Accessible.role: Accessible.Grouping
    Accessible.name: title.text

    Column {
        width: parent.width
        spacing: 12

        Row {
            spacing: 7
            SymbolImage {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "chart.bar.xaxis"
                pointSize: Theme.body.pixelSize
                color: Theme.appTeal
            }
            Text {
                id: title
                anchors.verticalCenter: parent.verticalCenter
                text: Texts.catalogue("Pipeline Funnel")
                textFormat: Text.PlainText
                font.pixelSize: Theme.title3.pixelSize
                font.weight: Font.DemiBold
                color: Theme.primary
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
        }

        Rectangle {
            width: parent.width
            height: rows.implicitHeight + 8
            radius: 12
            color: Theme.quaternaryFill
            border.width: 0.5
            border.color: Theme.separator
            clip: true

            Column {
                id: rows
                y: 4
                width: parent.width

                Repeater {
                    id: statusRows
                    model: root.funnel

                    delegate: Item {
                        id: row

                        required property int index
                        required property string status
                        required property string name
                        required property int count
                        required property real fraction

                        objectName: "funnelRow:" + row.status
                        width: rows.width
                        height: line.implicitHeight + 20
                        Accessible.role: Accessible.StaticText
                        Accessible.name: row.name + ": " + row.count

                        Row {
                            id: line
                            x: 12
                            width: parent.width - 24
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 10

                            Text {
                                objectName: "funnelName:" + row.status
                                width: root.nameWidth
                                anchors.verticalCenter: parent.verticalCenter
                                text: row.name
                                textFormat: Text.PlainText
                                font: Theme.body
                                color: Theme.primary
                                opacity: 0.85
                                wrapMode: Text.WordWrap
                            }
                            Item {
                                id: track
                                width: line.width - root.nameWidth - 24 - 2 * line.spacing
                                height: 6
                                anchors.verticalCenter: parent.verticalCenter

                                // An empty status: a faint placeholder, the same for each.
                                Rectangle {
                                    objectName: "funnelPlaceholder:" + row.status
                                    visible: row.count < 1
                                    height: parent.height
                                    radius: height / 2
                                    width: root.funnel.barWidth(0, 0, track.width)
                                    color: Theme.quaternaryFill
                                }
                                Rectangle {
                                    objectName: "funnelBar:" + row.status
                                    visible: row.count >= 1
                                    height: parent.height
                                    radius: height / 2
                                    width: root.funnel.barWidth(row.count, row.fraction, track.width)
                                    gradient: Gradient {
                                        orientation: Gradient.Horizontal
                                        GradientStop { position: 0; color: root.statusColor(row.status) }
                                        GradientStop {
                                            position: 1
                                            color: Qt.rgba(root.statusColor(row.status).r, root.statusColor(row.status).g,
                                                           root.statusColor(row.status).b, 0.7)
                                        }
                                    }
                                }
                            }
                            Text {
                                objectName: "funnelCount:" + row.status
                                width: 24
                                anchors.verticalCenter: parent.verticalCenter
                                horizontalAlignment: Text.AlignRight
                                text: row.count.toString()
                                textFormat: Text.PlainText
                                font.pixelSize: Theme.body.pixelSize
                                font.weight: Font.DemiBold
                                color: row.count === 0 ? Theme.secondary : Theme.primary
                                opacity: row.count === 0 ? 1 : 0.85
                            }
                        }
                        Rectangle {
                            visible: row.index < 4
                            x: 12
                            anchors.bottom: parent.bottom
                            width: parent.width - 12
                            height: 1
                            color: Theme.separator
                        }
                    }
                }
            }
        }
    }
}
