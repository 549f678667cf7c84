// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.Live

// The detail of a reasoning step in its kind's presentation: a quote beside an accent bar
// for a detected claim, gradient text for a suggestion, highlighted keywords otherwise.
// `shownText` (the words out so far) is drawn over the space the whole `fullText` needs,
// so nothing moves while a stream fills it.
Item {
    id: root

    property string fullText
    property string shownText: root.fullText
    property string kind
    property var keywords: []
    property string keywordPalette
    property color accentColor: Theme.appTeal
    property bool animateGradients: true
    // While streaming: the characters from `fadeFrom` on (the newest word) at `fadeOpacity`.
    property int fadeFrom: -1
    property real fadeOpacity: 1

    readonly property bool isQuote: root.kind === "detected"
    readonly property bool isSuggestion: root.kind === "suggestion"
    readonly property bool hasKeywords: root.keywords.length > 0
    readonly property font textFont: Qt.font({
        family: Theme.body.family,
        pixelSize: Theme.body.pixelSize,
        weight: root.isSuggestion ? Font.Medium : Font.Normal,
        italic: root.isQuote
    })
    readonly property real textX: root.isQuote ? 10 : 0

    implicitHeight: sizing.implicitHeight
    Accessible.role: Accessible.StaticText
    Accessible.name: root.shownText

    Rectangle {
        visible: root.isQuote
        width: 2
        height: sizing.implicitHeight
        radius: 1
        color: Qt.rgba(root.accentColor.r, root.accentColor.g, root.accentColor.b, 0.4)
    }

    // The whole text, laid out but not drawn.
    GradientText {
        id: sizing
        x: root.textX
        width: root.width - root.textX
        visible: false
        text: root.fullText
        font: root.textFont
        animate: false
    }

    GradientText {
        objectName: "detailText"
        x: root.textX
        width: root.width - root.textX
        visible: root.shownText.length > 0
        text: root.shownText
        font: root.textFont
        highlightKeywords: !root.isSuggestion
        keywords: root.isSuggestion ? [] : root.keywords
        palette: root.isSuggestion ? "" : root.keywordPalette
        plainColor: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.9)
        animate: root.animateGradients
        fadeFrom: root.fadeFrom
        fadeOpacity: root.fadeOpacity
    }
}
