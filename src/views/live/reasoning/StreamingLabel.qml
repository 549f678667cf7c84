// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.Live

// A step label revealed word by word once `play` turns on, each new word fading in as a
// streamed detail's words do; the whole label's space is kept from the start. Without
// `streaming` the label is drawn whole.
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
        visible: false
        text: root.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: root.font
    }
    // Each new word fades in, eased in over 0.15 s.
    property real wordFade: 1
    readonly property int shownWords: stream.visibleCount
    onShownWordsChanged: {
        if (root.streaming && root.shownWords > 0 && !Motion.reduceMotion && root.visible)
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

    // Plain text in the label's colour, drawn so that its newest word can fade on its own.
    GradientText {
        objectName: "streamedLabel"
        width: root.width
        text: root.streaming ? stream.displayedText : root.text
        font: root.font
        highlightKeywords: true
        plainColor: root.color
        animate: false
        fadeFrom: root.streaming ? stream.newestWordStart : -1
        fadeOpacity: root.wordFade
    }
}
