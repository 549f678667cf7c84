// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.Live

// The disclosure line under a reasoning step: a shimmering thinking phrase while the step
// is active, a short done word afterwards, and a chevron that opens the full reasoning.
// Closed, the reasoning keeps its place in the layout.
Column {
    id: root

    property string reasoning
    property string stepKind
    property bool isActive: false
    readonly property alias isOpen: state.isOpen
    // Opening and closing ease only while motion is allowed and the line is shown.
    readonly property bool animated: !Motion.reduceMotion && root.visible

    InlineReasoningState {
        id: state
        reasoning: root.reasoning
        stepKind: root.stepKind
        isActive: root.isActive
    }

    Item {
        id: line
        objectName: "reasoningDisclosure"
        implicitWidth: lineRow.implicitWidth
        implicitHeight: lineRow.implicitHeight
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: (root.isActive ? state.thinkingPhrase : state.doneWord) + ", "
                         + (state.isOpen ? Texts.pick("hide reasoning", "скрыть рассуждение")
                                         : Texts.pick("show reasoning", "показать рассуждение"))
        Accessible.onPressAction: state.toggle()

        Row {
            id: lineRow
            spacing: 4

            ShimmerText {
                objectName: "reasoningShimmer"
                anchors.verticalCenter: parent.verticalCenter
                visible: root.isActive
                text: state.thinkingPhrase
                duration: 1.5
                font: Theme.subheadline
                color: Theme.secondary
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                visible: !root.isActive
                text: state.doneWord
                textFormat: Text.PlainText
                font: Theme.subheadline
                color: Theme.secondary
            }
            SymbolImage {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "chevron.down"
                pointSize: 10
                font.weight: Font.Medium
                color: Theme.secondary
                opacity: 0.6
                rotation: state.isOpen ? 180 : 0
                Behavior on rotation { enabled: root.animated; NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
            }
        }
        Rectangle {
            anchors.fill: parent
            anchors.margins: -2
            radius: 4
            color: "transparent"
            border.width: line.activeFocus ? 2 : 0
            border.color: Theme.appTeal
        }
        TapHandler {
            onTapped: state.toggle()
        }
        Keys.onSpacePressed: state.toggle()
        Keys.onReturnPressed: state.toggle()
        Keys.onEnterPressed: state.toggle()
    }

    // Closed, the reasoning keeps its room here and is not drawn.
    Item {
        width: root.width
        implicitHeight: reasoningText.implicitHeight

        Text {
            id: reasoningText
            objectName: "reasoningText"
            width: parent.width
            visible: opacity > 0
            topPadding: 4
            leftPadding: 14
            text: root.reasoning
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            lineHeightMode: Text.FixedHeight
            lineHeight: fontMetrics.lineSpacing + 2
            font: Theme.subheadline
            color: Theme.secondary
            opacity: state.isOpen ? 1 : 0
            Behavior on opacity { enabled: root.animated; NumberAnimation { duration: 220; easing.type: Easing.InOutQuad } }

            FontMetrics {
                id: fontMetrics
                font: Theme.subheadline
            }
        }
    }
}
