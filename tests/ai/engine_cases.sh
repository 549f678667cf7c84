#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The local engines' answers to the cases in engine_cases.json, compared with the answers kept
# in engine_results.json. VELQ_UPDATE_GOLDEN=1 writes the answers instead (review the change).
set -euo pipefail
program=$1
data=$2
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
# Settings and language of nobody in particular: English texts.
run() {
  env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" LANG=C.UTF-8 LC_ALL=C.UTF-8 \
    LANGUAGE= "$program" "$@"
}
if [[ "${VELQ_UPDATE_GOLDEN:-}" == 1 ]]; then
  run "$data/engine_cases.json" > "$data/engine_results.json"
  exit 0
fi
run "$data/engine_cases.json" > "$home/results.json"
diff -u "$data/engine_results.json" "$home/results.json"
# The same cases on standard input give the same answers.
run < "$data/engine_cases.json" | cmp - "$home/results.json"
# Input that is not a case list is refused.
if echo '[1, 2]' | run > /dev/null 2>&1; then
  echo "a JSON array was taken as cases"
  exit 1
fi
echo "engine cases: answers as kept"
