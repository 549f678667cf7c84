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
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        // Made from their own files: a list view cannot make a header or footer declared in a
        // bound file.
        header: Qt.createComponent("ReviewQueueHeader.qml")
        bottomMargin: 48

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
        // Only a card's leaving is animated: the cards below it close up. A card coming in
        // takes its place at once, since a card is measured only once it is laid out and
        // a slide started before that would end the cards below where they touch it.
        removeDisplaced: Transition {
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
            PillButton {
                objectName: "emptyImportButton"
                anchors.horizontalCenter: parent.horizontalCenter
                icon: "tray.and.arrow.down.fill"
                title: Texts.pick("Import application email", "Импорт письма с откликом")
                pointSize: Theme.subheadline.pixelSize
                tint: Theme.primary
                horizontalPadding: 12
                verticalPadding: 8
                keepGlass: true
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
}
