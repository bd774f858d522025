#!/usr/bin/env bash
# The project's entry point on a fresh machine: installs what is missing, builds,
# then plays the game or runs every test. Needs nothing but bash.
#   bash tools/run.sh play [game flags...]
#   bash tools/run.sh test
#   bash tools/run.sh bench [benchmark flags...]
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
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  generator=()
  command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
  cmake -S . -B "$BUILD" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$BUILD" -j "$JOBS"

case "$what" in
  play)
    exec "$BUILD/app/numberfall" "$@"
    ;;
  bench)
    exec "$BUILD/bench/nf_bench" "$@"
    ;;
  test)
    cd "$BUILD"
    # Window tests need a display: without one, they run under a virtual X server.
    if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
      exec xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "$JOBS"
    fi
    exec ctest --output-on-failure -j "$JOBS"
    ;;
esac
