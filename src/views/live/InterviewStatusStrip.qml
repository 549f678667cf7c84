// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.Live

// The band at the top of the live interview: over an aurora that follows the captured
// audio, the microphone switch, the elapsed time and the stop button. Empty, and no
// height, while no interview runs.
Item {
    id: root

    required property LiveSessionViewModel session

    objectName: "interviewStatusStrip"
    implicitHeight: root.session.isLive ? 88 : 0
    visible: root.session.isLive
    clip: true

    // Its curtains drift slowly: ten pictures a second keep them moving evenly at a third
    // of the work of one at every tick of the clock.
    GeminiAurora {
        objectName: "statusStripAurora"
        anchors.fill: parent
        visible: !Motion.reduceTransparency
        level: root.session.audioLevel
        frameRate: 10
        // The band is cut off at the strip's lower edge: it fades out before it.
        bottomFade: 40
        Accessible.ignored: true
    }

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.verticalCenter: parent.verticalCenter
        anchors.verticalCenterOffset: -10
        spacing: 20

        RoundIconButton {
            objectName: "stripMuteButton"
            anchors.verticalCenter: parent.verticalCenter
            width: 54
            height: 54
            symbol: root.session.micMuted ? "mic.slash.fill" : "mic.fill"
            pointSize: 20
            tint: root.session.micMuted ? Theme.secondary : Theme.primary
            fill: Motion.reduceTransparency ? "transparent" : Theme.glassFill
            accessibleName: root.session.muteLabel
            onActivated: root.session.toggleMute()
            shadeOnHover: true
        }
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: elapsed.implicitWidth + 40
            height: elapsed.implicitHeight + 24
            radius: height / 2
            color: Motion.reduceTransparency ? "transparent" : Theme.glassFill
            border.width: Motion.reduceTransparency ? 0 : 1
            border.color: Theme.glassBorder

            Text {
                id: elapsed
                objectName: "stripElapsed"
                anchors.centerIn: parent
                text: root.session.elapsedText
                textFormat: Text.PlainText
                font.family: "DejaVu Sans Mono"
                font.pixelSize: Theme.title2.pixelSize
                font.weight: Font.DemiBold
                color: Theme.primary
                Accessible.role: Accessible.StaticText
                Accessible.name: root.session.durationText
            }
        }
        RoundIconButton {
            objectName: "stripStopButton"
            anchors.verticalCenter: parent.verticalCenter
            width: 54
            height: 54
            symbol: "stop.fill"
            pointSize: 20
            fill: Motion.reduceTransparency ? "transparent" : Theme.glassFill
            accessibleName: Texts.pick("Stop Interview", "Остановить собеседование")
            onActivated: root.session.stop()
            tint: Theme.primary
            shadeOnHover: true
        }
    }
}
