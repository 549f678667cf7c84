#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a test program in a D-Bus session of its own (dbus-run-session) with throwaway home and
# XDG folders, so that the desktop calendar service it starts on demand (Evolution Data
# Server: evolution-source-registry, then evolution-calendar-factory) serves a fresh local
# calendar that no other test touches. The calendar's file is
# $VELQ_TEST_CALENDAR_DATA_HOME/evolution/calendar/system/calendar.ics.
# Usage: private_calendar.sh <test program> [arguments...]
set -euo pipefail
work=$(mktemp -d /tmp/velq-calendar.XXXXXX)
trap 'rm -rf "$work"' EXIT

export HOME="$work/home" XDG_RUNTIME_DIR="$work/run" XDG_DATA_HOME="$work/home/.local/share" \
  XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
chmod 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY
# The services' settings in memory: no dconf writes into a home that is about to go.
export GSETTINGS_BACKEND=memory
export VELQ_TEST_CALENDAR_DATA_HOME="$XDG_DATA_HOME"
# A second enabled local calendar besides the default "Personal" one, known to the registry from
# its start: events are looked up in every enabled calendar.
mkdir -p "$XDG_CONFIG_HOME/evolution/sources"
cat >"$XDG_CONFIG_HOME/evolution/sources/velq-team.source" <<'SOURCE'
[Data Source]
DisplayName=Team
Enabled=true
Parent=local-stub

[Calendar]
BackendName=local
SOURCE

# The session ends with the program; the services it started leave with their bus.
dbus-run-session -- "$@"
