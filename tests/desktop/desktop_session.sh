# SPDX-License-Identifier: MIT
# Sourced by the driven runs of the real app (interview_under_xvfb.sh, workspace_under_xvfb.sh):
# the desktop a user has, private to one run. start_desktop_session <language> <fakes> starts
# a private X server with a window manager, a D-Bus session with an unlocked keyring and the
# accessibility bus, a PulseAudio daemon whose microphone is a null sink, the loopback fakes of
# every service and headless Chromium as the desktop's browser, in a throw-away home under
# $work; start_calendar_services adds the desktop calendar service. Everything started is
# recorded in `pids` and stopped by its process id when the caller's shell exits.
# Sets: work, python, HOME and the XDG folders, DISPLAY, DBUS_SESSION_BUS_ADDRESS,
# PULSE_SERVER, the fakes' variables, BROWSER, the Qt variables; `locale` (the desktop's
# language, for env).

desktop_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d /tmp/velq-desktop.XXXXXX)
pids=()
xvfb_pid=""
desktop_cleanup() {
  [ -n "$xvfb_pid" ] && pids+=("$xvfb_pid")
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  if [ -n "${VELQ_DESKTOP_KEEP_WORK:-}" ]; then echo "work folder kept: $work"; else rm -rf "$work"; fi
}
trap desktop_cleanup EXIT

# Waits until the session bus has an owner for each of the names given.
wait_for_bus_names() {
  local name ok
  for _ in $(seq 600); do
    ok=1
    for name in "$@"; do
      dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:"$name" 2>/dev/null | grep -q true || { ok=""; break; }
    done
    [ -n "$ok" ] && return 0
    sleep 0.1
  done
  echo "no owner on the session bus for: $*"
  return 1
}

start_desktop_session() {
  local language=$1 fakes=$2
  for tool in Xvfb openbox xdotool import chromium espeak-ng sox paplay pactl sqlite3 gnome-keyring-daemon; do
    command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/setup"; exit 1; }
  done
  # Debian's own Python, which python3-pyatspi is installed for (not another one first on PATH).
  python=/usr/bin/python3
  # The driver is run from the source tree: no byte-code cache written beside it.
  export PYTHONDONTWRITEBYTECODE=1
  "$python" -c 'import pyatspi' 2>/dev/null || { echo "python3-pyatspi is missing: run scripts/setup"; exit 1; }

  export HOME="$work/home" XDG_RUNTIME_DIR="$work/run" XDG_DATA_HOME="$work/home/.local/share" \
    XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache"
  mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$work/share"
  chmod 700 "$XDG_RUNTIME_DIR"
  unset WAYLAND_DISPLAY XDG_CURRENT_DESKTOP DESKTOP_SESSION

  # --- the desktop: X server and window manager -------------------------------------------
  source "$desktop_here/../support/start_xvfb.sh"
  start_xvfb "$work" 1600x1000x24
  export DISPLAY="$display"
  openbox >"$work/openbox.log" 2>&1 &
  pids+=($!)

  # --- the session bus, its keyring and the accessibility bus -----------------------------
  dbus-daemon --session --nofork --address="unix:path=$XDG_RUNTIME_DIR/bus" >"$work/bus.log" 2>&1 &
  pids+=($!)
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
  for _ in $(seq 600); do [ -S "$XDG_RUNTIME_DIR/bus" ] && break; sleep 0.1; done
  printf 'test' | gnome-keyring-daemon --foreground --unlock --components=secrets >"$work/keyring.log" 2>&1 &
  pids+=($!)
  # The accessibility bus, started here so that it is stopped with the rest.
  /usr/libexec/at-spi-bus-launcher --launch-immediately --a11y=1 >"$work/a11y.log" 2>&1 &
  pids+=($!)
  wait_for_bus_names org.freedesktop.secrets org.a11y.Bus || true

  # --- sound: the microphone is the monitor of a null sink the test plays into -----------
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --log-target=file:"$work/pulse.log" \
    -L "module-native-protocol-unix auth-anonymous=1 socket=$XDG_RUNTIME_DIR/pa.sock" \
    -L "module-null-sink sink_name=call_sink rate=48000 channels=2" \
    -L "module-null-sink sink_name=mic_sink rate=44100 channels=1" \
    -L "module-remap-source source_name=fake_mic master=mic_sink.monitor" >/dev/null 2>&1 &
  pids+=($!)
  export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pa.sock"
  for _ in $(seq 600); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
  pactl set-default-sink call_sink && pactl set-default-source fake_mic

  # --- the services, on loopback -----------------------------------------------------------
  # The app's listeners for the sign-in's and the mailbox's redirects, on ports free now, so
  # that runs side by side do not meet.
  local free_port='import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'
  export WORKOS_NATIVE_REDIRECT_URI="http://127.0.0.1:$("$python" -c "$free_port")/callback"
  export GMAIL_OAUTH_REDIRECT_URI="http://127.0.0.1:$("$python" -c "$free_port")/inbox/google/callback"
  "$fakes" >"$work/fakes.env" 2>"$work/fakes.log" &
  pids+=($!)
  for _ in $(seq 600); do grep -q WORKOS_CLIENT_ID "$work/fakes.env" && break; sleep 0.1; done
  set -a; . "$work/fakes.env"; set +a

  # The desktop's browser: headless Chromium follows a page (the sign-in's, a mailbox's
  # consent) into the app's listener.
  cat >"$work/browser.sh" <<SCRIPT
#!/bin/sh
exec chromium --headless --no-sandbox --disable-gpu --no-first-run --disable-extensions \
  --disable-background-networking --user-data-dir="$work/chromium" --dump-dom "\$1" >>"$work/pages.html" 2>/dev/null
SCRIPT
  chmod 700 "$work/browser.sh"
  export BROWSER="$work/browser.sh" XDG_DATA_DIRS="$work/share"

  export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 NO_AT_BRIDGE=0
  # Qt Quick's software renderer: Mesa's driver under Xvfb keeps a few bytes at exit, from a
  # library it has unloaded by then, that LeakSanitizer can neither trace nor suppress.
  export QT_QUICK_BACKEND=software
  # The interface language comes from the desktop's, as a user's does.
  if [ "$language" = ru ]; then locale=(LANGUAGE=ru LANG=ru_RU.UTF-8); else locale=(LANGUAGE=en LANG=C.UTF-8); fi
  unset LC_ALL LC_MESSAGES
}

# The desktop calendar service (Evolution Data Server) on the session bus, serving a fresh
# local calendar in the throw-away home: its source registry and calendar factory, started
# here so that they are stopped with the rest. The calendar's file is
# $XDG_DATA_HOME/evolution/calendar/system/calendar.ics.
start_calendar_services() {
  # The services' settings in memory: no dconf writes into a home that is about to go. The
  # data folders lead only to the run's own, so the settings' schemas are named by folder.
  export GSETTINGS_BACKEND=memory GSETTINGS_SCHEMA_DIR=/usr/share/glib-2.0/schemas
  [ -x /usr/libexec/evolution-source-registry ] || { echo "evolution-data-server is missing: run scripts/setup"; exit 1; }
  /usr/libexec/evolution-source-registry >"$work/eds-registry.log" 2>&1 &
  pids+=($!)
  wait_for_bus_names org.gnome.evolution.dataserver.Sources5 \
    || { cat "$work/eds-registry.log"; exit 1; }
  /usr/libexec/evolution-calendar-factory >"$work/eds-calendar.log" 2>&1 &
  pids+=($!)
  wait_for_bus_names org.gnome.evolution.dataserver.Calendar8 \
    || { cat "$work/eds-calendar.log"; exit 1; }
}

# Registers $1 (a program) as the desktop's "mailto" handler in the run's own XDG folders.
register_mail_handler() {
  local handler=$1
  mkdir -p "$XDG_DATA_HOME/applications"
  cat >"$XDG_DATA_HOME/applications/velq-recording-mail.desktop" <<ENTRY
[Desktop Entry]
Type=Application
Name=Recording Mail
Exec=$handler %u
MimeType=x-scheme-handler/mailto;
ENTRY
  printf '[Default Applications]\nx-scheme-handler/mailto=velq-recording-mail.desktop\n' >"$XDG_CONFIG_HOME/mimeapps.list"
}
