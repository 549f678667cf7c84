// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import VELQ.Kit
import VELQ.Live

// One step of a reasoning chain: an icon column with connectors on the left; the label,
// detail, citation pills and reasoning disclosure on the right. The first time a step is
// shown in a run it plays its entrance (StepEntrance); afterwards it is drawn complete.
// A row makes only the parts its step shows: the icon and the label of its kind, the
// detail while it streams and once it has, pills and a reasoning line when it has some.
// A live card's rows are made in each window, and a list holds many of them.
Item {
    id: root

    property string stepId
    property string kind: "listening"
    property string label
    property string detail
    property bool hasDetail: false
    property var keywords: []
    property string reasoning
    property var citations: []
    property string stepState: "complete"
    property bool isFirst: false
    property bool isLast: false
    property color accentColor: Theme.appTeal
    property string verdict
    property string keywordPalette
    property bool animateGradients: true
    readonly property alias entrance: entrance

    // A detail that is only spaces is drawn as none: no quote bar, no gap.
    readonly property bool showsDetail: root.hasDetail && root.detail.trim().length > 0
    readonly property bool isListening: root.kind === "listening"
    readonly property bool isConclusion: ReasoningStyle.isConclusion(root.kind)
    readonly property real connectorAbove: root.isFirst ? 0 : (root.isListening ? 8 : 14)
    readonly property real topPadding: root.isFirst ? 2 : (root.isListening ? 10 : 16)
    readonly property real bottomPadding: root.isLast ? 0
        : root.isListening ? 4
        : (root.showsDetail || root.reasoning.length > 0) ? 12 : 6
    readonly property font labelFont: Qt.font({
        family: Theme.body.family,
        pixelSize: Theme.body.pixelSize,
        weight: root.isConclusion ? Font.DemiBold : Font.Medium
    })
    // Only a step's first showing in the run animates, and only while motion is allowed and
    // the row is shown: a row built again for a step seen before, or one whose layer is
    // hidden (the other tab), takes its look at once.
    readonly property bool animated: entrance.entering && !Motion.reduceMotion && root.visible
    function withAlpha(c, a) { return Qt.rgba(c.r, c.g, c.b, a) }

    implicitHeight: textColumn.implicitHeight
    opacity: entrance.stepAppeared ? 1 : 0
    Behavior on opacity { enabled: root.animated; NumberAnimation { duration: 250; easing.type: Easing.OutQuad } }

    StepEntrance {
        id: entrance
        stepId: root.stepId
        kind: root.kind
        hasDetail: root.showsDetail
        hasCitations: root.citations.length > 0
    }
    Component.onCompleted: entrance.appear()

    // Icon column with its connectors.
    Item {
        id: iconColumn
        width: 20
        height: root.height

        Rectangle {
            visible: !root.isFirst
            x: 9.5
            width: 1
            height: root.connectorAbove
            color: root.withAlpha(Theme.secondary, 0.4)
        }
        Item {
            id: iconFrame
            y: root.connectorAbove
            width: 20
            height: 20
            opacity: entrance.iconAppeared ? 1 : 0
            scale: (entrance.iconAppeared ? 1 : 0.01) * entrance.iconPopScale
            Behavior on opacity { enabled: root.animated; NumberAnimation { duration: 300 } }
            Behavior on scale { enabled: root.animated; SpringAnimation { spring: 5; damping: 0.35; epsilon: 0.005 } }

            PartSlot {
                anchors.centerIn: parent
                component: root.isConclusion ? gradientIcon : plainIcon
            }
        }
        Rectangle {
            visible: !root.isLast
            x: 9.5
            y: root.connectorAbove + 20
            width: 1
            height: Math.max(0, root.height - y)
            color: root.withAlpha(Theme.secondary, 0.4)
        }
    }

    Column {
        id: textColumn
        x: 30
        width: root.width - 30
        topPadding: root.topPadding
        bottomPadding: root.bottomPadding
        spacing: 6

        // Label area: as large as the final label from the start.
        Item {
            objectName: "labelArea"
            width: textColumn.width
            implicitHeight: labelSizing.implicitHeight

            Text {
                id: labelSizing
                width: parent.width
                visible: false
                text: root.label
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: root.labelFont
            }
            Text {
                objectName: "listeningLabel"
                visible: root.isListening
                width: parent.width
                text: root.label
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: root.labelFont
                color: root.withAlpha(Theme.primary, root.stepState === "active" ? 0.9 : 0.85)
            }
            Text {
                objectName: "thinkingPhrase"
                visible: !root.isListening && opacity > 0
                width: parent.width
                text: ReasoningStyle.thinkingPhraseFor(Texts.language, root.kind, root.label)
                textFormat: Text.PlainText
                font: root.labelFont
                color: Theme.secondary
                opacity: entrance.labelRevealed ? 0 : 1
                Behavior on opacity { enabled: root.animated; NumberAnimation { duration: 350; easing.type: Easing.OutQuad } }
            }
            // The label of any step but a listening one: in its verdict's gradient for a
            // conclusion, streamed word by word otherwise.
            PartSlot {
                width: parent.width
                fillWidth: true
                active: !root.isListening
                component: root.isConclusion ? conclusionLabel : revealedLabel
            }
        }

        // Detail: streamed the first time, then drawn static.
        PartSlot {
            readonly property bool streamingNow: entrance.hasDetail && entrance.showDetail && entrance.shouldStream
                                                 && !entrance.detailStreamComplete
            active: streamingNow
            visible: streamingNow
            width: textColumn.width
            fillWidth: true
            component: StreamingDetail {
                objectName: "streamingDetail"
                fullText: root.showsDetail ? root.detail : ""
                kind: root.kind
                keywords: root.keywords
                keywordPalette: root.keywordPalette
                accentColor: root.accentColor
                animateGradients: root.animateGradients
                play: true
                onCompleted: entrance.finishDetailStream()
            }
        }
        PartSlot {
            readonly property bool detailShown: root.showsDetail && entrance.showDetail
                                                && !(entrance.shouldStream && !entrance.detailStreamComplete)
            active: detailShown
            visible: detailShown
            width: textColumn.width
            fillWidth: true
            component: StepDetail {
                objectName: "staticDetail"
                fullText: root.detail
                kind: root.kind
                keywords: root.keywords
                keywordPalette: root.keywordPalette
                accentColor: root.accentColor
                animateGradients: root.animateGradients
                opacity: root.stepState === "pending" ? 0.5 : 1
            }
        }

        PartSlot {
            active: root.citations.length > 0
            visible: active
            component: CitationPillRow {
                topPadding: 4
                citations: root.citations
                opacity: entrance.showCitations ? 1 : 0
                enabled: entrance.showCitations
                Behavior on opacity { enabled: root.animated; NumberAnimation { duration: 300; easing.type: Easing.OutQuad } }
            }
        }

        PartSlot {
            active: root.reasoning.length > 0
            visible: active
            width: textColumn.width
            fillWidth: true
            component: InlineReasoning {
                topPadding: 6
                reasoning: root.reasoning
                stepKind: root.kind
                isActive: root.stepState === "active"
                opacity: entrance.showDetail ? 1 : 0
                enabled: entrance.showDetail
            }
        }
    }

    // The parts a row chooses between by its step's kind.
    Component {
        id: plainIcon
        SymbolImage {
            id: icon
            objectName: "stepIcon"
            symbol: ReasoningStyle.stepSymbol(root.kind, root.verdict, root.stepState)
            pointSize: 11
            font.weight: Font.Medium
            color: root.stepState === "pending" ? Theme.secondary
                 : root.stepState === "active" ? Theme.primary : root.withAlpha(Theme.primary, 0.85)
            transform: Translate { id: bounceShift }
            // The icon bounces once, when the label it stands for is revealed.
            readonly property bool labelShown: entrance.labelRevealed
            onLabelShownChanged: if (icon.labelShown && root.animated && entrance.shouldStream && !root.isListening) bounce.restart()
            SequentialAnimation {
                id: bounce
                NumberAnimation { target: bounceShift; property: "y"; to: -3; duration: 120; easing.type: Easing.OutQuad }
                NumberAnimation { target: bounceShift; property: "y"; to: 0; duration: 180; easing.type: Easing.OutBounce }
            }
        }
    }
    Component {
        id: gradientIcon
        GradientText {
            objectName: "gradientIcon"
            wrap: false
            text: Icons.glyph(ReasoningStyle.stepSymbol(root.kind, root.verdict, root.stepState))
            font: Qt.font({ family: Icons.fontFamily, pixelSize: 13 * 1.2 })
            palette: ReasoningStyle.iconPalette(root.kind, root.verdict)
            animate: entrance.iconBurst
        }
    }
    Component {
        id: conclusionLabel
        GradientText {
            objectName: "conclusionLabel"
            visible: entrance.labelRevealed
            text: root.label
            font: root.labelFont
            palette: ReasoningStyle.verdictPalette(root.verdict)
            animate: root.animateGradients
            opacity: entrance.labelRevealed ? 1 : 0
            Behavior on opacity { enabled: root.animated; NumberAnimation { duration: 350; easing.type: Easing.OutQuad } }
            Accessible.role: Accessible.StaticText
            Accessible.name: root.label
        }
    }
    Component {
        id: revealedLabel
        StreamingLabel {
            objectName: "revealedLabel"
            visible: entrance.labelRevealed
            text: root.label
            font: root.labelFont
            color: root.withAlpha(Theme.primary, 0.9)
            streaming: entrance.shouldStream
            play: entrance.labelRevealed
            opacity: entrance.labelRevealed ? 1 : 0
            Behavior on opacity { enabled: root.animated; NumberAnimation { duration: 350; easing.type: Easing.OutQuad } }
        }
    }
}
