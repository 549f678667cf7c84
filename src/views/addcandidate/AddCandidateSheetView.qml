// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import VELQ.Kit
import VELQ.Workspace
import VELQ.AddCandidate

// The add-candidate sheet: a role to link, an existing candidate to link instead, the
// résumé with its analysis and match, profile links, the form, and the add button. Its
// rules live in AddCandidateSheet; closing it is the presenter's business (closeRequested,
// and the model's dismissRequested after a save).
Rectangle {
    id: root

    required property AddCandidateSheet viewModel

    signal closeRequested()

    readonly property color teal: Theme.teal

    implicitWidth: 480
    implicitHeight: 620
    color: Theme.windowBackground

    Component.onDestruction: root.viewModel.cancelWork()

    function save() {
        if (root.viewModel.canSave && !root.viewModel.isBusy)
            root.viewModel.saveCandidate()
    }
    // Escape closes an open result list first, then the sheet.
    function handleEscape() {
        if (root.viewModel.showsPostingResults)
            root.viewModel.closePostingResults()
        else if (root.viewModel.showsExistingResults)
            root.viewModel.closeExistingResults()
        else
            root.closeRequested()
    }
    // The role hint's pointer: the role search, scrolled into view.
    function focusRoleSearch() {
        const flick = scroll.contentItem as Flickable
        if (flick !== null)
            flick.contentY = 0
        roleSearch.input.forceActiveFocus()
    }

    focus: true
    Keys.onReturnPressed: root.save()
    Keys.onEnterPressed: root.save()
    Shortcut {
        sequence: "Escape"
        onActivated: root.handleEscape()
    }

    // The backdrop, none while transparency is reduced: a faint aurora falling from the top
    // (reaching past the sheet's sides, which clip it, so that no edge of its blur shows)
    // and the sheets' glow at the bottom.
    Item {
        anchors.fill: parent
        clip: true
        visible: !Motion.reduceTransparency
        Accessible.ignored: true
        GeminiAurora {
            objectName: "addCandidateTopAurora"
            x: -60
            y: -30
            width: parent.width + 120
            height: 500
            level: 0.03
            hueRotation: 120
            extraBlur: 30
            topFade: 160
            opacity: 0.6
            frameRate: 10
            enabled: false
            transform: Scale { origin.y: 250; yScale: -1 }
            Accessible.ignored: true
        }
    }
    SheetBottomAurora {
        height: 260
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: !Motion.reduceTransparency
    }

    ScrollView {
        id: scroll
        objectName: "sheetScroll"
        anchors.top: parent.top
        anchors.bottom: errorLine.top
        width: parent.width
        contentWidth: availableWidth
        clip: true

        Column {
            id: form
            x: 24
            width: scroll.availableWidth - 48
            spacing: 20
            topPadding: 28
            bottomPadding: 16

            // --- header ---
            Column {
                width: parent.width
                spacing: 4
                Text {
                    objectName: "sheetTitle"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: Texts.pick("Add Candidate", "Добавить кандидата")
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.title2.pixelSize
                    font.weight: Font.Bold
                    color: Theme.primary
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Text {
                    objectName: "sheetSubtitle"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: root.viewModel.subtitle
                    textFormat: Text.PlainText
                    font: Theme.subheadline
                    color: Theme.secondary
                }
            }

            // --- role ---
            Column {
                id: roleSection
                objectName: "roleSection"
                visible: !root.viewModel.hasPreselectedRole
                width: parent.width
                spacing: 8
                SheetSectionTitle {
                    objectName: "roleSectionTitle"
                    symbol: "briefcase.fill"
                    title: Texts.pick("Role", "Роль")
                    // A candidate is always added to a role.
                    note: Texts.pick("required", "обязательно")
                }
                Rectangle {
                    objectName: "roleChip"
                    visible: root.viewModel.hasSelectedRole
                    width: parent.width
                    height: 48
                    radius: 8
                    color: Theme.quaternaryFill
                    Row {
                        anchors.left: parent.left
                        anchors.leftMargin: 4
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 6
                        Item {
                            width: 32
                            height: 32
                            anchors.verticalCenter: parent.verticalCenter
                            SymbolImage {
                                anchors.centerIn: parent
                                symbol: "briefcase.fill"
                                pointSize: Theme.subheadline.pixelSize
                                color: Theme.secondary
                            }
                        }
                        Column {
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 2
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
                        onActivated: root.viewModel.clearPosting()
                    }
                }
                SheetField {
                    id: roleSearch
                    objectName: "roleSearchField"
                    visible: !root.viewModel.hasSelectedRole
                    width: parent.width
                    showsTitle: false
                    symbol: "magnifyingglass"
                    title: Texts.pick("Search roles", "Поиск ролей")
                    placeholder: Texts.pick("Search roles…", "Поиск ролей…")
                    text: root.viewModel.postingSearch
                    results: root.viewModel.postingResults
                    resultsShown: root.viewModel.showsPostingResults
                    onEdited: text => root.viewModel.postingSearch = text
                    onPicked: row => root.viewModel.selectPostingAt(row)
                }
                PickerResultList {
                    objectName: "roleResults"
                    visible: !root.viewModel.hasSelectedRole && root.viewModel.showsPostingResults
                    width: parent.width
                    height: visible ? contentHeight : 0
                    avatars: false
                    model: root.viewModel.postingResults
                    highlightedRow: root.viewModel.postingResults.highlightedRow
                    onPicked: row => root.viewModel.selectPostingAt(row)
                }
            }

            // --- existing candidate ---
            Column {
                width: parent.width
                spacing: 8
                SheetSectionTitle {
                    symbol: "person.2.fill"
                    title: Texts.pick("Existing Candidate", "Существующий кандидат")
                    note: Texts.pick("optional", "необязательно")
                }
                Rectangle {
                    objectName: "existingCard"
                    visible: root.viewModel.hasExisting
                    width: parent.width
                    height: 52
                    radius: 8
                    color: Theme.quaternaryFill
                    Row {
                        anchors.left: parent.left
                        anchors.leftMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 10
                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 32
                            height: 32
                            radius: 16
                            color: Theme.tertiaryFill
                            Text {
                                anchors.centerIn: parent
                                text: root.viewModel.existingInitial
                                textFormat: Text.PlainText
                                font.pixelSize: Theme.subheadline.pixelSize
                                font.weight: Font.DemiBold
                                color: Theme.secondary
                            }
                        }
                        Column {
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 2
                            Text {
                                objectName: "existingName"
                                text: root.viewModel.existingName
                                textFormat: Text.PlainText
                                font.pixelSize: Theme.subheadline.pixelSize
                                font.weight: Font.Medium
                                color: Theme.primary
                            }
                            Row {
                                spacing: 6
                                Text {
                                    visible: text.length > 0
                                    text: root.viewModel.existingRole
                                    textFormat: Text.PlainText
                                    font: Theme.caption
                                    color: Theme.secondary
                                }
                                Text {
                                    visible: text.length > 0
                                    text: root.viewModel.existingFrom
                                    textFormat: Text.PlainText
                                    font: Theme.caption
                                    color: Theme.tertiary
                                }
                            }
                        }
                    }
                    RoundIconButton {
                        objectName: "clearExisting"
                        anchors.right: parent.right
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: "xmark.circle.fill"
                        accessibleName: Texts.pick("Clear candidate", "Убрать кандидата")
                        onActivated: root.viewModel.clearExisting()
                    }
                }
                SheetField {
                    objectName: "existingSearchField"
                    visible: !root.viewModel.hasExisting
                    width: parent.width
                    showsTitle: false
                    symbol: "magnifyingglass"
                    title: Texts.pick("Search existing candidates", "Поиск существующих кандидатов")
                    placeholder: Texts.pick("Search by name, role, or email…", "Поиск по имени, роли или email…")
                    text: root.viewModel.existingSearch
                    results: root.viewModel.existingResults
                    resultsShown: root.viewModel.showsExistingResults
                    onEdited: text => root.viewModel.existingSearch = text
                    onPicked: row => root.viewModel.selectExistingAt(row)
                }
                PickerResultList {
                    objectName: "existingResults"
                    visible: !root.viewModel.hasExisting && root.viewModel.showsExistingResults
                    width: parent.width
                    height: visible ? contentHeight : 0
                    model: root.viewModel.existingResults
                    highlightedRow: root.viewModel.existingResults.highlightedRow
                    onPicked: row => root.viewModel.selectExistingAt(row)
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
                AddCandidateBusyRow {
                    objectName: "analyzingRow"
                    visible: root.viewModel.isExtracting
                    width: parent.width
                    text: Texts.pick("Analyzing resume…", "Анализируем резюме…")
                }
                Rectangle {
                    id: dropZone
                    objectName: "dropZone"
                    visible: !root.viewModel.isExtracting && !root.viewModel.hasSummary
                    width: parent.width
                    height: dropColumn.implicitHeight + 48
                    radius: 12
                    color: root.viewModel.isDropTargeted ? Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.04)
                                                         : "transparent"
                    // A solid ring while the keyboard is on the zone, else the dashed border.
                    border.width: dropZone.activeFocus ? 2 : 0
                    border.color: Theme.appTeal
                    Behavior on color { ColorAnimation { duration: Motion.reduceMotion ? 0 : 150 } }
                    DashedOutline {
                        objectName: "dropOutline"
                        anchors.fill: parent
                        lineWidth: 1.5
                        dash: 6
                        visible: !dropZone.activeFocus
                        radius: dropZone.radius
                        color: Qt.rgba(Theme.secondary.r, Theme.secondary.g, Theme.secondary.b,
                                       root.viewModel.isDropTargeted ? 0.5 : 0.25)
                    }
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
                            color: Theme.secondary
                        }
                        Column {
                            width: parent.width
                            spacing: 3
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
                                objectName: "dropHint"
                                width: parent.width
                                horizontalAlignment: Text.AlignHCenter
                                wrapMode: Text.Wrap
                                text: root.viewModel.dropHint
                                textFormat: Text.PlainText
                                font: Theme.caption
                                color: Theme.secondary
                            }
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
                    objectName: "resumeCard"
                    visible: !root.viewModel.isExtracting && root.viewModel.hasSummary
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
                                anchors.right: clearCard.left
                                spacing: 2
                                Text {
                                    objectName: "resumeAnalyzed"
                                    text: Texts.pick("Resume Analyzed", "Резюме проанализировано")
                                    textFormat: Text.PlainText
                                    font.pixelSize: Theme.subheadline.pixelSize
                                    font.weight: Font.DemiBold
                                    color: Theme.primary
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                }
                                Text {
                                    objectName: "summaryLine"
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
                                id: clearCard
                                objectName: "clearAnalysis"
                                anchors.right: parent.right
                                symbol: "xmark.circle.fill"
                                accessibleName: Texts.pick("Clear analysis", "Убрать анализ")
                                onActivated: root.viewModel.clearAnalysis()
                            }
                        }
                        Flow {
                            width: parent.width
                            spacing: 4
                            visible: root.viewModel.summarySkills.length > 0
                            Repeater {
                                model: root.viewModel.summarySkills
                                delegate: Rectangle {
                                    id: skillChip
                                    required property string modelData
                                    width: skill.implicitWidth + 14
                                    height: skill.implicitHeight + 6
                                    radius: height / 2
                                    color: Theme.quaternaryFill
                                    Text {
                                        id: skill
                                        anchors.centerIn: parent
                                        text: skillChip.modelData
                                        textFormat: Text.PlainText
                                        font: Theme.caption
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
                    objectName: "profileLinkChips"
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
                                    color: Theme.secondary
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

            // --- scoring feedback ---
            AddCandidateBusyRow {
                objectName: "scoringRow"
                visible: root.viewModel.isScoring
                width: parent.width
                text: Texts.pick("Scoring match…", "Считаем совпадение…")
            }
            Rectangle {
                objectName: "matchRow"
                visible: !root.viewModel.isScoring && root.viewModel.hasMatch
                width: parent.width
                height: Math.max(56, matchText.implicitHeight + 20)
                radius: 8
                color: Motion.reduceTransparency ? "transparent" : Theme.quaternaryFill
                border.width: 0.5
                border.color: Theme.separator
                Accessible.role: Accessible.StaticText
                Accessible.name: root.viewModel.matchScore + "% " + root.viewModel.matchRecommendation
                Row {
                    x: 10
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 20
                    spacing: 10
                    MatchScoreRing {
                        objectName: "matchRing"
                        anchors.verticalCenter: parent.verticalCenter
                        score: root.viewModel.matchScore
                        size: 40
                        lineWidth: 3
                    }
                    Column {
                        id: matchText
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 50
                        spacing: 2
                        Text {
                            objectName: "matchRecommendation"
                            text: root.viewModel.matchRecommendation
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.subheadline.pixelSize
                            font.weight: Font.DemiBold
                            color: Theme.primary
                        }
                        Text {
                            width: parent.width
                            text: root.viewModel.matchSummary
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            font: Theme.caption
                            color: Theme.secondary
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
                            Behavior on rotation { NumberAnimation { duration: Motion.reduceMotion ? 0 : 250 } }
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
                        onSubmitted: root.save()
                    }
                    Row {
                        width: parent.width
                        spacing: 10
                        SheetField {
                            objectName: "emailField"
                            width: (parent.width - 10) / 2
                            symbol: "envelope.fill"
                            title: "Email"
                            placeholder: "Optional"
                            text: root.viewModel.email
                            onEdited: text => root.viewModel.email = text
                            onSubmitted: root.save()
                        }
                        SheetField {
                            objectName: "phoneField"
                            width: (parent.width - 10) / 2
                            symbol: "phone.fill"
                            title: "Phone"
                            placeholder: "Optional"
                            text: root.viewModel.phone
                            onEdited: text => root.viewModel.phone = text
                            onSubmitted: root.save()
                        }
                    }
                    Row {
                        width: parent.width
                        spacing: 10
                        SheetField {
                            objectName: "linkedInField"
                            width: (parent.width - 10) / 2
                            symbol: "link"
                            title: "LinkedIn"
                            placeholder: "linkedin.com/in/…"
                            text: root.viewModel.linkedIn
                            onEdited: text => root.viewModel.linkedIn = text
                            onSubmitted: root.save()
                        }
                        SheetField {
                            objectName: "portfolioField"
                            width: (parent.width - 10) / 2
                            symbol: "globe"
                            title: Texts.pick("Portfolio", "Портфолио")
                            placeholder: Texts.pick("Website or GitHub", "Сайт или GitHub")
                            text: root.viewModel.portfolio
                            onEdited: text => root.viewModel.portfolio = text
                            onSubmitted: root.save()
                        }
                    }
                    SheetField {
                        objectName: "sourceField"
                        width: parent.width
                        symbol: "arrow.triangle.branch"
                        title: Texts.pick("Source", "Источник")
                        placeholder: Texts.pick("Referral, job board…", "Рекомендация, job board…")
                        text: root.viewModel.source
                        onEdited: text => root.viewModel.source = text
                        onSubmitted: root.save()
                    }
                }
            }
        }
    }

    // --- error line ---
    Row {
        id: errorLine
        objectName: "errorLine"
        anchors.bottom: footer.top
        anchors.bottomMargin: visible ? 8 : 0
        x: 24
        width: parent.width - 48
        height: visible ? errorText.implicitHeight : 0
        visible: root.viewModel.error.length > 0
        spacing: 6
        SymbolImage {
            id: warning
            symbol: "exclamationmark.triangle.fill"
            pointSize: Theme.caption.pixelSize
            color: Theme.red
        }
        Text {
            id: errorText
            objectName: "errorText"
            width: parent.width - warning.width - 6
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            text: root.viewModel.error
            textFormat: Text.PlainText
            font: Theme.caption
            color: Theme.red
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }
    }

    // --- footer ---
    Item {
        id: footer
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        x: 24
        width: parent.width - 48
        height: Math.max(addButton.height, hint.implicitHeight)

        // Why the button waits: a new candidate (or a link) needs a role.
        Row {
            id: hint
            objectName: "roleHint"
            anchors.left: parent.left
            anchors.right: addButton.left
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            visible: root.viewModel.roleHint.length > 0
            spacing: 8
            Text {
                id: hintText
                objectName: "roleHintText"
                anchors.verticalCenter: parent.verticalCenter
                // Two lines where the button beside it leaves little room (the Russian text).
                width: hint.width - (newRole.visible ? newRole.width + 8 : 0)
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                text: root.viewModel.roleHint
                textFormat: Text.PlainText
                font.pixelSize: Theme.caption.pixelSize
                font.weight: Font.Medium
                font.underline: hintText.activeFocus
                color: Theme.orange
                activeFocusOnTab: !root.viewModel.hasPreselectedRole
                Accessible.role: Accessible.Link
                Accessible.name: text
                Accessible.onPressAction: root.focusRoleSearch()
                Keys.onReturnPressed: root.focusRoleSearch()
                Keys.onSpacePressed: root.focusRoleSearch()
                TapHandler {
                    onTapped: root.focusRoleSearch()
                }
            }
            PillButton {
                id: newRole
                objectName: "newRoleButton"
                anchors.verticalCenter: parent.verticalCenter
                visible: root.viewModel.offersNewRole
                icon: "plus"
                title: Texts.pick("New Role", "Новая роль")
                onActivated: root.viewModel.requestNewRole()
            }
        }

        Rectangle {
            id: addButton
            objectName: "addButton"
            readonly property bool enabledNow: root.viewModel.canSave && !root.viewModel.isBusy
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: root.viewModel.isBusy ? 52 : addLabel.implicitWidth + 28
            height: 34
            radius: height / 2
            opacity: root.viewModel.canSave ? 1 : 0.4
            color: Theme.quaternaryFill
            border.width: addButton.activeFocus ? 2 : 0.5
            border.color: addButton.activeFocus ? Theme.appTeal : Theme.separator
            activeFocusOnTab: true
            Accessible.role: Accessible.Button
            Accessible.name: root.viewModel.saveLabel
            Accessible.onPressAction: root.save()
            Keys.onSpacePressed: root.save()
            Keys.onReturnPressed: root.save()
            Row {
                id: addLabel
                anchors.centerIn: parent
                visible: !root.viewModel.isBusy
                spacing: 6
                SymbolImage {
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: root.viewModel.saveIcon
                    pointSize: Theme.subheadline.pixelSize
                    color: Theme.primary
                }
                Text {
                    objectName: "addButtonLabel"
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.viewModel.saveLabel
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.subheadline.pixelSize
                    font.weight: Font.DemiBold
                    color: Theme.primary
                }
            }
            Spinner {
                objectName: "addProgress"
                anchors.centerIn: parent
                visible: root.viewModel.isBusy
                running: visible
                width: 18
                height: 18
            }
            TapHandler {
                enabled: addButton.enabledNow
                onTapped: root.save()
            }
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
        hitScale: 1.6
        accessibleName: Texts.pick("Close", "Закрыть")
        onActivated: root.closeRequested()
    }

    FileDialog {
        id: fileDialog
        objectName: "cvFileDialog"
        parentWindow: root.Window.window
        title: Texts.pick("Choose a CV", "Выберите резюме")
        fileMode: FileDialog.OpenFile
        nameFilters: root.viewModel.fileNameFilters
        onAccepted: root.viewModel.processCV(fileDialog.selectedFile, true)
    }
}
