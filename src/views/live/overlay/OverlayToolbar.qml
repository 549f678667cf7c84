// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Layouts
import VELQ.Kit
import VELQ.Live

// The top row of the expanded floating panel: the live dot, the elapsed time, and the
// mute, stop and collapse buttons. Takes no space while there is no interview.
Item {
    id: root

    required property LiveSessionViewModel session

    signal collapseRequested()

    objectName: "overlayToolbar"
    visible: root.session.hasInterview
    implicitHeight: root.session.hasInterview ? row.implicitHeight + 16 : 0

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        anchors.topMargin: 8
        anchors.bottomMargin: 8
        spacing: 12

        LiveDot {
            objectName: "toolbarLiveDot"
        }
        Text {
            objectName: "toolbarElapsed"
            text: root.session.elapsedText
            textFormat: Text.PlainText
            font.family: "DejaVu Sans Mono"
            font.pixelSize: Theme.subheadline.pixelSize
            font.weight: Font.Medium
            color: Theme.primary
            Accessible.role: Accessible.StaticText
            Accessible.name: root.session.durationText
        }
        Item {
            Layout.fillWidth: true
        }
        RoundIconButton {
            objectName: "toolbarMuteButton"
            symbol: root.session.micMuted ? "mic.slash.fill" : "mic.fill"
            pointSize: 13
            tint: root.session.micMuted ? Theme.secondary : Theme.primary
            accessibleName: root.session.muteLabel
            onActivated: root.session.toggleMute()
            implicitWidth: 28
            implicitHeight: 28
            shadeOnHover: true
        }
        RoundIconButton {
            objectName: "toolbarStopButton"
            implicitWidth: 26
            implicitHeight: 26
            symbol: "stop.fill"
            pointSize: 11
            tint: "white"
            fill: Qt.rgba(Theme.red.r, Theme.red.g, Theme.red.b, 0.8)
            accessibleName: Texts.pick("Stop Interview", "Остановить собеседование")
            onActivated: root.session.stop()
            shadeOnHover: true
        }
        RoundIconButton {
            objectName: "toolbarCollapseButton"
            implicitWidth: 26
            implicitHeight: 26
            symbol: "chevron.up.2"
            pointSize: 11
            tint: Theme.secondary
            accessibleName: Texts.pick("Collapse to compact mode", "Свернуть в компактный режим")
            onActivated: root.collapseRequested()
            shadeOnHover: true
        }
    }
}
