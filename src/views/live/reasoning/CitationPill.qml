// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import VELQ.Kit
import VELQ.Live

// A small tinted capsule naming a source a reasoning step relies on. Its icon and tint
// come from the source's wording; when the citation carries a quote or a detail, a
// click (or Space / Return) opens a popover with them. A pill that opens nothing has no
// pointer handlers, and the popover is made when first opened, so that a list of many
// pills stays light.
Rectangle {
    id: root

    // { id, source, hasQuote, quote, hasDetail, detail }
    property var citation: ({})
    readonly property string source: root.citation.source !== undefined ? root.citation.source : ""
    readonly property bool opens: root.citation.hasQuote === true || root.citation.hasDetail === true
    readonly property string symbol: ReasoningStyle.citationSymbol(root.source)
    readonly property color tint: {
        switch (ReasoningStyle.citationTint(root.source)) {
        case "purple": return Theme.purple
        case "teal": return Theme.appTeal
        case "blue": return Theme.blue
        case "orange": return Theme.orange
        }
        return Theme.secondary
    }
    property Popup popover: null
    readonly property bool popoverOpen: root.popover !== null && root.popover.opened

    function activate() {
        if (!root.opens)
            return
        if (!root.popover)
            root.popover = popoverComponent.createObject(root) as Popup
        if (root.popover.opened)
            root.popover.close()
        else
            root.popover.open()
    }

    // The symbol and the source side by side, 3 pt apart, centred in the capsule.
    implicitWidth: icon.implicitWidth + 3 + label.implicitWidth + 14
    implicitHeight: Math.max(icon.implicitHeight, label.implicitHeight) + 6
    radius: height / 2
    color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, 0.08)
    border.width: root.activeFocus ? 2 : Motion.reduceTransparency ? 0 : 1
    border.color: root.activeFocus ? Theme.appTeal : Theme.glassBorder
    activeFocusOnTab: root.opens
    Accessible.role: Accessible.Button
    Accessible.name: root.source
    Accessible.onPressAction: root.activate()

    SymbolImage {
        id: icon
        x: Math.round((root.width - root.implicitWidth) / 2) + 7
        y: (root.height - icon.height) / 2
        symbol: root.symbol
        pointSize: 10
        font.weight: Font.DemiBold
        color: root.tint
    }
    Text {
        id: label
        x: icon.x + icon.width + 3
        y: (root.height - label.height) / 2
        text: root.source
        textFormat: Text.PlainText
        font.pixelSize: Theme.caption.pixelSize
        font.weight: Font.Medium
        color: root.tint
    }

    // The pointer's hand and the click, only on a pill that opens.
    property QtObject pointerHandlers: null
    onOpensChanged: root.makePointerHandlers()
    Component.onCompleted: root.makePointerHandlers()
    function makePointerHandlers(): void {
        if (root.opens && !root.pointerHandlers)
            root.pointerHandlers = pointerComponent.createObject(root)
    }
    Component {
        id: pointerComponent
        Item {
            anchors.fill: parent
            HoverHandler {
                cursorShape: Qt.PointingHandCursor
            }
            TapHandler {
                onTapped: root.activate()
            }
        }
    }
    Keys.onSpacePressed: root.activate()
    Keys.onReturnPressed: root.activate()
    Keys.onEnterPressed: root.activate()

    Component {
        id: popoverComponent
        Popup {
            objectName: "citationPopover"
            y: root.height + 4
            width: 240
            padding: 12
            focus: true
            closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
            background: Rectangle {
                radius: 10
                color: Theme.windowBackground
                border.width: 1
                border.color: Theme.separator
            }
            contentItem: Column {
                spacing: 8

                Row {
                    spacing: 6
                    SymbolImage {
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: root.symbol
                        pointSize: 11
                        color: root.tint
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 216 - 22
                        text: root.source
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: Theme.subheadline.pixelSize
                        font.weight: Font.DemiBold
                        color: Theme.primary
                    }
                }
                Text {
                    objectName: "citationDetail"
                    visible: root.citation.hasDetail === true
                    width: 216
                    text: root.citation.detail !== undefined ? root.citation.detail : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                    font.pixelSize: Theme.caption.pixelSize
                    color: Theme.secondary
                }
                Text {
                    objectName: "citationQuote"
                    visible: root.citation.hasQuote === true
                    width: 216
                    leftPadding: 10
                    text: root.citation.quote !== undefined ? root.citation.quote : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 5
                    elide: Text.ElideRight
                    font.pixelSize: Theme.caption.pixelSize
                    font.italic: true
                    color: Theme.secondary

                    Rectangle {
                        width: 2
                        height: parent.height
                        radius: 1
                        color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, 0.4)
                    }
                }
            }
        }
    }
}
