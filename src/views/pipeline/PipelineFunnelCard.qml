// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import VELQ.Kit
import VELQ.Pipeline

// How the role's candidates spread over the five statuses: a row per status with its name,
// a bar relative to the largest status (never under 8 points; a faint placeholder for an
// empty one) and the count. Read only.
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
                                width: 90
                                anchors.verticalCenter: parent.verticalCenter
                                text: row.name
                                textFormat: Text.PlainText
                                font: Theme.body
                                color: Theme.primary
                                opacity: 0.85
                                elide: Text.ElideRight
                            }
                            Item {
                                id: track
                                width: line.width - 90 - 24 - 2 * line.spacing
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
