// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import VELQ.Kit
import VELQ.Live

// One live insight as a card, the delegate of the insight lists: on a soft rounded
// background, padded 8 pt at the sides and 5 pt above and below, a header with its title,
// verdict badge and age, then either its reasoning chain or, for an insight without steps,
// its body, quote, reasoning and citation pills. A card with steps shows a shimmering
// working title until its chain releases the verdict. Entrance and reveal play once per run
// (InsightCardState). Only the newest card's steps are reported to the list.
// What the card shows comes worked out from its list (InsightCardContent), so that its
// bindings read properties (fonts included, each given whole). A card makes only the parts
// its insight shows, so that a new card in a long list costs little: each part that may
// come and go is made into its place from one of the components below when the card is
// made, and made again only when the card gets other content (the working title also when
// the verdict comes out); the menu, the focus ring and the entrance and reveal animations
// are made when first used, the components of the parts a card with steps uses, and those
// of the details of a card without (InsightCardDetails), only when the card first wants
// one, and the plain texts take their selection layer when the pointer first comes over
// the card. A list may reuse its cards (reuseItems): a card put aside lets its parts go and
// rests (its animations end, its chain stops); taken up again, it starts over as the card
// of its new insight.
//
//   ListView {
//       model: panel.insights          // InsightListModel: card, isNewest, ageText
//       reuseItems: true
//       delegate: InsightCard {}
//   }
FocusScope {
    id: root

    required property int index
    required property InsightCardContent card
    required property bool isNewest
    required property string ageText

    // The list's model (InsightListModel), for the copy actions and the step rule.
    function rows(): InsightListModel {
        return root.ListView.view ? root.ListView.view.model as InsightListModel : null
    }

    readonly property alias revealState: cardState
    readonly property bool showsWorkingTitle: root.card.hasSteps && !cardState.verdictRevealed
    // Shown together with the real title.
    readonly property bool badgeShown: !root.showsWorkingTitle
    readonly property string shownAge: root.isNewest ? liveAge.text : root.ageText
    // The newest card's age ticks and its chain and gradients move; a card its list has put
    // aside for reuse does neither.
    property bool pooled: false
    readonly property bool live: root.isNewest && !root.pooled

    // A card put aside answers to no insight's name until it is taken up again.
    objectName: root.pooled ? "" : "insightCard:" + root.card.insightId
    width: root.ListView.view ? root.ListView.view.width : 0
    implicitHeight: column.implicitHeight + 10
    activeFocusOnTab: true
    Accessible.role: Accessible.ListItem
    Accessible.name: (root.showsWorkingTitle ? root.card.workingTitle : root.card.title) + ", " + root.shownAge
    Accessible.description: root.card.body

    // The context menu, made the first time it is asked for.
    property Menu contextMenu: null
    function openMenu(x: real, y: real): void {
        if (!root.contextMenu)
            root.contextMenu = root.otherPart("menu").createObject(root) as Menu
        root.contextMenu.popup(root, x, y)
    }

    InsightCardState {
        id: cardState
        insightId: root.card.insightId
        chainLive: root.live
        // Only the newest card's steps move the list.
        onChainStepRevealed: if (root.isNewest) root.rows()?.noteNewestStepRevealed()
        onChainShownChanged: if (root.partsMade) root.showChain()
    }
    LiveElapsedText {
        id: liveAge
        since: root.card.timestamp
        running: root.live
    }

    Component.onCompleted: root.begin()
    ListView.onPooled: root.putAside()
    ListView.onReused: root.begin()

    // The card comes into its list: made, or taken up again for another insight.
    function begin(): void {
        // (Its state has taken up the new insight with the card: see InsightCardState.)
        root.pooled = false
        // A card seen before in this run is drawn complete; a new one fades in while rising.
        if (!cardState.appeared)
            root.entrance = entranceComponent.createObject(root) as Item
        root.makeParts()
        root.partsMade = true
        // A chain already played in another window shows its verdict while it is made: the
        // working title made just before it gives way at once.
        if (root.workingTitleItem && !root.showsWorkingTitle)
            root.workingTitleItem = root.remake(root.workingTitleItem, null, titleSlot)
        cardState.appear()
    }
    // The list puts the card aside for reuse: its animations end where they were going, its
    // parts go (its chain stops), and its menu closes.
    function putAside(): void {
        root.pooled = true
        root.partsMade = false
        root.settle(root.entrance)
        root.entrance = null
        root.settle(root.revealAnimation)
        root.revealAnimation = null
        root.dropParts()
        if (root.contextMenu)
            root.contextMenu.close()
    }
    // Ends the tweens of @p animation at their end values and lets it go.
    function settle(animation: Item): void {
        if (!animation)
            return
        const tweens = animation.children
        for (let i = 0; i < tweens.length; ++i)
            (tweens[i] as ClockTween).complete()
        animation.destroy()
    }

    // The parts made into the card's slots (none while the card is put aside), and their
    // making.
    property bool partsMade: false
    property Item workingTitleItem: null
    property Item chainItem: null
    property Item detailsItem: null
    // Another insight's content (a translation) comes with the parts it shows.
    onCardChanged: {
        if (!root.partsMade)
            return
        root.dropParts()
        root.makeParts()
    }

    // Makes the parts the card's insight shows into its empty slots.
    function makeParts(): void {
        const card = root.card
        const details = !card.hasSteps
        root.workingTitleItem = root.remake(null, root.showsWorkingTitle ? root.stepPart("workingTitle") : null, titleSlot)
        // A follow-up, or a body with keywords, is drawn in its gradient.
        if (card.showsBody)
            (card.bodyInGradient ? gradientBody : plainBody).createObject(bodySlot)
        if (details && card.hasCitation)
            root.otherPart("citationLine").createObject(bodySlot)
        // A card shows either its chain or, without steps, its details (quote, reasoning,
        // pills) under the header. The chain's reveal starts here; its view is made once a
        // step is out (at once for a chain played before).
        if (card.hasSteps)
            cardState.startChain(card.steps)
        root.showChain()
        root.detailsItem = root.remake(null, details ? root.otherPart("details") : null, column)
    }
    // Lets the parts made into the card's slots go, its chain with them.
    function dropParts(): void {
        root.workingTitleItem = root.remake(root.workingTitleItem, null, titleSlot)
        root.clear(bodySlot)
        root.chainItem = root.remake(root.chainItem, null, column)
        root.detailsItem = root.remake(root.detailsItem, null, column)
        cardState.dropChain()
    }
    // The view keeps the chain it was made for: one made for an earlier content, on its way
    // out, does not take up the next.
    function showChain(): void {
        if (!root.chainItem && root.card.hasSteps && cardState.chainShown)
            root.chainItem = root.stepPart("chain").createObject(column, { chain: cardState.chain }) as Item
    }
    // Replaces @p old (if any) by an item of @p part (if any) in @p slot.
    function remake(old: Item, part: var, slot: Item): Item {
        if (old) {
            old.parent = null
            old.destroy()
        }
        if (!part)
            return null
        return (part as Component).createObject(slot) as Item
    }
    function clear(slot: Item): void {
        while (slot.children.length > 0) {
            const old = slot.children[0]
            old.parent = null
            old.destroy()
        }
    }

    // The plain texts become selectable once the pointer comes over the card.
    HoverHandler {
        id: pointer
    }

    // The focus ring of a card reached by keyboard, made the first time the card has focus.
    property Item focusRing: null
    onActiveFocusChanged: if (root.activeFocus && !root.focusRing) root.focusRing = root.otherPart("focusRing").createObject(root) as Item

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

    // The entrance of a card shown for the first time: it fades in while rising 4 pt (its
    // background stays).
    property Item entrance: null
    // Paced by the interface's clock: a window full of cards draws each frame whole.
    Component {
        id: entranceComponent
        Item {
            ClockTween { target: column; property: "opacity"; from: 0; to: 1; duration: 300; easing: Easing.OutQuad; running: true }
            ClockTween { target: column; property: "y"; from: 9; to: 5; duration: 300; easing: Easing.OutQuad; running: true }
        }
    }

    // The verdict's release (and, should the card get steps again, its return): the title
    // fades in while the badge fades and springs to its size. Made when the title slot
    // changes, which only a card with steps does.
    property Item revealAnimation: null
    onShowsWorkingTitleChanged: {
        if (!root.partsMade)
            return
        root.workingTitleItem = root.remake(root.workingTitleItem, root.showsWorkingTitle ? root.stepPart("workingTitle") : null, titleSlot)
        if (root.revealAnimation)
            root.revealAnimation.destroy()
        root.revealAnimation = root.stepPart("reveal").createObject(root)
    }


    // The background of the card, drawn by the list under it.
    Rectangle {
        visible: !root.pooled
        x: 8
        y: 5
        width: column.width
        height: column.height
        radius: 12
        color: Theme.quaternaryFill
    }

    Column {
        id: column
        objectName: "cardContent"
        x: 8
        y: 5
        width: root.width - 16
        spacing: 0

        // Header: title, badge, age; for an insight without steps, its body and citation.
        Column {
            x: 16
            width: parent.width - 32
            topPadding: 14
            // Until its chain's first step is out, a card with steps keeps the room under the
            // header that the chain's own bottom padding takes once it is made.
            bottomPadding: root.card.hasSteps && !root.chainItem ? 28 : 14
            spacing: 5

            Item {
                width: parent.width
                implicitHeight: Math.max(titleSlot.height, ageLabel.implicitHeight)

                Item {
                    id: titleSlot
                    width: Math.max(0, parent.width - badge.width - ageLabel.implicitWidth - 24)
                    // The working title is made into the slot only while it is shown.
                    height: root.showsWorkingTitle ? (root.workingTitleItem ? root.workingTitleItem.implicitHeight : 0)
                                                   : titleText.implicitHeight
                    SelectableText {
                        id: titleText
                        objectName: "cardTitle"
                        width: parent.width
                        visible: !root.showsWorkingTitle && !root.pooled
                        selectable: pointer.hovered
                        // Laid out once it is shown: a new card with steps shows its
                        // working title for the seconds its chain plays.
                        text: root.showsWorkingTitle ? "" : root.card.title
                        font: root.card.titleFont
                        color: Theme.primary
                    }
                }

                Rectangle {
                    id: badge
                    objectName: "verdictBadge"
                    visible: root.card.hasVerdict && !root.pooled
                    x: titleSlot.x + Math.min(titleSlot.width, root.showsWorkingTitle
                                                               ? (root.workingTitleItem ? root.workingTitleItem.implicitWidth : 0)
                                                               : titleText.contentWidth) + 8
                    y: 2
                    // The symbol and the label side by side, 4 pt apart, padded 8 pt by 3 pt.
                    width: root.card.hasVerdict ? badgeSymbol.implicitWidth + 4 + badgeLabelText.implicitWidth + 16 : 0
                    height: Math.max(badgeSymbol.implicitHeight, badgeLabelText.implicitHeight) + 6
                    radius: height / 2
                    color: root.card.badgeFill
                    border.width: Motion.reduceTransparency ? 0 : 1
                    border.color: Theme.glassBorder
                    opacity: root.badgeShown ? 1 : 0
                    scale: root.badgeShown ? 1 : 0.5
                    Accessible.role: Accessible.StaticText
                    Accessible.name: root.card.badgeLabel

                    // Decorative (the badge is read out by its label): a text without
                    // accessibility properties is not read out.
                    // Its words are laid out once the badge starts to show (its release).
                    Text {
                        id: badgeSymbol
                        x: 8
                        y: Math.round((badge.height - badgeSymbol.height) / 2)
                        text: badge.opacity > 0 ? root.card.badgeGlyph : ""
                        textFormat: Text.PlainText
                        font: root.card.badgeSymbolFont
                        color: root.card.badgeInk
                        verticalAlignment: Text.AlignVCenter
                        horizontalAlignment: Text.AlignHCenter
                    }
                    Text {
                        id: badgeLabelText
                        objectName: "verdictLabel"
                        x: badgeSymbol.x + badgeSymbol.width + 4
                        y: Math.round((badge.height - badgeLabelText.height) / 2)
                        text: badge.opacity > 0 ? root.card.badgeLabel : ""
                        textFormat: Text.PlainText
                        font: root.card.badgeFont
                        color: root.card.badgeInk
                    }
                }

                Text {
                    id: ageLabel
                    objectName: "ageLabel"
                    visible: !root.pooled
                    x: parent.width - ageLabel.width
                    y: 3
                    text: root.shownAge
                    textFormat: Text.PlainText
                    font: root.card.smallFont
                    color: Theme.secondary
                }
            }

            // The body and the citation line of an insight without steps.
            Column {
                id: bodySlot
                visible: !root.card.hasSteps
                width: parent.width
                spacing: 4
            }
        }

        // The reasoning chain of an insight with steps, or the details of one without, are
        // made here, under the header.
    }

    // The body texts the body slot chooses between: in the gradient when there are keywords
    // (or for a follow-up's body), plain and selectable otherwise.
    Component {
        id: gradientBody
        GradientText {
            objectName: "gradientBody"
            width: bodySlot.width
            text: root.card.body
            font: root.card.bodyFont
            highlightKeywords: root.card.bodyHighlightsKeywords
            keywords: root.card.bodyKeywords
            palette: root.card.bodyPalette
            plainColor: root.card.bodyColor
            animate: root.live
        }
    }
    Component {
        id: plainBody
        SelectableText {
            objectName: "plainBody"
            width: bodySlot.width
            text: root.card.body
            selectable: pointer.hovered
            font: root.card.plainBodyFont
            color: root.card.bodyColor
        }
    }
    // The parts only a card with steps uses (its working title, its chain and the verdict's
    // reveal), and those a card uses now and then (its menu, its focus ring, its citation
    // line, the details of a card without steps): each group is made the first time one of
    // its parts is wanted, so that a card that never wants them carries none of their
    // components.
    property QtObject stepParts: null
    property QtObject otherParts: null
    function stepPart(name: string): Component {
        if (!root.stepParts)
            root.stepParts = stepPartsComponent.createObject(root)
        return root.stepParts[name] as Component
    }
    function otherPart(name: string): Component {
        if (!root.otherParts)
            root.otherParts = otherPartsComponent.createObject(root)
        return root.otherParts[name] as Component
    }
    Component {
        id: stepPartsComponent
        QtObject {
            readonly property Component workingTitle: Component {
                ShimmerText {
                    objectName: "workingTitle"
                    text: root.card.workingTitle
                    duration: 2.5
                    font: root.card.titleFont
                    color: Theme.secondary
                }
            }
            readonly property Component chain: Component {
                ReasoningChain {
                    objectName: "cardChain"
                    x: 16
                    width: column.width - 32
                    height: implicitHeight + 14
                    accentColor: root.card.typeColor
                    verdict: root.card.verdict
                    keywordPalette: root.card.verdictPalette
                    animateGradients: root.live
                }
            }
            readonly property Component reveal: Component {
                Item {
                    ClockTween {
                        target: titleText; property: "opacity"; from: 0; to: 1; duration: 250
                        running: !root.showsWorkingTitle
                    }
                    ClockTween {
                        target: badge; property: "opacity"; to: root.showsWorkingTitle ? 0 : 1; duration: 400; easing: Easing.OutCubic
                        running: true
                    }
                    ClockTween {
                        target: badge; property: "scale"; to: root.showsWorkingTitle ? 0.5 : 1; spring: 4; damping: 0.8; epsilon: 0.01
                        running: true
                    }
                }
            }
        }
    }
    Component {
        id: otherPartsComponent
        QtObject {
            readonly property Component menu: Component {
                KitMenu {
                    objectName: "insightCardMenu"
                    KitMenuItem {
                        objectName: "copyInsightItem"
                        text: Texts.pick("Copy Insight", "Скопировать инсайт")
                        Accessible.name: text
                        onTriggered: root.rows()?.copyInsight(root.index)
                    }
                    KitMenuItem {
                        objectName: "copyQuoteItem"
                        text: Texts.pick("Copy Quote", "Скопировать цитату")
                        visible: root.card.hasQuote
                        height: visible ? implicitHeight : 0
                        Accessible.name: text
                        onTriggered: root.rows()?.copyQuote(root.index)
                    }
                }
            }
            readonly property Component focusRing: Component {
                Rectangle {
                    x: column.x
                    y: column.y
                    width: column.width
                    height: column.height
                    radius: 12
                    color: "transparent"
                    border.width: root.activeFocus ? 2 : 0
                    border.color: Theme.appTeal
                }
            }
            readonly property Component citationLine: Component {
                SelectableText {
                    objectName: "citationLine"
                    width: bodySlot.width
                    text: root.card.citation
                    selectable: pointer.hovered
                    font: root.card.smallFont
                    color: Theme.secondary
                }
            }
            readonly property Component details: Component {
                InsightCardDetails {
                    x: 37
                    width: column.width - 37 - 16
                    card: root.card
                    isNewest: root.live
                    selectable: pointer.hovered
                }
            }
        }
    }
}
