#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the meeting detection tests that need a real X server in a private Xvfb.
# Usage: meeting_under_xvfb.sh <path to test_live>
set -euo pipefail
tests=$1
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number to the given descriptor.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
display=""
for _ in $(seq 100); do
  n=$(cat "$work/display" 2>/dev/null || true)
  if [ -n "$n" ]; then display=":$n"; break; fi
  sleep 0.1
done
[ -n "$display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
for _ in $(seq 100); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done

DISPLAY="$display" "$tests" --gtest_filter='MeetingDetectionUnderX.*'
