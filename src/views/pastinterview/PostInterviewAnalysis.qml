// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import VELQ.Kit
import VELQ.PastInterview

// The analysis of a finished interview, read-only, in one scrolling column: the candidate
// analysis (fit, recommendation, summary, strengths, concerns), the interview's insights
// and the assessment of the interviewer, each only when it is stored.
Flickable {
    id: root

    required property PostInterviewAnalysisModel model
    // The accent of the four levels of fit and rating, from the best to the worst, then of
    // an analysis that judged no fit.
    readonly property var accents: [Theme.green, Theme.teal, Theme.orange, Theme.pink, Theme.secondary]
    readonly property color fitAccent: root.accents[root.model.fitPosition]
    readonly property color ratingAccent: root.accents[root.model.ratingPosition]

    objectName: "postInterviewAnalysis"
    clip: true
    contentWidth: width
    contentHeight: column.implicitHeight + 16 + 32
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
    Accessible.role: Accessible.Pane
    Accessible.name: Texts.pick("Interview analysis", "Анализ собеседования")

    Component.onCompleted: root.model.appeared()

    Column {
        id: column
        x: 24
        y: 16
        width: root.width - 48
        spacing: 32

        Text {
            objectName: "damagedNotice"
            width: parent.width
            visible: root.model.damagedNotice.length > 0
            text: root.model.damagedNotice
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Theme.subheadline.pixelSize
            color: Theme.orange
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }

        Column {
            objectName: "fitHeader"
            visible: root.model.hasAnalysis
            width: parent.width
            spacing: 16

            Row {
                spacing: 8
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 28
                    height: 28
                    radius: 14
                    color: Qt.alpha(root.fitAccent, 0.12)
                    SymbolImage {
                        anchors.centerIn: parent
                        symbol: root.model.fitSymbol
                        pointSize: Theme.body.pixelSize
                        color: root.fitAccent
                    }
                }
                Text {
                    objectName: "fitLabel"
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.model.fitLabel
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.title2.pixelSize
                    font.bold: true
                    color: root.fitAccent
                }
            }
            Rectangle {
                objectName: "recommendationCard"
                width: parent.width
                height: recommendation.implicitHeight + 32
                radius: 14
                color: Theme.quaternaryFill
                border.width: 0.5
                border.color: Theme.separator

                Rectangle {
                    x: 16
                    y: 16
                    width: 3
                    height: Math.max(recommendation.implicitHeight, 16)
                    radius: 1.5
                    gradient: Gradient {
                        GradientStop { position: 0; color: root.fitAccent }
                        GradientStop { position: 1; color: Qt.alpha(root.fitAccent, 0.75) }
                    }
                }
                Text {
                    id: recommendation
                    objectName: "recommendation"
                    x: 16 + 3 + 12
                    y: 16
                    width: parent.width - x - 16
                    text: root.model.recommendation
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    lineHeight: 1.1
                    font.pixelSize: Theme.body.pixelSize
                    color: Theme.primary
                    opacity: 0.85
                }
            }
        }

        Text {
            objectName: "analysisSummary"
            visible: root.model.hasAnalysis
            width: parent.width
            text: root.model.summary
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            lineHeight: 1.15
            font.pixelSize: Theme.body.pixelSize
            color: Theme.primary
        }

        AnalysisStripCard {
            objectName: "strengthsCard"
            visible: root.model.hasAnalysis && root.model.strengths.length > 0
            width: parent.width
            height: implicitHeight
            accent: Theme.green
            symbol: "checkmark.seal.fill"
            title: Texts.pick("Verified Strengths", "Подтверждённые сильные стороны")
            items: root.model.strengths
        }
        AnalysisStripCard {
            objectName: "concernsCard"
            visible: root.model.hasAnalysis && root.model.concerns.length > 0
            width: parent.width
            height: implicitHeight
            accent: Theme.pink
            symbol: "exclamationmark.triangle.fill"
            title: Texts.pick("Concerns", "Сомнения")
            items: root.model.concerns
        }

        Rectangle {
            visible: root.model.insights.length > 0
            width: parent.width
            height: 1
            color: Theme.primary
            opacity: 0.08
        }
        Column {
            objectName: "insightsBlock"
            visible: root.model.insights.length > 0
            width: parent.width
            spacing: 12

            Row {
                spacing: 7
                SymbolImage {
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "sparkles"
                    pointSize: Theme.body.pixelSize
                    color: Theme.purple
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: Texts.pick("AI Insights", "ИИ-инсайты")
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.title3.pixelSize
                    font.weight: Font.DemiBold
                    color: Theme.primary
                }
                AnalysisCountCapsule {
                    anchors.verticalCenter: parent.verticalCenter
                    count: root.model.insights.length
                }
            }
            Column {
                width: parent.width
                spacing: 8
                Repeater {
                    model: root.model.insights
                    delegate: AnalysisInsightCard {
                        required property var modelData
                        objectName: "insightCard"
                        width: column.width
                        height: implicitHeight
                        insight: modelData
                    }
                }
            }
        }

        Rectangle {
            visible: root.model.hasInterviewerAnalysis
            width: parent.width
            height: 1
            color: Theme.primary
            opacity: 0.08
        }
        Rectangle {
            id: interviewerCard
            objectName: "interviewerCard"
            visible: root.model.hasInterviewerAnalysis
            width: parent.width
            height: interviewerColumn.implicitHeight + 32
            radius: 14
            color: Theme.quaternaryFill
            border.width: 0.5
            border.color: Theme.separator
            clip: true
            Accessible.role: Accessible.Grouping
            Accessible.name: Texts.pick("Your Performance", "Ваша работа")

            Rectangle {
                y: interviewerCard.radius
                width: 2.5
                height: parent.height - 2 * interviewerCard.radius
                radius: 1.25
                color: root.ratingAccent
            }
            Column {
                id: interviewerColumn
                x: 2.5 + 14
                y: 16
                width: interviewerCard.width - x - 16
                spacing: 16

                Row {
                    spacing: 8
                    SymbolImage {
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: "person.text.rectangle"
                        pointSize: Theme.body.pixelSize
                        color: Theme.teal
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: Texts.pick("Your Performance", "Ваша работа")
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.title3.pixelSize
                        font.weight: Font.DemiBold
                        color: Theme.primary
                    }
                    Rectangle {
                        objectName: "ratingBadge"
                        anchors.verticalCenter: parent.verticalCenter
                        width: ratingRow.implicitWidth + 12
                        height: ratingRow.implicitHeight + 4
                        radius: height / 2
                        color: Qt.alpha(root.ratingAccent, 0.12)
                        Row {
                            id: ratingRow
                            anchors.centerIn: parent
                            spacing: 4
                            Rectangle {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 5
                                height: 5
                                radius: 2.5
                                color: root.ratingAccent
                            }
                            Text {
                                objectName: "ratingLabel"
                                text: root.model.ratingLabel
                                textFormat: Text.PlainText
                                font.pixelSize: Theme.caption.pixelSize
                                font.weight: Font.Medium
                                color: root.ratingAccent
                            }
                        }
                    }
                }
                Text {
                    width: parent.width
                    text: root.model.interviewerSummary
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    lineHeight: 1.1
                    font.pixelSize: Theme.body.pixelSize
                    color: Theme.primary
                    opacity: 0.85
                }
                Column {
                    width: parent.width
                    spacing: 16
                    Repeater {
                        model: [
                            { heading: Texts.pick("What Went Well", "Что получилось"), items: root.model.wentWell, accent: Theme.green },
                            { heading: Texts.pick("To Improve", "Что улучшить"), items: root.model.toImprove, accent: Theme.orange },
                            { heading: Texts.pick("Tips", "Советы"), items: root.model.tips, accent: Theme.teal }
                        ]
                        delegate: Column {
                            id: list
                            required property var modelData
                            objectName: "interviewerList"
                            visible: list.modelData.items.length > 0
                            width: interviewerColumn.width
                            spacing: 8
                            Text {
                                text: list.modelData.heading
                                textFormat: Text.PlainText
                                font.pixelSize: Theme.subheadline.pixelSize
                                font.weight: Font.DemiBold
                                color: list.modelData.accent
                            }
                            AnalysisBulletList {
                                width: parent.width
                                items: list.modelData.items
                                accent: list.modelData.accent
                                dotSize: 5
                            }
                        }
                    }
                }
            }
        }
    }
}
