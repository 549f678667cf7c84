// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import VELQ.Kit
import VELQ.Live

// The reasoning steps of one insight as a vertical timeline that unfolds step by step
// the first time it is shown in a run, then rests (see ReasoningChainModel).
//
//   ReasoningChain {
//       width: parent.width
//       steps: card.steps                  // an AgentStepChain, or the steps as stored JSON objects
//       isLive: card.isNewest              // never folds
//       verdict: "confirmed"               // "confirmed", "mismatch", "uncertain" or ""
//       keywordPalette: "confirmed"        // the card's verdict palette, or "" for the default
//       animateGradients: card.isNewest
//       onStepRevealed: panel.keepEndInView()
//       onVerdictRevealed: card.showVerdict()
//   }
Column {
    id: root

    property var steps: []
    property bool isLive: false
    property color accentColor: Theme.appTeal
    property string verdict
    property string keywordPalette
    property bool animateGradients: true
    readonly property alias chain: chainModel

    signal stepRevealed()
    signal verdictRevealed()

    property bool userFolded: false

    ReasoningChainModel {
        id: chainModel
        steps: root.steps
        isLive: root.isLive
        onStepRevealed: root.stepRevealed()
        onVerdictRevealed: root.verdictRevealed()
    }
    Component.onCompleted: chainModel.appear()

    // The fold's controls are made while they are shown: a live chain never shows them,
    // but makes its expand control ahead, hidden, once all its steps are out.
    PartSlot {
        active: chainModel.wantsExpandControl
        visible: chainModel.showsExpandControl
        component: FoldControl {
            objectName: "expandSteps"
            height: implicitHeight + 4
            text: chainModel.expandText
            symbol: "chevron.down"
            onActivated: {
                root.userFolded = true
                chainModel.expanded = true
            }
        }
    }

    Repeater {
        model: chainModel.rows
        delegate: Item {
            id: slot
            required property string stepId
            required property string kind
            required property string label
            required property string detail
            required property bool hasDetail
            required property var keywords
            required property string reasoning
            required property var citations
            required property string stepState
            required property bool isFirst
            required property bool isLast
            required property bool stepVisible

            objectName: "step:" + slot.stepId
            width: root.width
            height: slot.stepVisible ? row.implicitHeight : 0
            opacity: slot.stepVisible ? 1 : 0
            clip: true
            Behavior on height { enabled: root.userFolded && !Motion.reduceMotion; NumberAnimation { duration: 350; easing.type: Easing.OutCubic } }
            Behavior on opacity { enabled: root.userFolded && !Motion.reduceMotion; NumberAnimation { duration: 350; easing.type: Easing.OutCubic } }

            ReasoningStepRow {
                id: row
                width: slot.width
                stepId: slot.stepId
                kind: slot.kind
                label: slot.label
                detail: slot.detail
                hasDetail: slot.hasDetail
                keywords: slot.keywords
                reasoning: slot.reasoning
                citations: slot.citations
                stepState: slot.stepState
                isFirst: slot.isFirst
                isLast: slot.isLast
                accentColor: root.accentColor
                verdict: root.verdict
                keywordPalette: root.keywordPalette
                animateGradients: root.animateGradients
            }
        }
    }

    PartSlot {
        active: chainModel.showsCollapseControl
        visible: active
        component: FoldControl {
            objectName: "collapseSteps"
            text: chainModel.collapseText
            symbol: "chevron.up"
            onActivated: {
                root.userFolded = true
                chainModel.expanded = false
            }
        }
    }
}
