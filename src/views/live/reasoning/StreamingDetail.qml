// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.Live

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
        if (root.shownWords > 0 && !Motion.reduceMotion && root.visible)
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

    // A stream with nothing to play (no words, reduce motion) ends inside start(), that is
    // inside whatever binding turned `play` on. Its end is told after that binding is done:
    // whoever listens may change what the binding reads without looping back into it.
    property bool starting: false
    function begin() {
        root.starting = true
        stream.start()
        root.starting = false
    }
    Timer {
        id: laterCompleted
        interval: 0
        onTriggered: root.completed()
    }

    WordStream {
        id: stream
        text: root.fullText
        wordInterval: root.wordInterval
        onCompleted: root.starting ? laterCompleted.start() : root.completed()
    }
    // A detail made already playing starts once made: while it is being made its play may
    // turn on before its text is there.
    property bool made: false
    onPlayChanged: if (root.play && root.made) root.begin()
    Component.onCompleted: {
        root.made = true
        if (root.play)
            root.begin()
    }
}
