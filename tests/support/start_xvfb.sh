# SPDX-License-Identifier: MIT
# Sourced by the tests that need a real X server. start_xvfb <work folder> <WxHxD> starts a
# private Xvfb, sets `xvfb_pid` (for the caller's clean-up) and `display`, and returns once
# the server answers a client.
start_xvfb() {
  local work=$1 screen=$2 n attempt
  # Xvfb picks a free display itself and writes its number to the given descriptor. Without
  # -noreset the server resets when its last client leaves (the probe below, a window
  # manager started before the app) and refuses the clients that come meanwhile. A server
  # that never answers is started again.
  for attempt in 1 2 3; do
    exec 3>"$work/display"
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    exec 3>&-
    display=""
    for _ in $(seq 300); do
      n=$(cat "$work/display" 2>/dev/null || true)
      if [ -n "$n" ]; then display=":$n"; break; fi
      kill -0 "$xvfb_pid" 2>/dev/null || break
      sleep 0.1
    done
    if [ -n "$display" ]; then
      for _ in $(seq 300); do
        xdpyinfo -display "$display" >/dev/null 2>&1 && return 0
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
      done
    fi
    echo "Xvfb (attempt $attempt) did not answer on display '${display:-none}':"
    cat "$work/xvfb.log"
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  done
  exit 1
}
