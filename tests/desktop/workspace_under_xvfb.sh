#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A recruiter's day around the interviews, in the real app, on the private desktop of
# desktop_session.sh with the desktop calendar service and a recording "mailto" handler.
# drive_workspace.py works the app with the mouse and keys only.
# Usage: workspace_under_xvfb.sh <en|ru> <velq> <velq-fake-services> <velq-drag-source> <screenshot folder>
set -euo pipefail
language=$1 app=$2 fakes=$3 drag_source=$4 shots=$5
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
mkdir -p "$shots"
source "$here/desktop_session.sh"
source "$here/interview_material.sh"
write_interview_material "$language"
start_desktop_session "$language" "$fakes"
start_calendar_services
# The desktop's mail application: a recorder of the links it is handed.
export VELQ_TEST_MAILTO_RECORD="$work/mailto.txt"
register_mail_handler "$here/../data/communication/record_mailto.sh"
# Reduced motion in both languages: the road is long, and the aurora's pictures are drawn in
# the interview road.
mkdir -p "$XDG_CONFIG_HOME/VELQ"
printf '[General]\nreduceMotion=true\n' >"$XDG_CONFIG_HOME/VELQ/VELQ.conf"

status=0
env "${locale[@]}" "$python" "$here/drive_workspace.py" --language "$language" --app "$app" --drag-source "$drag_source" \
  --resume "$resume" --claim "$work/claim.wav" --question "$work/question.wav" --mail-record "$VELQ_TEST_MAILTO_RECORD" \
  --store "$XDG_DATA_HOME/com.velq.ai/VELQ.store" --shots "$shots" --work "$work" || status=$?
if [ "$status" -ne 0 ]; then
  echo "--- fakes' log (last lines)"; tail -n 40 "$work/fakes.log" || true
fi
exit $status
