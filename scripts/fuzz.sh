#!/usr/bin/env bash
# Builds the fuzz targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer, and runs
# each for SECONDS (default 30) on a working copy of its seed corpus in fuzz/corpus.
#   scripts/fuzz.sh [SECONDS] [TARGET...]
# Targets: ProjectFuzzer DriverFuzzer TestLeadsFuzzer SettingsFuzzer ImportFuzzer ScriptFuzzer.
# Inputs that crash are written to build-fuzz/findings; the script then fails.
set -euo pipefail
source "$(dirname "$0")/setup.sh"

seconds="${1:-30}"
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=(ProjectFuzzer DriverFuzzer TestLeadsFuzzer SettingsFuzzer ImportFuzzer ScriptFuzzer)
fi
declare -A corpus=(
    [ProjectFuzzer]=project [DriverFuzzer]=driver [TestLeadsFuzzer]=test-leads
    [SettingsFuzzer]=settings [ImportFuzzer]=import [ScriptFuzzer]=script
)
# A whole project of 16-point records is about 150 kB.
declare -A max_len=([ProjectFuzzer]=200000)

build="$KIVO_ROOT/build-fuzz"
CC=clang CXX=clang++ cmake -S "$KIVO_ROOT" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIVO_WERROR=ON -DKIVO_BUILD_FUZZ=ON \
    -DKIVO_BUILD_GUI=OFF -DKIVO_BUILD_TOOLS=OFF -DKIVO_BUILD_TESTS=OFF \
    -DKIVO_SANITIZE="address;undefined"
cmake --build "$build" --parallel "$(nproc)" --target "${targets[@]}"

mkdir -p "$build/findings"
for target in "${targets[@]}"; do
    work="$build/corpus/${corpus[$target]}"
    mkdir -p "$work"
    cp -n "$KIVO_ROOT/fuzz/corpus/${corpus[$target]}/"* "$work/" 2>/dev/null || true
    echo "== $target for $seconds s"
    log="$build/findings/$target.log"
    status=0
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "$build/bin/$target" "$work" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=4096 -max_len="${max_len[$target]:-65536}" -print_final_stats=1 \
        -artifact_prefix="$build/findings/$target-" > "$log" 2>&1 || status=$?
    grep -E "^(Done|stat::number_of_executed_units|stat::new_units_added)" "$log" || true
    if [ "$status" -ne 0 ]; then
        tail -n 60 "$log"
        exit "$status"
    fi
done
