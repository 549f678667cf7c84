#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A whole interview as a user lives it, in the real app, on the private desktop of
# desktop_session.sh. drive_interview.py works the app with the mouse and keys only.
# Usage: interview_under_xvfb.sh <en|ru> <velq> <velq-fake-services> <velq-drag-source> <screenshot folder>
set -euo pipefail
language=$1 app=$2 fakes=$3 drag_source=$4 shots=$5
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
mkdir -p "$shots"
source "$here/desktop_session.sh"
source "$here/interview_material.sh"
write_interview_material "$language"
start_desktop_session "$language" "$fakes"

# The Russian run is a user whose preferences ask for reduced motion: still pictures and
# instant transitions are lived through end to end once, and the aurora's fifteen pictures a
# second, most of a run's processor time under the sanitizers, are drawn in the English run.
if [ "$language" = ru ]; then
  mkdir -p "$XDG_CONFIG_HOME/VELQ"
  printf '[General]\nreduceMotion=true\n' >"$XDG_CONFIG_HOME/VELQ/VELQ.conf"
fi

status=0
env "${locale[@]}" "$python" "$here/drive_interview.py" --language "$language" --app "$app" --drag-source "$drag_source" \
  --resume "$resume" --claim "$work/claim.wav" --question "$work/question.wav" \
  --store "$XDG_DATA_HOME/com.velq.ai/VELQ.store" --shots "$shots" --work "$work" || status=$?
if [ "$status" -ne 0 ]; then
  echo "--- fakes' log (last lines)"; tail -n 40 "$work/fakes.log" || true
fi
exit $status
