// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls
import VELQ

// The main window: the menu bar and the shell's pages.
ApplicationWindow {
    id: window

    required property ShellViewModel shell

    title: "VELQ"
    width: 1100
    height: 750
    minimumWidth: 900
    minimumHeight: 600
    visible: true
    color: Theme.windowBackground

    menuBar: MenuBar {
        objectName: "menuBar"

        Menu {
            objectName: "fileMenu"
            title: Texts.pick("&File", "&Файл")

            Action {
                objectName: "settingsAction"
                text: Texts.pick("Settings…", "Настройки…")
                shortcut: "Ctrl+,"
                // The settings window comes later.
                enabled: window.shell.settingsAvailable
            }
            MenuSeparator {}
            Action {
                objectName: "quitAction"
                text: Texts.pick("&Quit", "&Выйти из VELQ")
                shortcut: "Ctrl+Q"
                onTriggered: Qt.quit()
            }
        }
        Menu {
            objectName: "interviewMenu"
            title: Texts.catalogue("Interview")

            Action {
                objectName: "toggleOverlayAction"
                text: Texts.pick("Toggle Overlay", "Переключить оверлей")
                shortcut: "Ctrl+Shift+O"
                enabled: window.shell.overlayAvailable
                onTriggered: window.shell.toggleOverlay()
            }
            Action {
                objectName: "toggleOverlaySizeAction"
                text: Texts.pick("Toggle Overlay Size", "Изменить размер оверлея")
                shortcut: "Ctrl+Alt+O"
                enabled: window.shell.overlayAvailable
                onTriggered: window.shell.toggleOverlaySize()
            }
        }
    }

    ShellView {
        anchors.fill: parent
        focus: true
        shell: window.shell
    }
}
