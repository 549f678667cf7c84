# SPDX-License-Identifier: MIT
# Sourced by the tests that need a real X server. start_xvfb <work folder> <WxHxD> starts a
# private Xvfb, sets `xvfb_pid` (for the caller's clean-up) and `display`, and returns once
# the server answers.
start_xvfb() {
  local work=$1 screen=$2 n
  # Xvfb picks a free display itself and writes its number to the given descriptor.
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp >"$work/xvfb.log" 2>&1 &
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
}
