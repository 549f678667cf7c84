// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import VELQ.Kit
import VELQ.Live

// The live interview's tab switch: one capsule button per tab, the selected one filled.
Row {
    id: root

    // InterviewCoordinator tab values, in display order (0 insights, 1 transcript).
    property var tabs: [0, 1]
    property int selection: 0
    // The badge after a tab's title, for the insights tab only; 0 hides it.
    property int insightCount: 0
    property int horizontalPadding: 12
    property int verticalPadding: 6

    signal selected(int tab)

    spacing: 2

    Repeater {
        model: root.tabs

        delegate: Item {
            id: tab

            required property int modelData
            readonly property bool isSelected: root.selection === tab.modelData
            readonly property string title: tab.modelData === 0 ? Texts.catalogue("Insights")
                                          : tab.modelData === 1 ? Texts.catalogue("Transcript") : Texts.catalogue("Ask")

            objectName: "tab:" + tab.modelData
            implicitWidth: label.implicitWidth + 2 * root.horizontalPadding
            implicitHeight: label.implicitHeight + 2 * root.verticalPadding
            activeFocusOnTab: true
            Accessible.role: Accessible.PageTab
            Accessible.name: tab.title
            Accessible.selected: tab.isSelected
            Accessible.onPressAction: root.selected(tab.modelData)
            Keys.onSpacePressed: root.selected(tab.modelData)
            Keys.onReturnPressed: root.selected(tab.modelData)

            Rectangle {
                anchors.fill: parent
                radius: height / 2
                color: tab.isSelected ? Theme.tertiaryFill : "transparent"
                border.width: tab.activeFocus ? 2 : 0
                border.color: Theme.appTeal
                Behavior on color {
                    enabled: !Motion.reduceMotion
                    ColorAnimation { duration: 150; easing.type: Easing.InOutQuad }
                }
            }
            Row {
                id: label
                anchors.centerIn: parent
                spacing: 4

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: tab.title
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.subheadline.pixelSize
                    font.weight: tab.isSelected ? Font.DemiBold : Font.Normal
                    color: tab.isSelected ? Theme.primary : Theme.secondary
                }
                Rectangle {
                    objectName: "tabBadge"
                    visible: tab.modelData === 0 && root.insightCount > 0
                    anchors.verticalCenter: parent.verticalCenter
                    width: badge.implicitWidth + 8
                    height: badge.implicitHeight + 2
                    radius: height / 2
                    color: Theme.quaternaryFill

                    Text {
                        id: badge
                        objectName: "tabBadgeText"
                        anchors.centerIn: parent
                        text: root.insightCount.toString()
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.caption2.pixelSize
                        font.weight: Font.Medium
                        color: Theme.secondary
                    }
                }
            }
            TapHandler {
                onTapped: root.selected(tab.modelData)
            }
        }
    }
}
