// SPDX-License-Identifier: MIT
import QtQuick
import VELQ

// One row of an insight list: the card on a soft rounded background, padded 8 pt at the
// sides and 5 pt above and below. Only the newest card's steps are reported to the panel.
Item {
    id: root

    required property int index
    required property string insightId
    required property string insightType
    required property string title
    required property string body
    required property string verdict
    required property string verdictPalette
    required property bool hasSteps
    required property var steps
    required property string quote
    required property bool hasQuote
    required property string reasoning
    required property bool hasReasoning
    required property string citation
    required property bool hasCitation
    required property var citationPill
    required property var referencePills
    required property var keywords
    required property date timestamp
    required property bool isNewest
    required property string ageText

    // The panel's insight list (InsightListModel), for the copy actions and the step rule.
    readonly property var rows: ListView.view ? ListView.view.model : null

    width: ListView.view ? ListView.view.width : 0
    implicitHeight: card.implicitHeight + 10

    Rectangle {
        x: 8
        y: 5
        width: root.width - 16
        height: card.height
        radius: 12
        color: Theme.quaternaryFill
    }

    InsightCard {
        id: card
        x: 8
        y: 5
        width: root.width - 16
        height: implicitHeight
        insightId: root.insightId
        insightType: root.insightType
        title: root.title
        body: root.body
        verdict: root.verdict
        verdictPalette: root.verdictPalette
        hasSteps: root.hasSteps
        steps: root.steps
        quote: root.quote
        hasQuote: root.hasQuote
        reasoning: root.reasoning
        hasReasoning: root.hasReasoning
        citation: root.citation
        hasCitation: root.hasCitation
        citationPill: root.citationPill
        referencePills: root.referencePills
        keywords: root.keywords
        timestamp: root.timestamp
        isNewest: root.isNewest
        ageText: root.ageText
        onStepRevealed: if (root.isNewest && root.rows) root.rows.noteNewestStepRevealed()
        onCopyInsightRequested: if (root.rows) root.rows.copyInsight(root.index)
        onCopyQuoteRequested: if (root.rows) root.rows.copyQuote(root.index)
    }
}
