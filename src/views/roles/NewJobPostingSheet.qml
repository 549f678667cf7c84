// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import VELQ.Kit
import VELQ.Roles

// The new-role sheet: a banner that fills the form from a job description on the clipboard,
// title, department, description and the two skill lists, then Create Role. Its rules live in NewJobPostingViewModel; the presenter closes it on closeRequested
// and on the model's dismissRequested. Return creates the role unless a field takes it for
// itself (a skill field adds its skill, the description starts a new line); Escape and the
// close button close it without writing anything.
Rectangle {
    id: root

    required property NewJobPostingViewModel viewModel

    signal closeRequested()

    readonly property color teal: Theme.appTeal
    // A skill list whose chips changed: shown whole once the form has its new height.
    property Item grownEditor: null

    function create() {
        if (!root.viewModel.createRole() && !root.viewModel.hasTitle)
            titleField.forceActiveFocus()
    }
    // Scrolls the form so that @p item, a field that took the focus, is in view.
    function reveal(item: Item) { formReveal.reveal(item) }

    objectName: "newRoleSheet"
    implicitWidth: 440
    implicitHeight: 600
    color: Theme.windowBackground
    clip: true
    focus: true
    Accessible.role: Accessible.Dialog
    Accessible.name: Texts.pick("New Role", "Новая роль")

    Keys.onReturnPressed: root.create()
    Keys.onEnterPressed: root.create()
    Shortcut {
        sequence: "Escape"
        onActivated: root.closeRequested()
    }
    Component.onCompleted: {
        titleField.forceActiveFocus()
        root.viewModel.checkClipboard()
    }
    FocusReveal {
        id: formReveal
        flickable: form
        content: formContent
    }

    // A faint aurora above and below the form; left out while transparency is reduced.
    Item {
        anchors.fill: parent
        visible: !Motion.reduceTransparency
        Accessible.ignored: true
        // Each reaches 60 past the sheet's sides and fades towards the form, so that no
        // edge of its blur shows; the sheet clips it. Ten frames a second, as the
        // sheets' bottom glow.
        GeminiAurora {
            objectName: "newRoleTopAurora"
            x: -60
            width: parent.width + 120
            height: 500
            y: -30
            level: 0.03
            hueRotation: 200
            extraBlur: 30
            topFade: 160
            opacity: 0.6
            frameRate: 10
            Accessible.ignored: true
            transform: Scale { origin.y: 250; yScale: -1 }
        }
        GeminiAurora {
            objectName: "newRoleBottomAurora"
            x: -60
            width: parent.width + 120
            height: 500
            y: parent.height - height + 160
            level: 0.03
            hueRotation: 200
            extraBlur: 30
            topFade: 160
            opacity: 0.6
            frameRate: 10
            Accessible.ignored: true
        }
    }

    Column {
        id: header
        anchors.top: parent.top
        anchors.topMargin: 28
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width - 96
        spacing: 6

        Text {
            objectName: "newRoleTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: Texts.pick("New Role", "Новая роль")
            textFormat: Text.PlainText
            font.pixelSize: Theme.title2.pixelSize
            font.weight: Font.Bold
            color: Theme.primary
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: Texts.pick("Define your ideal hire", "Определите идеального кандидата")
            textFormat: Text.PlainText
            font: Theme.subheadline
            color: Theme.secondary
            wrapMode: Text.Wrap
        }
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

    RolePasteBanner {
        id: pasteBanner
        anchors.top: divider.bottom
        width: parent.width
        height: implicitHeight
        viewModel: root.viewModel
    }

    Flickable {
        id: form
        objectName: "newRoleForm"
        anchors.top: pasteBanner.bottom
        anchors.bottom: errorLine.top
        anchors.left: parent.left
        anchors.right: parent.right
        contentWidth: width
        contentHeight: formContent.height + 36
        boundsBehavior: contentHeight > height ? Flickable.DragAndOvershootBounds : Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        Column {
            id: formContent
            x: 24
            y: 16
            width: form.width - 48
            spacing: 20
            onHeightChanged: {
                if (root.grownEditor) {
                    root.reveal(root.grownEditor)
                    root.grownEditor = null
                }
            }

            // --- title ---
            Column {
                width: parent.width
                spacing: 8
                Row {
                    spacing: 4
                    SheetSectionTitle {
                        symbol: "tag.fill"
                        title: Texts.pick("Job Title", "Название роли")
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "*"
                        textFormat: Text.PlainText
                        font: Theme.caption
                        color: Qt.rgba(root.teal.r, root.teal.g, root.teal.b, 0.7)
                        Accessible.ignored: true
                    }
                }
                TextField {
                    id: titleField
                    objectName: "roleTitleField"
                    width: parent.width
                    placeholderText: Texts.pick("e.g. Senior iOS Developer", "например, Senior iOS Developer")
                    placeholderTextColor: Theme.tertiary
                    color: Theme.primary
                    font: Theme.body
                    leftPadding: 12
                    rightPadding: 12
                    topPadding: 8
                    bottomPadding: 8
                    selectByMouse: true
                    Accessible.name: Texts.pick("Job Title", "Название роли")
                    Accessible.description: titleField.placeholderText
                    background: Rectangle {
                        radius: 8
                        color: Theme.quaternaryFill
                        border.width: titleField.activeFocus ? 1 : 0
                        border.color: Qt.rgba(root.teal.r, root.teal.g, root.teal.b, 0.6)
                    }
                    text: root.viewModel.title
                    onTextEdited: root.viewModel.title = titleField.text
                    Keys.onReturnPressed: root.create()
                    Keys.onEnterPressed: root.create()
                }
                Text {
                    objectName: "roleTitleMessage"
                    visible: text.length > 0
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: root.viewModel.titleMessage
                    textFormat: Text.PlainText
                    font: Theme.caption
                    color: Theme.red
                    Accessible.role: Accessible.AlertMessage
                    Accessible.name: text
                }
            }

            // --- department ---
            Column {
                width: parent.width
                spacing: 8
                SheetSectionTitle {
                    symbol: "building.2.fill"
                    title: Texts.pick("Department", "Отдел")
                }
                TextField {
                    id: departmentField
                    objectName: "roleDepartmentField"
                    width: parent.width
                    placeholderText: Texts.pick("e.g. Engineering", "например, Engineering")
                    placeholderTextColor: Theme.tertiary
                    color: Theme.primary
                    font: Theme.body
                    leftPadding: 12
                    rightPadding: 12
                    topPadding: 8
                    bottomPadding: 8
                    selectByMouse: true
                    Accessible.name: Texts.pick("Department", "Отдел")
                    Accessible.description: departmentField.placeholderText
                    background: Rectangle {
                        radius: 8
                        color: Theme.quaternaryFill
                        border.width: departmentField.activeFocus ? 1 : 0
                        border.color: Qt.rgba(root.teal.r, root.teal.g, root.teal.b, 0.6)
                    }
                    text: root.viewModel.department
                    onTextEdited: root.viewModel.department = departmentField.text
                    Keys.onReturnPressed: root.create()
                    Keys.onEnterPressed: root.create()
                }
            }

            // --- description ---
            Column {
                width: parent.width
                spacing: 8
                SheetSectionTitle {
                    symbol: "text.alignleft"
                    title: Texts.pick("Role Description", "Описание роли")
                }
                Rectangle {
                    width: parent.width
                    height: Math.min(100, Math.max(60, descriptionField.implicitHeight)) + 16
                    radius: 8
                    color: Theme.quaternaryFill
                    border.width: descriptionField.activeFocus ? 1 : 0
                    border.color: Qt.rgba(root.teal.r, root.teal.g, root.teal.b, 0.6)

                    ScrollView {
                        anchors.fill: parent
                        anchors.leftMargin: 12
                        anchors.rightMargin: 12
                        anchors.topMargin: 8
                        anchors.bottomMargin: 8
                        TextArea {
                            id: descriptionField
                            objectName: "roleDescriptionField"
                            padding: 0
                            wrapMode: TextEdit.Wrap
                            color: Theme.primary
                            font: Theme.body
                            selectByMouse: true
                            background: null
                            Accessible.name: Texts.pick("Role Description", "Описание роли")
                            text: root.viewModel.roleDescription
                            onTextChanged: if (descriptionField.text !== root.viewModel.roleDescription)
                                               root.viewModel.roleDescription = descriptionField.text
                            // Tab moves on, as in the other fields; Return starts a new line.
                            Keys.onTabPressed: descriptionField.nextItemInFocusChain(true).forceActiveFocus()
                            Keys.onBacktabPressed: descriptionField.nextItemInFocusChain(false).forceActiveFocus()
                        }
                    }
                }
            }

            // --- skills ---
            Column {
                width: parent.width
                spacing: 8
                SheetSectionTitle {
                    symbol: "checkmark.seal.fill"
                    title: Texts.pick("Must-Have Skills", "Обязательные навыки")
                }
                RoleSkillEditor {
                    id: mustHaveEditor
                    objectName: "mustHave"
                    width: parent.width
                    onCountChanged: root.grownEditor = mustHaveEditor
                    editor: root.viewModel.mustHave
                    name: Texts.pick("Must-Have Skills", "Обязательные навыки")
                }
            }
            Column {
                width: parent.width
                spacing: 8
                SheetSectionTitle {
                    symbol: "plus.circle"
                    title: Texts.pick("Nice-to-Have Skills", "Желательные навыки")
                }
                RoleSkillEditor {
                    id: niceToHaveEditor
                    objectName: "niceToHave"
                    width: parent.width
                    onCountChanged: root.grownEditor = niceToHaveEditor
                    editor: root.viewModel.niceToHave
                    name: Texts.pick("Nice-to-Have Skills", "Желательные навыки")
                }
            }
        }
    }

    Row {
        id: errorLine
        anchors.bottom: actionBar.top
        anchors.left: parent.left
        anchors.leftMargin: 24
        width: parent.width - 48
        height: visible ? errorText.implicitHeight + 4 : 0
        visible: root.viewModel.errorMessage.length > 0
        spacing: 4
        SymbolImage {
            y: 4
            symbol: "exclamationmark.triangle.fill"
            pointSize: Theme.caption.pixelSize
            color: Theme.red
        }
        Text {
            id: errorText
            objectName: "roleErrorMessage"
            y: 4
            width: parent.width - 20
            wrapMode: Text.Wrap
            text: root.viewModel.errorMessage
            textFormat: Text.PlainText
            font: Theme.caption
            color: Theme.red
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }
    }

    Item {
        id: actionBar
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        height: 10 + createButton.height + 18

        Rectangle {
            id: createButton
            objectName: "createRoleButton"
            anchors.right: parent.right
            anchors.rightMargin: 24
            y: 10
            width: root.viewModel.isParsing ? 24 + 16 : createLabel.implicitWidth + 28
            height: 32
            radius: height / 2
            opacity: root.viewModel.hasTitle ? 1 : 0.4
            color: Motion.reduceTransparency ? Theme.tertiaryFill : Theme.glassFill
            border.width: createButton.activeFocus ? 2 : 1
            border.color: createButton.activeFocus ? root.teal : Theme.glassBorder
            activeFocusOnTab: true
            Accessible.role: Accessible.Button
            Accessible.name: Texts.pick("Create Role", "Создать роль")
            Accessible.onPressAction: root.create()
            Keys.onSpacePressed: root.create()

            Row {
                id: createLabel
                anchors.centerIn: parent
                visible: !root.viewModel.isParsing
                spacing: 6
                SymbolImage {
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "plus"
                    pointSize: Theme.caption.pixelSize
                    color: Theme.primary
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: Texts.pick("Create Role", "Создать роль")
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.subheadline.pixelSize
                    font.weight: Font.DemiBold
                    color: Theme.primary
                }
            }
            BusyIndicator {
                objectName: "createRoleProgress"
                anchors.centerIn: parent
                width: 18
                height: 18
                visible: root.viewModel.isParsing
                running: root.viewModel.isParsing
                Accessible.name: Texts.pick("Reading the job description…", "Читаем описание вакансии…")
            }
            // A click without a title says what is missing; it writes nothing.
            TapHandler {
                onTapped: root.create()
            }
        }
    }

    RoundIconButton {
        objectName: "newRoleCloseButton"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 12
        onActivated: root.closeRequested()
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
