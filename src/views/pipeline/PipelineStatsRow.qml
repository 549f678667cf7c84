// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.Pipeline

// The band of four figures: candidates, average match, still in play and best match, each
// with its coloured symbol. The captions are the same English words in every interface
// language.
Rectangle {
    id: root

    required property PipelineViewModel page

    function toneColor(tone: int): color {
        switch (tone) {
        case PipelineViewModel.Teal: return Theme.appTeal
        case PipelineViewModel.Green: return Theme.green
        case PipelineViewModel.Purple: return Theme.purple
        default: return Theme.orange
        }
    }

    objectName: "pipelineStatsRow"
    implicitHeight: cells.implicitHeight + 40
    radius: 16
    color: Theme.quaternaryFill
    border.width: 0.5
    border.color: Theme.separator

    Row {
        id: cells
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width

        PipelineFigure {
            width: cells.width / 4
            valueName: "figureCandidates"
            value: root.page.candidateCount.toString()
            caption: "Candidates"
            symbol: "person.2.fill"
            tint: Theme.appTeal
        }
        PipelineFigure {
            width: cells.width / 4
            valueName: "figureAverage"
            value: root.page.averageText
            caption: "Avg Match"
            symbol: "chart.bar.fill"
            tint: root.toneColor(root.page.averageTone)
        }
        PipelineFigure {
            width: cells.width / 4
            valueName: "figureInPipeline"
            value: root.page.inPipelineCount.toString()
            caption: "In Pipeline"
            symbol: "square.stack.3d.up.fill"
            tint: Theme.purple
        }
        PipelineFigure {
            width: cells.width / 4
            valueName: "figureTop"
            value: root.page.topText
            caption: "Top Match"
            symbol: "crown.fill"
            tint: root.toneColor(root.page.topTone)
        }
    }
}
