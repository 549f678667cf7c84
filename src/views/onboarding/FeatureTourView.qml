// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import VELQ.Kit
import VELQ.Onboarding

// The feature tour: three pages paged with Next, the arrow keys or a sideways drag, left
// with Skip or Get Started. The gate opens the workspace once the tour's end is stored.
FocusScope {
    id: root

    required property FeatureTourViewModel model
    readonly property bool plain: Motion.reduceTransparency
    readonly property var page: root.model.pages[root.model.currentPage]

    objectName: "featureTour"
    focus: true

    Keys.onReturnPressed: root.model.forward()
    Keys.onEnterPressed: root.model.forward()
    Keys.onRightPressed: root.model.goToPage(root.model.currentPage + 1)
    Keys.onLeftPressed: root.model.goToPage(root.model.currentPage - 1)
    Component.onCompleted: forwardButton.forceActiveFocus()

    TopAurora {
        fillsWindow: true
    }
    SheetBottomAurora {
        anchors.fill: parent
        visible: !root.plain
    }

    Row {
        id: toolbar
        anchors.horizontalCenter: parent.horizontalCenter
        y: 14
        spacing: 6

        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 8
            height: 8
            radius: 4
            color: Theme.secondary
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: Texts.pick("Feature Tour", "Обзор возможностей")
            textFormat: Text.PlainText
            font.pixelSize: Theme.subheadline.pixelSize
            font.weight: Font.Medium
            color: Theme.primary
        }
    }

    DragHandler {
        id: drag
        target: null
        xAxis.enabled: true
        yAxis.enabled: false
        onActiveChanged: {
            if (!drag.active)
                root.model.swipeEnded(drag.activeTranslation.x)
        }
    }

    Rectangle {
        id: card
        objectName: "tourCard"
        anchors.centerIn: parent
        width: Math.min(536, root.width - 48)
        height: content.implicitHeight + 56
        radius: 18
        color: root.plain ? Theme.quaternaryFill : Theme.glassFill
        border.width: root.plain ? 0.5 : 1
        border.color: root.plain ? Theme.separator : Theme.glassBorder
        clip: true

        Column {
            id: content
            x: 28
            y: 28
            width: parent.width - 56
            spacing: 32

            Item {
                width: parent.width
                height: pageColumn.implicitHeight

                Column {
                    id: pageColumn
                    objectName: "tourPage"
                    width: parent.width
                    topPadding: 16
                    spacing: 16

                    SymbolImage {
                        anchors.horizontalCenter: parent.horizontalCenter
                        symbol: root.page.icon
                        pointSize: 40
                        color: Theme.appTeal
                    }
                    Text {
                        objectName: "tourHeadline"
                        width: parent.width
                        text: root.page.headline
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.title2.pixelSize
                        font.weight: Font.Bold
                        color: Theme.primary
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: Math.min(400, parent.width)
                        text: root.page.description
                        textFormat: Text.PlainText
                        font: Theme.subheadline
                        color: Theme.secondary
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                    }
                }

                Connections {
                    target: root.model
                    function onPageChanged() {
                        slide.from = Motion.reduceMotion ? 0 : (root.model.isForward ? 60 : -60)
                        slide.restart()
                        fade.restart()
                    }
                }
                NumberAnimation {
                    id: slide
                    target: pageColumn
                    property: "x"
                    to: 0
                    duration: Motion.reduceMotion ? 0 : 250
                    easing.type: Easing.InOutQuad
                }
                NumberAnimation {
                    id: fade
                    target: pageColumn
                    property: "opacity"
                    from: Motion.reduceMotion ? 1 : 0
                    to: 1
                    duration: Motion.reduceMotion ? 0 : 250
                    easing.type: Easing.InOutQuad
                }
            }

            Column {
                width: parent.width
                spacing: 20

                Row {
                    objectName: "pageIndicator"
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 8
                    Accessible.role: Accessible.Indicator
                    Accessible.name: Texts.pick("Page %1 of %2", "Страница %1 из %2").arg(root.model.currentPage + 1).arg(root.model.pageCount)

                    Repeater {
                        model: root.model.pageCount
                        Rectangle {
                            required property int index
                            width: index === root.model.currentPage ? 20 : 8
                            height: 8
                            radius: 4
                            color: Theme.primary
                            opacity: index === root.model.currentPage ? 1 : 0.2
                            Behavior on width { enabled: !Motion.reduceMotion; NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
                        }
                    }
                }

                Column {
                    width: parent.width
                    spacing: 10

                    Row {
                        objectName: "tourError"
                        visible: root.model.errorText.length > 0
                        width: parent.width
                        spacing: 6

                        SymbolImage {
                            id: errorMark
                            symbol: "exclamationmark.triangle.fill"
                            pointSize: Theme.caption.pixelSize
                            color: Theme.red
                        }
                        Text {
                            objectName: "tourErrorText"
                            width: parent.width - errorMark.width - parent.spacing
                            text: root.model.errorText
                            textFormat: Text.PlainText
                            font: Theme.caption
                            color: Qt.rgba(Theme.red.r, Theme.red.g, Theme.red.b, 0.8)
                            wrapMode: Text.Wrap
                            Accessible.role: Accessible.AlertMessage
                            Accessible.name: text
                        }
                    }

                    Item {
                        width: parent.width
                        height: forwardButton.height

                        PillButton {
                            objectName: "skipButton"
                            anchors.verticalCenter: parent.verticalCenter
                            visible: !root.model.isLastPage
                            title: Texts.pick("Skip", "Пропустить")
                            onActivated: root.model.finish()
                        }
                        BrandButton {
                            id: forwardButton
                            objectName: root.model.isLastPage ? "getStartedButton" : "nextButton"
                            anchors.right: parent.right
                            title: root.model.isLastPage ? Texts.pick("Get Started", "Начать") : Texts.pick("Next", "Далее")
                            icon: "arrow.right"
                            isLoading: root.model.isFinishing
                            onActivated: root.model.forward()
                        }
                    }
                }
            }
        }
    }
}
