#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A whole interview as a user lives it, in the real app: a private X server with a window
# manager, a D-Bus session with an unlocked keyring and the accessibility bus, a PulseAudio
# daemon whose microphone is a null sink, the loopback fakes of every service and headless
# Chromium as the desktop's browser. drive_interview.py then works the app with the mouse
# and keys only. Everything started here runs in a throw-away home and is stopped by its
# process id at the end.
# Usage: interview_under_xvfb.sh <en|ru> <velq> <velq-fake-services> <velq-drag-source> <screenshot folder>
set -euo pipefail
language=$1 app=$2 fakes=$3 drag_source=$4 shots=$5
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
mkdir -p "$shots"
work=$(mktemp -d /tmp/velq-desktop.XXXXXX)
pids=()
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && pids+=("$xvfb_pid")
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  if [ -n "${VELQ_DESKTOP_KEEP_WORK:-}" ]; then echo "work folder kept: $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT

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

# --- the desktop: X server and window manager ---------------------------------------------
source "$here/../support/start_xvfb.sh"
start_xvfb "$work" 1600x1000x24
export DISPLAY="$display"
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)

# --- the session bus, its keyring and the accessibility bus -------------------------------
dbus-daemon --session --nofork --address="unix:path=$XDG_RUNTIME_DIR/bus" >"$work/bus.log" 2>&1 &
pids+=($!)
export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
for _ in $(seq 600); do [ -S "$XDG_RUNTIME_DIR/bus" ] && break; sleep 0.1; done
printf 'test' | gnome-keyring-daemon --foreground --unlock --components=secrets >"$work/keyring.log" 2>&1 &
pids+=($!)
# The accessibility bus, started here so that it is stopped with the rest.
/usr/libexec/at-spi-bus-launcher --launch-immediately --a11y=1 >"$work/a11y.log" 2>&1 &
pids+=($!)
for _ in $(seq 600); do
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q true \
    && dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q true && break
  sleep 0.1
done

# --- sound: the microphone is the monitor of a null sink the test plays into -------------
pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --log-target=file:"$work/pulse.log" \
  -L "module-native-protocol-unix auth-anonymous=1 socket=$XDG_RUNTIME_DIR/pa.sock" \
  -L "module-null-sink sink_name=call_sink rate=48000 channels=2" \
  -L "module-null-sink sink_name=mic_sink rate=44100 channels=1" \
  -L "module-remap-source source_name=fake_mic master=mic_sink.monitor" >/dev/null 2>&1 &
pids+=($!)
export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pa.sock"
for _ in $(seq 600); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl set-default-sink call_sink && pactl set-default-source fake_mic

# --- what the candidate says, and the résumé -----------------------------------------------
# Written as transcription writes them, so that the claim is one the live checks pick up: the
# English one by its figures, the Russian one by a skill of the résumé.
if [ "$language" = ru ]; then
  claim="Я руководил командой из двенадцати инженеров на Kafka пятнадцать лет."
  question="Как вы ускорили расчёты?"
  voice=ru
else
  claim="I led a team of 12 engineers for 10 years."
  question="How did you cut the settlement time?"
  voice=en
fi
printf '%s\n%s\n' "$question" "$claim" >"$work/transcript-script.txt"
espeak-ng -v "$voice" -w "$work/claim.wav" "$claim"
espeak-ng -v "$voice" -w "$work/question.wav" "$question"
# The résumé as a user has it: a PDF that groff and Ghostscript made (tests/data/resume).
resume="$work/resume-$language.pdf"
cp "$here/../data/resume/resume-$language.pdf" "$resume"

# --- the services, on loopback -------------------------------------------------------------
callback_port=$("$python" -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
export WORKOS_NATIVE_REDIRECT_URI="http://127.0.0.1:$callback_port/callback"
VELQ_FAKE_TRANSCRIPT_SCRIPT="$work/transcript-script.txt" "$fakes" >"$work/fakes.env" 2>"$work/fakes.log" &
pids+=($!)
for _ in $(seq 600); do grep -q WORKOS_CLIENT_ID "$work/fakes.env" && break; sleep 0.1; done
set -a; . "$work/fakes.env"; set +a

# The desktop's browser: headless Chromium follows the sign-in page into the app's listener.
cat >"$work/browser.sh" <<SCRIPT
#!/bin/sh
exec chromium --headless --no-sandbox --disable-gpu --no-first-run --disable-extensions \
  --disable-background-networking --user-data-dir="$work/chromium" --dump-dom "\$1" >>"$work/pages.html" 2>/dev/null
SCRIPT
chmod 700 "$work/browser.sh"
export BROWSER="$work/browser.sh" XDG_DATA_DIRS="$work/share"

# --- the app's own settings -----------------------------------------------------------------
# The Russian run is a user whose preferences ask for reduced motion: still pictures and
# instant transitions are lived through end to end once, and the aurora's fifteen pictures a
# second, most of a run's processor time under the sanitizers, are drawn in the English run.
if [ "$language" = ru ]; then
  mkdir -p "$XDG_CONFIG_HOME/VELQ"
  printf '[General]\nreduceMotion=true\n' >"$XDG_CONFIG_HOME/VELQ/VELQ.conf"
fi
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 NO_AT_BRIDGE=0
# Qt Quick's software renderer: Mesa's driver under Xvfb keeps a few bytes at exit, from a
# library it has unloaded by then, that LeakSanitizer can neither trace nor suppress.
export QT_QUICK_BACKEND=software
# The interface language comes from the desktop's, as a user's does.
if [ "$language" = ru ]; then locale=(LANGUAGE=ru LANG=ru_RU.UTF-8); else locale=(LANGUAGE=en LANG=C.UTF-8); fi
unset LC_ALL LC_MESSAGES

status=0
env "${locale[@]}" "$python" "$here/drive_interview.py" --language "$language" --app "$app" --drag-source "$drag_source" \
  --resume "$resume" --claim "$work/claim.wav" --question "$work/question.wav" \
  --store "$XDG_DATA_HOME/com.velq.ai/VELQ.store" --shots "$shots" --work "$work" || status=$?
if [ "$status" -ne 0 ]; then
  echo "--- fakes' log (last lines)"; tail -n 40 "$work/fakes.log" || true
fi
exit $status
