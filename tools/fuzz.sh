#!/usr/bin/env bash
# Fuzzes the save-file reader with libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer, seeded with the .NET-written test fixtures.
#
#   tools/fuzz.sh [SECONDS] [BUILD_DIR]     (defaults: 60, build-fuzz)
#
# Exits 0 when the run found nothing, non-zero with the crashing input saved
# in BUILD_DIR on a finding, and 77 (a skip for ctest) without clang's fuzzer.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
out="${2:-$root/build-fuzz}"

if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ is not installed (Debian packages clang, libclang-rt-14-dev): not fuzzing"
  exit 77
fi
runtime="$(clang++ -print-file-name=libclang_rt.fuzzer-x86_64.a)"
if [ ! -f "$runtime" ]; then
  echo "fuzz: clang's libFuzzer runtime is missing (Debian package libclang-rt-14-dev): not fuzzing"
  exit 77
fi

mkdir -p "$out/corpus"
bin="$out/nrbf_reader_fuzz"
sources=("$root"/platform/nrbf/*.cpp "$root/game/data/SaveRecords.cpp" "$root/platform/nrbf/fuzz/ReaderFuzz.cpp")
echo "fuzz: building $bin"
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
  -I"$root" "${sources[@]}" -o "$bin"

cp "$root"/tests/nrbf/fixtures/*.dat "$out/corpus/"
echo "fuzz: running for $seconds s"
"$bin" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=1024 \
  -print_final_stats=1 -artifact_prefix="$out/" "$out/corpus"
