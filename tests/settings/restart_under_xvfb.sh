#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real app in a private X server: "Settings…" (Ctrl+,) opens the settings window, the
# language picker switches to Русский, and "Restart Now" ends this process while exactly
# one new one comes up, owns the instance and starts in Russian.
# Usage: restart_under_xvfb.sh <path to velq> <screenshot folder>
set -euo pipefail
app=$(readlink -f "$1")
shots=$2
mkdir -p "$shots"
work=$(mktemp -d)
xvfb_pid=""
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "${BASH_SOURCE[0]}")/../support/start_xvfb.sh"
start_xvfb "$work" 1600x1000x24

export HOME="$work/home" XDG_RUNTIME_DIR="$work/run" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"; chmod 700 "$XDG_RUNTIME_DIR"
export DISPLAY="$display" QT_QPA_PLATFORM=xcb QT_QUICK_BACKEND=software LANGUAGE=en LANG=C.UTF-8
unset LC_ALL

fail() { echo "$1"; for f in "$work"/app*.log; do echo "== $f"; cat "$f"; done; exit 1; }

# The processes of this program in this run's home, whoever started them (other tests may run
# the same program beside this one, each in a home of its own).
instances() {
  local pid out=()
  for pid in $(pgrep -x "$(basename "$app" | cut -c1-15)" || true); do
    [ "$(readlink -f "/proc/$pid/exe" 2>/dev/null)" = "$app" ] || continue
    grep -qxF "HOME=$HOME" < <(tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null) && out+=("$pid")
  done
  echo "${out[@]:-}"
}
# The id of the visible window named exactly $1, once it has size $2.
window_of() {
  local id geometry
  for _ in $(seq 600); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1) || true
    if [ -n "$id" ]; then
      geometry=$(xwininfo -id "$id" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}')
      [ "$geometry" = "$2" ] && { echo "$id"; return 0; }
    fi
    sleep 0.1
  done
  return 1
}

# A window manager gives the app's windows the keyboard focus, as on a desktop.
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)

# Keys and clicks as the user makes them, into the window $1 once it has the focus.
press() { xdotool windowactivate --sync "$1" >/dev/null 2>&1 || xdotool windowfocus --sync "$1"; shift; xdotool key "$@"; }

"$app" >"$work/app1.log" 2>&1 &
old=$!
pids+=("$old")
main=$(window_of VELQ 1100x750) || fail "no main window"

# Settings… by its shortcut.
press "$main" ctrl+comma
settings=$(window_of Settings 480x580) || fail "Ctrl+, opened no 480x580 settings window"
sleep 1
import -window root "$shots/settings-xvfb-opened.png"

# The language picker sits at the right of the Preferences tab's first row: open it, go down
# to Русский and take it; the restart alert comes up with "Restart Now" focused.
xdotool windowactivate --sync "$settings" >/dev/null 2>&1 || true
xdotool mousemove --window "$settings" 350 108 click 1
sleep 1
press "$settings" Down
press "$settings" Return
for _ in $(seq 100); do
  grep -q "AppLanguage=ru" "$XDG_CONFIG_HOME"/*/*.conf "$XDG_CONFIG_HOME"/*.conf 2>/dev/null && break
  sleep 0.1
done
grep -rq "AppLanguage=ru" "$XDG_CONFIG_HOME" || fail "choosing Русский stored no AppLanguage=ru"
sleep 1
import -window root "$shots/settings-xvfb-restart-alert.png"
press "$settings" Return

# The old process ends by itself...
for _ in $(seq 600); do kill -0 "$old" 2>/dev/null || break; sleep 0.1; done
kill -0 "$old" 2>/dev/null && fail "the old process is still running after Restart Now"
wait "$old" || fail "the old process ended with a failure"
# ...and one new one opens its window.
main=$(window_of VELQ 1100x750) || fail "no new main window after the restart"
new=$(xdotool getwindowpid "$main")
[ "$new" != "$old" ] || fail "the window still belongs to the old process"
pids+=("$new")
running=$(instances)
[ "$running" = "$new" ] || fail "expected exactly one app process ($new), found: $running"

# A later launch hands itself over to the new instance and ends: it owns the instance.
"$app" >"$work/app3.log" 2>&1 || fail "a later launch failed instead of handing over"
running=$(instances)
[ "$running" = "$new" ] || fail "after a later launch, expected only $new, found: $running"

# The new instance speaks Russian: its settings window is "Настройки".
press "$main" ctrl+comma
window_of "Настройки" 480x580 >/dev/null || fail "the restarted app's settings window is not in Russian"
sleep 1
import -window root "$shots/settings-xvfb-restarted-ru.png"

kill -TERM "$new"
for _ in $(seq 300); do kill -0 "$new" 2>/dev/null || break; sleep 0.1; done
kill -0 "$new" 2>/dev/null && fail "the new instance did not quit on SIGTERM"
echo "restart: old $old ended, new $new owns the instance"
