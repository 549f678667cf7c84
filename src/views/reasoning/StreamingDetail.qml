// SPDX-License-Identifier: MIT
import QtQuick
import VELQ

// A step's detail streamed word by word in its kind's presentation once `play` turns on;
// `completed` follows one interval after the last word (at once under reduce motion or for
// an empty detail).
StepDetail {
    id: root

    property real wordInterval: 0.05
    property bool play: false
    signal completed()

    shownText: stream.displayedText

    WordStream {
        id: stream
        text: root.fullText
        wordInterval: root.wordInterval
        onCompleted: root.completed()
    }
    onPlayChanged: if (root.play) stream.start()
    Component.onCompleted: if (root.play) stream.start()
}
