// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ

// The main window: the menu bar and the shell's pages. Nothing here loads the controls
// library: the first page shows without it, and each menu is made when it first opens.
Window {
    id: window

    required property ShellViewModel shell

    title: "VELQ"
    width: 1100
    height: 750
    minimumWidth: 900
    minimumHeight: 600
    visible: true
    color: Theme.windowBackground

    // The frame of the last launch, as far as it still fits a screen.
    Component.onCompleted: WindowPlacement.track(window)

    MenuCommand {
        id: settingsCommand
        objectName: "settingsAction"
        text: Texts.pick("Settings…", "Настройки…")
        shortcut: "Ctrl+,"
        enabled: window.shell.settingsAvailable
        onTriggered: window.shell.openSettings()
    }
    MenuCommand {
        id: quitCommand
        objectName: "quitAction"
        text: Texts.pick("&Quit", "&Выйти из VELQ")
        shortcut: "Ctrl+Q"
        separatorBefore: true
        onTriggered: Qt.quit()
    }
    MenuCommand {
        id: toggleOverlayCommand
        objectName: "toggleOverlayAction"
        text: Texts.pick("Toggle Overlay", "Переключить оверлей")
        shortcut: "Ctrl+Shift+O"
        enabled: window.shell.overlayAvailable
        onTriggered: window.shell.toggleOverlay()
    }
    MenuCommand {
        id: toggleOverlaySizeCommand
        objectName: "toggleOverlaySizeAction"
        text: Texts.pick("Toggle Overlay Size", "Изменить размер оверлея")
        shortcut: "Ctrl+Alt+O"
        enabled: window.shell.overlayAvailable
        onTriggered: window.shell.toggleOverlaySize()
    }

    AppMenuBar {
        id: menuBar
        objectName: "menuBar"
        anchors.left: parent.left
        anchors.right: parent.right

        AppMenuBarEntry {
            objectName: "fileMenu"
            title: Texts.pick("&File", "&Файл")
            commands: [settingsCommand, quitCommand]
        }
        AppMenuBarEntry {
            objectName: "interviewMenu"
            title: Texts.catalogue("Interview")
            commands: [toggleOverlayCommand, toggleOverlaySizeCommand]
        }
    }

    // The settings window, made by file when it first opens (it uses the controls), and
    // gone once it closes: the next opening starts afresh.
    Loader {
        id: settingsWindow
        objectName: "settingsWindowLoader"
        readonly property var model: window.shell.settings
        onModelChanged: {
            if (settingsWindow.model)
                settingsWindow.setSource("qrc:/VELQ/Settings/SettingsWindow.qml",
                                         { viewModel: settingsWindow.model, visible: true })
            else
                settingsWindow.source = ""
        }
    }
    Connections {
        target: settingsWindow.item
        function onClosing() { window.shell.settingsClosed() }
    }
    Connections {
        target: window.shell
        function onSettingsRaiseRequested() {
            const shown = settingsWindow.item as Window
            if (shown) {
                shown.raise()
                shown.requestActivate()
            }
        }
    }

    ShellView {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: menuBar.bottom
        anchors.bottom: parent.bottom
        focus: true
        shell: window.shell
    }
}
