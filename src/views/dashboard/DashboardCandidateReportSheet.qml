// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.PastInterview

// The report on one candidate as a sheet of the workspace (opened from the candidate's
// detail sheet): the finished interview's report sheet, given the sheet host's model.
FocusScope {
    id: root

    required property CandidateReportSheetModel viewModel

    objectName: "dashboardCandidateReportSheet"
    implicitWidth: sheet.implicitWidth
    implicitHeight: sheet.implicitHeight
    focus: true

    CandidateReportSheet {
        id: sheet
        model: root.viewModel
        height: Math.min(sheet.implicitHeight, root.height > 0 ? root.height : sheet.implicitHeight)
        focus: true
    }
}
