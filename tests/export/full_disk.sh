#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a test program with VELQ_FULL_DISK naming a folder on a disk of 64 KiB of its own: a
# tmpfs mounted in a mount namespace of the program's own, so that nothing outside sees it.
# Exits with 77 (skipped) where the system lets no namespace be made.
# Usage: full_disk.sh <test program> [arguments]
set -euo pipefail
if unshare --user --map-root-user --mount true 2>/dev/null; then
  namespace=(unshare --user --map-root-user --mount)
elif unshare --mount true 2>/dev/null; then
  namespace=(unshare --mount)
else
  echo "this system lets no mount namespace be made: no disk can be filled here"
  exit 77
fi
disk=$(mktemp -d)
trap 'rmdir "$disk" 2>/dev/null || true' EXIT
"${namespace[@]}" bash -c 'mount -t tmpfs -o size=64k,mode=0700 velq-full-disk "$1" && shift && VELQ_FULL_DISK="$0" "$@"' \
  "$disk" "$disk" "$@"
