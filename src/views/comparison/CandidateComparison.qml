// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Window
import VELQ.Kit
import VELQ.Workspace
import VELQ.Comparison

// Candidates of one role side by side: the header with the count and "Done", then one
// column per candidate. The sheet is as wide as its columns, never wider than the screen;
// beyond that the strip scrolls sideways. Escape closes it.
FocusScope {
    id: root

    required property CandidateComparisonModel viewModel
    // The widest the sheet may be: the screen's width unless the presenter says otherwise.
    property int maximumWidth: root.Screen.desktopAvailableWidth
    readonly property bool plain: Motion.reduceTransparency

    function tint(name: string): color {
        switch (name) {
        case "teal": return Theme.appTeal
        case "orange": return Theme.orange
        case "purple": return Theme.purple
        case "green": return Theme.green
        case "red": return Theme.red
        }
        return Theme.secondary
    }

    objectName: "candidateComparison"
    implicitWidth: root.viewModel.sheetWidth
    implicitHeight: 760
    width: implicitWidth
    height: implicitHeight
    focus: true
    Keys.onEscapePressed: root.viewModel.close()
    Binding {
        target: root.viewModel
        property: "availableWidth"
        value: root.maximumWidth
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.windowBackground
    }
    GeminiAurora {
        objectName: "comparisonAurora"
        visible: !root.plain
        width: parent.width
        height: 500
        y: parent.height - height + 30
        level: 0.03
        extraBlur: 30
        opacity: 0.5
        frameRate: 10
        enabled: false
        Accessible.ignored: true
    }

    // Header bar.
    Item {
        id: header
        width: parent.width
        implicitHeight: headerRow.implicitHeight + 32
        height: implicitHeight
        Row {
            id: headerRow
            x: 24
            anchors.verticalCenter: parent.verticalCenter
            spacing: 7
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: Texts.pick("Candidate Comparison", "Сравнение кандидатов")
                textFormat: Text.PlainText
                font.pixelSize: Theme.title3.pixelSize
                font.weight: Font.DemiBold
                color: Theme.primary
                // The sheet's title, read out as its heading.
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                implicitWidth: countText.implicitWidth + 14
                implicitHeight: countText.implicitHeight + 4
                width: implicitWidth
                height: implicitHeight
                radius: height / 2
                color: Theme.quaternaryFill
                Text {
                    id: countText
                    objectName: "comparisonCount"
                    anchors.centerIn: parent
                    text: root.viewModel.count
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.subheadline.pixelSize
                    font.weight: Font.Medium
                    color: Theme.primary
                }
            }
        }
        KitButton {
            objectName: "comparisonDoneButton"
            anchors.right: parent.right
            anchors.rightMargin: 24
            anchors.verticalCenter: parent.verticalCenter
            text: Texts.pick("Done", "Готово")
            onClicked: root.viewModel.close()
        }
    }
    Rectangle {
        id: divider
        anchors.top: header.bottom
        width: parent.width
        height: 1
        color: Theme.primary
        opacity: 0.08
    }

    // No role to compare against: the sheet is empty, and says why.
    Text {
        objectName: "comparisonWithoutRole"
        visible: !root.viewModel.hasRole
        anchors.top: divider.bottom
        anchors.topMargin: 40
        x: 40
        width: parent.width - 80
        horizontalAlignment: Text.AlignHCenter
        text: Texts.pick("Nothing to compare against: the candidate added most recently has no role.",
                         "Не с чем сравнивать: у последнего добавленного кандидата нет роли.")
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.body
        color: Theme.secondary
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Flickable {
        id: strip
        objectName: "comparisonStrip"
        anchors.top: divider.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true
        contentWidth: columnsRow.implicitWidth + 40
        contentHeight: columnsRow.implicitHeight + 40
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.horizontal: ScrollBar { policy: root.viewModel.scrollsSideways ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff }

        Row {
            id: columnsRow
            x: 20
            y: 20
            spacing: 16
            Repeater {
                model: root.viewModel.columns
                delegate: ComparisonColumn {
                    width: root.viewModel.columnWidth
                }
            }
        }
    }
}
