#!/usr/bin/env bash
# The project's entry point on a fresh machine: installs what is missing, builds,
# then plays the game or runs every test. Needs nothing but bash.
#   bash tools/run.sh play [game flags...]
#   bash tools/run.sh test
#   bash tools/run.sh bench [benchmark flags...]
#
# `test` runs every test in $BUILD (default build), after running the engine and
# game tests once more in $BUILD-sanitize, a build with AddressSanitizer and
# UndefinedBehaviorSanitizer in which NF_ASSERT stops (see tools/sanitize.supp).
# With clang that build also holds the record fuzzer, so the fuzz test in $BUILD
# needs no build of its own. SANITIZE=0 leaves the sanitizer build out.
set -euo pipefail
cd "$(dirname "$0")/.."

what="${1:-}"
shift || true
case "$what" in
  play|test|bench) ;;
  *) echo "usage: bash tools/run.sh play|test|bench [args...]" >&2; exit 2 ;;
esac

bash tools/setup.sh

BUILD="${BUILD:-build}"
JOBS="${JOBS:-$(nproc)}"
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
configure() {
  local dir="$1"
  shift
  # A unity build: the libraries and the two big test programs compile as a few large units,
  # a fraction of the time from scratch (two files of one library may not share a file-local name).
  [ -f "$dir/CMakeCache.txt" ] || cmake -S . -B "$dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_UNITY_BUILD=ON "$@"
}
configure "$BUILD"
cmake --build "$BUILD" -j "$JOBS"

case "$what" in
  play)
    exec "$BUILD/app/numberfall" "$@"
    ;;
  bench)
    exec "$BUILD/bench/nf_bench" "$@"
    ;;
  test)
    # Window tests need a display: without one, they run under a virtual X server.
    display=()
    if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
      display=(xvfb-run -a -s "-screen 0 1280x1024x24")
    fi
    status=0
    if [ "${SANITIZE:-1}" != 0 ]; then
      SAN_BUILD="$BUILD-sanitize"
      options=(-DNF_SANITIZE=ON -DNF_BUILD_BENCH=OFF)
      targets=(nf_tests_engine nf_tests_game)
      if command -v clang++ >/dev/null 2>&1 && [ -f "$(clang++ -print-file-name=libclang_rt.fuzzer-x86_64.a)" ]; then
        options+=(-DCMAKE_CXX_COMPILER=clang++ -DNF_FUZZ=ON)
        targets+=(nf_record_fuzz)
        export NF_SANITIZE_BUILD="$PWD/$SAN_BUILD"
      fi
      configure "$SAN_BUILD" "${options[@]}"
      cmake --build "$SAN_BUILD" -j "$JOBS" --target "${targets[@]}"
      echo "test: the engine and game tests under AddressSanitizer and UndefinedBehaviorSanitizer"
      (
        # Stack use after return is off by default; a clone once remapped a dead temporary's address.
        export ASAN_OPTIONS="detect_stack_use_after_return=1:detect_leaks=1"
        export LSAN_OPTIONS="suppressions=$PWD/tools/sanitize.supp:print_suppressions=0"
        export UBSAN_OPTIONS="print_stacktrace=1"
        # One process per shard, not one per test: the sanitizers make every start slow. Left to
        # $BUILD alone: the tests that play many minutes of game time (soak, balance, the long
        # play-throughs and golden replays) or draw in a real window (the shots).
        skip="-*Soak*:*ContentBalance*:*BalanceReport*:*PlayThrough*:LabelFit.WorldThree*:*StageFiveBoss*"
        skip+=":Replay.GoldenReplays*:*Shot*:*Window*"
        "$SAN_BUILD/tests/nf_tests_engine" > "$SAN_BUILD/engine.log" 2>&1 || { cat "$SAN_BUILD/engine.log"; exit 1; }
        # Every shard under one display: virtual X servers started side by side race for a number.
        "${display[@]}" bash -c '
          for ((i = 0; i < $1; i++)); do
            GTEST_TOTAL_SHARDS=$1 GTEST_SHARD_INDEX=$i "$2/tests/nf_tests_game" --gtest_filter="$3" > "$2/game-$i.log" 2>&1 &
          done
          failed=0
          for ((i = 0; i < $1; i++)); do wait -n || failed=1; done
          exit $failed' _ "$JOBS" "$SAN_BUILD" "$skip" && failed=0 || failed=1
        if [ "$failed" != 0 ]; then
          cat "$SAN_BUILD"/game-*.log
        fi
        [ "$failed" = 0 ] && echo "test: no sanitizer finding, no broken promise"
        exit "$failed"
      ) || status=1
    fi
    cd "$BUILD"
    "${display[@]}" ctest --output-on-failure -j "$JOBS" || status=1
    exit "$status"
    ;;
esac
