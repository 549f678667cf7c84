// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Dashboard

// Shows the workspace's folder, organization, role and export sheets while their values
// are set (DashboardSheets). Closing the sheet, however it closes, only resets its value;
// a value set for another record while a sheet is shown replaces the sheet's content.
DashboardSheetPopup {
    id: root

    required property DashboardSheets sheets

    objectName: "dashboardSheetPopup"

    function load() {
        if (root.sheets.source.length === 0)
            sheetLoader.source = ""
        else
            sheetLoader.setSource(root.sheets.url, { viewModel: root.sheets.sheetModel })
    }
    function follow() {
        if (root.sheets.source.length === 0)
            root.close()
        else if (root.opened)
            root.load()
        else
            root.open()
    }
    Connections {
        target: root.sheets
        function onSheetChanged() { root.follow() }
    }
    Component.onCompleted: root.follow()
    onAboutToShow: root.load()
    onClosed: {
        sheetLoader.source = ""
        // Closed from outside (a click beside it): the sheet's value is reset here.
        if (root.sheets.source.length > 0)
            root.sheets.close()
    }

    Loader {
        id: sheetLoader
        focus: true
        height: root.sheetHeight
    }
    Connections {
        target: sheetLoader.item
        ignoreUnknownSignals: true
        function onCloseRequested() { root.sheets.close() }
    }
}
