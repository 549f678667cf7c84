// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VELQ.Kit
import VELQ.Live

// The transcript of one interview: stored and live rows in speaker groups, the search bar
// (shown while the shared view state's search flag is on), the translated/original switch of
// a Russian interface, and what stands in for the rows while there are none.
//
//   TranscriptPanel { interview: …; coordinator: …; liveSegments: coordinator.liveSegments;
//                     view: session.transcriptView }
//
// liveSegments stays null for a finished interview (stored rows only); without a view the
// panel keeps its own search flag and display mode.
FocusScope {
    id: root

    property Interview interview: null
    property InterviewCoordinator coordinator: null
    property LiveSegmentListModel liveSegments: null
    property TranscriptViewState view: null
    readonly property TranscriptPanelModel panel: panelModel

    objectName: "transcriptPanel"

    TranscriptPanelModel {
        id: panelModel
        objectName: "transcriptPanelModel"
        interview: root.interview
        coordinator: root.coordinator
        liveSegments: root.liveSegments
        view: root.view
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            objectName: "displayModeRow"
            visible: panelModel.offersDisplayMode
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.topMargin: 8
            Layout.bottomMargin: panelModel.isSearching ? 2 : 8
            spacing: 8

            Text {
                text: Texts.pick("Transcript View", "Вид расшифровки")
                textFormat: Text.PlainText
                font.pixelSize: Theme.caption.pixelSize
                font.weight: Font.Medium
                color: Theme.secondary
            }
            Item { Layout.fillWidth: true }
            SegmentedSwitch {
                objectName: "displayModeSwitch"
                options: [{ name: "displayMode:Translated", title: Texts.catalogue("Translated") },
                          { name: "displayMode:Original", title: Texts.catalogue("Original") }]
                selection: panelModel.showsTranslation ? 0 : 1
                onSelected: index => { panelModel.showsTranslation = index === 0 }
            }
        }

        Rectangle {
            id: searchBar
            objectName: "searchBar"
            visible: panelModel.isSearching
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            implicitHeight: searchRow.implicitHeight + 12
            radius: 8
            color: Theme.quaternaryFill
            onVisibleChanged: if (visible) searchField.forceActiveFocus()

            RowLayout {
                id: searchRow
                anchors.fill: parent
                anchors.leftMargin: 10
                anchors.rightMargin: 10
                anchors.topMargin: 6
                anchors.bottomMargin: 6
                spacing: 8

                SymbolImage {
                    symbol: "magnifyingglass"
                    pointSize: Theme.caption.pixelSize
                    color: Theme.tertiary
                }
                TextField {
                    id: searchField
                    objectName: "searchField"
                    Layout.fillWidth: true
                    background: null
                    padding: 0
                    placeholderText: Texts.pick("Search transcript…", "Поиск по расшифровке…")
                    placeholderTextColor: Theme.tertiary
                    color: Theme.primary
                    font.pixelSize: Theme.subheadline.pixelSize
                    text: panelModel.searchText
                    Accessible.name: placeholderText
                    onTextEdited: panelModel.searchText = text
                    Keys.onEscapePressed: panelModel.closeSearch()
                }
                Rectangle {
                    objectName: "matchCount"
                    visible: panelModel.searchText !== ""
                    implicitWidth: countText.implicitWidth + 10
                    implicitHeight: countText.implicitHeight + 2
                    radius: 4
                    color: Theme.quaternaryFill
                    Accessible.role: Accessible.StaticText
                    Accessible.name: Texts.pick("Matching rows: ", "Совпадений: ") + countText.text

                    Text {
                        id: countText
                        objectName: "matchCountText"
                        anchors.centerIn: parent
                        text: panelModel.rows ? String(panelModel.rows.count) : "0"
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.caption.pixelSize
                        font.weight: Font.Medium
                        color: Theme.tertiary
                    }
                }
                AbstractButton {
                    objectName: "closeSearchButton"
                    implicitWidth: 18
                    implicitHeight: 18
                    focusPolicy: Qt.StrongFocus
                    Accessible.name: Texts.pick("Close search", "Закрыть поиск")
                    onClicked: panelModel.closeSearch()
                    contentItem: SymbolImage {
                        symbol: "xmark.circle.fill"
                        pointSize: Theme.caption.pixelSize
                        color: parent.activeFocus ? Theme.secondary : Theme.tertiary
                    }
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Column {
                objectName: "transcriptPlaceholder"
                visible: panelModel.isListening || panelModel.isUnavailable
                anchors.centerIn: parent
                width: Math.min(parent.width - 48, 420)
                spacing: 8

                SymbolImage {
                    anchors.horizontalCenter: parent.horizontalCenter
                    symbol: panelModel.isUnavailable ? "exclamationmark.triangle" : "waveform"
                    pointSize: 30
                    color: Theme.secondary
                }
                Text {
                    objectName: "placeholderTitle"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: panelModel.isUnavailable ? Texts.catalogue("Transcription Unavailable")
                                                   : Texts.pick("Listening…", "Слушаем…")
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.title3.pixelSize
                    font.weight: Font.DemiBold
                    color: Theme.primary
                }
                Text {
                    objectName: "placeholderDescription"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: panelModel.isUnavailable ? panelModel.transcriptionError
                                                   : Texts.pick("Transcript will appear as speech is detected.",
                                                                "Расшифровка появится, когда будет обнаружена речь.")
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.subheadline.pixelSize
                    color: Theme.secondary
                }
            }

            ListView {
                id: list
                objectName: "transcriptList"
                anchors.fill: parent
                visible: !(panelModel.isListening || panelModel.isUnavailable)
                model: panelModel.rows
                clip: true
                topMargin: 12
                bottomMargin: 12
                leftMargin: 12
                rightMargin: 12
                boundsBehavior: Flickable.StopAtBounds
                // The list draws no highlight: the empty one it keeps follows the current row
                // at once instead of sliding and growing over seconds of frames.
                highlightMoveDuration: 0
                highlightResizeDuration: 0
                activeFocusOnTab: true
                keyNavigationEnabled: true
                Accessible.role: Accessible.List
                Accessible.name: Texts.pick("Transcript", "Расшифровка")
                ScrollBar.vertical: ScrollBar { objectName: "transcriptScrollBar" }

                delegate: TranscriptBubble {}

                // Brought to the newest row, the list stays at its end while rows settle
                // their heights. Only the user's own scrolling (flick, wheel, keys or the
                // scroll bar) decides whether the newest row is followed.
                Keys.onPressed: event => { event.accepted = follow.handleKey(event) }
                ListEndFollow {
                    id: follow
                    list: list
                    onUserScrolled: atEnd => {
                        if (panelModel.rows)
                            panelModel.rows.followsNewest = atEnd
                    }
                }
                // Out of sight (the other tab), the list does not move: the row to follow is
                // kept and the list goes to it, at once, when it shows again. A hidden list
                // neither scrolls nor makes the rows it would scroll past, and the rows that
                // come meanwhile wait outside it until it shows.
                property int pendingRow: -1
                Connections {
                    target: panelModel
                    function onScrollToRowRequested(row: int): void {
                        if (list.visible) {
                            follow.toRow(row, 200)
                        } else {
                            list.pendingRow = row
                        }
                    }
                    function onJumpToRowRequested(row: int): void {
                        follow.toRow(row, 0)
                    }
                }
                onVisibleChanged: {
                    if (list.visible && list.pendingRow >= 0) {
                        const row = Math.min(list.pendingRow, list.count - 1)
                        list.pendingRow = -1
                        follow.toRow(row, 0)
                    }
                    panelModel.shown = list.visible
                }
                Component.onCompleted: panelModel.shown = list.visible
            }
        }
    }
}
