// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import VELQ.Kit

// The role's skill requirements: must-have and nice-to-have, each a header with its count and
// the skills as chips in lines. A group shows only with skills; with none the card is empty.
PipelineCard {
    id: root

    required property var mustHave
    required property var niceToHave

    objectName: "pipelineSkills"
    implicitHeight: groups.implicitHeight + 2 * root.padding

    Column {
        id: groups
        width: parent.width
        spacing: 20

        Repeater {
            model: [
                { name: "mustHaveGroup", title: Texts.pick("Must-Have Skills", "Обязательные навыки"),
                  symbol: "checkmark.seal.fill", tint: Theme.appTeal, skills: root.mustHave },
                { name: "niceToHaveGroup", title: Texts.pick("Nice-to-Have", "Желательные навыки"),
                  symbol: "sparkle", tint: Theme.purple, skills: root.niceToHave }
            ]

            delegate: Column {
                id: group

                required property var modelData

                objectName: group.modelData.name
                visible: group.modelData.skills.length > 0
                width: groups.width
                spacing: 8
                Accessible.role: Accessible.Grouping
                Accessible.name: group.modelData.title

                Row {
                    spacing: 7
                    SymbolImage {
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: group.modelData.symbol
                        pointSize: Theme.subheadline.pixelSize
                        color: group.modelData.tint
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: group.modelData.title
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.body.pixelSize
                        font.weight: Font.DemiBold
                        color: Theme.primary
                    }
                    PipelineCountBadge {
                        anchors.verticalCenter: parent.verticalCenter
                        count: group.modelData.skills.length
                    }
                }
                FlowLayout {
                    width: group.width
                    spacing: 6

                    Repeater {
                        model: group.modelData.skills

                        delegate: Rectangle {
                            id: chip

                            required property string modelData

                            implicitWidth: chipText.implicitWidth + 20
                            implicitHeight: chipText.implicitHeight + 10
                            radius: height / 2
                            color: Theme.quaternaryFill

                            Text {
                                id: chipText
                                anchors.centerIn: parent
                                text: chip.modelData
                                textFormat: Text.PlainText
                                font.pixelSize: Theme.subheadline.pixelSize
                                color: Theme.primary
                                opacity: 0.7
                            }
                        }
                    }
                }
            }
        }
    }
}
