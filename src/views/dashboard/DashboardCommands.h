// SPDX-License-Identifier: MIT
#pragma once

#include "CommandPalette.h"

class DashboardViewModel;

/// Most postings the palette offers a command for.
inline constexpr int kPaletteJobPostings = 8;

/// @brief The workspace's commands for the palette, as the workspace is now: the jump to
/// the live interview while one runs, the fixed destinations and creations, and one command
/// for each of the workspace's first eight roles. Each action changes the workspace's
/// selection or opens a sheet, as the sidebar and the shortcuts do.
[[nodiscard]] QList<DashboardCommand> dashboardCommands(DashboardViewModel &dashboard);
