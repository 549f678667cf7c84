// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.Live
import VELQ.Workspace

// Fills the detail column between the end of an interview and the arrival of its analyses:
// a pulsing sparkle, a shimmering title and what is being prepared. No input, no control.
Item {
    id: root

    // The workspace hands every detail screen its navigation; this one needs nothing from it.
    property WorkspaceNavigation navigation: null

    objectName: "analyzingInterviewView"
    Accessible.role: Accessible.Pane
    Accessible.name: Texts.catalogue("Analyzing interview…")

    Column {
        anchors.centerIn: parent
        width: Math.min(320, root.width - 32)
        spacing: 20

        SymbolImage {
            objectName: "analyzingSparkles"
            anchors.horizontalCenter: parent.horizontalCenter
            symbol: "sparkles"
            pointSize: 36
            color: Theme.secondary
            SequentialAnimation on opacity {
                running: !Motion.reduceMotion && root.visible
                loops: Animation.Infinite
                NumberAnimation { from: 1; to: 0.4; duration: 800; easing.type: Easing.InOutSine }
                NumberAnimation { from: 0.4; to: 1; duration: 800; easing.type: Easing.InOutSine }
            }
        }
        ShimmerText {
            objectName: "analyzingTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            text: Texts.catalogue("Analyzing interview…")
            duration: 2.5
            font: Qt.font({ family: Theme.title3.family, pixelSize: Theme.title3.pixelSize, weight: Font.Medium })
            color: Theme.secondary
        }
        Text {
            objectName: "analyzingDescription"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: Texts.catalogue("Generating candidate fit analysis and interviewer feedback.")
            textFormat: Text.PlainText
            font.pixelSize: Theme.subheadline.pixelSize
            color: Theme.tertiary
        }
    }
}
