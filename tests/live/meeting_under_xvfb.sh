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

source "$(dirname "${BASH_SOURCE[0]}")/../support/start_xvfb.sh"
start_xvfb "$work" 1280x800x24

DISPLAY="$display" "$tests" --gtest_filter='MeetingDetectionUnderX.*'
