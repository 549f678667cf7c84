// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import VELQ.Kit
import VELQ.PastInterview

// The interview prep guide sheet: the summary, the questions by category, focus areas,
// red flags and predicted weak areas, with regenerate and copy. Return copies the
// questions, Escape closes.
FocusScope {
    id: root

    required property PrepGuideSheetModel model
    readonly property bool plain: Motion.reduceTransparency

    function tint(name: string): color {
        switch (name) {
        case "teal": return Theme.teal
        case "purple": return Theme.purple
        case "orange": return Theme.orange
        case "green": return Theme.green
        case "pink": return Theme.pink
        }
        return Theme.secondary
    }

    objectName: "prepGuideSheet"
    implicitWidth: 600
    implicitHeight: 720
    width: implicitWidth
    height: implicitHeight
    focus: true

    // Return copies the questions; after a failed first guide it tries again.
    function defaultAction() {
        if (root.model.hasGuide)
            root.model.copyQuestions()
        else if (!root.model.isGenerating)
            root.model.regenerate()
    }
    Keys.onReturnPressed: root.defaultAction()
    Keys.onEnterPressed: root.defaultAction()
    Keys.onEscapePressed: root.model.close()
    Component.onCompleted: root.model.open()

    SheetBackdrop {
        anchors.fill: parent
    }

    Column {
        id: header
        width: parent.width
        topPadding: 28
        bottomPadding: 20
        spacing: 6

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: Texts.pick("Interview Prep", "Подготовка к интервью")
            textFormat: Text.PlainText
            font.pixelSize: Theme.title2.pixelSize
            font.bold: true
            color: Theme.primary
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 5
            Text {
                objectName: "candidateName"
                text: root.model.candidateName
                textFormat: Text.PlainText
                font.pixelSize: Theme.body.pixelSize
                font.weight: Font.Medium
                color: Theme.secondary
            }
            Text {
                visible: root.model.hasRole
                text: "·"
                textFormat: Text.PlainText
                font.pixelSize: Theme.body.pixelSize
                color: Theme.tertiary
            }
            Text {
                objectName: "candidateRole"
                visible: root.model.hasRole
                text: root.model.candidateRole
                textFormat: Text.PlainText
                font.pixelSize: Theme.body.pixelSize
                color: Theme.secondary
            }
        }
    }
    Rectangle {
        id: divider
        anchors.top: header.bottom
        width: parent.width
        height: 1
        color: Theme.separator
        opacity: 0.15
    }

    Item {
        id: content
        anchors.top: divider.bottom
        anchors.bottom: footer.top
        anchors.bottomMargin: 10
        anchors.left: parent.left
        anchors.right: parent.right

        GenerationPlaceholder {
            objectName: "prepPlaceholder"
            width: parent.width
            visible: root.model.isGenerating
            firstBarWidth: 200
            firstBlockLines: 4
            secondBarWidth: 160
            secondBlockLines: 3
        }

        Flickable {
            id: flick
            objectName: "guideScroll"
            anchors.fill: parent
            visible: !root.model.isGenerating && root.model.hasGuide
            clip: true
            contentWidth: width
            contentHeight: guide.implicitHeight + 48
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

            Column {
                id: guide
                x: 24
                y: 24
                width: flick.width - 48
                spacing: 24

                Text {
                    objectName: "guideSummary"
                    width: parent.width
                    text: root.model.summary
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    lineHeight: 1.15
                    font.pixelSize: Theme.body.pixelSize
                    color: Theme.primary
                    opacity: 0.85
                }

                Repeater {
                    model: root.model.sections
                    delegate: Column {
                        id: section
                        required property var modelData
                        readonly property color accent: root.tint(section.modelData.tint)
                        objectName: "section:" + section.modelData.kind
                        width: guide.width
                        spacing: 10

                        Row {
                            spacing: 8
                            SymbolImage {
                                anchors.verticalCenter: parent.verticalCenter
                                symbol: section.modelData.symbol
                                pointSize: Theme.subheadline.pixelSize
                                color: section.accent
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: section.modelData.title
                                textFormat: Text.PlainText
                                font.pixelSize: Theme.headline.pixelSize
                                font.weight: Font.DemiBold
                                color: Theme.secondary
                            }
                        }
                        Column {
                            width: parent.width
                            spacing: section.modelData.kind === "questions" ? 12 : section.modelData.kind === "weakAreas" ? 6 : 10

                            Repeater {
                                model: section.modelData.items
                                delegate: PrepGuideCard {
                                    required property var modelData
                                    width: guide.width
                                    kind: section.modelData.kind
                                    accent: section.accent
                                    item: modelData
                                    onCopyQuestion: (index) => root.model.copyQuestion(index)
                                }
                            }
                            Text {
                                visible: section.modelData.kind === "weakAreas"
                                topPadding: 4
                                text: Texts.pick("Based on patterns from similar candidates for this role",
                                                 "По закономерностям у похожих кандидатов на эту роль")
                                textFormat: Text.PlainText
                                font.pixelSize: Theme.caption.pixelSize
                                color: Theme.tertiary
                            }
                        }
                    }
                }
            }
        }

        Column {
            objectName: "prepError"
            anchors.centerIn: parent
            width: Math.min(400, parent.width - 48)
            visible: !root.model.isGenerating && !root.model.hasGuide && root.model.errorText.length > 0
            spacing: 16
            Accessible.role: Accessible.AlertMessage
            Accessible.name: root.model.errorText

            SymbolImage {
                anchors.horizontalCenter: parent.horizontalCenter
                symbol: "exclamationmark.triangle.fill"
                pointSize: 32
                color: Qt.alpha(Theme.red, 0.8)
            }
            Text {
                width: parent.width
                text: Texts.pick("The prep guide could not be written", "Не удалось подготовить план интервью")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: Theme.title3.pixelSize
                font.weight: Font.DemiBold
                color: Theme.primary
            }
            Text {
                objectName: "prepErrorText"
                width: parent.width
                text: root.model.errorText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: Theme.subheadline.pixelSize
                color: Theme.red
            }
            PillButton {
                objectName: "tryAgainButton"
                anchors.horizontalCenter: parent.horizontalCenter
                title: Texts.pick("Try Again", "Повторить")
                icon: "arrow.clockwise"
                onActivated: root.model.regenerate()
            }
        }
    }

    Item {
        id: footer
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        anchors.bottomMargin: 18
        height: 34

        PillButton {
            objectName: "regenerateButton"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            visible: root.model.hasGuide
            enabled: !root.model.isGenerating
            opacity: enabled ? 1 : 0.5
            title: Texts.pick("Regenerate", "Сгенерировать заново")
            icon: "arrow.trianglehead.2.counterclockwise"
            onActivated: root.model.regenerate()
        }
        PillButton {
            objectName: "copyQuestionsButton"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: root.model.hasGuide
            title: root.model.copied ? "Copied!" : Texts.pick("Copy Questions", "Копировать вопросы")
            icon: root.model.copied ? "checkmark" : "doc.on.doc"
            onActivated: root.model.copyQuestions()
        }
    }

    RoundIconButton {
        objectName: "closeButton"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 12
        onActivated: root.model.close()
        width: 28
        height: 28
        symbol: "xmark"
        pointSize: Theme.subheadline.pixelSize
        fill: Theme.glassFill
        ring: Theme.glassBorder
        hitScale: 1.6
        accessibleName: Texts.pick("Close", "Закрыть")
    }
}
