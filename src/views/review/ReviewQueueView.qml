// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import VELQ.Kit
import VELQ.Workspace
import VELQ.Review

// The review queue: the workspace's new candidates, newest first, one card each, under a
// header with their count and the import button; "Inbox zero" once the queue is empty. A
// card leaves with a short fade as soon as its candidate is no longer new. A save that
// fails shows its error in a banner at the top. The list is virtualised.
Item {
    id: root

    required property WorkspaceNavigation navigation
    readonly property ReviewQueueModel queue: screenModel.queue
    readonly property real columnWidth: Math.min(960, root.width - 96)
    readonly property real columnX: (root.width - root.columnWidth) / 2

    // The sheet a card or an import button asked for; empty while none is.
    readonly property string pendingSheetTitle: !root.queue ? ""
        : root.queue.replyCandidateId.length > 0 ? Texts.pick("Reply by e-mail", "Ответ по электронной почте")
        : root.queue.handOffCandidateId.length > 0 ? Texts.pick("Hand Off", "Передать")
        : root.queue.showInboxImport ? Texts.pick("Import application email", "Импорт письма с откликом") : ""

    onPendingSheetTitleChanged: {
        if (root.pendingSheetTitle.length > 0)
            pendingSheet.open()
        else
            pendingSheet.close()
    }

    objectName: "reviewQueueView"
    Accessible.role: Accessible.Pane
    Accessible.name: Texts.pick("Review", "Проверка")

    ReviewQueueScreen {
        id: screenModel
        navigation: root.navigation
    }

    ListView {
        id: list
        objectName: "reviewList"
        anchors.fill: parent
        visible: root.queue && root.queue.count > 0
        model: root.queue
        clip: true
        reuseItems: false
        spacing: 16
        boundsBehavior: Flickable.StopAtBounds
        keyNavigationEnabled: true
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }

        header: Item {
            width: list.width
            height: header.implicitHeight + 12 + 24
            Item {
                id: header
                objectName: "reviewHeader"
                x: root.columnX
                y: 12
                width: root.columnWidth
                implicitHeight: Math.max(titleColumn.implicitHeight, importButton.implicitHeight)

                Column {
                    id: titleColumn
                    spacing: 6
                    Row {
                        spacing: 8
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: Texts.pick("Review", "Проверка")
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.largeTitle.pixelSize
                            font.bold: true
                            color: Theme.primary
                            Accessible.role: Accessible.Heading
                            Accessible.name: text
                        }
                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            implicitWidth: countText.implicitWidth + 18
                            implicitHeight: countText.implicitHeight + 6
                            radius: height / 2
                            color: Qt.rgba(Theme.teal.r, Theme.teal.g, Theme.teal.b, 0.25)
                            Text {
                                id: countText
                                objectName: "reviewCount"
                                anchors.centerIn: parent
                                text: String(root.queue ? root.queue.count : 0)
                                textFormat: Text.PlainText
                                font.pixelSize: Theme.callout.pixelSize
                                font.bold: true
                                color: Theme.primary
                            }
                        }
                    }
                    Text {
                        text: Texts.pick("Fresh candidates waiting for your eye.", "Свежие кандидаты ждут вашей оценки.")
                        textFormat: Text.PlainText
                        font: Theme.body
                        color: Theme.secondary
                    }
                }
                ImportButton {
                    id: importButton
                    objectName: "headerImportButton"
                    anchors.right: parent.right
                    anchors.top: parent.top
                    title: Texts.pick("Import Email", "Импорт письма")
                    semibold: true
                    glass: true
                    onActivated: root.queue.importEmail()
                }
            }
        }
        footer: Item {
            width: list.width
            height: 48
        }

        delegate: Item {
            id: cardSlot
            required property int index
            required property string candidateId
            required property string name
            required property bool hasRole
            required property string roleText
            required property string experience
            required property string summary
            required property bool hasScore
            required property int score
            required property string postingTitle
            required property var badges
            required property string bestFitText
            required property var bestFitParts
            required property bool canReply
            required property bool canHandOff
            required property var reassignChoices

            width: list.width
            height: card.implicitHeight

            ReviewCard {
                id: card
                objectName: "reviewCard" + cardSlot.index
                x: root.columnX
                width: root.columnWidth
                height: card.implicitHeight
                focus: cardSlot.ListView.isCurrentItem
                candidateId: cardSlot.candidateId
                name: cardSlot.name
                hasRole: cardSlot.hasRole
                roleText: cardSlot.roleText
                experience: cardSlot.experience
                summary: cardSlot.summary
                hasScore: cardSlot.hasScore
                score: cardSlot.score
                postingTitle: cardSlot.postingTitle
                badges: cardSlot.badges
                bestFitText: cardSlot.bestFitText
                bestFitParts: cardSlot.bestFitParts
                canReply: cardSlot.canReply
                canHandOff: cardSlot.canHandOff
                reassignChoices: cardSlot.reassignChoices
                onScreenAsked: root.queue.screen(cardSlot.candidateId)
                onSkipAsked: root.queue.skip(cardSlot.candidateId)
                onReassignAsked: postingId => root.queue.reassign(cardSlot.candidateId, postingId)
                onReplyAsked: root.queue.reply(cardSlot.candidateId)
                onHandOffAsked: root.queue.handOff(cardSlot.candidateId)
                onInterviewAsked: root.queue.interview(cardSlot.candidateId)
            }
        }

        remove: Transition {
            NumberAnimation { property: "opacity"; to: 0; duration: Motion.reduceMotion ? 0 : 300; easing.type: Easing.InOutQuad }
        }
        displaced: Transition {
            NumberAnimation { property: "y"; duration: Motion.reduceMotion ? 0 : 300; easing.type: Easing.InOutQuad }
        }
    }

    // Inbox zero.
    Column {
        id: emptyState
        objectName: "reviewEmptyState"
        visible: !root.queue || root.queue.count === 0
        anchors.centerIn: parent
        width: Math.min(360, root.width - 48)
        spacing: 16

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: trayIcon.implicitWidth + 36
            height: width
            radius: width / 2
            color: Motion.reduceTransparency ? "transparent" : Theme.glassFill
            border.width: Motion.reduceTransparency ? 0 : 1
            border.color: Theme.glassBorder
            SymbolImage {
                id: trayIcon
                anchors.centerIn: parent
                symbol: "tray"
                pointSize: Theme.largeTitle.pixelSize
                color: Theme.secondary
            }
        }
        Column {
            width: parent.width
            spacing: 8
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: Texts.pick("Inbox zero — well done", "Входящие разобраны — отлично")
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font.pixelSize: Theme.title2.pixelSize
                font.weight: Font.DemiBold
                color: Theme.primary
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: Texts.pick("New candidates land here as they come in. Screen, reply, or jump straight into an interview — all from one place.",
                                 "Новые кандидаты появляются здесь по мере поступления. Отсматривайте, отвечайте или сразу переходите к собеседованию — всё в одном месте.")
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font: Theme.body
                color: Theme.secondary
            }
            Item {
                width: 1
                height: 6
            }
            ImportButton {
                objectName: "emptyImportButton"
                anchors.horizontalCenter: parent.horizontalCenter
                title: Texts.pick("Import application email", "Импорт письма с откликом")
                glass: true
                onActivated: root.queue.importEmail()
            }
        }
    }

    // The error of a save that failed.
    Rectangle {
        id: banner
        objectName: "reviewBanner"
        visible: root.queue !== null && root.queue.bannerText.length > 0
        anchors.top: parent.top
        anchors.topMargin: 8
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(root.columnWidth, bannerRow.implicitWidth + 28)
        height: bannerRow.implicitHeight + 16
        radius: 10
        color: Qt.rgba(Theme.red.r, Theme.red.g, Theme.red.b, 0.14)
        border.width: 1
        border.color: Qt.rgba(Theme.red.r, Theme.red.g, Theme.red.b, 0.35)
        Accessible.role: Accessible.AlertMessage
        Accessible.name: bannerText.text

        Row {
            id: bannerRow
            anchors.centerIn: parent
            spacing: 10
            SymbolImage {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "exclamationmark.triangle.fill"
                pointSize: Theme.body.pixelSize
                color: Theme.red
            }
            Text {
                id: bannerText
                objectName: "reviewBannerText"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, root.columnWidth - 90)
                text: root.queue ? root.queue.bannerText : ""
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font: Theme.body
                color: Theme.primary
            }
            RoundIconButton {
                objectName: "reviewBannerClose"
                anchors.verticalCenter: parent.verticalCenter
                symbol: "xmark"
                accessibleName: Texts.pick("Dismiss", "Закрыть")
                onActivated: root.queue.dismissBanner()
            }
        }
    }

    // The sheets of the e-mail reply, the hand-off and the import come with their own
    // screens; until then the request is named and can be closed.
    Popup {
        id: pendingSheet
        objectName: "reviewPendingSheet"
        x: (root.width - pendingSheet.width) / 2
        y: (root.height - pendingSheet.height) / 2
        modal: true
        padding: 24
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        onClosed: root.queue.closeSheets()
        background: Rectangle {
            radius: 14
            color: Theme.windowBackground
            border.width: 1
            border.color: Theme.glassBorder
        }
        contentItem: Column {
            spacing: 12
            Text {
                text: root.pendingSheetTitle
                textFormat: Text.PlainText
                font: Theme.headline
                color: Theme.primary
            }
            Text {
                text: Texts.pick("This sheet is not available yet.", "Этот экран пока недоступен.")
                textFormat: Text.PlainText
                font: Theme.body
                color: Theme.secondary
            }
            KitButton {
                objectName: "reviewPendingSheetClose"
                text: Texts.pick("Close", "Закрыть")
                highlighted: true
                onClicked: pendingSheet.close()
            }
        }
    }

    // A capsule button opening the import sheet.
    component ImportButton: Item {
        id: importRoot
        property string title
        property bool semibold: false
        property bool glass: true

        signal activated()

        implicitWidth: importRow.implicitWidth + 24
        implicitHeight: importRow.implicitHeight + 16
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: importRoot.title
        Accessible.onPressAction: importRoot.activated()
        Keys.onSpacePressed: importRoot.activated()
        Keys.onReturnPressed: importRoot.activated()

        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: Theme.glassFill
            border.width: importRoot.activeFocus ? 2 : 1
            border.color: importRoot.activeFocus ? Theme.appTeal : Theme.glassBorder
            Rectangle {
                anchors.fill: parent
                radius: parent.radius
                color: Theme.appTeal
                opacity: importTap.pressed ? 0.2 : importHover.hovered ? 0.1 : 0
            }
        }
        Row {
            id: importRow
            anchors.centerIn: parent
            spacing: 6
            SymbolImage {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "tray.and.arrow.down.fill"
                pointSize: Theme.subheadline.pixelSize
                color: Theme.primary
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: importRoot.title
                textFormat: Text.PlainText
                font.pixelSize: Theme.subheadline.pixelSize
                font.weight: importRoot.semibold ? Font.DemiBold : Font.Normal
                color: Theme.primary
            }
        }
        HoverHandler {
            id: importHover
        }
        TapHandler {
            id: importTap
            onTapped: importRoot.activated()
        }
    }
}
