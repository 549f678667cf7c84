// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.PastInterview

// The interview prep guide of one candidate as a sheet of the workspace (opened from the
// candidate's detail sheet): the finished interview's prep guide sheet, given the sheet
// host's model.
FocusScope {
    id: root

    required property PrepGuideSheetModel viewModel

    objectName: "dashboardPrepGuideSheet"
    implicitWidth: sheet.implicitWidth
    implicitHeight: sheet.implicitHeight
    focus: true

    PrepGuideSheet {
        id: sheet
        model: root.viewModel
        height: Math.min(sheet.implicitHeight, root.height > 0 ? root.height : sheet.implicitHeight)
        focus: true
    }
}
