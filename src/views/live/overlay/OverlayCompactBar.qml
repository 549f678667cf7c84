// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Layouts
import VELQ.Kit
import VELQ.Live

// The floating panel's compact bar: the call's platform (or the live dot), the elapsed
// time, the transcription's connection, and the stop and expand buttons. Empty while
// there is no interview.
Item {
    id: root

    required property LiveSessionViewModel session

    signal expandRequested()

    objectName: "overlayCompactBar"

    RowLayout {
        visible: root.session.hasInterview
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 10
        anchors.bottomMargin: 10
        spacing: 12

        MeetingPlatformMark {
            objectName: "compactPlatformMark"
            visible: root.session.meetingPlatform.length > 0
            platform: root.session.meetingPlatform
        }
        LiveDot {
            objectName: "compactLiveDot"
            visible: root.session.meetingPlatform.length === 0
        }
        Text {
            objectName: "compactElapsed"
            text: root.session.elapsedText
            textFormat: Text.PlainText
            font.family: "DejaVu Sans Mono"
            font.pixelSize: Theme.subheadline.pixelSize
            font.weight: Font.Medium
            color: Theme.primary
            Accessible.role: Accessible.StaticText
            Accessible.name: root.session.durationText
        }
        Rectangle {
            objectName: "compactConnectionDot"
            implicitWidth: 6
            implicitHeight: 6
            radius: 3
            color: root.session.transcriptionConnected ? Theme.green : Theme.orange
            Accessible.role: Accessible.Indicator
            Accessible.name: root.session.transcriptionConnected
                             ? Texts.pick("Transcription connected", "Расшифровка подключена")
                             : Texts.pick("Transcription not connected", "Расшифровка не подключена")
        }
        Item {
            Layout.fillWidth: true
        }
        RoundIconButton {
            objectName: "compactStopButton"
            implicitWidth: 24
            implicitHeight: 24
            symbol: "stop.fill"
            pointSize: Theme.caption.pixelSize
            tint: "white"
            fill: Qt.rgba(Theme.red.r, Theme.red.g, Theme.red.b, 0.8)
            accessibleName: Texts.pick("Stop Interview", "Остановить собеседование")
            onActivated: root.session.stop()
            shadeOnHover: true
        }
        RoundIconButton {
            objectName: "compactExpandButton"
            implicitWidth: 26
            implicitHeight: 26
            symbol: "chevron.down.2"
            pointSize: 11
            tint: Theme.secondary
            accessibleName: Texts.pick("Expand overlay", "Развернуть оверлей")
            onActivated: root.expandRequested()
            shadeOnHover: true
        }
    }
}
