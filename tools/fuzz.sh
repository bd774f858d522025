#!/usr/bin/env bash
# Fuzzes the save files with libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer, seeded with the .NET-written test fixtures.
#
#   tools/fuzz.sh [SECONDS] [BUILD_DIR] [reader|records]   (defaults: 60, build-fuzz, reader)
#
# reader:  any bytes, read as each of the six save records.
# records: bytes the reader accepts, put in a save file of a fresh data folder,
#          loaded by the game itself and played for a frame (the whole game is
#          built with clang and the sanitizers once, in BUILD_DIR/build, or
#          taken from the sanitizer build $NF_SANITIZE_BUILD that tools/run.sh
#          test makes).
#
# Exits 0 when the run found nothing, non-zero with the crashing input saved
# in BUILD_DIR on a finding, and 77 (a skip for ctest) without clang's fuzzer.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
out="${2:-$root/build-fuzz}"
mode="${3:-reader}"

if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ is not installed (Debian packages clang, libclang-rt-14-dev): not fuzzing"
  exit 77
fi
runtime="$(clang++ -print-file-name=libclang_rt.fuzzer-x86_64.a)"
if [ ! -f "$runtime" ]; then
  echo "fuzz: clang's libFuzzer runtime is missing (Debian package libclang-rt-14-dev): not fuzzing"
  exit 77
fi

if [ "$mode" = records ]; then
  if ! command -v ninja >/dev/null 2>&1; then
    echo "fuzz: ninja is not installed: not fuzzing the records"
    exit 77
  fi
  mkdir -p "$out/corpus-records"
  build="${NF_SANITIZE_BUILD:-$out/build}"
  echo "fuzz: building the game with clang and the sanitizers in $build"
  if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DNF_SANITIZE=ON -DNF_FUZZ=ON -DNF_BUILD_BENCH=OFF >/dev/null
  fi
  cmake --build "$build" --target nf_record_fuzz
  # Seeds: each fixture behind the byte that picks its file (see RecordFuzz.cpp).
  seed() { { printf "\\x$1"; cat "$root/tests/saves/fixtures/$2"; } > "$out/corpus-records/$1-$2"; }
  seed 00 PlayerData.dat
  seed 01 PlayerData.dat
  seed 02 MoneyDataInFile.dat
  seed 03 GemsDataInFile.dat
  seed 04 UpgradesDataInFile.dat
  for f in UpgradesShipInFile_1.dat UpgradesShipInFile_5.dat; do seed 05 "$f"; done
  echo "fuzz: running the records for $seconds s"
  export NUMBERFALL_ASSETS="$root/assets"
  exec "$build/tests/nf_record_fuzz" -max_total_time="$seconds" -max_len=4096 -timeout=30 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$out/" "$out/corpus-records"
fi

mkdir -p "$out/corpus"
bin="$out/nrbf_reader_fuzz"
sources=("$root"/platform/nrbf/*.cpp "$root/game/data/SaveRecords.cpp" "$root/tests/fuzz/ReaderFuzz.cpp")
echo "fuzz: building $bin"
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
  -I"$root" "${sources[@]}" -o "$bin"

cp "$root"/tests/saves/fixtures/*.dat "$out/corpus/"
echo "fuzz: running for $seconds s"
"$bin" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=1024 \
  -print_final_stats=1 -artifact_prefix="$out/" "$out/corpus"
