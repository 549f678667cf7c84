// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import VELQ.Kit
import VELQ.Live

// The details of an insight without reasoning steps, under its card's header: its quote
// (keywords in the verdict's gradient, a bar in the verdict's colour beside it), its
// reasoning, and its reference pills with the citation's pill at the end. A card makes
// them only for such an insight (a card with steps shows its chain instead and carries
// none of this), and makes them again when it gets other content; each part is made into
// its place here once, as the insight shows it.
//
//   InsightCardDetails { card: root.card; isNewest: root.isNewest; selectable: pointer.hovered }
Column {
    id: root

    required property InsightCardContent card
    required property bool isNewest
    // The plain texts take their selection layer while the pointer is over the card.
    property bool selectable: false

    objectName: "cardDetails"
    bottomPadding: 16
    spacing: 10

    property Item quoteItem: null
    property Item citationPillItem: null

    Component.onCompleted: {
        const card = root.card
        if (card.hasQuote)
            root.quoteItem = (card.hasKeywords ? quoteGradient : quotePlain).createObject(quoteRow) as Item
        if (card.hasReasoning)
            (card.hasKeywords ? reasoningGradient : reasoningPlain).createObject(reasoningSlot)
        if (card.hasCitation)
            root.citationPillItem = citationPill.createObject(citationRow) as Item
        // One pill per reference, in order.
        if (card.hasReferencePills) {
            for (const pill of card.referencePills)
                referencePill.createObject(referenceRow, { pill: pill })
        }
    }

    Item {
        id: quoteRow
        objectName: "quoteRow"
        visible: root.card.hasQuote
        width: parent.width
        implicitHeight: root.quoteItem ? root.quoteItem.implicitHeight : 0

        Rectangle {
            width: 3
            height: parent.height
            radius: 1.5
            color: root.card.quoteBarColor
        }
        // The quote, made here at 13 pt (keywords in the verdict's gradient).
    }

    Column {
        id: reasoningSlot
        objectName: "reasoningBlock"
        visible: root.card.hasReasoning
        width: parent.width
    }

    Item {
        id: citationRow
        objectName: "citationRow"
        width: parent.width
        height: Math.max(referenceRow.implicitHeight, root.citationPillItem ? root.citationPillItem.implicitHeight : 0) + 2
        visible: root.card.showsCitationRow

        // One pill per reference, in order, and the citation's pill at the end.
        Row {
            id: referenceRow
            objectName: "referencePills"
            y: 2
            spacing: 4
            visible: root.card.hasReferencePills
        }
    }

    // The texts the slots above choose between: in the gradient when there are keywords,
    // plain and selectable otherwise.
    Component {
        id: quoteGradient
        GradientText {
            objectName: "quoteGradient"
            x: 13
            width: quoteRow.width - 13
            text: root.card.quote
            font: root.card.quoteFont
            highlightKeywords: true
            keywords: root.card.keywords
            palette: root.card.verdictPalette
            plainColor: root.card.bodyColor
            animate: root.isNewest
        }
    }
    Component {
        id: quotePlain
        SelectableText {
            objectName: "quoteText"
            x: 13
            width: quoteRow.width - 13
            text: root.card.quote
            selectable: root.selectable
            font: root.card.plainQuoteFont
            color: root.card.bodyColor
        }
    }
    Component {
        id: reasoningGradient
        GradientText {
            width: reasoningSlot.width
            text: root.card.reasoning
            font: Theme.body
            highlightKeywords: true
            keywords: root.card.keywords
            palette: root.card.verdictPalette
            plainColor: Theme.secondary
            animate: root.isNewest
        }
    }
    Component {
        id: reasoningPlain
        SelectableText {
            objectName: "reasoningText"
            width: reasoningSlot.width
            text: root.card.reasoning
            selectable: root.selectable
            font: root.card.plainBodyFont
            color: Theme.secondary
        }
    }
    Component {
        id: referencePill
        InsightPill {
            id: pill
            objectName: "citation:" + pill.pill.source
            y: Math.round((referenceRow.height - pill.height) / 2)
        }
    }
    Component {
        id: citationPill
        InsightPill {
            id: pill
            objectName: "citationPill"
            x: citationRow.width - pill.width
            y: 2
            pill: root.card.citationPill
        }
    }
}
