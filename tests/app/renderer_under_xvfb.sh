#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The renderer the real app picks under a private X server, whose OpenGL is Mesa's software
# rasterizer: Qt Quick's software renderer on its own, and the environment's choice when it
# names one (then nothing is probed). Each run waits for the app's window, then ends the app.
# Usage: renderer_under_xvfb.sh <path to velq>
set -euo pipefail
app=$1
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
echo "OpenGL under Xvfb: $(DISPLAY="$display" glxinfo -B 2>/dev/null | grep -i 'renderer string' || echo unknown)"

# run <expected choice> [VAR=value ...]: the app's log line names the choice.
run() {
  local expected=$1
  shift
  rm -rf "$work/home"
  export HOME="$work/home" XDG_RUNTIME_DIR="$work/run" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config"
  mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"; chmod 700 "$XDG_RUNTIME_DIR"
  # Mesa's driver keeps a few bytes at exit, from a library it has unloaded by then, that
  # LeakSanitizer can neither trace nor suppress: leaks are not looked for here.
  env DISPLAY="$display" QT_QPA_PLATFORM=xcb ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" "$@" "$app" \
    >"$work/app.log" 2>&1 &
  app_pid=$!
  local geometry=""
  for _ in $(seq 200); do
    if ! kill -0 "$app_pid" 2>/dev/null; then echo "app exited early:"; cat "$work/app.log"; exit 1; fi
    geometry=$(DISPLAY="$display" xwininfo -name VELQ 2>/dev/null | awk '/Width:/{w=$2} /Height:/{h=$2} END{if(w) print w "x" h}') || true
    [ "$geometry" = "1100x750" ] && break
    sleep 0.1
  done
  kill -TERM "$app_pid"
  wait "$app_pid" || true
  app_pid=""
  local chosen
  chosen=$(sed -n 's/.*VELQApp\.renderer \([a-z]*\).*/\1/p' "$work/app.log" | head -1)
  echo "with ${*:-no setting}: window ${geometry:-none}, renderer ${chosen:-none}"
  [ "$geometry" = "1100x750" ] || { echo "expected a 1100x750 window named VELQ"; cat "$work/app.log"; exit 1; }
  [ "$chosen" = "$expected" ] || { echo "expected the renderer '$expected'"; cat "$work/app.log"; exit 1; }
}

run software
run qt QSG_RHI_BACKEND=opengl
run qt QT_QUICK_BACKEND=software
