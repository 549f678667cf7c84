// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls.Basic
import VELQ.Kit
import VELQ.Week

// The detail card of a Your Week row, a popup at the row's far end: the event's symbol,
// sentence and exact date and time; for an event of a candidate, links to the candidate and
// its role, the role's title, the candidate's status and match score, and the first four
// lines of its summary. It shows the feed's open row; a click outside its row or Escape closes
// it, and a link closes it and opens the candidate.
Popup {
    id: root

    property WeekFeed feed: null
    // The row the card was opened for.
    property string shownKey
    readonly property var row: root.feed ? root.feed.activeRow : ({})
    readonly property color accent: Theme[root.row.accent ?? ""] ?? Theme.teal
    readonly property string candidateName: root.row.candidateName ?? ""
    readonly property string statusText: root.row.statusText ?? ""
    readonly property string matchText: root.row.matchText ?? ""
    readonly property string summary: root.row.summary ?? ""
    readonly property string postingTitle: root.row.postingTitle ?? ""

    objectName: "activityDetailCard"
    width: 340
    x: root.parent ? root.parent.width - width - 12 : 0
    y: root.parent ? root.parent.height - 4 : 0
    margins: 8
    padding: 16
    focus: true
    // A click on the card's own row toggles it there; a click anywhere else closes it.
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
    // It fades in and out over 0.15 s, or comes and goes at once under reduced motion.
    enter: Motion.reduceMotion ? null : appears
    exit: Motion.reduceMotion ? null : disappears
    Transition {
        id: appears
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150; easing.type: Easing.OutQuad }
    }
    Transition {
        id: disappears
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 150; easing.type: Easing.OutQuad }
    }

    background: Rectangle {
        radius: 12
        color: Theme.windowBackground
        border.width: 1
        border.color: Theme.glassBorder
    }

    Column {
        objectName: "activityDetailContent"
        width: parent.width
        spacing: 12
        Accessible.role: Accessible.Dialog
        Accessible.name: root.row.text ?? ""

        Row {
            width: parent.width
            spacing: 10
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 30
                height: 30
                radius: 15
                color: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.12)
                SymbolImage {
                    anchors.centerIn: parent
                    symbol: root.row.icon ?? ""
                    pointSize: 14
                    color: root.accent
                }
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 40
                spacing: 2
                Text {
                    objectName: "activityDetailText"
                    width: parent.width
                    text: root.row.text ?? ""
                    textFormat: Text.PlainText
                    font.family: Theme.body.family
                    font.pixelSize: Theme.body.pixelSize
                    font.weight: Font.DemiBold
                    color: Theme.primary
                    wrapMode: Text.Wrap
                }
                Text {
                    objectName: "activityDetailDate"
                    text: root.row.dateText ?? ""
                    textFormat: Text.PlainText
                    font: Theme.subheadline
                    color: Theme.secondary
                }
            }
        }

        // What only an event of a candidate has.
        Column {
            objectName: "activityDetailCandidate"
            visible: root.candidateName.length > 0
            width: parent.width
            spacing: 12

            Rectangle {
                width: parent.width
                height: 1
                color: Theme.primary
                opacity: 0.15
            }
            WeekCardLink {
                objectName: "activityCandidateLink"
                visible: root.row.candidateLink ?? false
                width: parent.width
                symbol: "person.fill"
                text: root.candidateName
                accent: root.accent
                strong: true
                onActivated: root.feed.openCandidateFromCard(root.shownKey)
            }
            WeekCardLink {
                objectName: "activityRoleLink"
                visible: root.row.roleLink ?? false
                width: parent.width
                symbol: "doc.text.magnifyingglass"
                text: root.row.candidateRole ?? ""
                accent: root.accent
                onActivated: root.feed.openCandidateFromCard(root.shownKey)
            }
            Row {
                objectName: "activityPostingLine"
                visible: root.postingTitle.length > 0
                spacing: 6
                SymbolImage {
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "briefcase"
                    pointSize: Theme.caption.pixelSize
                    color: Theme.secondary
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.postingTitle
                    textFormat: Text.PlainText
                    font: Theme.subheadline
                    color: Theme.secondary
                }
            }
            Row {
                objectName: "activityStatusRow"
                spacing: 10
                Row {
                    objectName: "activityStatusPill"
                    visible: root.statusText.length > 0
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    readonly property color tint: Theme[root.row.statusColor ?? ""] ?? Theme.secondary
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 6
                        height: 6
                        radius: 3
                        color: parent.tint
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.statusText
                        textFormat: Text.PlainText
                        font.family: Theme.subheadline.family
                        font.pixelSize: Theme.subheadline.pixelSize
                        font.weight: Font.Medium
                        color: parent.tint
                    }
                }
                Rectangle {
                    objectName: "activityMatchPill"
                    visible: root.matchText.length > 0
                    anchors.verticalCenter: parent.verticalCenter
                    width: matchLabel.implicitWidth + 14
                    height: matchLabel.implicitHeight + 4
                    radius: height / 2
                    color: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.12)
                    Text {
                        id: matchLabel
                        anchors.centerIn: parent
                        text: root.matchText
                        textFormat: Text.PlainText
                        font.family: Theme.subheadline.family
                        font.pixelSize: Theme.subheadline.pixelSize
                        font.weight: Font.DemiBold
                        color: root.accent
                    }
                }
            }
            Item {
                objectName: "activitySummary"
                visible: root.summary.length > 0
                width: parent.width
                height: summaryText.height
                Rectangle {
                    width: 2.5
                    height: parent.height
                    radius: 1
                    color: root.accent
                    opacity: 0.5
                }
                Text {
                    id: summaryText
                    x: 12.5
                    width: parent.width - 12.5
                    text: root.summary
                    textFormat: Text.PlainText
                    font: Theme.subheadline
                    color: Theme.primary
                    opacity: 0.85
                    wrapMode: Text.Wrap
                    maximumLineCount: 4
                    elide: Text.ElideRight
                }
            }
        }
    }

    // Escape or a click elsewhere closed it: the feed forgets it (another row's card stays),
    // and the keyboard goes back to the row that opened it from the keyboard. Both are taken
    // as the card starts to go, since it may be shown at another row before it is gone.
    property Item returnFocusTo: null
    property string leavingKey
    property Item leavingFocus: null
    onAboutToHide: {
        root.leavingKey = root.shownKey
        root.leavingFocus = root.returnFocusTo
        root.returnFocusTo = null
    }
    onClosed: {
        if (root.feed)
            root.feed.dismiss(root.leavingKey)
        if (root.leavingFocus)
            root.leavingFocus.forceActiveFocus()
        root.leavingFocus = null
    }
}
