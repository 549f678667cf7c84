// SPDX-License-Identifier: MIT
import QtQuick
import VELQ

// A step's detail streamed word by word in its kind's presentation once `play` turns on,
// each new word fading in; `completed` follows one interval after the last word (at once
// under reduce motion or for an empty detail).
StepDetail {
    id: root

    property real wordInterval: 0.05
    property bool play: false
    signal completed()

    shownText: stream.displayedText
    // Each new word fades in, eased in over 0.15 s.
    fadeFrom: stream.newestWordStart
    fadeOpacity: root.wordFade
    property real wordFade: 1
    readonly property int shownWords: stream.visibleCount
    onShownWordsChanged: {
        if (root.shownWords > 0 && !Motion.reduceMotion)
            wordFadeIn.restart()
    }
    NumberAnimation {
        id: wordFadeIn
        target: root
        property: "wordFade"
        from: 0
        to: 1
        duration: 150
        easing.type: Easing.InQuad
    }

    WordStream {
        id: stream
        text: root.fullText
        wordInterval: root.wordInterval
        onCompleted: root.completed()
    }
    onPlayChanged: if (root.play) stream.start()
    Component.onCompleted: if (root.play) stream.start()
}
