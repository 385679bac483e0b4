#!/usr/bin/env bash
# Lists the tests CTest reported as skipped, each with the reason the test
# gave, read from CTest's log of the last run.
#
#   scripts/skip-reasons.sh BUILD/Testing/Temporary/LastTest.log
set -euo pipefail
log="${1:?usage: skip-reasons.sh LastTest.log}"
[ -f "$log" ] || exit 0
lines="$(awk '
  /^[0-9]+\/[0-9]+ Test: / { test = $3; next }
  / Skipped$/ && test != "" { reading = 1; reason = ""; next }
  reading && /^\[  SKIPPED \]/ { reasons[test] = reason; reading = 0; next }
  reading { reason = (reason == "" ? $0 : reason " " $0); next }
  END { for (t in reasons) print "  " t ": " reasons[t] }
' "$log" | sort)"
if [ -n "$lines" ]; then
  echo "Skipped tests and why:"
  echo "$lines"
fi
