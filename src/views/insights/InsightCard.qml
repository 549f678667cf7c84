// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import VELQ

// One live insight as a card: a header with its title, verdict badge and age, then either
// its reasoning chain or, for an insight without steps, its body, quote, reasoning and
// citation pills. A card with steps shows a shimmering working title until its chain
// releases the verdict. Entrance and reveal play once per run (InsightCardState).
// A card makes only the parts its insight shows, so that a new card in a long list costs
// little: each part that may come and go is made into its slot from one of the components
// below, and made again only when what the part should be changes; the menu, the focus ring
// and the entrance and reveal animations are made when first used, and the plain texts take
// their selection layer when the pointer first comes over the card.
//
//   InsightCard {
//       width: …
//       insightId: …; insightType: …; title: …; body: …   // the roles of InsightListModel
//       isNewest: …
//       onStepRevealed: …          // the panel keeps the newest card in view
//       onCopyInsightRequested: …; onCopyQuoteRequested: …
//   }
FocusScope {
    id: root

    property string insightId
    property string insightType: "flag"
    property string title
    property string body
    property string verdict
    property string verdictPalette
    property bool hasSteps: false
    property var steps: []
    property string quote
    property bool hasQuote: false
    property string reasoning
    property bool hasReasoning: false
    property string citation
    property bool hasCitation: false
    property var citationPill: ({})
    property var referencePills: []
    property var keywords: []
    property date timestamp
    property bool isNewest: false
    property string ageText

    signal stepRevealed()
    signal copyInsightRequested()
    signal copyQuoteRequested()

    readonly property alias revealState: cardState
    readonly property color typeColor: root.insightType === "followUp" ? Theme.appTeal
                                     : root.insightType === "contradiction" ? Theme.red
                                     : root.insightType === "resumeMatch" ? Theme.purple : Theme.orange
    // Read only while it is shown (a card with steps, before its verdict).
    function workingTitle(): string {
        return root.insightType === "followUp" ? Texts.pick("Analyzing…", "Анализ…")
             : root.insightType === "contradiction" ? Texts.pick("Checking Claim…", "Проверка утверждения…")
             : root.insightType === "resumeMatch" ? Texts.pick("Verifying Resume…", "Проверка резюме…")
             : Texts.pick("Flagging Moment…", "Отмечаем момент…")
    }
    readonly property bool showsWorkingTitle: root.hasSteps && !cardState.verdictRevealed
    // Shown together with the real title.
    readonly property bool badgeShown: !root.showsWorkingTitle
    readonly property color badgeColor: root.verdict === "confirmed" ? Theme.green
                                      : root.verdict === "mismatch" ? Theme.pink : Theme.orange
    readonly property string badgeLabel: root.verdict === "confirmed" ? Texts.catalogue("Match")
                                       : root.verdict === "mismatch" ? Texts.catalogue("Mismatch") : Texts.catalogue("Check")
    readonly property string shownAge: root.isNewest ? liveAge.text : root.ageText

    objectName: "insightCard:" + root.insightId
    implicitHeight: column.implicitHeight
    activeFocusOnTab: true
    Accessible.role: Accessible.ListItem
    Accessible.name: (root.showsWorkingTitle ? root.workingTitle() : root.title) + ", " + root.shownAge
    Accessible.description: root.body

    // The context menu, made the first time it is asked for.
    property Menu contextMenu: null
    function openMenu(x: real, y: real): void {
        if (!root.contextMenu)
            root.contextMenu = menuComponent.createObject(root) as Menu
        root.contextMenu.popup(root, x, y)
    }

    InsightCardState {
        id: cardState
        insightId: root.insightId
    }
    LiveElapsedText {
        id: liveAge
        since: root.timestamp
        running: root.isNewest
    }

    transform: Translate { id: entranceShift }
    Component.onCompleted: {
        // A card seen before in this run is drawn complete; a new one fades in while rising.
        if (!cardState.appeared)
            entranceComponent.createObject(root)
        root.partsMade = true
        if (root.workingTitlePart)
            root.workingTitlePart.createObject(workingTitleText)
        root.madeBodyParts = root.bodyParts
        for (const part of root.madeBodyParts) {
            if (part)
                (part as Component).createObject(bodySlot)
        }
        if (root.chainPart)
            root.chainPart.createObject(chainSlot)
        if (root.quotePart)
            root.quotePart.createObject(quoteText)
        if (root.reasoningPart)
            root.reasoningPart.createObject(reasoningSlot)
        if (root.citationPillPart)
            root.citationPillPart.createObject(citationPillItem)
        if (root.referencePills.length > 0)
            root.makeReferencePills()
        cardState.appear()
    }

    // What each slot holds: the components its parts are made from (null for none).
    readonly property Component workingTitlePart: root.showsWorkingTitle ? workingTitleComponent : null
    // A follow-up, or a body with keywords, is drawn in its gradient.
    readonly property bool bodyInGradient: root.insightType === "followUp" || root.keywords.length > 0
    readonly property var bodyParts: [
        !root.hasSteps && (root.bodyInGradient || root.body.length > 0) ? (root.bodyInGradient ? gradientBody : plainBody) : null,
        !root.hasSteps && root.hasCitation ? citationLineComponent : null
    ]
    readonly property Component chainPart: root.hasSteps ? chainComponent : null
    readonly property Component quotePart: !root.hasSteps && root.hasQuote ? (root.keywords.length > 0 ? quoteGradient : quotePlain) : null
    readonly property Component reasoningPart: !root.hasSteps && root.hasReasoning
                                                ? (root.keywords.length > 0 ? reasoningGradient : reasoningPlain) : null
    readonly property Component citationPillPart: root.hasCitation ? citationPillComponent : null
    property bool partsMade: false
    onWorkingTitlePartChanged: if (root.partsMade) root.makeParts(workingTitleText, [root.workingTitlePart])
    // The body's parts are made again only when they are to be made from other components.
    onBodyPartsChanged: {
        if (root.partsMade && (root.bodyParts[0] !== root.madeBodyParts[0] || root.bodyParts[1] !== root.madeBodyParts[1])) {
            root.makeParts(bodySlot, root.bodyParts)
            root.madeBodyParts = root.bodyParts
        }
    }
    property var madeBodyParts: []
    onChainPartChanged: if (root.partsMade) root.makeParts(chainSlot, [root.chainPart])
    onQuotePartChanged: if (root.partsMade) root.makeParts(quoteText, [root.quotePart])
    onReasoningPartChanged: if (root.partsMade) root.makeParts(reasoningSlot, [root.reasoningPart])
    onCitationPillPartChanged: if (root.partsMade) root.makeParts(citationPillItem, [root.citationPillPart])

    onReferencePillsChanged: if (root.partsMade) root.makeReferencePills()
    function makeReferencePills(): void {
        root.makeParts(referenceRow, [])
        for (const pill of root.referencePills)
            referencePillComponent.createObject(referenceRow, { citation: pill })
    }

    // Replaces what @p slot holds by one item of each component in @p parts, in order.
    function makeParts(slot: Item, parts: var): void {
        while (slot.children.length > 0) {
            const old = slot.children[0]
            old.parent = null
            old.destroy()
        }
        for (const part of parts) {
            if (part)
                (part as Component).createObject(slot)
        }
    }

    // The plain texts become selectable once the pointer comes over the card.
    HoverHandler {
        id: pointer
    }

    // The focus ring of a card reached by keyboard, made the first time the card has focus.
    property Item focusRing: null
    onActiveFocusChanged: if (root.activeFocus && !root.focusRing) root.focusRing = focusRingComponent.createObject(root) as Item
    Component {
        id: focusRingComponent
        Rectangle {
            width: root.width
            height: root.height
            radius: 12
            color: "transparent"
            border.width: root.activeFocus ? 2 : 0
            border.color: Theme.appTeal
        }
    }

    TapHandler {
        id: rightClick
        acceptedButtons: Qt.RightButton
        onTapped: root.openMenu(rightClick.point.position.x, rightClick.point.position.y)
    }
    Keys.onMenuPressed: root.openMenu(24, 24)
    Keys.onPressed: event => {
        if (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier)) {
            root.openMenu(24, 24)
            event.accepted = true
        }
    }

    // The entrance of a card shown for the first time: it fades in while rising 4 pt.
    Component {
        id: entranceComponent
        ParallelAnimation {
            running: true
            NumberAnimation { target: root; property: "opacity"; from: 0; to: 1; duration: 300; easing.type: Easing.OutQuad }
            NumberAnimation { target: entranceShift; property: "y"; from: 4; to: 0; duration: 300; easing.type: Easing.OutQuad }
        }
    }

    // The verdict's release (and, should the card get steps again, its return): the title
    // fades in while the badge fades and springs to its size. Made when the title slot
    // changes, which only a card with steps does.
    property QtObject revealAnimation: null
    onShowsWorkingTitleChanged: {
        if (!root.partsMade)
            return
        if (root.revealAnimation)
            root.revealAnimation.destroy()
        root.revealAnimation = revealComponent.createObject(root)
    }
    Component {
        id: revealComponent
        QtObject {
            readonly property NumberAnimation titleFade: NumberAnimation {
                target: titleText; property: "opacity"; from: 0; to: 1; duration: 250
                running: !root.showsWorkingTitle
            }
            readonly property NumberAnimation badgeFade: NumberAnimation {
                target: badge; property: "opacity"; to: root.showsWorkingTitle ? 0 : 1; duration: 400; easing.type: Easing.OutCubic
                running: true
            }
            readonly property SpringAnimation badgeSpring: SpringAnimation {
                target: badge; property: "scale"; to: root.showsWorkingTitle ? 0.5 : 1; spring: 4; damping: 0.8; epsilon: 0.01
                running: true
            }
        }
    }

    Component {
        id: menuComponent
        Menu {
            objectName: "insightCardMenu"
            MenuItem {
                objectName: "copyInsightItem"
                text: Texts.pick("Copy Insight", "Скопировать инсайт")
                Accessible.name: text
                onTriggered: root.copyInsightRequested()
            }
            MenuItem {
                objectName: "copyQuoteItem"
                text: Texts.pick("Copy Quote", "Скопировать цитату")
                visible: root.hasQuote
                height: visible ? implicitHeight : 0
                Accessible.name: text
                onTriggered: root.copyQuoteRequested()
            }
        }
    }

    Column {
        id: column
        width: root.width
        spacing: 0

        // Header: title, badge, age; for an insight without steps, its body and citation.
        Column {
            x: 16
            width: parent.width - 32
            topPadding: 14
            bottomPadding: 14
            spacing: 5

            Item {
                width: parent.width
                implicitHeight: Math.max(titleSlot.height, ageLabel.implicitHeight)

                Item {
                    id: titleSlot
                    width: Math.max(0, parent.width - badge.width - ageLabel.implicitWidth - 24)
                    height: root.showsWorkingTitle ? workingTitleText.implicitHeight : titleText.implicitHeight

                    // Made only while shown.
                    Column {
                        id: workingTitleText
                        visible: root.showsWorkingTitle
                    }
                    SelectableText {
                        id: titleText
                        objectName: "cardTitle"
                        width: parent.width
                        visible: !root.showsWorkingTitle
                        selectable: pointer.hovered
                        text: root.title
                        font.pixelSize: Theme.title3.pixelSize
                        font.weight: Font.DemiBold
                        color: Theme.primary
                    }
                }

                Rectangle {
                    id: badge
                    objectName: "verdictBadge"
                    visible: root.verdict.length > 0
                    x: titleSlot.x + Math.min(titleSlot.width, root.showsWorkingTitle ? workingTitleText.implicitWidth
                                                                                     : titleText.contentWidth) + 8
                    y: 2
                    // The symbol and the label side by side, 4 pt apart, padded 8 pt by 3 pt.
                    width: visible ? badgeSymbol.implicitWidth + 4 + badgeLabelText.implicitWidth + 16 : 0
                    height: Math.max(badgeSymbol.implicitHeight, badgeLabelText.implicitHeight) + 6
                    radius: height / 2
                    color: Qt.rgba(root.badgeColor.r, root.badgeColor.g, root.badgeColor.b, 0.08)
                    border.width: Motion.reduceTransparency ? 0 : 1
                    border.color: Theme.glassBorder
                    opacity: root.badgeShown ? 1 : 0
                    scale: root.badgeShown ? 1 : 0.5
                    Accessible.role: Accessible.StaticText
                    Accessible.name: root.badgeLabel

                    SymbolImage {
                        id: badgeSymbol
                        x: 8
                        y: Math.round((badge.height - badgeSymbol.height) / 2)
                        symbol: root.verdict === "confirmed" ? "checkmark" : root.verdict === "mismatch" ? "xmark" : "questionmark"
                        pointSize: 10
                        font.bold: true
                        color: Qt.rgba(root.badgeColor.r, root.badgeColor.g, root.badgeColor.b, 0.8)
                    }
                    Text {
                        id: badgeLabelText
                        objectName: "verdictLabel"
                        x: badgeSymbol.x + badgeSymbol.width + 4
                        y: Math.round((badge.height - badgeLabelText.height) / 2)
                        text: root.badgeLabel
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.subheadline.pixelSize
                        font.weight: Font.Medium
                        color: Qt.rgba(root.badgeColor.r, root.badgeColor.g, root.badgeColor.b, 0.8)
                    }
                }

                Text {
                    id: ageLabel
                    objectName: "ageLabel"
                    x: parent.width - ageLabel.width
                    y: 3
                    text: root.shownAge
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.subheadline.pixelSize
                    color: Theme.secondary
                }
            }

            // The body and the citation line of an insight without steps.
            Column {
                id: bodySlot
                visible: !root.hasSteps
                width: parent.width
                spacing: 4
            }
        }

        // The reasoning chain of an insight with steps.
        Column {
            id: chainSlot
            width: parent.width
        }

        // The details of an insight without steps.
        Column {
            objectName: "cardDetails"
            visible: !root.hasSteps
            x: 37
            width: parent.width - 37 - 16
            bottomPadding: 16
            spacing: 10

            Item {
                objectName: "quoteRow"
                visible: root.hasQuote
                width: parent.width
                implicitHeight: quoteText.implicitHeight

                Rectangle {
                    width: 3
                    height: parent.height
                    radius: 1.5
                    color: Qt.rgba(root.typeColor.r, root.typeColor.g, root.typeColor.b, 0.6)
                }
                // Keywords are drawn in the verdict's gradient.
                Column {
                    id: quoteText
                    x: 13
                    width: parent.width - 13
                }
            }

            Column {
                id: reasoningSlot
                objectName: "reasoningBlock"
                visible: root.hasReasoning
                width: parent.width
            }

            Item {
                objectName: "citationRow"
                width: parent.width
                height: Math.max(referenceRow.implicitHeight, citationPillItem.implicitHeight) + 2
                visible: root.referencePills.length > 0 || root.hasCitation

                // One pill per reference, in order (made into the row by makeReferencePills).
                Row {
                    id: referenceRow
                    objectName: "referencePills"
                    y: 2
                    spacing: 4
                    visible: root.referencePills.length > 0
                }
                Row {
                    id: citationPillItem
                    anchors.right: parent.right
                    y: 2
                }
            }
        }
    }

    // The texts the slots above choose between: in the gradient when there are keywords
    // (or for a follow-up's body), plain and selectable otherwise.
    Component {
        id: gradientBody
        GradientText {
            objectName: "gradientBody"
            width: parent ? parent.width : 0
            text: root.body
            font: Qt.font({ family: Theme.body.family, pixelSize: Theme.body.pixelSize,
                            weight: root.insightType === "followUp" ? Font.Medium : Font.Normal })
            highlightKeywords: root.insightType !== "followUp"
            keywords: root.insightType === "followUp" ? [] : root.keywords
            palette: root.insightType === "followUp" ? "" : root.verdictPalette
            plainColor: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.85)
            animate: root.isNewest
        }
    }
    Component {
        id: plainBody
        SelectableText {
            objectName: "plainBody"
            width: parent ? parent.width : 0
            text: root.body
            selectable: pointer.hovered
            font.pixelSize: Theme.body.pixelSize
            color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.85)
        }
    }
    Component {
        id: quoteGradient
        GradientText {
            objectName: "quoteGradient"
            width: parent ? parent.width : 0
            text: root.quote
            font: Qt.font({ family: Theme.body.family, pixelSize: Theme.body.pixelSize, italic: true })
            highlightKeywords: true
            keywords: root.keywords
            palette: root.verdictPalette
            plainColor: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.85)
            animate: root.isNewest
        }
    }
    Component {
        id: quotePlain
        SelectableText {
            objectName: "quoteText"
            width: parent ? parent.width : 0
            text: root.quote
            selectable: pointer.hovered
            font.pixelSize: Theme.body.pixelSize
            font.italic: true
            color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.85)
        }
    }
    Component {
        id: reasoningGradient
        GradientText {
            width: parent ? parent.width : 0
            text: root.reasoning
            font: Theme.body
            highlightKeywords: true
            keywords: root.keywords
            palette: root.verdictPalette
            plainColor: Theme.secondary
            animate: root.isNewest
        }
    }
    Component {
        id: reasoningPlain
        SelectableText {
            objectName: "reasoningText"
            width: parent ? parent.width : 0
            text: root.reasoning
            selectable: pointer.hovered
            font.pixelSize: Theme.body.pixelSize
            color: Theme.secondary
        }
    }
    Component {
        id: workingTitleComponent
        ShimmerText {
            objectName: "workingTitle"
            text: root.workingTitle()
            duration: 2.5
            font: Qt.font({ family: Theme.title3.family, pixelSize: Theme.title3.pixelSize, weight: Font.DemiBold })
            color: Theme.primary
        }
    }
    Component {
        id: citationLineComponent
        SelectableText {
            objectName: "citationLine"
            width: parent ? parent.width : 0
            text: root.citation
            selectable: pointer.hovered
            font.pixelSize: Theme.subheadline.pixelSize
            color: Theme.secondary
        }
    }
    Component {
        id: chainComponent
        ReasoningChain {
            objectName: "cardChain"
            x: 16
            width: parent ? parent.width - 32 : 0
            height: implicitHeight + 14
            steps: root.steps
            isLive: root.isNewest
            accentColor: root.typeColor
            verdict: root.verdict
            keywordPalette: root.verdictPalette
            animateGradients: root.isNewest
            onStepRevealed: root.stepRevealed()
            onVerdictRevealed: cardState.revealVerdict()
        }
    }
    Component {
        id: referencePillComponent
        CitationPill {
            id: referencePill
            objectName: "citation:" + referencePill.source
            y: Math.round((referenceRow.height - referencePill.height) / 2)
        }
    }
    Component {
        id: citationPillComponent
        CitationPill {
            objectName: "citationPill"
            citation: root.citationPill
        }
    }
}
