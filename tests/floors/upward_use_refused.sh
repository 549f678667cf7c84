#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the fixtures of tests/floors in the test build: the two upward uses must be refused
# for their floor (not for any other reason), the downward one must build.
#   upward_use_refused.sh <cmake> <build folder>
set -u
cmake=$1
build=$2
log=$(mktemp)
trap 'rm -f "$log"' EXIT
failed=0

refused() { # target, pattern the refusal must print
  if "$cmake" --build "$build" --target "$1" >"$log" 2>&1; then
    echo "NOT REFUSED: $1 built"
    failed=1
  elif grep -Eq "$2" "$log"; then
    echo "refused as it should be: $1"
    grep -E "$2" "$log" | head -3
  else
    echo "REFUSED FOR ANOTHER REASON: $1"
    tail -40 "$log"
    failed=1
  fi
}

refused velq_floor_fixture_up_qml \
  "view floors: tests/floors/fixtures/kit_imports_shell/KitUsesShell.qml: imports VELQ \(floor shell\)"
refused velq_floor_fixture_up_qml \
  "view floors: tests/floors/fixtures/kit_imports_shell/KitUsesShell.qml: uses ShellView of VELQ \(floor shell\)"
refused velq_floor_fixture_up_include "ShellViewModel\.h.*(file not found|No such file)"

if "$cmake" --build "$build" --target velq_floor_fixture_down >"$log" 2>&1; then
  echo "built as it should be: velq_floor_fixture_down"
else
  echo "A DOWNWARD USE WAS REFUSED: velq_floor_fixture_down"
  tail -40 "$log"
  failed=1
fi
exit "$failed"
