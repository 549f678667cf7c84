// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import VELQ.Kit
import VELQ.PastInterview

// The debrief tab of a finished interview: a question bar, then the answer with its
// confidence and transcript evidence, the error, or the introduction with suggested questions.
FocusScope {
    id: root

    required property DebriefTabModel model

    function confidenceColor(level: string): color {
        switch (level) {
        case "high": return Theme.teal
        case "medium": return Theme.orange
        case "low": return Theme.pink
        }
        return Theme.secondary
    }

    objectName: "debriefTab"
    implicitWidth: 720
    implicitHeight: 620
    width: implicitWidth
    height: implicitHeight

    Rectangle {
        anchors.fill: parent
        color: Theme.windowBackground
    }

    Rectangle {
        id: bar
        x: 24
        y: 12
        width: parent.width - 48
        height: 52
        radius: 12
        color: Theme.glassFill
        border.width: 1
        border.color: Theme.glassBorder

        TextField {
            id: field
            objectName: "questionField"
            anchors.left: parent.left
            anchors.right: sendSlot.left
            anchors.verticalCenter: parent.verticalCenter
            anchors.leftMargin: 12
            anchors.rightMargin: 10
            focus: true
            text: root.model.query
            placeholderText: Texts.pick("Ask about this interview…", "Спросите об этом интервью…")
            placeholderTextColor: Theme.tertiary
            color: Theme.primary
            font: Theme.body
            selectByMouse: true
            background: null
            Accessible.name: Texts.pick("Question about this interview", "Вопрос об этом интервью")
            onTextEdited: root.model.query = text
            Keys.onReturnPressed: root.model.submit()
            Keys.onEnterPressed: root.model.submit()
        }
        Item {
            id: sendSlot
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            width: 30
            height: 30

            BusyIndicator {
                objectName: "queryingIndicator"
                anchors.fill: parent
                visible: root.model.isQuerying
                running: visible
                Accessible.name: Texts.pick("Answering…", "Готовим ответ…")
            }
            Item {
                id: send
                objectName: "sendButton"
                anchors.fill: parent
                visible: !root.model.isQuerying
                enabled: root.model.canSend
                opacity: enabled ? 1 : 0.35
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: Texts.pick("Ask", "Спросить")
                Accessible.onPressAction: root.model.submit()
                SymbolImage {
                    anchors.centerIn: parent
                    symbol: "arrow.up.circle.fill"
                    pointSize: Theme.title2.pixelSize
                    color: send.activeFocus ? Theme.appTeal : Theme.teal
                }
                TapHandler { onTapped: root.model.submit() }
                Keys.onSpacePressed: root.model.submit()
                Keys.onReturnPressed: root.model.submit()
            }
        }
    }

    Item {
        id: content
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right

        Flickable {
            id: answerScroll
            objectName: "answerScroll"
            anchors.fill: parent
            visible: root.model.hasAnswer
            clip: true
            contentWidth: width
            contentHeight: answerColumn.implicitHeight + 48
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

            Column {
                id: answerColumn
                x: 24
                y: 24
                width: answerScroll.width - 48
                spacing: 20

                Rectangle {
                    id: badge
                    objectName: "confidenceBadge"
                    readonly property color tint: root.confidenceColor(root.model.confidenceLevel)
                    width: badgeRow.implicitWidth + 20
                    height: badgeRow.implicitHeight + 10
                    radius: height / 2
                    color: Qt.alpha(tint, 0.1)
                    Row {
                        id: badgeRow
                        anchors.centerIn: parent
                        spacing: 6
                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 8
                            height: 8
                            radius: 4
                            color: badge.tint
                        }
                        Text {
                            objectName: "confidenceLabel"
                            text: root.model.confidenceLabel
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.subheadline.pixelSize
                            font.weight: Font.Medium
                            color: badge.tint
                        }
                    }
                }
                TextEdit {
                    objectName: "answerText"
                    width: parent.width
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.Wrap
                    textFormat: TextEdit.PlainText
                    text: root.model.answer
                    font.pixelSize: Theme.body.pixelSize
                    color: Theme.primary
                    activeFocusOnTab: false
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Row {
                    objectName: "evidenceHeading"
                    visible: root.model.citations.length > 0
                    topPadding: 4
                    spacing: 8
                    SymbolImage {
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: "quote.opening"
                        pointSize: Theme.body.pixelSize
                        color: Theme.teal
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: Texts.pick("Transcript Evidence", "Цитаты из расшифровки")
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.title3.pixelSize
                        font.weight: Font.DemiBold
                        color: Theme.primary
                    }
                }
                Repeater {
                    model: root.model.citations
                    delegate: Rectangle {
                        id: citation
                        required property var modelData
                        readonly property color speakerColor: modelData.fromMicrophone ? Theme.teal : Theme.purple
                        objectName: "citationCard"
                        width: answerColumn.width
                        height: citationColumn.implicitHeight + 28
                        radius: 10
                        color: Theme.quaternaryFill

                        Column {
                            id: citationColumn
                            x: 14
                            y: 14
                            width: parent.width - 28
                            spacing: 8
                            Row {
                                spacing: 8
                                Rectangle {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: 8
                                    height: 8
                                    radius: 4
                                    color: citation.speakerColor
                                }
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: citation.modelData.speaker
                                    textFormat: Text.PlainText
                                    font.pixelSize: Theme.subheadline.pixelSize
                                    font.weight: Font.DemiBold
                                    color: citation.speakerColor
                                }
                                Rectangle {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: time.implicitWidth + 12
                                    height: time.implicitHeight + 4
                                    radius: height / 2
                                    color: Theme.quaternaryFill
                                    Text {
                                        id: time
                                        anchors.centerIn: parent
                                        text: citation.modelData.time
                                        textFormat: Text.PlainText
                                        font.pixelSize: Theme.subheadline.pixelSize
                                        color: Theme.secondary
                                    }
                                }
                            }
                            Row {
                                width: parent.width
                                spacing: 10
                                Rectangle {
                                    width: 3
                                    height: quote.implicitHeight
                                    radius: 1.5
                                    color: Qt.alpha(citation.speakerColor, 0.5)
                                }
                                TextEdit {
                                    id: quote
                                    width: parent.width - 13
                                    readOnly: true
                                    selectByMouse: true
                                    wrapMode: TextEdit.Wrap
                                    textFormat: TextEdit.PlainText
                                    text: citation.modelData.quote
                                    font.pixelSize: Theme.callout.pixelSize
                                    font.italic: true
                                    color: Theme.primary
                                    activeFocusOnTab: false
                                }
                            }
                            Text {
                                width: parent.width
                                visible: citation.modelData.relevance.length > 0
                                text: citation.modelData.relevance
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                font.pixelSize: Theme.subheadline.pixelSize
                                color: Theme.secondary
                            }
                        }
                    }
                }
            }
        }

        Column {
            objectName: "debriefError"
            anchors.centerIn: parent
            width: Math.min(380, parent.width - 48)
            visible: !root.model.hasAnswer && root.model.errorText.length > 0
            spacing: 16
            Accessible.role: Accessible.AlertMessage
            Accessible.name: root.model.errorText
            SymbolImage {
                anchors.horizontalCenter: parent.horizontalCenter
                symbol: "exclamationmark.triangle"
                pointSize: 32
                color: Qt.alpha(Theme.red, 0.7)
            }
            Text {
                width: parent.width
                text: root.model.errorText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: Theme.body.pixelSize
                color: Theme.primary
            }
        }

        Column {
            objectName: "debriefIntro"
            anchors.centerIn: parent
            width: Math.min(400, parent.width - 48)
            visible: !root.model.hasAnswer && root.model.errorText.length === 0
            spacing: 24
            SymbolImage {
                anchors.horizontalCenter: parent.horizontalCenter
                symbol: "text.bubble.badge.magnifyingglass"
                pointSize: 36
                color: Theme.teal
            }
            Column {
                width: parent.width
                spacing: 8
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: Texts.pick("AI Debrief", "AI-разбор")
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.title2.pixelSize
                    font.weight: Font.DemiBold
                    color: Theme.primary
                }
                Text {
                    width: Math.min(380, parent.width)
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: Texts.pick("Ask questions about this interview and get answers backed by transcript citations.",
                                     "Задавайте вопросы об этом интервью и получайте ответы с цитатами из расшифровки.")
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    font.pixelSize: Theme.body.pixelSize
                    color: Theme.secondary
                }
            }
            Column {
                width: parent.width
                spacing: 8
                Repeater {
                    model: root.model.suggestions
                    delegate: Rectangle {
                        id: suggestion
                        required property var modelData
                        required property int index
                        objectName: "suggestion" + suggestion.index
                        width: parent.width
                        height: label.implicitHeight + 16
                        radius: 8
                        color: Theme.quaternaryFill
                        border.width: activeFocus ? 2 : 0
                        border.color: Theme.appTeal
                        activeFocusOnTab: true
                        Accessible.role: Accessible.Button
                        Accessible.name: suggestion.modelData.label
                        Accessible.onPressAction: root.model.askSuggestion(suggestion.index)
                        Text {
                            id: label
                            x: 14
                            width: parent.width - 28
                            anchors.verticalCenter: parent.verticalCenter
                            text: suggestion.modelData.label
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pixelSize: Theme.body.pixelSize
                            color: Theme.primary
                        }
                        TapHandler { onTapped: root.model.askSuggestion(suggestion.index) }
                        Keys.onSpacePressed: root.model.askSuggestion(suggestion.index)
                        Keys.onReturnPressed: root.model.askSuggestion(suggestion.index)
                    }
                }
            }
        }
    }
}
