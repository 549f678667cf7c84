#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the floating panel's tests that need a real X server and an EWMH window manager in
# a private Xvfb with openbox.
# Usage: overlay_under_xvfb.sh <path to test_overlay>
set -euo pipefail
tests=$1
work=$(mktemp -d)
xvfb_pid=""
wm_pid=""
cleanup() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "${BASH_SOURCE[0]}")/../support/start_xvfb.sh"
start_xvfb "$work" 1600x1000x24

# The window manager, in a home of its own; it is up once it names itself on the root window.
mkdir -p "$work/home"
HOME="$work/home" DISPLAY="$display" openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq 600); do
  DISPLAY="$display" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
DISPLAY="$display" xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' \
  || { echo "openbox did not start"; cat "$work/openbox.log"; exit 1; }

# Qt Quick's software renderer: Mesa's driver under Xvfb keeps a few bytes at exit that
# LeakSanitizer can neither trace nor suppress.
# One test stops the window manager for a moment, to show the panel again before it has
# seen the panel go.
VELQ_TEST_WM_PID=$wm_pid DISPLAY="$display" QT_QPA_PLATFORM=xcb QT_QUICK_BACKEND=software "$tests" --gtest_filter='OverlayUnderX.*'
