// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.Live

// A reasoning chain on a plain background, as a card would hold it; the chain can be
// taken down and built again (the card scrolled away and back), or play out of sight (its
// card on a hidden tab).
Rectangle {
    id: stage

    property var steps: []
    property bool showChain: true
    property bool chainInSight: true
    property bool live: false
    property int stepsRevealed: 0
    property int verdicts: 0

    width: 480
    height: 760
    color: Theme.windowBackground

    Loader {
        objectName: "chainLoader"
        x: 20
        y: 20
        width: stage.width - 40
        active: stage.showChain
        visible: stage.chainInSight
        sourceComponent: ReasoningChain {
            id: shownChain
            objectName: "chain"
            chain: ReasoningChainModel {
                steps: stage.steps
                isLive: stage.live
                onStepRevealed: stage.stepsRevealed++
                onVerdictRevealed: stage.verdicts++
            }
            verdict: "mismatch"
            keywordPalette: "mismatch"
            animateGradients: false
            Component.onCompleted: shownChain.chain.appear()
        }
    }
}
