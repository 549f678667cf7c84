// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import VELQ.Kit
import VELQ.Workspace

// A role's calibration card: the progress towards five decisions with what the feature
// does, or, once calibrated, the boosted and reduced skills, when the weights were
// computed, and the buttons that recompute or discard them.
Item {
    id: root

    required property CalibrationCardModel model
    readonly property color teal: Theme.appTeal
    readonly property color rose: Theme.red
    readonly property color green: Theme.green

    objectName: "calibrationCard"
    implicitWidth: 420
    implicitHeight: content.implicitHeight + 32

    Rectangle {
        id: frame
        anchors.fill: parent
        radius: 14
        color: Theme.quaternaryFill
        border.width: 0.5
        border.color: Theme.separator
    }

    Column {
        id: content
        x: 16
        y: 16
        width: root.width - 32
        spacing: 14

        // Header: symbol, title and, once calibrated, the "Active" badge.
        Item {
            width: parent.width
            implicitHeight: Math.max(title.implicitHeight, activeBadge.implicitHeight)
            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 7
                SymbolImage {
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "slider.horizontal.below.rectangle"
                    pointSize: Theme.body.pixelSize
                    color: root.teal
                }
                Text {
                    id: title
                    anchors.verticalCenter: parent.verticalCenter
                    text: Texts.pick("Score Calibration", "Калибровка оценки")
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.title3.pixelSize
                    font.weight: Font.DemiBold
                    color: Theme.primary
                }
            }
            Rectangle {
                id: activeBadge
                objectName: "calibrationActiveBadge"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: root.model.calibrated
                implicitWidth: activeRow.implicitWidth + 12
                implicitHeight: activeRow.implicitHeight + 4
                width: implicitWidth
                height: implicitHeight
                radius: height / 2
                color: Qt.rgba(root.green.r, root.green.g, root.green.b, 0.12)
                Row {
                    id: activeRow
                    anchors.centerIn: parent
                    spacing: 3
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 5
                        height: 5
                        radius: 2.5
                        color: root.green
                    }
                    Text {
                        text: Texts.pick("Active", "Активно")
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.caption.pixelSize
                        font.weight: Font.Medium
                        color: root.green
                    }
                }
            }
        }

        // Not calibrated: the count, the bar and what the decisions are for.
        Column {
            objectName: "calibrationProgress"
            visible: !root.model.calibrated
            width: parent.width
            spacing: 10

            Item {
                width: parent.width
                implicitHeight: Math.max(progressText.implicitHeight, countText.implicitHeight)
                Text {
                    id: progressText
                    objectName: "calibrationProgressText"
                    anchors.left: parent.left
                    anchors.right: countText.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.model.progressText
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: Theme.subheadline.pixelSize
                    font.weight: Font.Medium
                    color: Theme.primary
                    opacity: 0.7
                }
                Text {
                    id: countText
                    objectName: "calibrationCountText"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.model.countText
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.caption.pixelSize
                    font.bold: true
                    color: Theme.secondary
                }
            }
            Rectangle {
                id: track
                objectName: "calibrationTrack"
                width: parent.width
                height: 4
                radius: 2
                color: Theme.quaternaryFill
                Accessible.role: Accessible.ProgressBar
                Accessible.name: root.model.progressText
                Rectangle {
                    objectName: "calibrationBar"
                    width: track.width * root.model.progress
                    height: parent.height
                    radius: 2
                    visible: width > 0
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0; color: Qt.rgba(root.teal.r, root.teal.g, root.teal.b, 0.6) }
                        GradientStop { position: 1; color: root.teal }
                    }
                }
            }
            Text {
                width: parent.width
                text: Texts.pick("Your hiring decisions teach the AI which skills matter most for this role.",
                                 "Ваши решения по найму учат AI, какие навыки важнее всего для этой роли.")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                lineHeight: Theme.subheadline.pixelSize + 2
                lineHeightMode: Text.FixedHeight
                font.pixelSize: Theme.subheadline.pixelSize
                color: Theme.secondary
            }
        }

        // Calibrated: the counts, the weighted skills, the date and the two buttons.
        Column {
            objectName: "calibrationDetails"
            visible: root.model.calibrated
            width: parent.width
            spacing: 12

            Text {
                objectName: "calibrationSummary"
                width: parent.width
                text: root.model.summaryText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: Theme.subheadline.pixelSize
                color: Theme.primary
                opacity: 0.7
            }
            CalibrationWeightGroup {
                objectName: "calibrationBoosted"
                width: parent.width
                visible: root.model.boosted.length > 0
                label: Texts.pick("Boosted", "Усилено")
                symbol: "arrow.up"
                tint: root.teal
                chips: root.model.boosted
            }
            CalibrationWeightGroup {
                objectName: "calibrationReduced"
                width: parent.width
                visible: root.model.reduced.length > 0
                label: Texts.pick("Reduced", "Понижено")
                symbol: "arrow.down"
                tint: root.rose
                chips: root.model.reduced
            }
            Text {
                objectName: "calibrationLastCalibrated"
                width: parent.width
                text: Texts.pick("Last calibrated: ", "Последняя калибровка: ") + Texts.relativeDate(root.model.computedAt)
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.caption.pixelSize
                color: Theme.secondary
            }
            Row {
                spacing: 8
                TintedCapsuleButton {
                    objectName: "recalibrateButton"
                    title: Texts.pick("Recalibrate", "Перекалибровать")
                    symbol: "arrow.clockwise"
                    tint: root.teal
                    onActivated: root.model.recalibrate()
                }
                TintedCapsuleButton {
                    objectName: "resetCalibrationButton"
                    title: Texts.pick("Reset Calibration", "Сбросить калибровку")
                    symbol: "xmark.circle"
                    tint: root.rose
                    labelOpacity: 0.8
                    fillOpacity: 0.08
                    onActivated: root.model.resetCalibration()
                }
            }
        }
    }
}
