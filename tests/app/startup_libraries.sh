#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The libraries the app loads when it starts leave out those that only a later action
# needs (reading a résumé or an HTML mail, recording, the calendar, a screen with controls):
# each costs every start its loading. The modules those actions open instead are built where
# the app looks for them.
# Usage: startup_libraries.sh <path to velq>
set -euo pipefail
app=$1
modules="$(cd "$(dirname "$app")/.." && pwd)/lib/velq"
status=0
loaded=$(LD_TRACE_LOADED_OBJECTS=1 "$app")
for library in libpoppler libpulse libsndfile libzip libxml2 libecal libedataserver libQt6QuickControls2 libQt6QuickTemplates2; do
  if grep -q "$library" <<<"$loaded"; then
    echo "FAIL: $app loads $library when it starts"
    grep "$library" <<<"$loaded"
    status=1
  fi
done
if [ ! -f "$modules/libvelq-pdf.so" ]; then
  echo "FAIL: no PDF module at $modules/libvelq-pdf.so"
  status=1
fi
if [ ! -x "$modules/velq-pdf-text" ]; then
  echo "FAIL: no PDF reading program at $modules/velq-pdf-text"
  status=1
fi
if [ ! -f "$modules/libvelq-calendar.so" ]; then
  echo "FAIL: no calendar module at $modules/libvelq-calendar.so"
  status=1
fi
[ "$status" = 0 ] && echo "startup_libraries: none of the on-demand libraries is loaded at start"
exit "$status"
