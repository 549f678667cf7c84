#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The standalone fakes print an environment that points every service at them, answer as
# the services do, and end cleanly on SIGTERM.
set -euo pipefail
program=$1
out=$(mktemp)
"$program" >"$out" 2>/dev/null &
pid=$!
trap 'kill $pid 2>/dev/null || true; rm -f "$out"' EXIT
for _ in $(seq 100); do grep -q WORKOS_CLIENT_ID "$out" && break; sleep 0.1; done
set -a; . "$out"; set +a
for name in OPENAI GEMINI WORKOS GOOGLE_OAUTH GMAIL MICROSOFT_IDENTITY MICROSOFT_GRAPH; do
  var="VELQ_TEST_${name}_BASE_URL"
  [[ "${!var}" == http://127.0.0.1:* ]] || { echo "$var is not a loopback address: ${!var}"; exit 1; }
done
reply=$(curl -s -X POST "$VELQ_TEST_WORKOS_BASE_URL/user_management/authenticate" \
  -H 'Content-Type: application/x-www-form-urlencoded' \
  --data "grant_type=refresh_token&client_id=$WORKOS_CLIENT_ID&refresh_token=unknown")
echo "identity provider: $reply"
[[ "$reply" == *'"error":"invalid_grant"'* ]]
reply=$(curl -s -X POST "$CONVEX_URL/api/query" -H 'Content-Type: application/json' --data '{}')
echo "backend: $reply"
[[ "$reply" == *Unauthenticated* ]]
kill -TERM $pid
wait $pid
