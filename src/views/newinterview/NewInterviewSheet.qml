// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import VELQ.Kit
import VELQ.NewInterview
import VELQ.Workspace

// The new-interview sheet: how the call is heard, who is interviewed for which role, the
// résumé and links, then Start. Its rules live in NewInterviewViewModel; closing it is the
// presenter's business (closeRequested, and the model's dismissRequested after a start).
Rectangle {
    id: root

    required property NewInterviewViewModel viewModel

    signal closeRequested()

    readonly property color teal: Theme.teal

    implicitWidth: 440
    implicitHeight: root.viewModel.showManualFields ? 720 : 600
    color: Theme.windowBackground
    Behavior on implicitHeight {
        NumberAnimation { duration: Motion.reduceMotion ? 0 : 250; easing.type: Easing.InOutQuad }
    }

    Component.onDestruction: root.viewModel.cancelExtraction()

    // A résumé just read: its card (with the candidate's name) is scrolled into view until
    // the user scrolls the sheet.
    property bool resumeCardWanted: false
    function revealResumeCard() {
        if (!root.resumeCardWanted || !resumeCard.visible || resumeCard.height <= 0)
            return
        const flick = scroll.contentItem as Flickable
        if (flick === null)
            return
        const top = resumeCard.mapToItem(form, 0, 0).y
        const bottom = top + resumeCard.height + 12
        const last = Math.max(0, flick.contentHeight - flick.height)
        if (bottom > flick.contentY + flick.height)
            flick.contentY = Math.min(last, bottom - flick.height)
        if (top - 12 < flick.contentY)
            flick.contentY = Math.max(0, top - 12)
    }
    Connections {
        target: root.viewModel
        function onSummaryChanged() {
            root.resumeCardWanted = root.viewModel.hasSummary
            root.revealResumeCard()
        }
    }
    Connections {
        target: scroll.contentItem
        ignoreUnknownSignals: true
        function onMovementStarted() { root.resumeCardWanted = false }
    }

    // Return starts (the sheet's default action) unless a field took it for itself.
    focus: true
    Keys.onReturnPressed: if (root.viewModel.canStart) root.viewModel.beginInterview()
    Keys.onEnterPressed: if (root.viewModel.canStart) root.viewModel.beginInterview()

    Shortcut {
        sequence: "Escape"
        onActivated: root.closeRequested()
    }

    Column {
        id: header
        anchors.top: parent.top
        anchors.topMargin: 28
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width - 48
        spacing: 6

        Text {
            objectName: "sheetTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: Texts.pick("New Session", "Новая сессия")
            textFormat: Text.PlainText
            font.pixelSize: Theme.title2.pixelSize
            font.weight: Font.Bold
            color: Theme.primary
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: Texts.pick("Drop a CV or paste a link — we'll take it from here",
                             "Перетащите резюме или вставьте ссылку — дальше мы сами")
            textFormat: Text.PlainText
            font: Theme.subheadline
            color: Theme.secondary
        }
    }

    RoundIconButton {
        objectName: "closeButton"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 12
        width: 28
        height: 28
        symbol: "xmark"
        pointSize: Theme.subheadline.pixelSize
        accessibleName: Texts.pick("Close", "Закрыть")
        onActivated: root.closeRequested()
    }

    Rectangle {
        id: divider
        anchors.top: header.bottom
        anchors.topMargin: 20
        width: parent.width
        height: 1
        color: Theme.separator
        opacity: 0.15
    }

    ScrollView {
        id: scroll
        objectName: "sheetScroll"
        anchors.top: divider.bottom
        anchors.bottom: footer.top
        width: parent.width
        contentWidth: availableWidth
        clip: true

        Column {
            id: form
            x: 24
            width: scroll.availableWidth - 48
            spacing: 20
            topPadding: 16
            bottomPadding: 20

            // --- audio mode ---
            Column {
                width: parent.width
                spacing: 8
                SheetSectionTitle {
                    symbol: "waveform"
                    title: Texts.pick("How are you meeting?", "Как проходит встреча?")
                }
                Row {
                    width: parent.width
                    spacing: 8
                    Repeater {
                        model: [
                            { mode: "system", icon: "display", en: "Remote", ru: "Удалённо" },
                            { mode: "microphone", icon: "mic.fill", en: "In-Person", ru: "Очно" }
                        ]
                        delegate: Rectangle {
                            id: option
                            required property var modelData
                            readonly property bool chosen: root.viewModel.audioMode === option.modelData.mode
                            objectName: "audioMode_" + option.modelData.mode
                            width: (parent.width - 8) / 2
                            height: 36
                            radius: height / 2
                            color: option.chosen ? Qt.rgba(root.teal.r, root.teal.g, root.teal.b, 0.18)
                                                 : Theme.quaternaryFill
                            border.width: option.activeFocus ? 2 : option.chosen ? 1 : 0
                            border.color: option.activeFocus ? Theme.appTeal : Qt.rgba(root.teal.r, root.teal.g, root.teal.b, 0.5)
                            activeFocusOnTab: true
                            Accessible.role: Accessible.RadioButton
                            Accessible.checked: option.chosen
                            Accessible.name: Texts.pick(option.modelData.en, option.modelData.ru)
                            Accessible.onPressAction: root.viewModel.selectAudioMode(option.modelData.mode)
                            Keys.onSpacePressed: root.viewModel.selectAudioMode(option.modelData.mode)
                            Row {
                                anchors.centerIn: parent
                                spacing: 6
                                SymbolImage {
                                    anchors.verticalCenter: parent.verticalCenter
                                    symbol: option.modelData.icon
                                    pointSize: Theme.subheadline.pixelSize
                                    color: option.chosen ? root.teal : Theme.secondary
                                }
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: Texts.pick(option.modelData.en, option.modelData.ru)
                                    textFormat: Text.PlainText
                                    font.pixelSize: Theme.subheadline.pixelSize
                                    font.weight: Font.Medium
                                    color: option.chosen ? Theme.primary : Theme.secondary
                                }
                            }
                            TapHandler {
                                onTapped: root.viewModel.selectAudioMode(option.modelData.mode)
                            }
                        }
                    }
                }
                Text {
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: root.viewModel.audioMode === "microphone"
                          ? Texts.pick("We'll use your mic for the in-person chat",
                                       "Мы будем использовать ваш микрофон для очной встречи")
                          : Texts.pick("We'll listen in on your video call", "Мы будем слушать вашу видеовстречу")
                    textFormat: Text.PlainText
                    font: Theme.caption2
                    color: Theme.tertiary
                }
            }

            // --- candidate ---
            Column {
                width: parent.width
                spacing: 8
                SheetSectionTitle {
                    symbol: "person.fill"
                    title: Texts.pick("Candidate", "Кандидат")
                    note: Texts.pick("optional", "необязательно")
                }
                Rectangle {
                    objectName: "candidateChip"
                    visible: root.viewModel.hasShownCandidate
                    width: parent.width
                    height: 48
                    radius: 10
                    color: Theme.quaternaryFill
                    Row {
                        anchors.left: parent.left
                        anchors.leftMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 10
                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 30
                            height: 30
                            radius: 15
                            color: Qt.rgba(root.teal.r, root.teal.g, root.teal.b, 0.18)
                            Text {
                                anchors.centerIn: parent
                                text: root.viewModel.shownCandidateInitial
                                textFormat: Text.PlainText
                                font.pixelSize: Theme.subheadline.pixelSize
                                font.weight: Font.Bold
                                color: root.teal
                            }
                        }
                        Column {
                            anchors.verticalCenter: parent.verticalCenter
                            Text {
                                objectName: "candidateChipName"
                                text: root.viewModel.shownCandidateName
                                textFormat: Text.PlainText
                                font.pixelSize: Theme.subheadline.pixelSize
                                font.weight: Font.Medium
                                color: Theme.primary
                            }
                            Row {
                                spacing: 6
                                Text {
                                    visible: text.length > 0
                                    text: root.viewModel.shownCandidateDetail
                                    textFormat: Text.PlainText
                                    font: Theme.caption
                                    color: Theme.secondary
                                }
                                Text {
                                    visible: root.viewModel.shownCandidateScore >= 0
                                    text: root.viewModel.shownCandidateScore + "%"
                                    textFormat: Text.PlainText
                                    font.pixelSize: Theme.caption.pixelSize
                                    font.weight: Font.DemiBold
                                    color: root.teal
                                }
                            }
                        }
                    }
                    RoundIconButton {
                        objectName: "clearCandidate"
                        anchors.right: parent.right
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        visible: root.viewModel.canClearCandidate
                        symbol: "xmark.circle.fill"
                        accessibleName: Texts.pick("Clear candidate", "Убрать кандидата")
                        onActivated: root.viewModel.clearCandidate()
                    }
                }
                SheetField {
                    objectName: "candidateSearchField"
                    visible: !root.viewModel.hasShownCandidate
                    width: parent.width
                    showsTitle: false
                    symbol: "magnifyingglass"
                    title: Texts.pick("Search existing candidates", "Поиск кандидатов")
                    placeholder: Texts.pick("Search existing candidates…", "Поиск существующих кандидатов…")
                    text: root.viewModel.candidateSearch
                    results: root.viewModel.candidateResults
                    resultsShown: root.viewModel.showsCandidateResults
                    onEdited: text => root.viewModel.candidateSearch = text
                    onPicked: row => root.viewModel.selectCandidateAt(row)
                }
                PickerResultList {
                    objectName: "candidateResults"
                    visible: !root.viewModel.hasShownCandidate && root.viewModel.showsCandidateResults
                    width: parent.width
                    height: visible ? contentHeight : 0
                    model: root.viewModel.candidateResults
                    highlightedRow: root.viewModel.candidateResults.highlightedRow
                    onPicked: row => root.viewModel.selectCandidateAt(row)
                }
            }

            // --- role ---
            Column {
                width: parent.width
                spacing: 8
                SheetSectionTitle {
                    symbol: "briefcase.fill"
                    title: Texts.pick("Role", "Роль")
                    note: Texts.pick("optional", "необязательно")
                }
                Rectangle {
                    objectName: "roleChip"
                    visible: root.viewModel.hasRole
                    width: parent.width
                    height: 48
                    radius: 10
                    color: Theme.quaternaryFill
                    Row {
                        anchors.left: parent.left
                        anchors.leftMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 10
                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 30
                            height: 30
                            radius: 15
                            color: Qt.rgba(root.teal.r, root.teal.g, root.teal.b, 0.15)
                            SymbolImage {
                                anchors.centerIn: parent
                                symbol: "briefcase.fill"
                                pointSize: Theme.caption.pixelSize
                                color: root.teal
                            }
                        }
                        Column {
                            anchors.verticalCenter: parent.verticalCenter
                            Text {
                                objectName: "roleChipTitle"
                                text: root.viewModel.roleTitle
                                textFormat: Text.PlainText
                                font.pixelSize: Theme.subheadline.pixelSize
                                font.weight: Font.Medium
                                color: Theme.primary
                            }
                            Text {
                                visible: text.length > 0
                                text: root.viewModel.roleDepartment
                                textFormat: Text.PlainText
                                font: Theme.caption
                                color: Theme.secondary
                            }
                        }
                    }
                    RoundIconButton {
                        objectName: "clearRole"
                        anchors.right: parent.right
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: "xmark.circle.fill"
                        accessibleName: Texts.pick("Clear role", "Убрать роль")
                        onActivated: root.viewModel.clearJobPosting()
                    }
                }
                SheetField {
                    objectName: "roleSearchField"
                    visible: !root.viewModel.hasRole
                    width: parent.width
                    showsTitle: false
                    symbol: "magnifyingglass"
                    title: Texts.pick("Search roles", "Поиск ролей")
                    placeholder: Texts.pick("Search roles…", "Поиск ролей…")
                    text: root.viewModel.postingSearch
                    results: root.viewModel.postingResults
                    resultsShown: root.viewModel.showsPostingResults
                    onEdited: text => root.viewModel.postingSearch = text
                    onPicked: row => root.viewModel.selectJobPostingAt(row)
                }
                PickerResultList {
                    objectName: "roleResults"
                    visible: !root.viewModel.hasRole && root.viewModel.showsPostingResults
                    width: parent.width
                    height: visible ? contentHeight : 0
                    avatars: false
                    model: root.viewModel.postingResults
                    highlightedRow: root.viewModel.postingResults.highlightedRow
                    onPicked: row => root.viewModel.selectJobPostingAt(row)
                }
            }

            // --- résumé ---
            Column {
                width: parent.width
                spacing: 8
                SheetSectionTitle {
                    symbol: "doc.text.fill"
                    title: Texts.pick("Resume / CV", "Резюме / CV")
                }
                Rectangle {
                    objectName: "analyzingRow"
                    visible: root.viewModel.isExtracting
                    width: parent.width
                    height: 44
                    radius: 8
                    color: Theme.quaternaryFill
                    Row {
                        anchors.left: parent.left
                        anchors.leftMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 10
                        ShimmerLine {
                            anchors.verticalCenter: parent.verticalCenter
                            lineWidth: 16
                            lineHeight: 16
                            color: Qt.rgba(root.teal.r, root.teal.g, root.teal.b, 0.35)
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: Texts.pick("Analyzing resume…", "Анализируем резюме…")
                            textFormat: Text.PlainText
                            font: Theme.caption
                            color: Theme.secondary
                        }
                    }
                }
                Rectangle {
                    id: dropZone
                    objectName: "dropZone"
                    visible: !root.viewModel.isExtracting && !root.viewModel.hasSummary
                    width: parent.width
                    height: dropColumn.implicitHeight + 48
                    radius: 12
                    color: root.viewModel.isDropTargeted ? Qt.rgba(root.teal.r, root.teal.g, root.teal.b, 0.08) : "transparent"
                    border.width: dropZone.activeFocus ? 2 : 1.5
                    border.color: root.viewModel.isDropTargeted || dropZone.activeFocus
                                  ? root.teal : Qt.rgba(Theme.secondary.r, Theme.secondary.g, Theme.secondary.b, 0.25)
                    activeFocusOnTab: true
                    Accessible.role: Accessible.Button
                    Accessible.name: Texts.pick("Choose a CV file", "Выбрать файл резюме")
                    Accessible.onPressAction: fileDialog.open()
                    Keys.onSpacePressed: fileDialog.open()
                    Keys.onReturnPressed: fileDialog.open()
                    Column {
                        id: dropColumn
                        anchors.centerIn: parent
                        width: parent.width - 24
                        spacing: 10
                        SymbolImage {
                            anchors.horizontalCenter: parent.horizontalCenter
                            symbol: root.viewModel.isDropTargeted ? "arrow.down.doc.fill" : "arrow.up.doc.fill"
                            pointSize: Theme.title2.pixelSize
                            color: root.viewModel.isDropTargeted ? root.teal : Theme.secondary
                        }
                        Text {
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            text: root.viewModel.isDropTargeted ? Texts.pick("Drop to upload", "Отпустите, чтобы загрузить")
                                                                : Texts.pick("Drop CV here", "Перетащите резюме сюда")
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.subheadline.pixelSize
                            font.weight: Font.Medium
                            color: root.viewModel.isDropTargeted ? Theme.primary : Theme.secondary
                        }
                        Text {
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                            objectName: "dropHint"
                            text: root.viewModel.dropHint
                            textFormat: Text.PlainText
                            font: Theme.caption
                            color: Theme.secondary
                        }
                    }
                    TapHandler {
                        onTapped: fileDialog.open()
                    }
                    DropArea {
                        anchors.fill: parent
                        onEntered: drag => {
                            root.viewModel.isDropTargeted = true
                            drag.accept(Qt.CopyAction)
                        }
                        onExited: root.viewModel.isDropTargeted = false
                        onDropped: drop => {
                            root.viewModel.isDropTargeted = false
                            if (root.viewModel.handleCVDrop(drop.urls))
                                drop.accept(Qt.CopyAction)
                        }
                    }
                }
                Rectangle {
                    id: resumeCard
                    objectName: "resumeCard"
                    visible: !root.viewModel.isExtracting && root.viewModel.hasSummary
                    onVisibleChanged: root.revealResumeCard()
                    onYChanged: root.revealResumeCard()
                    onHeightChanged: root.revealResumeCard()
                    width: parent.width
                    height: cardColumn.implicitHeight + 20
                    radius: 8
                    color: Theme.quaternaryFill
                    Column {
                        id: cardColumn
                        x: 10
                        y: 10
                        width: parent.width - 20
                        spacing: 6
                        Item {
                            width: parent.width
                            height: Math.max(cardText.implicitHeight, 22)
                            SymbolImage {
                                id: check
                                y: 2
                                symbol: "checkmark.circle.fill"
                                pointSize: Theme.caption.pixelSize
                                color: Theme.green
                            }
                            Column {
                                id: cardText
                                anchors.left: check.right
                                anchors.leftMargin: 6
                                anchors.right: removeCV.left
                                spacing: 2
                                Text {
                                    objectName: "resumeAnalyzed"
                                    text: Texts.pick("Resume Analyzed", "Резюме проанализировано")
                                    textFormat: Text.PlainText
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                    font.pixelSize: Theme.subheadline.pixelSize
                                    font.weight: Font.DemiBold
                                    color: Theme.primary
                                }
                                // Who the interview is for, as read from the résumé (or typed).
                                Text {
                                    objectName: "resumeCandidateName"
                                    width: parent.width
                                    visible: text.length > 0
                                    elide: Text.ElideRight
                                    text: root.viewModel.candidateName.trim()
                                    textFormat: Text.PlainText
                                    font.pixelSize: Theme.body.pixelSize
                                    font.weight: Font.DemiBold
                                    color: Theme.primary
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: Texts.pick("Candidate: ", "Кандидат: ") + text
                                }
                                Text {
                                    width: parent.width
                                    visible: text.length > 0
                                    elide: Text.ElideRight
                                    text: root.viewModel.summaryLine
                                    textFormat: Text.PlainText
                                    font: Theme.caption
                                    color: Theme.secondary
                                }
                            }
                            RoundIconButton {
                                id: removeCV
                                objectName: "removeResume"
                                anchors.right: parent.right
                                symbol: "xmark.circle.fill"
                                accessibleName: Texts.pick("Remove resume", "Убрать резюме")
                                onActivated: root.viewModel.clearCV()
                            }
                        }
                        Flow {
                            width: parent.width
                            spacing: 4
                            visible: root.viewModel.summarySkills.length > 0
                            Repeater {
                                model: root.viewModel.summarySkills
                                delegate: Rectangle {
                                    required property string modelData
                                    width: skill.implicitWidth + 14
                                    height: skill.implicitHeight + 6
                                    radius: height / 2
                                    color: Qt.rgba(root.teal.r, root.teal.g, root.teal.b, 0.12)
                                    Text {
                                        id: skill
                                        anchors.centerIn: parent
                                        text: parent.modelData
                                        textFormat: Text.PlainText
                                        font: Theme.caption2
                                        color: Theme.primary
                                    }
                                }
                            }
                        }
                    }
                }
            }

            // --- profile links ---
            Column {
                width: parent.width
                spacing: 8
                SheetSectionTitle {
                    symbol: "link"
                    title: Texts.pick("Profile Links", "Ссылки на профили")
                    note: Texts.pick("optional", "необязательно")
                }
                Rectangle {
                    width: parent.width
                    height: linkInput.implicitHeight + 16
                    radius: 8
                    color: Theme.quaternaryFill
                    border.width: linkInput.activeFocus ? 1 : 0
                    border.color: Qt.rgba(Theme.appTeal.r, Theme.appTeal.g, Theme.appTeal.b, 0.6)
                    TextField {
                        id: linkInput
                        objectName: "profileLinkField"
                        anchors.left: parent.left
                        anchors.right: addLink.left
                        anchors.verticalCenter: parent.verticalCenter
                        leftPadding: 12
                        rightPadding: 8
                        placeholderText: Texts.pick("LinkedIn, GitHub, portfolio…", "LinkedIn, GitHub, портфолио…")
                        placeholderTextColor: Theme.tertiary
                        color: Theme.primary
                        font: Theme.body
                        inputMethodHints: Qt.ImhUrlCharactersOnly
                        selectByMouse: true
                        background: null
                        Accessible.name: Texts.pick("Profile link", "Ссылка на профиль")
                        text: root.viewModel.profileURLInput
                        onTextEdited: root.viewModel.profileURLInput = text
                        Keys.onReturnPressed: root.viewModel.addProfileURL()
                        Keys.onEnterPressed: root.viewModel.addProfileURL()
                    }
                    RoundIconButton {
                        id: addLink
                        objectName: "addProfileLink"
                        anchors.right: parent.right
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        visible: root.viewModel.canAddProfileURL
                        width: visible ? implicitWidth : 0
                        symbol: "plus.circle.fill"
                        tint: root.teal
                        pointSize: Theme.body.pixelSize
                        accessibleName: Texts.pick("Add link", "Добавить ссылку")
                        onActivated: root.viewModel.addProfileURL()
                    }
                }
                Text {
                    objectName: "profileLinkError"
                    visible: text.length > 0
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: root.viewModel.profileURLError
                    textFormat: Text.PlainText
                    font: Theme.caption
                    color: Theme.red
                    Accessible.role: Accessible.AlertMessage
                    Accessible.name: text
                }
                Flow {
                    width: parent.width
                    spacing: 6
                    visible: root.viewModel.profileLinks.length > 0
                    Repeater {
                        model: root.viewModel.profileLinks
                        delegate: Rectangle {
                            id: chip
                            required property var modelData
                            width: chipRow.implicitWidth + 16
                            height: chipRow.implicitHeight + 10
                            radius: height / 2
                            color: Theme.quaternaryFill
                            Row {
                                id: chipRow
                                anchors.centerIn: parent
                                spacing: 5
                                SymbolImage {
                                    anchors.verticalCenter: parent.verticalCenter
                                    symbol: chip.modelData.icon
                                    pointSize: Theme.caption.pixelSize
                                    color: root.teal
                                }
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: chip.modelData.label
                                    textFormat: Text.PlainText
                                    font: Theme.caption
                                    color: Theme.primary
                                    maximumLineCount: 1
                                }
                                RoundIconButton {
                                    anchors.verticalCenter: parent.verticalCenter
                                    symbol: "xmark"
                                    pointSize: 8
                                    accessibleName: Texts.pick("Remove link", "Убрать ссылку") + " " + chip.modelData.label
                                    onActivated: root.viewModel.removeProfileURL(chip.modelData.url)
                                }
                            }
                        }
                    }
                }
            }

            // --- manual fields ---
            Column {
                width: parent.width
                spacing: 10
                Item {
                    id: manualToggle
                    objectName: "manualToggle"
                    width: toggleRow.implicitWidth + 4
                    height: toggleRow.implicitHeight + 4
                    activeFocusOnTab: true
                    Accessible.role: Accessible.Button
                    Accessible.name: Texts.pick("Add manually", "Добавить вручную")
                    Accessible.onPressAction: root.viewModel.showManualFields = !root.viewModel.showManualFields
                    Keys.onSpacePressed: root.viewModel.showManualFields = !root.viewModel.showManualFields
                    Keys.onReturnPressed: root.viewModel.showManualFields = !root.viewModel.showManualFields
                    Row {
                        id: toggleRow
                        anchors.centerIn: parent
                        spacing: 5
                        SymbolImage {
                            anchors.verticalCenter: parent.verticalCenter
                            symbol: "chevron.right"
                            rotation: root.viewModel.showManualFields ? 90 : 0
                            pointSize: Theme.caption.pixelSize
                            color: Theme.secondary
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: Texts.pick("Add manually", "Добавить вручную")
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.subheadline.pixelSize
                            font.weight: Font.Medium
                            color: manualToggle.activeFocus ? Theme.primary : Theme.secondary
                        }
                    }
                    TapHandler {
                        onTapped: root.viewModel.showManualFields = !root.viewModel.showManualFields
                    }
                }
                Column {
                    visible: root.viewModel.showManualFields
                    width: parent.width
                    spacing: 10
                    SheetField {
                        objectName: "nameField"
                        width: parent.width
                        symbol: "person.fill"
                        title: Texts.pick("Candidate Name", "Имя кандидата")
                        placeholder: Texts.pick("Full name", "Полное имя")
                        text: root.viewModel.candidateName
                        onEdited: text => root.viewModel.candidateName = text
                    }
                    Row {
                        width: parent.width
                        spacing: 10
                        SheetField {
                            objectName: "emailField"
                            width: (parent.width - 10) / 2
                            symbol: "envelope.fill"
                            title: Texts.pick("Email", "Email")
                            placeholder: Texts.pick("Optional", "Необязательно")
                            text: root.viewModel.email
                            onEdited: text => root.viewModel.email = text
                        }
                        SheetField {
                            objectName: "phoneField"
                            width: (parent.width - 10) / 2
                            symbol: "phone.fill"
                            title: Texts.pick("Phone", "Телефон")
                            placeholder: Texts.pick("Optional", "Необязательно")
                            text: root.viewModel.phone
                            onEdited: text => root.viewModel.phone = text
                        }
                    }
                    Row {
                        width: parent.width
                        spacing: 10
                        SheetField {
                            width: (parent.width - 10) / 2
                            symbol: "link"
                            title: "LinkedIn"
                            placeholder: "linkedin.com/in/…"
                            text: root.viewModel.linkedIn
                            onEdited: text => root.viewModel.linkedIn = text
                        }
                        SheetField {
                            width: (parent.width - 10) / 2
                            symbol: "globe"
                            title: Texts.pick("Portfolio", "Портфолио")
                            placeholder: Texts.pick("Website or GitHub", "Сайт или GitHub")
                            text: root.viewModel.portfolio
                            onEdited: text => root.viewModel.portfolio = text
                        }
                    }
                    SheetField {
                        width: parent.width
                        symbol: "arrow.triangle.branch"
                        title: Texts.pick("Source", "Источник")
                        placeholder: Texts.pick("Referral, job board…", "Рекомендация, job board…")
                        text: root.viewModel.source
                        onEdited: text => root.viewModel.source = text
                    }
                }
            }
        }
    }

    Column {
        id: footer
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 18
        x: 24
        width: parent.width - 48
        spacing: 10

        Column {
            objectName: "errorBanner"
            visible: root.viewModel.startError.length > 0
            width: parent.width
            spacing: 8
            Row {
                width: parent.width
                spacing: 6
                SymbolImage {
                    id: warning
                    symbol: "exclamationmark.triangle.fill"
                    pointSize: Theme.caption.pixelSize
                    color: Theme.red
                }
                Text {
                    objectName: "errorText"
                    width: parent.width - warning.width - 6
                    wrapMode: Text.Wrap
                    maximumLineCount: 4
                    elide: Text.ElideRight
                    text: root.viewModel.startError
                    textFormat: Text.PlainText
                    font: Theme.caption
                    color: Theme.red
                    Accessible.role: Accessible.AlertMessage
                    Accessible.name: text
                }
            }
            Flow {
                width: parent.width
                spacing: 8
                PillButton {
                    objectName: "privacySettingsButton"
                    visible: root.viewModel.showsPrivacySettingsButton
                    icon: "gear"
                    title: Texts.pick("Open Sound Settings", "Открыть настройки звука")
                    onActivated: root.viewModel.openPrivacySettings()
                }
                PillButton {
                    objectName: "microphoneSettingsButton"
                    visible: root.viewModel.showsMicrophoneSettingsButton
                    icon: "mic.fill"
                    title: Texts.pick("Open Microphone Settings", "Открыть настройки микрофона")
                    onActivated: root.viewModel.openMicrophoneSettings()
                }
                PillButton {
                    objectName: "relaunchButton"
                    visible: root.viewModel.showsRelaunchButton
                    icon: "arrow.clockwise"
                    title: Texts.pick("Relaunch VELQ", "Перезапустить VELQ")
                    onActivated: root.viewModel.relaunch()
                }
            }
            Text {
                visible: text.length > 0
                width: parent.width
                wrapMode: Text.Wrap
                text: root.viewModel.settingsHint
                textFormat: Text.PlainText
                font: Theme.caption
                color: Theme.secondary
            }
        }

        Item {
            width: parent.width
            height: startButton.height

            Rectangle {
                id: startButton
                objectName: "startButton"
                readonly property bool busy: root.viewModel.isStarting || root.viewModel.isExtracting
                anchors.right: parent.right
                width: busy ? 48 : startLabel.implicitWidth + 28
                height: 34
                radius: height / 2
                color: root.viewModel.canStart ? root.teal : Theme.tertiaryFill
                border.width: startButton.activeFocus ? 2 : 0
                border.color: Theme.primary
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: Texts.pick("Start Interview", "Начать собеседование")
                Accessible.onPressAction: if (root.viewModel.canStart) root.viewModel.beginInterview()
                Keys.onSpacePressed: if (root.viewModel.canStart) root.viewModel.beginInterview()
                Row {
                    id: startLabel
                    anchors.centerIn: parent
                    visible: !startButton.busy
                    spacing: 6
                    SymbolImage {
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: "play.fill"
                        pointSize: Theme.caption.pixelSize
                        color: "white"
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: Texts.pick("Start Interview", "Начать собеседование")
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.subheadline.pixelSize
                        font.weight: Font.DemiBold
                        color: "white"
                    }
                }
                SymbolImage {
                    objectName: "startProgress"
                    anchors.centerIn: parent
                    visible: startButton.busy
                    symbol: "hourglass.circle.fill"
                    pointSize: Theme.subheadline.pixelSize
                    color: Theme.secondary
                    Accessible.ignored: false
                    Accessible.role: Accessible.ProgressBar
                    Accessible.name: Texts.pick("Working…", "Выполняется…")
                }
                TapHandler {
                    enabled: root.viewModel.canStart
                    onTapped: root.viewModel.beginInterview()
                }
            }
        }
    }


    FileDialog {
        id: fileDialog
        objectName: "cvFileDialog"
        // The sheet's window, once it is in one: a dialog made before that has none to open in.
        parentWindow: root.Window.window
        title: Texts.pick("Choose a CV", "Выберите резюме")
        currentFolder: root.viewModel.chooserFolder
        fileMode: FileDialog.OpenFile
        nameFilters: root.viewModel.fileNameFilters
        onAccepted: root.viewModel.processCV(fileDialog.selectedFile)
    }
}
