#!/usr/bin/env bash
# Records the golden replays again (tests/game/fixtures/replays): run it after
# changing the game's content or rules on purpose, then commit the new files.
#   bash tools/record_golden.sh [BUILD_DIR]
# Each replay comes with NAME.expected, the summary line its recording printed;
# the golden replay test plays each one back and compares.
set -euo pipefail
cd "$(dirname "$0")/.."
BIN="${1:-build}/app/numberfall"
OUT=tests/game/fixtures/replays
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$OUT"

# record NAME MUST_CONTAIN PREP_FRAMES FLAGS...: plays PREP_FRAMES of autoplay in
# a fresh folder first (0: none), then records a run with FLAGS from there.
record() {
  local name="$1" must="$2" prep="$3"
  shift 3
  local dir="$WORK/$name"
  if [ "$prep" -gt 0 ]; then "$BIN" --headless --autoplay --frames "$prep" --data-dir "$dir" >/dev/null; fi
  local line
  line="$("$BIN" --headless --data-dir "$dir" --record "$OUT/$name.replay" "$@" | grep '^numberfall: recorded ')"
  case "$line" in
    *"$must"*) ;;
    *) echo "record_golden: $name did not come out as \"$must\": $line" >&2; exit 1 ;;
  esac
  echo "${line#*: recorded $OUT/$name.replay: }" >"$OUT/$name.expected"
  echo "$name: $(cat "$OUT/$name.expected")"
}

record stage_won  "1 stages played, last won"  0     --autoplay --frames 6000
record stage_lost "1 stages played, last lost" 0     --play --frames 4000
record shopping   "bank"                       25000 --autoplay --frames 1200
record rocket     "last"                       8000  --autoplay --frames 2400
record homing     "last"                       25000 --autoplay --frames 2400
record black_hole "last"                       40000 --autoplay --frames 2400
record boomerang  "last"                       45000 --autoplay --frames 2400
date -u +"recorded %Y-%m-%d %H:%M UTC" >"$OUT/RECORDED"
