#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Starts the real app in a private X server, checks that its main window opens at
# 1100x750, saves a screenshot, checks that its first screen has not loaded the controls
# library (the first control that is used loads it) and that SIGTERM ends the app cleanly.
# Usage: window_under_xvfb.sh <path to velq> <screenshot folder>
set -euo pipefail
app=$1
shots=$2
mkdir -p "$shots"
work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "${BASH_SOURCE[0]}")/../support/start_xvfb.sh"
start_xvfb "$work" 1600x1000x24

export HOME="$work/home" XDG_RUNTIME_DIR="$work/run" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"; chmod 700 "$XDG_RUNTIME_DIR"
# Qt Quick's software renderer: Mesa's driver under Xvfb keeps a few bytes at exit, from a
# library it has unloaded by then, that LeakSanitizer can neither trace nor suppress.
DISPLAY="$display" QT_QPA_PLATFORM=xcb QT_QUICK_BACKEND=software "$app" >"$work/app.log" 2>&1 &
app_pid=$!

geometry=""
for _ in $(seq 200); do
  if ! kill -0 "$app_pid" 2>/dev/null; then echo "app exited early:"; cat "$work/app.log"; exit 1; fi
  geometry=$(DISPLAY="$display" xwininfo -name VELQ 2>/dev/null | awk '/Width:/{w=$2} /Height:/{h=$2} END{if(w) print w "x" h}') || true
  # The window may be listed before it is mapped at its size; wait for the final geometry.
  [ "$geometry" = "1100x750" ] && break
  sleep 0.1
done
echo "window geometry: ${geometry:-none}"
[ "$geometry" = "1100x750" ] || { echo "expected a 1100x750 window named VELQ"; cat "$work/app.log"; exit 1; }

# The store opens at start, private to the user.
store="$XDG_DATA_HOME/com.velq.ai/VELQ.store"
[ -f "$store" ] || { echo "no store at $store"; cat "$work/app.log"; exit 1; }
[ "$(stat -c %a "$store")" = 600 ] && [ "$(stat -c %a "$(dirname "$store")")" = 700 ] \
  || { echo "store folder or file is not private"; exit 1; }

sleep 0.5 # let the first frame reach the screen
DISPLAY="$display" import -window root "$shots/app-window-xvfb.png"
echo "screenshot: $shots/app-window-xvfb.png"

# The window and its first screen are drawn without the controls' QML module, whose loading
# would cost every start; a control loads it the first time one is used.
if grep -E "libqtquickcontrols2plugin|libqtquicktemplates2plugin|libQt6QuickTemplates2" "/proc/$app_pid/maps"; then
  echo "the first screen loaded the controls library"
  exit 1
fi

kill -TERM "$app_pid"
status=0
wait "$app_pid" || status=$?
app_pid=""
echo "app exit status: $status"
cat "$work/app.log"
[ "$status" -eq 0 ] || { echo "app did not quit cleanly"; exit 1; }
grep -q "VELQApp.exit code=0" "$work/app.log"
