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

mkdir -p "$dir"
log="$dir/fuzz.log"
# The build and the fuzzer talk a lot; their words go to the log, shown when something fails.
if ! { CXX=clang++ cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRUVOZURI_FUZZ=ON \
    -DRUVOZURI_BUILD_GUI=OFF -DRUVOZURI_BUILD_TESTS=OFF -DRUVOZURI_BUILD_BENCH=OFF &&
    cmake --build "$dir" -j "$cores" --target fuzz_calculate; } >"$log" 2>&1; then
    cat "$log" >&2
    echo "fuzz.sh: the harness did not build" >&2
    exit 1
fi

mkdir -p "$dir/corpus" "$dir/artifacts"
rm -f "$dir"/artifacts/crash-* "$dir"/artifacts/timeout-* "$dir"/artifacts/oom-* \
    "$dir"/artifacts/slow-unit-*
echo "fuzz.sh: fuzzing the Calculate command for $seconds s with $jobs worker(s), log in $log"

# A click takes milliseconds; one input that takes seconds is a hang in the making.
args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096
      -dict=fuzz/calculate.dict -artifact_prefix="$dir/artifacts/" -print_final_stats=1)
status=0
if [ "$jobs" -gt 1 ]; then
    # Fork mode would pass over slow and oversized inputs unless told otherwise.
    "$dir/fuzz/fuzz_calculate" "${args[@]}" -fork="$jobs" -ignore_timeouts=0 -ignore_ooms=0 \
        "$dir/corpus" fuzz/corpus >>"$log" 2>&1 || status=$?
else
    "$dir/fuzz/fuzz_calculate" "${args[@]}" "$dir/corpus" fuzz/corpus >>"$log" 2>&1 || status=$?
fi
# The inputs run: "Done 12345 runs" of one worker, or the last "#12345: ..." line of several.
inputs="$(sed -n 's/^Done \([0-9][0-9]*\) runs.*/\1/p' "$log" | tail -n 1)"
[ -n "$inputs" ] || inputs="$(grep -o '^#[0-9][0-9]*' "$log" | tail -n 1 | tr -d '#')"

shopt -s nullglob
found=("$dir"/artifacts/crash-* "$dir"/artifacts/timeout-* "$dir"/artifacts/oom-*)
shopt -u nullglob
if [ "$status" -ne 0 ] || [ ${#found[@]} -gt 0 ]; then
    grep -v -e '^#' -e 'NEW_FUNC' "$log" | tail -n 60 >&2
    echo "fuzz.sh: the harness found a fault (status $status): ${found[*]:-see $log}" >&2
    exit 1
fi
echo "fuzz.sh: ${inputs:-0} inputs in $seconds s, no fault"
