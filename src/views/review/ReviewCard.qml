// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import VELQ.Kit
import VELQ.Workspace

// One queued candidate: name, role and experience, role tag and match ring; the résumé
// summary; up to eight skill badges; the best other role; and the actions, also in the
// context menu (secondary click, or the Menu key while the card has the focus). The card
// only reports the actions; ReviewQueueModel carries them out.
FocusScope {
    id: root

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
    property bool hovered: hover.hovered
    readonly property color teal: Theme.appTeal

    signal screenAsked()
    signal interviewAsked()
    signal replyAsked()
    signal reassignAsked(string postingId)
    signal handOffAsked()
    signal skipAsked()

    implicitHeight: column.implicitHeight + 40
    Accessible.role: Accessible.Grouping
    Accessible.name: root.name
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Menu || (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier))) {
            root.openContextMenu(24, 24)
            event.accepted = true
        }
    }

    // The reassign choices as they are now, one entry per other active role.
    function fillReassignMenu(menu: KitMenu) {
        while (menu.count > 0)
            menu.takeItem(0).destroy()
        for (let i = 0; i < root.reassignChoices.length; ++i) {
            menu.addItem(reassignChoice.createObject(menu.contentItem, {
                objectName: "reassignChoice" + i, text: root.reassignChoices[i].title,
                postingId: root.reassignChoices[i].id }))
        }
    }
    // The context menu is made afresh each time it opens, with the entries the candidate has
    // then, and goes when it closes.
    // A card goes as soon as its candidate leaves the queue, often by a choice from this menu,
    // and takes its menu with it; the menu then closes while both are being destroyed, when
    // neither may be touched. The closing reads a state of its own, which outlives the card.
    function openContextMenu(x: real, y: real) {
        const menu = contextMenuComponent.createObject(root) as KitMenu
        const card = root.lifetime
        menu.closed.connect(() => {
            if (!card.going)
                menu.destroy()
        })
        menu.popup(root, x, y)
    }
    readonly property var lifetime: ({ going: false })
    Component.onDestruction: root.lifetime.going = true

    Component {
        id: reassignChoice
        KitMenuItem {
            id: choiceItem
            property string postingId
            onTriggered: root.reassignAsked(choiceItem.postingId)
        }
    }

    Rectangle {
        objectName: "reviewCardFrame"
        anchors.fill: parent
        radius: 14
        color: root.hovered ? Theme.tertiaryFill : Theme.quaternaryFill
        border.width: 0.5
        border.color: Theme.separator
        Behavior on color {
            ColorAnimation { duration: 150; easing.type: Easing.OutQuad }
        }
    }
    HoverHandler {
        id: hover
    }
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: (point, button) => root.openContextMenu(point.position.x, point.position.y)
    }

    Column {
        id: column
        x: 20
        y: 20
        width: root.width - 40
        spacing: 16

        // Name, role and experience, role tag; the match ring on the right.
        RowLayout {
            width: parent.width
            spacing: 14

            Column {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                spacing: 4

                Text {
                    objectName: "reviewCardName"
                    width: parent.width
                    text: root.name
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.title3.pixelSize
                    font.weight: Font.DemiBold
                    color: Theme.primary
                    elide: Text.ElideRight
                }
                Row {
                    spacing: 6
                    visible: root.hasRole || root.experience.length > 0
                    Text {
                        visible: root.hasRole
                        text: root.roleText
                        textFormat: Text.PlainText
                        font: Theme.body
                        color: Theme.secondary
                    }
                    Text {
                        visible: root.experience.length > 0
                        text: "·"
                        textFormat: Text.PlainText
                        font: Theme.body
                        color: Theme.secondary
                    }
                    Text {
                        visible: root.experience.length > 0
                        text: root.experience
                        textFormat: Text.PlainText
                        font: Theme.body
                        color: Theme.secondary
                    }
                }
                Item {
                    visible: root.postingTitle.length > 0
                    width: 1
                    height: 4
                }
                Rectangle {
                    objectName: "reviewCardPostingTag"
                    visible: root.postingTitle.length > 0
                    implicitWidth: tagRow.implicitWidth + 20
                    implicitHeight: tagRow.implicitHeight + 8
                    radius: height / 2
                    color: Qt.rgba(root.teal.r, root.teal.g, root.teal.b, 0.1)
                    Row {
                        id: tagRow
                        anchors.centerIn: parent
                        spacing: 5
                        SymbolImage {
                            anchors.verticalCenter: parent.verticalCenter
                            symbol: "briefcase.fill"
                            pointSize: Theme.caption.pixelSize
                            color: root.teal
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: root.postingTitle
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.subheadline.pixelSize
                            font.weight: Font.Medium
                            color: root.teal
                        }
                    }
                }
            }
            MatchScoreRing {
                objectName: "reviewCardRing"
                visible: root.hasScore
                Layout.alignment: Qt.AlignTop
                Layout.leftMargin: 12
                score: root.score
                size: 54
                lineWidth: 4.5
            }
        }

        // The résumé summary beside a teal bar.
        Row {
            objectName: "reviewCardSummary"
            visible: root.summary.length > 0
            width: parent.width
            topPadding: 2
            bottomPadding: 2
            Rectangle {
                width: 2.5
                height: summaryText.height
                radius: 1
                color: Qt.rgba(root.teal.r, root.teal.g, root.teal.b, 0.5)
            }
            Text {
                id: summaryText
                leftPadding: 12
                width: parent.width - 2.5
                text: root.summary
                textFormat: Text.PlainText
                font: Theme.body
                color: Theme.primary
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                lineHeight: 1.2
            }
        }

        Flow {
            objectName: "reviewCardBadges"
            visible: root.badges.length > 0
            width: parent.width
            spacing: 6
            Repeater {
                model: root.badges
                SkillBadge {
                    required property var modelData
                    skill: modelData.skill
                    status: modelData.status
                }
            }
        }

        // The best other role for the candidate.
        Rectangle {
            objectName: "reviewCardBestFit"
            visible: root.bestFitText.length > 0
            implicitWidth: Math.min(parent.width, bestFitRow.implicitWidth + 24)
            implicitHeight: bestFitRow.implicitHeight + 14
            radius: 8
            color: Qt.rgba(Theme.yellow.r, Theme.yellow.g, Theme.yellow.b, 0.08)
            Accessible.role: Accessible.StaticText
            Accessible.name: root.bestFitText.replace(/\*\*/g, "")
            Row {
                id: bestFitRow
                anchors.centerIn: parent
                spacing: 6
                SymbolImage {
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "lightbulb.fill"
                    pointSize: Theme.subheadline.pixelSize
                    color: Theme.yellow
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.bestFitParts.length === 3 ? root.bestFitParts[0] : ""
                    textFormat: Text.PlainText
                    font: Theme.subheadline
                    color: Theme.primary
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    leftPadding: -6
                    text: root.bestFitParts.length === 3 ? root.bestFitParts[1] : ""
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.subheadline.pixelSize
                    font.bold: true
                    color: Theme.primary
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    leftPadding: -6
                    text: root.bestFitParts.length === 3 ? root.bestFitParts[2] : ""
                    textFormat: Text.PlainText
                    font: Theme.subheadline
                    color: Theme.primary
                }
            }
        }

        // The actions.
        RowLayout {
            width: parent.width
            spacing: 8

            ActionPill {
                objectName: "screenButton"
                icon: "arrow.right.circle.fill"
                title: Texts.pick("Screen", "Скрининг")
                onActivated: root.screenAsked()
            }
            ActionPill {
                objectName: "interviewButton"
                icon: "mic.fill"
                title: Texts.pick("Interview", "Собеседование")
                onActivated: root.interviewAsked()
            }
            ActionPill {
                objectName: "replyButton"
                visible: root.canReply
                icon: "envelope.fill"
                title: Texts.pick("Reply", "Ответить")
                onActivated: root.replyAsked()
            }
            ActionPill {
                id: reassignButton
                objectName: "reassignButton"
                visible: root.reassignChoices.length > 0
                icon: "arrow.triangle.branch"
                title: Texts.pick("Reassign", "Переназначить")
                onActivated: {
                    root.fillReassignMenu(reassignMenu)
                    reassignMenu.popup(reassignButton, 0, reassignButton.height + 4)
                }
            }
            ActionPill {
                objectName: "handOffButton"
                visible: root.canHandOff
                icon: "arrow.uturn.right.circle"
                title: Texts.pick("Hand Off", "Передать")
                onActivated: root.handOffAsked()
            }
            Item {
                Layout.fillWidth: true
            }
            RoundIconButton {
                objectName: "skipButton"
                implicitWidth: 34
                implicitHeight: 34
                symbol: "xmark"
                tint: Theme.red
                pointSize: Theme.subheadline.pixelSize
                fill: Motion.reduceTransparency ? "transparent" : Theme.glassFill
                ring: Motion.reduceTransparency ? "transparent" : Theme.glassBorder
                shadeOnHover: true
                accessibleName: Texts.pick("Skip", "Пропустить")
                onActivated: root.skipAsked()
                ToolTip.visible: skipHover.hovered
                ToolTip.delay: 600
                ToolTip.text: Texts.pick("Skip", "Пропустить")
                HoverHandler {
                    id: skipHover
                }
            }
        }
    }

    KitMenu {
        id: reassignMenu
        objectName: "reassignMenu"
    }

    Component {
        id: contextMenuComponent
        KitMenu {
            id: contextMenu
            objectName: "reviewCardMenu"
            // The Reassign entry keeps the symbols' column, so that its text lines up.
            delegate: KitMenuItem {
                id: entry
                objectName: entry.subMenu ? entry.subMenu.objectName + "Item" : ""
                symbolRoom: true
            }

            KitMenuItem {
                objectName: "screenMenuItem"
                symbol: "arrow.right.circle.fill"
                text: Texts.pick("Screen", "Скрининг")
                onTriggered: root.screenAsked()
            }
            KitMenuItem {
                objectName: "interviewMenuItem"
                symbol: "mic.fill"
                text: Texts.pick("Interview", "Собеседование")
                onTriggered: root.interviewAsked()
            }
            KitMenuItem {
                id: replyItem
                objectName: "replyMenuItem"
                symbol: "envelope.fill"
                text: Texts.pick("Reply", "Ответить")
                onTriggered: root.replyAsked()
            }
            KitMenuSeparator {}
            KitMenu {
                id: reassignSubmenu
                objectName: "reassignSubmenu"
                title: Texts.pick("Reassign", "Переназначить")
            }
            KitMenuSeparator {
                id: reassignSeparator
            }
            KitMenuItem {
                objectName: "skipMenuItem"
                symbol: "xmark.circle"
                text: Texts.pick("Skip", "Пропустить")
                destructive: true
                onTriggered: root.skipAsked()
            }

            // Reply only with an address; Reassign, and its divider, only with a role to move to.
            Component.onCompleted: {
                if (!root.canReply)
                    contextMenu.removeItem(replyItem)
                if (root.reassignChoices.length === 0) {
                    contextMenu.removeMenu(reassignSubmenu)
                    contextMenu.removeItem(reassignSeparator)
                } else {
                    root.fillReassignMenu(reassignSubmenu)
                }
            }
        }
    }

    // A pill of the action bar: the kit's capsule with the title in the subheadline style,
    // never cut short.
    component ActionPill: PillButton {
        pointSize: Theme.subheadline.pixelSize
        tint: Theme.primary
        horizontalPadding: 12
        verticalPadding: 7
        Layout.minimumWidth: implicitWidth
    }
}
