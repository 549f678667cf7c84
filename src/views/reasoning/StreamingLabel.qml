// SPDX-License-Identifier: MIT
import QtQuick
import VELQ

// A step label revealed word by word once `play` turns on; the whole label's space is kept
// from the start. Without `streaming` the label is drawn whole.
Item {
    id: root

    property string text
    property font font: Theme.body
    property color color: Theme.primary
    property real wordInterval: 0.06
    property bool streaming: true
    property bool play: false

    implicitWidth: sizing.implicitWidth
    implicitHeight: sizing.implicitHeight
    Accessible.role: Accessible.StaticText
    Accessible.name: root.text

    WordStream {
        id: stream
        text: root.text
        wordInterval: root.wordInterval
    }
    function startIfPlaying() {
        if (root.streaming && root.play)
            stream.start()
    }
    onPlayChanged: root.startIfPlaying()
    Component.onCompleted: root.startIfPlaying()

    Text {
        id: sizing
        width: root.width
        opacity: 0
        text: root.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: root.font
    }
    Text {
        objectName: "streamedLabel"
        width: root.width
        text: root.streaming ? stream.displayedText : root.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: root.font
        color: root.color
    }
}
