#!/usr/bin/env bash
# Builds the libFuzzer harness of the Calculate command with clang and runs it.
#
#   scripts/fuzz.sh [SECONDS]     fuzz for SECONDS (default 60)
#
# Environment: RUVOZURI_FUZZ_JOBS parallel workers (default: up to 4, at most the cores),
# RUVOZURI_FUZZ_DIR the build directory (default build-fuzz).
# The seed corpus in fuzz/corpus/ is read first; new inputs are kept in the build directory's
# corpus/, so a later run goes on where this one stopped. Any crash, failed promise or slow
# input ends the run with a non-zero status and leaves the input in the build directory's
# artifacts/; replay it with: build-fuzz/fuzz/fuzz_calculate <file>
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
    echo "usage: scripts/fuzz.sh [SECONDS]" >&2
    exit 2
fi
cores="$(nproc)"
jobs="${RUVOZURI_FUZZ_JOBS:-$((cores < 4 ? cores : 4))}"
dir="${RUVOZURI_FUZZ_DIR:-build-fuzz}"

if ! command -v clang++ >/dev/null 2>&1; then
    echo "fuzz.sh: clang++ is needed (Debian packages clang and libclang-rt-14-dev)" >&2
    exit 1
fi

CXX=clang++ cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRUVOZURI_FUZZ=ON \
    -DRUVOZURI_BUILD_GUI=OFF -DRUVOZURI_BUILD_TESTS=OFF -DRUVOZURI_BUILD_BENCH=OFF >/dev/null
cmake --build "$dir" -j "$cores" --target fuzz_calculate

mkdir -p "$dir/corpus" "$dir/artifacts"
rm -f "$dir"/artifacts/crash-* "$dir"/artifacts/timeout-* "$dir"/artifacts/oom-* \
    "$dir"/artifacts/slow-unit-* "$dir"/fuzz-*.log

# A click takes milliseconds; one input that takes seconds is a hang in the making.
args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096
      -dict=fuzz/calculate.dict -artifact_prefix="$dir/artifacts/" -print_final_stats=1)
status=0
if [ "$jobs" -gt 1 ]; then
    # Fork mode would pass over slow and oversized inputs unless told otherwise.
    "$dir/fuzz/fuzz_calculate" "${args[@]}" -fork="$jobs" -ignore_timeouts=0 -ignore_ooms=0 \
        "$dir/corpus" fuzz/corpus || status=$?
else
    "$dir/fuzz/fuzz_calculate" "${args[@]}" "$dir/corpus" fuzz/corpus || status=$?
fi

shopt -s nullglob
found=("$dir"/artifacts/crash-* "$dir"/artifacts/timeout-* "$dir"/artifacts/oom-*)
shopt -u nullglob
if [ "$status" -ne 0 ] || [ ${#found[@]} -gt 0 ]; then
    echo "fuzz.sh: the harness found a fault (status $status): ${found[*]:-see the log above}" >&2
    exit 1
fi
echo "fuzz.sh: no fault in $seconds s"
