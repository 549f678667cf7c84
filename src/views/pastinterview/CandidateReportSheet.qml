// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls
import VELQ.Kit
import VELQ.PastInterview

// The candidate report sheet: the stored report, or the report as the model writes it,
// with regenerate, copy, stop and close. Return copies, Escape closes.
FocusScope {
    id: root

    required property CandidateReportSheetModel model
    readonly property bool plain: Motion.reduceTransparency
    readonly property bool showsButtons: root.model.reportText.length > 0 && !root.model.isGenerating

    objectName: "candidateReportSheet"
    implicitWidth: 580
    implicitHeight: 680
    width: implicitWidth
    height: implicitHeight
    focus: true

    Keys.onReturnPressed: root.model.copyReport()
    Keys.onEnterPressed: root.model.copyReport()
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
            objectName: "reportTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            text: Texts.pick("Smart Report", "Умный отчёт")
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
        id: errorLabel
        objectName: "reportError"
        anchors.top: divider.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 24
        height: visible ? errorText.implicitHeight : 0
        visible: root.model.errorText.length > 0
        Accessible.role: Accessible.AlertMessage
        Accessible.name: root.model.errorText

        SymbolImage {
            id: errorSymbol
            y: 2
            symbol: "exclamationmark.triangle.fill"
            pointSize: Theme.subheadline.pixelSize
            color: errorText.color
        }
        Text {
            id: errorText
            anchors.left: errorSymbol.right
            anchors.leftMargin: 6
            anchors.right: parent.right
            text: root.model.errorText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Theme.subheadline.pixelSize
            color: Qt.hsva(0, 0.65, 0.85, 1)
        }
    }

    Item {
        id: content
        anchors.top: errorLabel.visible ? errorLabel.bottom : divider.bottom
        anchors.bottom: footer.top
        anchors.left: parent.left
        anchors.right: parent.right

        GenerationPlaceholder {
            objectName: "reportPlaceholder"
            width: parent.width
            visible: root.model.isGenerating && root.model.reportText.length === 0
        }

        Flickable {
            id: flick
            objectName: "reportScroll"
            anchors.fill: parent
            visible: root.model.reportText.length > 0
            clip: true
            contentWidth: width
            contentHeight: reportBody.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
            // The newest text is at the bottom: keep it in view while the report grows.
            onContentHeightChanged: contentY = Math.max(0, contentHeight - height)

            TextEdit {
                id: reportBody
                objectName: "reportText"
                width: flick.width
                padding: 24
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                textFormat: TextEdit.PlainText
                text: root.model.reportText
                font.pixelSize: Theme.body.pixelSize
                color: Theme.primary
                activeFocusOnTab: false
                Accessible.role: Accessible.StaticText
                Accessible.name: Texts.pick("Report", "Отчёт")
                Accessible.description: text
            }
        }
    }

    Row {
        id: footer
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        anchors.bottomMargin: 18
        height: 34
        spacing: 12
        layoutDirection: Qt.LeftToRight

        PillButton {
            objectName: "regenerateButton"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.showsButtons
            title: Texts.pick("Regenerate", "Сгенерировать заново")
            icon: "arrow.trianglehead.2.counterclockwise"
            onActivated: root.model.regenerate()
        }
        PillButton {
            objectName: "stopButton"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.model.isGenerating && !root.model.isTranslating
            title: Texts.pick("Stop", "Остановить")
            icon: "stop.fill"
            onActivated: root.model.stop()
        }
        Text {
            objectName: "translatingLabel"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.model.isTranslating
            text: Texts.pick("Translating…", "Перевод…")
            textFormat: Text.PlainText
            font.pixelSize: Theme.caption.pixelSize
            color: Theme.secondary
        }
    }
    PillButton {
        objectName: "copyButton"
        anchors.right: parent.right
        anchors.rightMargin: 24
        anchors.verticalCenter: footer.verticalCenter
        visible: root.showsButtons
        title: root.model.copied ? Texts.pick("Copied!", "Скопировано!") : Texts.pick("Copy Report", "Копировать отчёт")
        icon: root.model.copied ? "checkmark" : "doc.on.doc"
        onActivated: root.model.copyReport()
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
